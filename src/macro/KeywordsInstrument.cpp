// The instrument keywords and waits: purge and stir (switched, or timed with their prompts),
// the delay prompt and the plain wait, the multiplexer, the numbered lines of command 114,
// and the rotator, deposition, preconditioning, spectrometer and cell-mode switches.
#include <algorithm>

#include "app/Globals.h"
#include "control/Prompts.h"
#include "link/EcDocLink.h"
#include "link/InstCmd.h"
#include "macro/MacroActions.h"
#include "macro/MacroRows.h"
#include "macro/MacroTexts.h"
#include "platform/Clock.h"
#include "platform/Ui.h"

using namespace macrorows;

namespace {
enum Accessory { kPurgeOn = 31, kPurgeOff = 32, kStirOn = 33, kStirOff = 34 };
constexpr int kMuxRelayCommand = 108, kMuxChannelCommand = 109, kLineCommand = 114;
constexpr int kFirstValueLine = 10;  // the "p" and "w" forms of 114 carry a value

bool TestMode(const CEcDoc& doc) {
    return doc.m_macro.testFlag != 0;
}

bool RunFailedOrStopped(const CEcDoc& doc) {
    return doc.m_bRunFailed || MacroStopRequested(doc);
}

// One purge or stir command through a direct-command object; 1 when the link answered.
int SendAccessory(const CEcDoc& doc, int command) {
    CInstCmd cmd;
    cmd.m_nModel = doc.m_setup.InstrumentModel;
    cmd.m_bStirLevel = g_nStirLineLevel;
    switch (command) {
        case kPurgeOn:
            cmd.PurgeOn();
            break;
        case kPurgeOff:
            cmd.PurgeOff();
            break;
        case kStirOn:
            cmd.StirOn();
            break;
        default:
            cmd.StirOff();
            break;
    }
    return cmd.m_bLinkOK;
}

int AccessoryLinkFailed(CEcDoc& doc) {
    MessageBeep(0);
    doc.ShowError(MacroIds::kErrLinkFailed);
    return 0;
}

// "purgeon", "purgeoff", "stiron", "stiroff": param is the command.
int MacroAccessory(CEcDoc& doc, const MacroLine&, int command) {
    if (TestMode(doc)) return 1;
    return SendAccessory(doc, command) ? 1 : AccessoryLinkFailed(doc);
}

// After a purge, stir or delay prompt, however it was closed: the macro goes on. The prompt's
// own End button is the stop for its wait, so a Stop asked while it counted is dropped.
// Exit and a request to end the program still end the macro, or the program could not close.
int AfterPrompt(bool stopAskedBefore) {
    if (g_bExitAfterMacro || g_bTerminateRequest) return 0;
    if (!stopAskedBefore) g_bMacroStopRequest = 0;
    return 1;
}

// "purge" (param 31) and "stir" (33): on, the prompt, then off whatever the prompt answered.
int MacroTimedAccessory(CEcDoc& doc, const MacroLine& line, int onCommand) {
    const int seconds = MacroInt(line.value, 0);
    if (TestMode(doc) || seconds < 1) return 1;
    const bool stopAskedBefore = g_bMacroStopRequest != 0;
    if (!SendAccessory(doc, onCommand)) return AccessoryLinkFailed(doc);
    ShowPurgeOrStirPrompt(onCommand == kPurgeOn, seconds);
    SendAccessory(doc, onCommand + 1);
    return AfterPrompt(stopAskedBefore);
}

int MacroDelay(CEcDoc& doc, const MacroLine& line, int) {
    const int seconds = MacroInt(line.value, 0);
    if (TestMode(doc) || seconds < 1) return 1;
    if (RunFailedOrStopped(doc)) return 0;
    CDelayPrm prompt;
    prompt.m_totalCount = prompt.m_remaining = seconds;
    prompt.DoModal();
    return AfterPrompt(false);
}

// Waits in short slices, pumping between them: the window repaints and answers, and Stop or
// Exit ends the wait within a slice.
int MacroWait(CEcDoc& doc, const MacroLine& line, int) {
    constexpr uint32_t kSliceMs = 20;
    const int ms = MacroInt(line.value, 0);
    if (TestMode(doc) || ms <= 0) return 1;
    if (RunFailedOrStopped(doc)) return 0;
    const uint32_t start = GetTickCount();
    for (;;) {
        PumpMessages();
        if (MacroStopRequested(doc)) return 0;
        const uint32_t elapsed = GetTickCount() - start;
        if (elapsed >= uint32_t(ms)) return 1;
        Sleep(std::min(uint32_t(ms) - elapsed, kSliceMs));
    }
}

// The document's sender; a silent instrument or no multiplexer ends the macro.
int SendMultiplexer(CEcDoc& doc, int command) {
    SendDeviceCommand(doc, command);
    if (!doc.m_bLinkStatus) {
        doc.ShowError(MacroIds::kErrLinkFailed);
        return 0;
    }
    if (doc.m_nMuxReply == 0) {
        doc.ShowError(MacroIds::kErrNoMultiplexer);
        return 0;
    }
    return 1;
}

int SelectMuxChannel(CEcDoc& doc, int c) {
    const long long word = (long long)c * 256 + (7 - (c - 1) % 8) * 16 + (c - 1) / 8;
    doc.m_nMuxChannelWord = int(word);
    return SendMultiplexer(doc, kMuxChannelCommand);
}

int MacroMch(CEcDoc& doc, const MacroLine& line, int) {
    if (TestMode(doc)) return 1;
    return SelectMuxChannel(doc, MacroInt(line.value, 1));
}

// The channel of the unlettered loop's pass; outside that loop nothing.
int MacroMchn(CEcDoc& doc, const MacroLine&, int) {
    if (TestMode(doc) || !doc.m_macro.loopActive[0]) return 1;
    return SelectMuxChannel(doc, doc.m_macro.loopPass[0]);
}

int MacroMuxRelay(CEcDoc& doc, const MacroLine&, int on) {
    if (TestMode(doc)) return 1;
    doc.m_bMuxRelay = on;
    return SendMultiplexer(doc, kMuxRelayCommand);
}

// Command 114: param is the sub-command; its reply byte is read and dropped.
int MacroLine114(CEcDoc& doc, const MacroLine& line, int sub) {
    doc.m_nDigitalLineCommand = sub;
    if (sub >= kFirstValueLine) doc.m_nDigitalLineValue = MacroInt(line.value, 0);
    SendDeviceCommand(doc, kLineCommand);
    if (doc.m_bLinkStatus) return 1;
    doc.ShowError(MacroIds::kErrLinkFailed);
    return 0;
}

// The rotate-during options: "on" keeps them only where the model has rotator control.
int MacroRdeAll(CEcDoc& doc, const MacroLine&, int on) {
    g_bRotateDeposition = g_bRotateQuiet = g_bRotateRun = g_bRotateBetweenRuns = on;
    if (on) doc.ResetRotatorSettingsByModel();
    return 1;
}

template <int* G>
int MacroRdeOne(CEcDoc& doc, const MacroLine&, int on) {
    *G = on;
    if (on) doc.ResetRotatorSettingsByModel();
    return 1;
}

// "indcell" (1) and "onecell" (0): the cells run apart, or through the relay as one.
int MacroCellMode(CEcDoc& doc, const MacroLine&, int independent) {
    doc.NextRunParams(SetupWriter::MacroLine).IndividualCells = independent;
    doc.m_bMuxRelay = !independent;
    return 1;
}

// clang-format off
constexpr MacroKeyword kRows[] = {
    {"purgeon",          kFiltered, NoParameter(),       MacroAccessory,      kPurgeOn},
    {"purgeoff",         kFiltered, NoParameter(),       MacroAccessory,      kPurgeOff},
    {"stiron",           kFiltered, NoParameter(),       MacroAccessory,      kStirOn},
    {"stiroff",          kFiltered, NoParameter(),       MacroAccessory,      kStirOff},
    {"purge",            kFiltered, Range(1, 1000000),   MacroTimedAccessory, kPurgeOn},
    {"stir",             kFiltered, Range(1, 1000000),   MacroTimedAccessory, kStirOn},
    {"delay",            kFiltered, Range(1, 1000000),   MacroDelay,          0},
    {"wait",             kFiltered, Range(0, 10000),     MacroWait,           0},
    {"mch",              kFiltered, Range(1, 64),        MacroMch,            0},
    {"mchn",             kFiltered, NoParameter(),       MacroMchn,           0},
    {"mrcon",            kFiltered, NoParameter(),       MacroMuxRelay,       1},
    {"mrcoff",           kFiltered, NoParameter(),       MacroMuxRelay,       0},
    {"o1h",              kFiltered, NoParameter(),       MacroLine114,        0},
    {"o1l",              kFiltered, NoParameter(),       MacroLine114,        1},
    {"o2h",              kFiltered, NoParameter(),       MacroLine114,        2},
    {"o2l",              kFiltered, NoParameter(),       MacroLine114,        3},
    {"o3h",              kFiltered, NoParameter(),       MacroLine114,        4},
    {"o3l",              kFiltered, NoParameter(),       MacroLine114,        5},
    {"o4h",              kFiltered, NoParameter(),       MacroLine114,        6},
    {"o4l",              kFiltered, NoParameter(),       MacroLine114,        7},
    {"o5h",              kFiltered, NoParameter(),       MacroLine114,        8},
    {"o5l",              kFiltered, NoParameter(),       MacroLine114,        9},
    {"o1ph",             kFiltered, Range(1, 65535),     MacroLine114,        10},
    {"o1pl",             kFiltered, Range(1, 65535),     MacroLine114,        11},
    {"o2ph",             kFiltered, Range(1, 65535),     MacroLine114,        12},
    {"o2pl",             kFiltered, Range(1, 65535),     MacroLine114,        13},
    {"o3ph",             kFiltered, Range(1, 65535),     MacroLine114,        14},
    {"o3pl",             kFiltered, Range(1, 65535),     MacroLine114,        15},
    {"o4ph",             kFiltered, Range(1, 65535),     MacroLine114,        16},
    {"o4pl",             kFiltered, Range(1, 65535),     MacroLine114,        17},
    {"o5ph",             kFiltered, Range(1, 65535),     MacroLine114,        18},
    {"o5pl",             kFiltered, Range(1, 65535),     MacroLine114,        19},
    {"wlin1",            kFiltered, Range(0, 65535),     MacroLine114,        20},
    {"whin1",            kFiltered, Range(0, 65535),     MacroLine114,        21},
    {"wlin2",            kFiltered, Range(0, 65535),     MacroLine114,        22},
    {"whin2",            kFiltered, Range(0, 65535),     MacroLine114,        23},
    {"wlin3",            kFiltered, Range(0, 65535),     MacroLine114,        24},
    {"whin3",            kFiltered, Range(0, 65535),     MacroLine114,        25},
    {"rdeon",            kFiltered, NoParameter(),       MacroRdeAll,         1},
    {"rdeoff",           kFiltered, NoParameter(),       MacroRdeAll,         0},
    {"rdedepositionon",  kFiltered, NoParameter(),       MacroRdeOne<&g_bRotateDeposition>, 1},
    {"rdedepositionoff", kFiltered, NoParameter(),       MacroRdeOne<&g_bRotateDeposition>, 0},
    {"rdequieton",       kFiltered, NoParameter(),       MacroRdeOne<&g_bRotateQuiet>, 1},
    {"rdequietoff",      kFiltered, NoParameter(),       MacroRdeOne<&g_bRotateQuiet>, 0},
    {"rderunon",         kFiltered, NoParameter(),       MacroRdeOne<&g_bRotateRun>, 1},
    {"rderunoff",        kFiltered, NoParameter(),       MacroRdeOne<&g_bRotateRun>, 0},
    {"rdebetweenrunon",  kFiltered, NoParameter(),       MacroRdeOne<&g_bRotateBetweenRuns>, 1},
    {"rdebetweenrunoff", kFiltered, NoParameter(),       MacroRdeOne<&g_bRotateBetweenRuns>, 0},
    {"purgeondep",       kFiltered, NoParameter(),       SetDocFlag<&CEcDoc::m_bPurgeDuringDeposition>, 1},
    {"purgeoffdep",      kFiltered, NoParameter(),       SetDocFlag<&CEcDoc::m_bPurgeDuringDeposition>, 0},
    {"stirondep",        kFiltered, NoParameter(),       SetDocFlag<&CEcDoc::m_bStirDuringDeposition>, 1},
    {"stiroffdep",       kFiltered, NoParameter(),       SetDocFlag<&CEcDoc::m_bStirDuringDeposition>, 0},
    {"purgeonprecond",   kFiltered, NoParameter(),       SetDocFlag<&CEcDoc::m_bPrecondPurge>, 1},
    {"purgeoffprecond",  kFiltered, NoParameter(),       SetDocFlag<&CEcDoc::m_bPrecondPurge>, 0},
    {"stironprecond",    kFiltered, NoParameter(),       SetDocFlag<&CEcDoc::m_bPrecondStir>, 1},
    {"stiroffprecond",   kFiltered, NoParameter(),       SetDocFlag<&CEcDoc::m_bPrecondStir>, 0},
    {"specon",           kFiltered, NoParameter(),       SetGlobal<&g_bSpectrometerOn>, 1},
    {"specoff",          kFiltered, NoParameter(),       SetGlobal<&g_bSpectrometerOn>, 0},
    {"indcell",          kFiltered, NoParameter(),       MacroCellMode,       1},
    {"onecell",          kFiltered, NoParameter(),       MacroCellMode,       0},
};
// clang-format on
}  // namespace

std::span<const MacroKeyword> InstrumentKeywords() {
    return kRows;
}
