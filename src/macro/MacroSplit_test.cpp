/*
 * Checks the steps that turn a line of macro text into a number, without running a macro. A line
 * is first split into keyword and argument, the argument is then filtered down to number text, and
 * that text is read as a value that can be truncated to an integer. The first test covers the
 * split, in both its returning and its reusing form; the second chains the later steps, so a wrong
 * filter result also shows up as a wrong value.
 */
#include "macro/MacroSplit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

namespace {

TEST(MacroSplit, KeywordAndArgument) {
    struct Case {
        const char* line;
        // Spaces are dropped and letter case is kept. In "save:x=y" the split falls at "=", and
        // the earlier ":" vanishes from the keyword, leaving "savex".
        const char* keyword;
        // Outer spaces go but tabs stay, and a second ":" as in "a:b" belongs to the argument.
        const char* argument;
        // Tells a bare "run" from a line with a separator; ":x" has one even though its keyword is
        // empty.
        bool separated;
    };
    // clang-format off
    const Case cases[] = {
        {"ei: 0.1",               "ei",    "0.1",          true},
        {"EI=0.1",                "EI",    "0.1",          true},
        {"ei : 0.1\r",            "ei",    "0.1",          true},
        {"ei: 0.1 ; a comment",   "ei",    "0.1",          true},
        {"ei: 0.1 # a comment",   "ei",    "0.1",          true},
        {"# x",                   "",      "",             false},
        {"",                      "",      "",             false},
        {"save:x=y",              "savex", "y",            true},
        {"s e n s: 3",            "sens",  "3",            true},
        {"note:\ta b\t ",         "note",  "\ta b\t",      true},
        {"run",                   "run",   "",             false},
        {":x",                    "",      "x",            true},
        {"=5",                    "",      "5",            true},
        {"disp: a:b",             "disp",  "a:b",          true},
        {"//comment",             "//comment", "",         false},
        {"fileno: 12",            "fileno", "12",          true},
        {"a long keyword of many words", "alongkeywordofmanywords", "", false},
    };
    // clang-format on
    // One statement split into again and again, as a pass over a text does, keeps nothing of
    // the line before (a separator, a longer keyword, a digit), forwards and backwards.
    MacroStatement reused;
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t n = 0; n < std::size(cases); ++n) {
            // The second pass goes from index 16 down to 0, so "run" follows "note:" once and ":x"
            // once; a stale true in separated would fail both times.
            const Case& c = cases[pass == 0 ? n : std::size(cases) - 1 - n];
            SCOPED_TRACE(c.line);
            const MacroStatement st = SplitMacroStatement(c.line);
            EXPECT_EQ(st.keyword, c.keyword);
            EXPECT_EQ(st.argument, c.argument);
            EXPECT_EQ(st.separated, c.separated);
            SplitMacroStatement(c.line, reused);
            EXPECT_EQ(reused.line, st.line);
            EXPECT_EQ(reused.keyword, st.keyword);
            EXPECT_EQ(reused.argument, st.argument);
            EXPECT_EQ(reused.separated, st.separated);
            EXPECT_EQ(reused.hasDigit, st.hasDigit);
        }
    }
    // Only the first line is taken, and cutting the comment leaves the two spaces before it.
    EXPECT_EQ(SplitMacroStatement("for: 3  ; loop\r\nnext").line, "for: 3  ");
}

TEST(MacroSplit, FilterAndLineValue) {
    struct Case {
        const char* argument;
        const char* filtered;
        float value;
    };
    // clang-format off
    const Case cases[] = {
        {"1e+3",     "1e3",   1000.0f},
        {"0.25 V",   "0.25V", 0.25f},
        {"- 0.1",    "-0.1",  -0.1f},
        {"1,5",      "15",    15.0f},
        {"abc",      "abc",   0.0f},
        {"12.7",     "12.7",  12.7f},
        {"1_5",      "1_5",   1.0f},
        {".5",       ".5",    0.5f},
        {"1e",       "1e",    1.0f},
        {"nan",      "nan",   0.0f},
        {"-",        "-",     0.0f},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        const std::string filtered = FilterMacroArgument(c.argument);
        EXPECT_EQ(filtered, c.filtered);
        // Reading stops at the first character that cannot continue a number: "1_5" gives 1, while
        // "1,5" has already become "15".
        EXPECT_EQ(MacroLineValue(filtered), c.value);
    }
    EXPECT_EQ(FilterMacroArgument("1_5", true), "15");  // the checker drops "_" too
    EXPECT_TRUE(std::isinf(MacroLineValue("1e999")));
    EXPECT_EQ(MacroLineValue("1e-999"), 0.0f);
    // Converting infinity or NaN to int is undefined in C++, so these results must come from
    // explicit handling.
    EXPECT_EQ(TruncateMacroValue(MacroLineValue("1e999")), 2147483647);
    // Truncation goes toward zero; rounding down would give -3.
    EXPECT_EQ(TruncateMacroValue(-2.9), -2);
    EXPECT_EQ(TruncateMacroValue(NAN), 0);
}

}  // namespace
