// Names the cases of a parameterised test after their `name` member:
//   INSTANTIATE_TEST_SUITE_P(Rows, SomeTest, ::testing::Values(...), lumio::test::CaseName());
#pragma once

#include <gtest/gtest.h>

#include <ostream>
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

// Makes test lists and failure messages show a case by its name instead of its bytes.
// Place it inside the (anonymous) namespace that declares the case structs.
#define LUMIO_PRINT_CASES_BY_NAME()                                                                                    \
    template <typename Case>                                                                                           \
    requires requires(const Case& c)                                                                                   \
    {                                                                                                                  \
        c.name;                                                                                                        \
    }                                                                                                                  \
    [[maybe_unused]] void PrintTo(const Case& c, std::ostream* os)                                                     \
    {                                                                                                                  \
        *os << c.name;                                                                                                 \
    }
