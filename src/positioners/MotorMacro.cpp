/*
 * Splits macro text into lines, parses each into a keyword and a number, and checks the whole text
 * before it is run. Check takes the lines from SplitLines, has Prepare clean and classify each
 * one, tests the value against the range in kKeywords, and stops at the first error with its code
 * and line number. ErrorText turns that result, or a bare code, into a message. The functions keep
 * no state between calls; the tables are constant.
 */
#include "positioners/MotorMacro.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <strings.h>

#include "platform/TextFormat.h"

namespace motormacro {

namespace {
// The limits are inclusive and have meaning only where ranged is true; RangeOf passes over the
// other rows.
struct KeywordRow {
    const char* word;
    Keyword kind;
    bool ranged;
    double lo, hi;
};
// clang-format off
constexpr KeywordRow kKeywords[] = {
    {"x",      Keyword::X,      true,  -5e7, 5e7},
    {"y",      Keyword::Y,      true,  -5e7, 5e7},
    {"z",      Keyword::Z,      true,  -5e7, 5e7},
    {"xgoto",  Keyword::XGoto,  true,  0,    5e7},
    {"ygoto",  Keyword::YGoto,  true,  0,    5e7},
    {"zgoto",  Keyword::ZGoto,  true,  0,    5e7},
    {"speed",  Keyword::Speed,  true,  1,    3000000},
    {"xhome",  Keyword::XHome,  false, 0,    0},
    {"yhome",  Keyword::YHome,  false, 0,    0},
    {"zhome",  Keyword::ZHome,  false, 0,    0},
    {"xreset", Keyword::XReset, false, 0,    0},
    {"yreset", Keyword::YReset, false, 0,    0},
    {"zreset", Keyword::ZReset, false, 0,    0},
    {"delay",  Keyword::Delay,  true,  0.1,  360000},
    {"for",    Keyword::For,    true,  1,    99999},
    {"next",   Keyword::Next,   false, 0,    0},
    {"end",    Keyword::End,    false, 0,    0},
    {"beep",   Keyword::Beep,   false, 0,    0},
};
struct CodeText {
    int code;
    const char* text;
};
constexpr CodeText kTexts[] = {
    {1, "Error in line %i: %s\nParameter range between %f and %f."},
    {3, "Error in line %i: %s\nInvalid command."},
    {7, "Not a macro file."},
    {8, "File must have a .mcr extension."},
    {9, "File exists, please select from list directory."},
    {25, "Macro command is running. Please wait or stop macro command."},
    {28, "Only one layer of For...Next loop is allowed.\nMacro command is terminated."},
};
// Code 28 found by the checker, before anything moves: the line and the rule.
constexpr const char* kNestedForText = "Error in line %i: %s\nOnly one layer of For...Next loop is allowed.";
// clang-format on

// Texts shown in a box or a status line are held to this many characters.
constexpr size_t kShownChars = 100;

std::string Shortened(const std::string& s) {
    // A text of exactly 100 characters stays whole; a longer one becomes its first 100 and three
    // dots.
    return s.size() <= kShownChars ? s : s.substr(0, kShownChars) + "...";
}

Keyword Lookup(const std::string& keyword) {
    // A blank line, or one left empty once its '#' or ';' remark is cut, counts as a comment and
    // so passes the check.
    if (keyword.empty() || keyword[0] == '/' || keyword[0] == '\\' || keyword[0] == '-') return Keyword::Comment;
    for (const KeywordRow& k : kKeywords)
        if (strcasecmp(keyword.c_str(), k.word) == 0) return k.kind;
    return Keyword::Unknown;
}
}  // namespace

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t lf = text.find('\n'); lf != std::string::npos; lf = text.find('\n', start)) {
        lines.push_back(text.substr(start, lf - start));
        start = lf + 1;
    }
    // What follows the last line feed is a line too, even if empty: "a\n" gives "a" and "", and
    // empty text gives one empty line. Carriage returns are kept.
    lines.push_back(text.substr(start));
    return lines;
}

Line Prepare(const std::string& raw) {
    Line l;
    // Without a '#' the find gives npos and substr keeps the whole line; the ';' cut below works
    // the same way.
    l.text = raw.substr(0, raw.find('#'));
    l.text = l.text.substr(0, l.text.find(';'));
    size_t split = l.text.find(':');
    // A colon wins over '=' wherever it stands, unless it is the first character. "x=5:3" splits
    // at the colon, and its keyword is then filtered to "x5", which is unknown.
    if (split == std::string::npos || split == 0) split = l.text.find('=');
    std::string keyword = l.text, argument;
    if (split != std::string::npos) {
        keyword = l.text.substr(0, split);
        argument = l.text.substr(split + 1);
    }
    while (!argument.empty() && (argument.back() == '\r' || argument.back() == '\n')) argument.pop_back();
    // Blanks and other characters are dropped from anywhere in the word, so "x goto" reads as
    // "xgoto".
    for (char c : keyword)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '\\' || c == '-' || c == '_')
            l.keyword.push_back(c);
    // A '+' is dropped here, so "1e+5" reaches ArgumentValue as "1e5"; that function accepts no
    // plus sign.
    for (char c : argument)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-') l.argument.push_back(c);
    l.value = ArgumentValue(l.argument);
    l.kind = Lookup(l.keyword);
    return l;
}

// Reads the longest number at the start of the text and ignores the rest: "12abc" gives 12, while
// text without leading digits, such as "abc" or "-", gives 0.
double ArgumentValue(const std::string& s) {
    const auto digit = [&](size_t i) { return i < s.size() && s[i] >= '0' && s[i] <= '9'; };
    size_t i = s.size() > 0 && s[0] == '-' ? 1 : 0;
    size_t digits = 0;
    for (; digit(i); ++i) ++digits;
    if (i < s.size() && s[i] == '.')
        for (++i; digit(i); ++i) ++digits;
    if (digits == 0) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && s[j] == '-') ++j;
        // An exponent counts only if a digit follows, so "5e" and "5e-" both give 5.
        if (digit(j)) {
            while (digit(j)) ++j;
            i = j;
        }
    }
    double value = 0;
    // Parsing is limited to the part scanned above and does not depend on the locale, so the
    // decimal sign is a point everywhere.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + i, value, std::chars_format::general);
    (void)end;
    if (ec == std::errc::result_out_of_range) {
        // Beyond a double: too large is an infinity (refused by every range), too small 0.
        const size_t e = s.find_first_of("eE");
        // If there is no exponent, e is npos and the first test fails, so s[e + 1] is not read.
        // "1e-400" gives 0 and "1e400" infinity.
        const bool tiny = e < i && s[e + 1] == '-';
        if (tiny) return 0;
        return s[0] == '-' ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    return ec == std::errc() ? value : 0;
}

size_t LoneCarriageReturn(const std::string& text) {
    for (size_t cr = text.find('\r'); cr != std::string::npos; cr = text.find('\r', cr + 1))
        if (cr + 1 < text.size() && text[cr + 1] != '\n') return cr;
    return std::string::npos;
}

// When the keyword has no range, r is left untouched and the result is false.
bool RangeOf(Keyword k, Range& r) {
    for (const KeywordRow& row : kKeywords)
        if (row.kind == k && row.ranged) {
            r = {row.lo, row.hi};
            return true;
        }
    return false;
}

CheckResult Check(const std::string& text) {
    int n = 0;
    // The runner refuses a "for" inside an open loop only when it reaches it, after the lines
    // before it have moved the stage: a loop stays open from its "for" to the next "next".
    bool loopOpen = false;
    for (const std::string& raw : SplitLines(text)) {
        ++n;
        // A carriage return inside a line would join two lines into one, the second unread.
        std::string line = raw;
        // Removes the one carriage return that a CR LF line ending leaves; any other in the line
        // is refused below.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find('\r') != std::string::npos) return {3, n, line, {0, 0}};
        const Line l = Prepare(raw);
        if (l.kind == Keyword::Unknown) return {3, n, l.text, {0, 0}};
        Range r;
        // A missing argument has the value 0, so "speed" alone is refused, its range starting at
        // 1, while "x" alone passes.
        if (RangeOf(l.kind, r) && !(l.value >= r.lo && l.value <= r.hi)) return {1, n, l.text, r};
        // Must be tested before loopOpen is set below, or the first "for" would be refused as
        // nested in itself.
        if (l.kind == Keyword::For && loopOpen) return {28, n, l.text, {0, 0}};
        if (l.kind == Keyword::For) loopOpen = true;
        if (l.kind == Keyword::Next) loopOpen = false;
    }
    return {};
}

std::string ErrorText(const CheckResult& r) {
    const std::string shown = Shortened(r.text);
    // The first two rows of kTexts are taken by position, so they must stay the texts for codes 1
    // and 3, with placeholders matching these arguments.
    if (r.code == 1) return Format(kTexts[0].text, r.line, shown.c_str(), r.range.lo, r.range.hi);
    if (r.code == 3) return Format(kTexts[1].text, r.line, shown.c_str());
    // Without a line number, code 28 falls through to the general text in kTexts.
    if (r.code == 28 && r.line > 0) return Format(kNestedForText, r.line, shown.c_str());
    return ErrorText(r.code);
}

std::string ErrorText(int code) {
    for (const CodeText& t : kTexts)
        if (t.code == code && code != 1 && code != 3) return t.text;
    return "";
}

}  // namespace motormacro
