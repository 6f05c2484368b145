// The motor macro language: how lines are prepared and what the checker refuses.
#include "positioners/MotorMacro.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

using motormacro::Keyword;

TEST(MotorMacro, LinesArePreparedAsTheEditorWritesThem) {
    struct Case {
        const char* raw;
        Keyword kind;
        double value;
    } kCases[] = {
        {"SPEED = 250 # fast", Keyword::Speed, 250},
        {"speed:  1 000 ;slow", Keyword::Speed, 1000},  // blanks inside a number are dropped
        {"x goto: 15", Keyword::XGoto, 15},
        {"x: -2.5e1\r", Keyword::X, -25},
        {"delay:0.5", Keyword::Delay, 0.5},
        {"for:3", Keyword::For, 3},
        {"NEXT", Keyword::Next, 0},
        {"", Keyword::Comment, 0},
        {"   ", Keyword::Comment, 0},
        {"/ a remark: 5", Keyword::Comment, 5},
        {"# only a comment", Keyword::Comment, 0},
        {"beep", Keyword::Beep, 0},
        {":5", Keyword::Unknown, 0},  // ":" first and no "=": the whole line is the keyword
        {"=x=7", Keyword::Comment, 0},  // "=" first: an empty keyword
        {"jump: 4", Keyword::Unknown, 4},
        {"z: abc", Keyword::Z, 0},
    };
    for (const auto& c : kCases) {
        const motormacro::Line l = motormacro::Prepare(c.raw);
        EXPECT_EQ(l.kind, c.kind) << c.raw << " -> " << l.keyword;
        EXPECT_DOUBLE_EQ(l.value, c.value) << c.raw;
    }
}

// The checker and the runner read a line alike; only a plain decimal number is a number.
TEST(MotorMacro, OnlyADecimalNumberIsRead) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* argument;
        double value;
    } kCases[] = {
        {"_500", 500},  {"1_0", 10},   {"_3", 3},       {"0x10", 0},    {"inf", 0},      {"-inf", 0},
        {"nan", 0},     {".5", 0.5},   {"5.", 5},       {"-.25", -0.25}, {"2e-3", 0.002}, {"1E3", 1000},
        {"1e", 1},      {"1e-", 1},    {"--5", 0},      {"-", 0},        {".", 0},        {"12abc", 12},
        {"1e999", inf}, {"-1e999", -inf}, {"1e-999", 0}, {"", 0},
    };
    for (const auto& c : kCases) {
        const motormacro::Line l = motormacro::Prepare(std::string("x: ") + c.argument);
        EXPECT_EQ(l.value, c.value) << c.argument;
        EXPECT_EQ(motormacro::ArgumentValue(l.argument), c.value) << c.argument;
    }
    // What is read is what is checked: an infinity or a hexadecimal count passes no range.
    for (const char* line : {"x: 1e999", "speed: 0x10", "for: nan", "for: 1e-999"})
        EXPECT_EQ(motormacro::Check(line).code, 1) << line;
    EXPECT_EQ(motormacro::Check("for: _3\r\nx: _500\r\nnext").code, 0);
}

// A carriage return that does not end its line would join two lines into one.
TEST(MotorMacro, ACarriageReturnInsideALineIsRefused) {
    const struct {
        const char* text;
        int code, line;
        size_t lone;
    } kCases[] = {
        {"x: 1\r\ny: 2\r\n", 0, 0, std::string::npos},
        {"x: 1\r\ny: 2\r", 0, 0, std::string::npos},  // the last line's own CR
        {"x: 1\ny: 2", 0, 0, std::string::npos},
        {"x: 1\ry: 2", 3, 1, 4},
        {"x: 1\r\nfor: 3\rx: 5\rnext", 3, 2, 12},
        {"x: 1 # note\ry: 2", 3, 1, 11},          // inside a comment as well
        {"x: 1\r\r\n", 3, 1, 4},
    };
    for (const auto& c : kCases) {
        const motormacro::CheckResult r = motormacro::Check(c.text);
        EXPECT_EQ(r.code, c.code) << c.text;
        EXPECT_EQ(r.line, c.line) << c.text;
        EXPECT_EQ(motormacro::LoneCarriageReturn(c.text), c.lone) << c.text;
    }
}

TEST(MotorMacro, TheLastLineNeedsNoLineBreak) {
    EXPECT_EQ(motormacro::SplitLines("a\r\nb\r\nc"), (std::vector<std::string>{"a\r", "b\r", "c"}));
    EXPECT_EQ(motormacro::SplitLines("a\n"), (std::vector<std::string>{"a", ""}));
    const motormacro::CheckResult r = motormacro::Check("speed: 10\r\nfor: 2\r\nnext\r\nzz: 1 # bad");
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(r.line, 4);
    EXPECT_EQ(motormacro::ErrorText(r), "Error in line 4: zz: 1 \nInvalid command.");
}

TEST(MotorMacro, TheCheckerHoldsEachArgumentToItsRange) {
    struct Case {
        const char* line;
        int code;
        double lo, hi;
    } kCases[] = {
        {"delay: 0.05", 1, 0.1, 360000},
        {"delay: 0.1", 0, 0, 0},
        {"delay: 360001", 1, 0.1, 360000},
        {"x: -50000000", 0, 0, 0},
        {"x: 50000001", 1, -5e7, 5e7},
        {"xgoto: -1", 1, 0, 5e7},
        {"speed: 0.5", 1, 1, 3000000},
        {"speed: 3000000", 0, 0, 0},
        {"for: 0", 1, 1, 99999},
        {"for: 99999", 0, 0, 0},
        {"xreset: 99999999", 0, 0, 0},                    // no argument is checked
    };
    for (const auto& c : kCases) {
        const motormacro::CheckResult r = motormacro::Check(c.line);
        EXPECT_EQ(r.code, c.code) << c.line;
        if (c.code == 1) {
            EXPECT_EQ(r.range.lo, c.lo) << c.line;
            EXPECT_EQ(r.range.hi, c.hi) << c.line;
        }
    }
    EXPECT_EQ(motormacro::ErrorText(motormacro::Check("delay: 0.05")),
              "Error in line 1: delay: 0.05\nParameter range between 0.100000 and 360000.000000.");
    // A long line is cut in the box.
    const std::string longLine = "zz" + std::string(300, 'a');
    const std::string text = motormacro::ErrorText(motormacro::Check(longLine));
    EXPECT_LT(text.size(), 200u);
    EXPECT_NE(text.find("..."), std::string::npos);
}

// A second "for" before the first one's "next" is refused by the checker, with its line; a loop
// after a closed one, and a "next" without a loop, pass as the runner takes them.
TEST(MotorMacro, TheCheckerRefusesALoopInsideALoop) {
    struct Case {
        const char* text;
        int code, line;
    };
    // clang-format off
    const Case kCases[] = {
        {"for: 2\nfor: 2\nx: 1\nnext",                  28, 2},
        {"x: 5\nfor: 3\ny: 1\n# for: 9\nfor: 2\nnext", 28, 5},
        {"for: 2\nx: 1\nfor: 2\nnext\nnext",             28, 3},
        {"for: 2\nx: 1\nnext\nfor: 3\ny: 1\nnext",       0, 0},
        {"next\nfor: 2\nx: 1\nnext\nnext",               0, 0},
        {"for: 2\nx: 1",                                 0, 0},
    };
    // clang-format on
    for (const Case& c : kCases) {
        const motormacro::CheckResult r = motormacro::Check(c.text);
        EXPECT_EQ(r.code, c.code) << c.text;
        EXPECT_EQ(r.line, c.line) << c.text;
    }
    EXPECT_EQ(motormacro::ErrorText(motormacro::Check("x: 1\nfor: 2\nfor: 3 # inner")),
              "Error in line 3: for: 3 \nOnly one layer of For...Next loop is allowed.");
}

TEST(MotorMacro, FixedTexts) {
    EXPECT_EQ(motormacro::ErrorText(28), "Only one layer of For...Next loop is allowed.\nMacro command is terminated.");
    EXPECT_EQ(motormacro::ErrorText(25), "Macro command is running. Please wait or stop macro command.");
    EXPECT_EQ(motormacro::ErrorText(2), "");
}

}  // namespace
