/*
 * Cuts one macro line into keyword and argument, and turns argument text into numbers.
 * SplitMacroStatement drops the line end and comment before it looks for a separator, then cleans
 * both sides. FilterMacroArgument reduces an argument to the characters MacroLineValue reads a
 * float from, and TruncateMacroValue brings a value into int range. Nothing is kept between calls:
 * results go into the return value or the caller's statement.
 */
#include "macro/MacroSplit.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsKeywordChar(char c) {
    return IsDigit(c) || IsLetter(c) || c == '/' || c == '\\' || c == '-' || c == '_';
}

// Strips spaces only, so a tab at either end stays; an all-blank text gives an empty view.
std::string_view TrimBlanks(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return s.substr(b, e - b);
}
}  // namespace

bool HasDigit(std::string_view text) {
    for (char c : text)
        if (IsDigit(c)) return true;
    return false;
}

MacroStatement SplitMacroStatement(std::string_view line) {
    MacroStatement st;
    SplitMacroStatement(line, st);
    return st;
}

void SplitMacroStatement(std::string_view line, MacroStatement& st) {
    st.separated = false;
    line = line.substr(0, line.find('\n'));
    // The line loses as many characters as it holds carriage returns (the one that ends a
    // line taken from the editor's text).
    size_t returns = 0;
    for (char c : line) returns += c == '\r';
    line = line.substr(0, line.size() - std::min(returns, line.size()));
    line = line.substr(0, line.find('#'));
    // Cutting at '#' and then at ';' ends the line at whichever comes first.
    line = line.substr(0, line.find(';'));
    st.line.assign(line);

    // With no separator the whole line is the keyword and the argument stays empty, as for "next".
    std::string_view keyword = line, argument;
    const size_t colon = line.find(':'), equals = line.find('=');
    if (colon != std::string_view::npos && colon > 0) {
        keyword = line.substr(0, colon);
        argument = line.substr(colon + 1);
        st.separated = true;
    }
    // This cuts the whole line again, so '=' wins over ':'. "a:b=3" gives argument "3" and keyword
    // "ab", the colon falling to the keyword filter.
    if (equals != std::string_view::npos && equals > 0) {
        keyword = line.substr(0, equals);
        argument = line.substr(equals + 1);
        st.separated = true;
    }
    // A line that starts with its separator has no keyword: it must not take the previous
    // line's command.
    if (!st.separated && (colon == 0 || equals == 0)) {
        keyword = {};
        argument = line.substr(1);
        st.separated = true;
    }
    // The statement may be reused, and the loop below only appends.
    st.keyword.clear();
    for (char c : TrimBlanks(keyword))
        if (IsKeywordChar(c)) st.keyword += c;
    st.argument.assign(TrimBlanks(argument));
    st.hasDigit = HasDigit(st.argument);
}

// "-0.2 V" becomes "-0.2V", which MacroLineValue reads as -0.2.
std::string FilterMacroArgument(std::string_view argument, bool dropUnderscore) {
    std::string out;
    out.reserve(argument.size());
    for (char c : argument)
        if (IsDigit(c) || IsLetter(c) || c == '.' || c == '-' || (c == '_' && !dropUnderscore))
            out += c;
    return out;
}

float MacroLineValue(std::string_view s) {
    size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    // Counts digits on both sides of the point, so ".5" and "5." are numbers while "-" and "."
    // give 0.
    size_t digits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return 0.0f;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '-' || s[j] == '+')) ++j;
        // An exponent counts only with a digit in it: "2e" reads as 2.
        if (j < s.size() && IsDigit(s[j])) {
            while (j < s.size() && IsDigit(s[j])) ++j;
            i = j;
        }
    }
    std::string_view number = s.substr(0, i);
    // std::from_chars accepts a leading minus but no plus.
    if (!number.empty() && number[0] == '+') number.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    (void)end;
    // from_chars leaves value untouched here, so the text must tell the direction: "1e400" gives
    // infinity, "1e-400" zero.
    if (ec == std::errc::result_out_of_range) {
        // Too large for a double: the float field holds an infinity; too small: zero.
        const bool negative = number[0] == '-';
        const bool large = number.find_first_of("eE") == std::string_view::npos ||
                           number[number.find_first_of("eE") + 1] != '-';
        if (!large) return negative ? -0.0f : 0.0f;
        return negative ? -std::numeric_limits<float>::infinity()
                        : std::numeric_limits<float>::infinity();
    }
    if (ec != std::errc()) return 0.0f;
    // 1e39 fits a double but not a float, and converting it unchecked would be undefined.
    if (std::fabs(value) > double(std::numeric_limits<float>::max()))
        return value < 0 ? -std::numeric_limits<float>::infinity()
                         : std::numeric_limits<float>::infinity();
    return float(value);
}

int TruncateMacroValue(double value) {
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value)) return 0;
    if (value >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return int(value);
}
