#pragma once
#include <cstddef>
#include <span>
#include <string>

class CEcDoc;

// The keyword table: one row per keyword, in the interpreter's order. The checker's list and
// the interpreter's dispatch are this one table.

// What the action sees: the argument as the split left it, or after the argument filter.
enum class MacroArg { Raw, Filtered };

// The checker's rule for a keyword's argument.
enum class CheckKind {
    Any,           // every argument passes
    Range,         // a number lo..hi (errors 13 and 1)
    NoParameter,   // no digit (error 14)
    Words,         // one of the words of `words` ("p|n"), else the row's error code
    Folder,        // a writable folder; becomes the checker's folder (error 12)
    SaveName,      // a name for a save keyword (errors 4, 5, 12)
    FileName,      // the name of "file" (errors 4, 5, 12)
    FileOverride,  // no digit; later names of existing files pass
    Technique,     // a technique short name the gate offers (error 6)
    NotListed,     // the checker does not know it ("Invalid command.")
};

struct CheckRule {
    CheckKind kind = CheckKind::Any;
    float lo = 0, hi = 0;
    int code = 0;
    const char* words = nullptr;
};

struct MacroLine {
    const std::string& keyword;
    const std::string& argument;  // raw or filtered, as the row asks
    float value;                  // the line value of the filtered argument
};

// 1: go on with the next line; 0: end the macro.
using MacroAction = int (*)(CEcDoc& doc, const MacroLine& line, int param);

struct MacroKeyword {
    const char* name;
    MacroArg arg;
    CheckRule rule;
    MacroAction action;  // nullptr: the checker's row only, the interpreter does nothing
    int param;           // the loop slot, the save extension, ...
};

std::span<const MacroKeyword> MacroKeywords();
// The first row whose name equals the keyword without regard to ASCII case; nullptr if none.
const MacroKeyword* FindMacroKeyword(const std::string& keyword);

// Extensions of the save keywords, by their row's param.
inline constexpr const char* kSaveExtensions[] = {".bin", ".txt", ".csv"};
