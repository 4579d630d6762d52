#pragma once

#include <gtest/gtest.h>

#include <string>

namespace fixture {

// Readable names for table-driven cases ("case0", "case1", ...) instead of the parameter's bytes.
struct CaseName {
    template <typename T> std::string operator()(const ::testing::TestParamInfo<T>& info) const {
        return "case" + std::to_string(info.index);
    }
};

} // namespace fixture
