#pragma once
#include <cstdint>

#include "platform/Dialog.h"
#include "platform/Ui.h"
#include "variants/panels/PanelLink.h"
#include "variants/panels/PositionerErrors.h"
#include "variants/panels/StepperDriver.h"

// What tells the 8.5 V and the 6 V stepper panels apart on the motion side.
struct StepperVariant {
    const char* caption;
    int resourceId, heightDlu;
    PositionerPanelKind errors;
    bool speedsByType;    // 8.5 V: the type sets the speed limit and travel; 6 V: fixed
    bool homeAndCycle;    // the 6 V panel's Home and Cycle do nothing
};

// The stepper motor controller's three motors: relative moves in speed or increment mode,
// Stop, Home, the position read-out, the thread and motor type (process-wide) and the
// Cycle test. A move's wait pumps the user interface, so Stop stays usable; the busy flag
// refuses every other motion while one runs.
class StepperPanel : public Dialog {
public:
    void OnCommand(int id) override;
    bool OnInitDialog() override;

    void OnMove();
    void OnStop() { m_bStopRequest = 1; }
    void OnHome();
    void OnReadPosition();
    void OnMotorType(int type);
    void OnCycle();
    int ApplyMotorType();
    void ShowError(int code);
    void ShowLimitMessage(int n);

    float m_fTravel = 800, m_fFrequency = 10000, m_fIncrement = 0.02f, m_fSpeed = 200;
    int m_iControlMode = 1, m_iAxis = 0, m_iMotorType = 2, m_iCycles = 10;
    float m_fPosition = 0, m_fCycleSpeed = 0, m_fMaxSpeed = 0;
    PanelLink m_link;
    int m_iModel = 2600;
    int m_bMoving = 0, m_bStopRequest = 0, m_bCycleOk = 0;
    stepper::Timer m_timer;
    CursorKind m_hArrow = CursorKind::Arrow, m_hWait = CursorKind::Wait;

protected:
    StepperPanel(const StepperVariant& variant, int model, CursorKind arrow, CursorKind wait);

private:
    bool CommonStart();
    void SpeedsForType(int type);
    // Sends a move and waits for its end byte; -1 when the link failed (code 1 shown), -2
    // when stopped (ESC sent) or when no end byte came in time (code 1 shown).
    int RunMove(int command, const std::vector<int>& words, double seconds);
    // One leg of the Cycle test; false when the test is to end.
    bool CycleMove(int axis, double distance);
    const StepperVariant& m_variant;
};

class CStepper : public StepperPanel {
public:
    explicit CStepper(int model = 2600, CursorKind arrow = CursorKind::Arrow,
                      CursorKind wait = CursorKind::Wait);
};

class CStepper2 : public StepperPanel {
public:
    explicit CStepper2(int model = 2600, CursorKind arrow = CursorKind::Arrow,
                       CursorKind wait = CursorKind::Wait);
};
