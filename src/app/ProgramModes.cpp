/*
 * Keeps one depth per mode and treats a mode as on while its depth is above zero. The enum value
 * indexes both the depths and the text table, so the three must keep the same order.
 */
#include "app/ProgramModes.h"

#include "app/ModeTexts.h"

namespace {
bool Counted(Mode m) { return m == Mode::CvFit || m == Mode::CircuitFitCall; }
int Index(Mode m) { return static_cast<int>(m); }
}  // namespace

int ProgramModes::Depth(Mode m) const { return m_depth[Index(m)]; }

void ProgramModes::Enter(Mode m) {
    int& d = m_depth[Index(m)];
    // Two Enter calls on CvFit need two Leave calls; a flag mode stays at 1 and one Leave ends it.
    d = Counted(m) ? d + 1 : 1;
}

void ProgramModes::Leave(Mode m) {
    int& d = m_depth[Index(m)];
    d = Counted(m) && d > 0 ? d - 1 : 0;
}

void ProgramModes::EnterCircuitEditor() {
    Enter(Mode::CircuitEditor);
    Enter(Mode::Simulation);
    m_editorMouse = true;
}

void ProgramModes::LeaveCircuitEditor() {
    Leave(Mode::CircuitEditor);
    Leave(Mode::Simulation);
    m_editorMouse = false;
}

bool ProgramModes::AnyOn() const {
    for (int i = 0; i < kModeCount; ++i)
        if (m_depth[i] > 0) return true;
    return m_editorMouse;
}

void ProgramModes::LeaveAll() { *this = ProgramModes{}; }

ProgramModes& Modes() {
    static ProgramModes modes;
    return modes;
}

const char* ModeReason(Mode m) { return ModeTexts::kModes[Index(m)].reason; }
const char* ModeName(Mode m) { return ModeTexts::kModes[Index(m)].name; }
