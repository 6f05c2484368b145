/*
 * Turns the program's current modes, or a command's queried state, into permission or refusal,
 * with a reason text for the user.
 */
#include "app/AskRule.h"

#include "app/DocCommands.h"
#include "app/ProgramModes.h"
#include "app/RunGates.h"
#include "platform/Ui.h"

namespace {
constexpr const char* kRefusedCaption = "Not available";
}  // namespace

const char* WhyNoFileOpens() {
    // The first match wins: a busy instrument is reported even when the circuit editor is also
    // open.
    if (InstrumentBusy()) return ModeReason(Mode::Busy);
    if (Modes().Is(Mode::CircuitEditor)) return ModeReason(Mode::CircuitEditor);
    if (Modes().Is(Mode::Simulation)) return ModeReason(Mode::Simulation);
    return nullptr;
}

bool RuleLetsAct(CEcDoc& doc, int id) {
    CommandState state;
    CommandsOf(doc).Commands().QueryState(id, state);
    if (state.enabled) return true;
    if (!state.reason.empty()) ShowMessage(state.reason, kRefusedCaption, MB_OK | MB_ICONINFORMATION);
    return false;
}
