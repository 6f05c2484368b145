#pragma once
#include <cstddef>
#include <string>
#include <unordered_map>

// What a document keeps for the macro runner and its keywords. Slot 0 of the loop arrays is
// the unlettered loop, slots 1..10 the loops A..J.
inline constexpr int kMacroLoopSlots = 11;
inline constexpr int kMacroMaxCallLevel = 10;

struct MacroState {
    // Loops.
    int loopActive[kMacroLoopSlots] = {};
    int loopStart[kMacroLoopSlots] = {};   // "for" ran on the line just executed
    int loopRepeat[kMacroLoopSlots] = {};  // "next" ran on it and passes are left
    int loopRemaining[kMacroLoopSlots] = {};
    int loopPass[kMacroLoopSlots] = {};
    // Keywords of the file commands; they live as long as the document.
    int fileOffset[kMacroLoopSlots] = {};
    std::string saveFolder;
    int testFlag = 0;
    // A "fileoverride" line ran: from there on the save keywords replace existing files.
    int overwrite = 0;

    // The runner works on one copy of the text with offsets: the main position, the position
    // saved after each loop's "for" line, and one position per call level.
    std::string text;
    size_t mainPos = 0;
    size_t loopPos[kMacroLoopSlots] = {};
    size_t callPos[kMacroMaxCallLevel + 1] = {};
    int callLevel = 0, callFlag = 0, returnFlag = 0;
    // Offset after the first "sub" line of each name (built once per run).
    std::unordered_map<std::string, size_t> subs;
    bool subsIndexed = false;
    // The folder that relative names resolve against: the current data folder when the macro
    // was started (the editor's checks may move the current data folder before the run).
    std::string baseFolder;
    bool baseFolderSet = false;

    // The current line's split.
    std::string keyword, argument;
};
