/*
 * Joins the keyword rows below with five further blocks into one list, and finds a row by name
 * without regard to ASCII case. A row pairs a keyword with its action and a number passed to that
 * action, so one function can serve several keywords: MacroSave gets 0, 1 or 2 for save, tsave and
 * csvsave, and MacroFor gets the loop's slot. Both the list and the index over it are built on
 * first use, and the index points into the list, which must therefore stay unchanged once built.
 */
#include "macro/MacroKeywords.h"

#include <string_view>
#include <unordered_map>
#include <vector>

#include "macro/MacroActions.h"
#include "macro/MacroRows.h"

namespace {
using namespace macrorows;

// The argument filter runs between "csvsave" and the rows after it: the rows above it see
// the argument as written, the rows below its filtered text.
// clang-format off
constexpr MacroKeyword kTable[] = {
    {"disp",     kRaw,      Any(),             MacroDisp,   0},
    {"call",     kRaw,      Any(),             MacroCall,   0},
    {"sub",      kRaw,      Any(),             MacroSub,    0},
    {"ret",      kRaw,      NoParameter(),     MacroRet,    0},
    {"note",     kRaw,      Any(),             MacroNote,   0},
    {"header",   kRaw,      Any(),             MacroHeader, 0},
    {"rdvers",   kRaw,      NoParameter(),     MacroRdvers, 0},
    {"folder",   kRaw,      Folder(),          MacroFolder, 0},
    {"save",     kRaw,      SaveName(),        MacroSave,   0},
    {"tsave",    kRaw,      SaveName(),        MacroSave,   1},
    {"csvsave",  kRaw,      SaveName(),        MacroSave,   2},
    {"fileno",   kFiltered, Range(0, 99999),   MacroFileNo, 0},
    {"filenoA",  kFiltered, Range(0, 99999),   MacroFileNo, 1},
    {"filenoB",  kFiltered, Range(0, 99999),   MacroFileNo, 2},
    {"filenoC",  kFiltered, Range(0, 99999),   MacroFileNo, 3},
    {"filenoD",  kFiltered, Range(0, 99999),   MacroFileNo, 4},
    {"filenoE",  kFiltered, Range(0, 99999),   MacroFileNo, 5},
    {"filenoF",  kFiltered, Range(0, 99999),   MacroFileNo, 6},
    {"filenoG",  kFiltered, Range(0, 99999),   MacroFileNo, 7},
    {"filenoH",  kFiltered, Range(0, 99999),   MacroFileNo, 8},
    {"filenoI",  kFiltered, Range(0, 99999),   MacroFileNo, 9},
    {"filenoJ",  kFiltered, Range(0, 99999),   MacroFileNo, 10},
    {"mbox",     kFiltered, NoParameter(),     MacroMbox,   0},
    {"wbox",     kFiltered, NoParameter(),     MacroWbox,   0},
    {"for",      kFiltered, Range(1, 99999),   MacroFor,    0},
    {"fora",     kFiltered, Range(1, 99999),   MacroFor,    1},
    {"forb",     kFiltered, Range(1, 99999),   MacroFor,    2},
    {"forc",     kFiltered, Range(1, 99999),   MacroFor,    3},
    {"ford",     kFiltered, Range(1, 99999),   MacroFor,    4},
    {"fore",     kFiltered, Range(1, 99999),   MacroFor,    5},
    {"forf",     kFiltered, Range(1, 99999),   MacroFor,    6},
    {"forg",     kFiltered, Range(1, 99999),   MacroFor,    7},
    {"forh",     kFiltered, Range(1, 99999),   MacroFor,    8},
    {"fori",     kFiltered, Range(1, 99999),   MacroFor,    9},
    {"forj",     kFiltered, Range(1, 99999),   MacroFor,    10},
    {"next",     kFiltered, NoParameter(),     MacroNext,   0},
    {"nexta",    kFiltered, NoParameter(),     MacroNext,   1},
    {"nextb",    kFiltered, NoParameter(),     MacroNext,   2},
    {"nextc",    kFiltered, NoParameter(),     MacroNext,   3},
    {"nextd",    kFiltered, NoParameter(),     MacroNext,   4},
    {"nexte",    kFiltered, NoParameter(),     MacroNext,   5},
    {"nextf",    kFiltered, NoParameter(),     MacroNext,   6},
    {"nextg",    kFiltered, NoParameter(),     MacroNext,   7},
    {"nexth",    kFiltered, NoParameter(),     MacroNext,   8},
    {"nexti",    kFiltered, NoParameter(),     MacroNext,   9},
    {"nextj",    kFiltered, NoParameter(),     MacroNext,   10},
};
// clang-format on

std::string Lower(std::string_view s) {
    // Only A to Z change, whatever the locale: "filenoA" and "FILENOA" both become "filenoa", and
    // other bytes pass through as they are.
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}
}  // namespace

std::span<const MacroKeyword> MacroKeywords() {
    // Static, because the returned span and the index's pointers refer to this storage after the
    // call ends.
    static const std::vector<MacroKeyword> rows = [] {
        std::vector<MacroKeyword> all(std::begin(kTable), std::end(kTable));
        // The order decides between rows of the same name: kTable goes in first, so its row wins
        // over one from a later block.
        for (std::span<const MacroKeyword> block :
             {ParameterKeywords(), SwitchKeywords(), RunKeywords(), InstrumentKeywords(),
              SettingKeywords()})
            all.insert(all.end(), block.begin(), block.end());
        return all;
    }();
    return rows;
}

// Gives null for an unknown keyword, which ExecuteMacroLine checks before it uses the row. The row
// belongs to the static list, so the caller must not free it.
const MacroKeyword* FindMacroKeyword(const std::string& keyword) {
    // The first row of each name, by its lower-case spelling (keywords are ASCII).
    static const std::unordered_map<std::string, const MacroKeyword*> index = [] {
        std::unordered_map<std::string, const MacroKeyword*> m;
        // emplace leaves an existing key alone, which keeps the earliest row. The loop variable
        // must stay a reference: the address of a copy would dangle after each pass.
        for (const MacroKeyword& row : MacroKeywords()) m.emplace(Lower(row.name), &row);
        return m;
    }();
    // Lowered by the same function as the keys; looked up as written, "filenoA" would miss its own
    // row.
    const auto it = index.find(Lower(keyword));
    return it == index.end() ? nullptr : it->second;
}
