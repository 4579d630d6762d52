#pragma once

#include "engine/Types.h"

#include <QVector3D>

#include <cstddef>
#include <vector>

// The point cloud of a passage as the outline view holds and draws it.
namespace view3d {

// Fewer cross-sections than this are too few to show a vehicle; the view then shows the grid only.
inline constexpr std::size_t kMinCloudProfiles = 6;

// The view's own copy of a passage: every left profile, then every right one, in order, with
// all scalar fields and the outline points cut to whole millimetres (towards zero).
engine::ProfileList copiedProfiles(const engine::ProfileList& left,
                                   const engine::ProfileList& right);

// m = l + (f - l) / 2 in floats, f and l the lane positions of the first and last profile:
// the middle of the passage, which the cloud is centred on along z. 0 for an empty list.
float cloudReference(const engine::ProfileList& profiles);

// One scene point (x, y, lane position - m) per outline point, in list order; empty when the
// list holds fewer than kMinCloudProfiles profiles.
std::vector<QVector3D> cloudPoints(const engine::ProfileList& profiles);

} // namespace view3d
