// For parameterised tests: readable case names taken from a table's `name`
// field, so that ctest lists each case by name and `ctest -R` can pick one.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>

// Letters and digits are kept; every run of other characters becomes one
// underscore ("Shift-F1 SS3" -> "Shift_F1_SS3").
inline std::string CaseName(std::string_view name) {
    std::string out;
    for (char ch : name) {
        bool plain = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
        if (plain) out += ch;
        else if (!out.empty() && out.back() != '_') out += '_';
    }
    while (!out.empty() && out.back() == '_') out.pop_back();
    return out.empty() ? std::string("case") : out;
}

// Name generator for INSTANTIATE_TEST_SUITE_P. GoogleTest refuses two cases
// of one suite with the same name, so a clash shows up when the tests start.
struct NameField {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return CaseName(info.param.name);
    }
};
