#pragma once

#include <gmock/gmock.h>

#include <QVector3D>

#include <algorithm>
#include <ostream>

// gtest prints a QVector3D through this (found by argument-dependent lookup).
inline void PrintTo(const QVector3D& v, std::ostream* os) {
    *os << "(" << v.x() << ", " << v.y() << ", " << v.z() << ")";
}

namespace view3d::testing {

// Equal within a relative 1e-5 of the expected vector's length (absolute below length 1).
MATCHER_P(Near, expected, "") {
    return (arg - expected).length() <= 1e-5f * std::max(1.0f, expected.length());
}

} // namespace view3d::testing
