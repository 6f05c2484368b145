#pragma once
#include <string>
#include <string_view>

// One macro line split into its keyword and argument, the way the runner and the checker
// both read it.
struct MacroStatement {
    std::string line;        // the line as cut: no line end, no comment
    std::string keyword;     // letters, digits, "/", "\", "-" and "_" only
    std::string argument;    // blanks trimmed at both ends, otherwise as written
    bool separated = false;  // the line had ":" or "=" before its argument
    bool hasDigit = false;   // the argument holds a digit
};

MacroStatement SplitMacroStatement(std::string_view line);
// The same into `st`, whose strings keep their storage: a pass over a text's lines that splits
// into one statement allocates nothing once its strings have grown to the longest line. `line`
// must not view one of those strings.
void SplitMacroStatement(std::string_view line, MacroStatement& st);

// The argument reduced to digits, ".", "-", "_" and ASCII letters; the checker drops "_" too.
std::string FilterMacroArgument(std::string_view argument, bool dropUnderscore = false);
// The longest leading decimal number of a filtered argument, 0 when there is none; read in
// double precision and kept as float, as the parameter fields store it.
float MacroLineValue(std::string_view filtered);
// Truncation toward zero; values beyond the int range stop at its ends, NaN gives 0.
int TruncateMacroValue(double value);
bool HasDigit(std::string_view text);
