#pragma once

#include "tools/lanesim/VehicleModel.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lanesim {

// The vehicle catalogue, a JSON data file shared by the simulator, the tests and the benchmarks.
//
// {"units": {"name": part without z, ...},
//  "vehicles": [{"code", "name", "description", "measureType",
//                "parts": [part, ...]}]}
// part: {"part": "motor"|"trailer", "z": mm the part's front lies behind the vehicle's front,
//        "boxes": [{"role", "x": [min, max], "y": [...], "z": [...],
//                   "pair": true to add the box mirrored across x = 0}]}
//    or {"unit": "name", "z": ...} to place a shared unit (one tractor pulls several trailers).
//
// Box coordinates are whole millimetres relative to the part; the whole combination's front
// face must lie at z = 0.
class Catalogue {
public:
    // nullopt with a message naming the vehicle and box at fault when the file cannot be read
    // or does not describe valid vehicles.
    static std::optional<Catalogue> load(const std::string& path, std::string* error = nullptr);
    static std::optional<Catalogue> fromJson(std::string_view json, std::string* error = nullptr);

    const std::vector<VehicleModel>& vehicles() const { return vehicles_; }
    const VehicleModel* find(std::string_view code) const;

private:
    std::vector<VehicleModel> vehicles_;
};

// The shipped data files: the installed copies (share/profilon/lanesim) when the simulator runs
// installed, else the source tree's, so it also runs straight from the build tree.
std::string defaultCataloguePath();
std::string defaultLaneIniPath();

} // namespace lanesim
