// The flow keywords: loops, subroutine calls and returns.
#include <limits>

#include "app/DocRunState.h"
#include "app/DocMacro.h"
#include "macro/MacroActions.h"
#include "macro/MacroSplit.h"
#include "macro/MacroTexts.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"

namespace {
// The offset after the first "sub" line of each name, scanned once per run from the top.
void IndexSubroutines(MacroState& m) {
    m.subs.clear();
    size_t pos = 0;
    for (size_t lf; (lf = m.text.find('\n', pos)) != std::string::npos; pos = lf + 1) {
        const MacroStatement st =
            SplitMacroStatement(std::string_view(m.text).substr(pos, lf - pos));
        if (EqualsNoCase(st.keyword, "sub")) m.subs.emplace(st.argument, lf + 1);
    }
    m.subsIndexed = true;
}
}  // namespace

int MacroFor(CEcDoc& doc, const MacroLine& line, int slot) {
    MacroState& m = MacroOf(doc);
    m.loopRemaining[slot] = TruncateMacroValue(double(line.value) + 0.001);
    if (m.loopActive[slot]) {
        RunStateOf(doc).ShowError(MacroIds::kErrLoopReopened);
        return 0;
    }
    m.loopPass[slot] = 1;
    m.loopActive[slot] = 1;
    m.loopStart[slot] = 1;
    return 1;
}

int MacroNext(CEcDoc& doc, const MacroLine&, int slot) {
    MacroState& m = MacroOf(doc);
    if (m.loopRemaining[slot] > std::numeric_limits<int>::min()) --m.loopRemaining[slot];
    if (m.loopPass[slot] < std::numeric_limits<int>::max()) ++m.loopPass[slot];
    m.loopRepeat[slot] = 1;
    // A count below 1 (a macro that bypassed the checker) ends like a count of 1.
    if (m.loopRemaining[slot] <= 0) {
        m.loopActive[slot] = 0;
        m.loopRepeat[slot] = 0;
    }
    return 1;
}

int MacroCall(CEcDoc& doc, const MacroLine& line, int) {
    MacroState& m = MacroOf(doc);
    if (!m.subsIndexed) IndexSubroutines(m);
    const auto it = m.subs.find(line.argument);
    // Without its subroutine, or past ten levels, the call would wait for ever or overrun
    // the call levels: the macro ends instead.
    if (it == m.subs.end()) {
        ShowMacroError(MacroTexts::kCalledSubMissing);
        return 0;
    }
    if (m.callLevel >= kMacroMaxCallLevel) {
        ShowMacroError(MacroTexts::kCallsTooDeep);
        return 0;
    }
    ++m.callLevel;
    m.callPos[m.callLevel] = it->second;
    m.callFlag = 1;
    return 1;
}

// Met in the main flow: the subroutine's body is skipped up to its "ret".
int MacroSub(CEcDoc& doc, const MacroLine&, int) {
    MacroState& m = MacroOf(doc);
    for (size_t lf; (lf = m.text.find('\n', m.mainPos)) != std::string::npos;) {
        const size_t start = m.mainPos;
        m.mainPos = lf + 1;
        const MacroStatement st =
            SplitMacroStatement(std::string_view(m.text).substr(start, lf - start));
        if (EqualsNoCase(st.keyword, "ret")) break;
    }
    return 1;
}

int MacroRet(CEcDoc& doc, const MacroLine&, int) {
    MacroOf(doc).returnFlag = 1;
    return 1;
}

std::string MacroLoopSuffix(const MacroState& m, bool withOffsets) {
    std::string suffix;
    for (int slot = kMacroLoopSlots - 1; slot >= 0; --slot) {
        if (!m.loopActive[slot]) continue;
        const long long n = (long long)m.loopPass[slot] + (withOffsets ? m.fileOffset[slot] : 0);
        suffix += Format(MacroTexts::kLoopSuffix[slot], int(n));
    }
    return suffix;
}

void ShowMacroError(const std::string& text) {
    MessageBeep(MB_ICONWARNING);
    ShowMessage(text, MacroTexts::kCaptionMacroError, MB_OK | MB_ICONWARNING);
}
