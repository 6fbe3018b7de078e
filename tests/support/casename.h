// Names the cases of a parameterised test after their `name` member:
//   INSTANTIATE_TEST_SUITE_P(Rows, SomeTest, ::testing::Values(...), lumio::test::CaseName());
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace lumio::test {

struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& row) const
    {
        return std::string(row.param.name);
    }
};

} // namespace lumio::test
