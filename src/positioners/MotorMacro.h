#pragma once
#include <string>
#include <vector>

// The motor macro language: line preparation, the keyword table with its argument ranges,
// and the checker that runs before every run.
namespace motormacro {

enum class Keyword {
    X, Y, Z, XGoto, YGoto, ZGoto, Speed, XHome, YHome, ZHome, XReset, YReset, ZReset,
    Delay, For, Next, End, Beep, Comment, Unknown,
};

struct Line {
    std::string text;     // the line with its comment cut
    std::string keyword;  // letters, digits and / \ - _ only
    std::string argument; // digits, letters, . and - only
    double value = 0;     // the decimal number at the start of the argument, 0 without one
    Keyword kind = Keyword::Unknown;
};

// The lines of a text, cut at each line feed; the text after the last one is the last line.
std::vector<std::string> SplitLines(const std::string& text);
// Comment cut at the first "#", then at the first ";"; keyword and argument split at the
// first ":" (or "=" when there is no ":" or it stands first). The checker and the runner
// both read a line through this, so a line runs with the value it was checked with.
Line Prepare(const std::string& raw);
// The decimal number at the start of a prepared argument: an optional "-", digits with an
// optional ".", and an optional exponent; 0 when there is none. Nothing else reads as a
// number (no hexadecimal, "inf" or "nan"); a number too large for a double reads as an
// infinity, which no range holds.
double ArgumentValue(const std::string& argument);
// Where a carriage return stands that does not end its line (one followed by anything but a
// line feed), or npos. Lines end in CR LF or LF only: a line ended by a CR alone would be read
// together with the next one.
size_t LoneCarriageReturn(const std::string& text);

struct Range {
    double lo, hi;
};
// The argument range of a keyword; false for keywords without an argument.
bool RangeOf(Keyword k, Range& r);

// The first failing line: code 1 (argument out of range, with the bounds), 3 (unknown
// keyword, or a carriage return inside the line) or 28 (a "for" before the open loop's
// "next"); code 0 when every line passes.
struct CheckResult {
    int code = 0;
    int line = 0;  // from 1
    std::string text;
    Range range{0, 0};
};
CheckResult Check(const std::string& text);

// The box text of a code (line texts and bounds filled in); long lines are cut with "...".
std::string ErrorText(const CheckResult& r);
std::string ErrorText(int code);

}  // namespace motormacro
