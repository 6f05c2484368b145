#pragma once
#include <cstdint>

#include "platform/Dialog.h"
#include "platform/Ui.h"
#include "positioners/PanelLink.h"
#include "positioners/PositionerErrors.h"
#include "positioners/StepperDriver.h"

// A guided calibration button: the nominal reading it puts in first, the member it changes
// for the selected DAC (DAC7/DAC8 by the radio, or DAC n of 1 .. 6), and what it does then.
struct StepperCalButton {
    enum class Op { Level, Gain, Offset, Adjust };
    enum class Then { Set, Write, WriteThenSet };
    // The reading edits: 7/8 high, low, middle; 1..6 high, low, middle; both amplitudes.
    enum Reading { kNoReading = -1, kHigh78, kLow78, kMid78, kHigh16, kLow16, kMid16, kAmps };
    int id;
    const char* label;
    bool dac78;
    Op op;
    float a[2];   // per selection: Level the level, Gain the numerator, Offset the reference
    float div[2]; // Offset: (reference - reading) / div
    int reading;
    float nominal[2];
    Then then;
    bool showDefaults;  // after Set the group's levels are shown at their defaults (unsent)
    // The 6 V panel's DAC7/DAC8 "High" takes the controls and changes its reading and level
    // without a look at the busy flag; its Set step then refuses while a move runs.
    bool noBusyCheck = false;
};

// A reading edit: id, label, default and limits.
struct StepperCalEdit {
    int id;
    const char* label;
    float value, lo, hi;
};

// What tells the two panels apart on the driver side.
struct StepperDriverVariant {
    float supply, span;
    float dac16, dac7, dac8;
    float amplitude, ampLo, ampHi;
    int waveformMax;
    bool successBox;
    StepperCalEdit edits[8];  // in the order of StepperCalButton::Reading, Amp 1 and Amp 2 last
    const StepperCalButton* buttons;
    int buttonCount;
};
extern const StepperDriverVariant kStepperDriver85V, kStepperDriver6V;

// What tells the 8.5 V and the 6 V stepper panels apart on the motion side.
struct StepperVariant {
    const char* caption;
    int resourceId, heightDlu;
    PositionerPanelKind errors;
    bool speedsByType;    // 8.5 V: the type sets the speed limit and travel; 6 V: fixed
    bool homeAndCycle;    // the 6 V panel's Home and Cycle do nothing
    const StepperDriverVariant* driver;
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

    // ---- Driver side: DACs, their coefficients, the guided calibration, the waveform ----
    void OnSetDacs();
    void OnReadCalibration();
    void OnWriteCalibration();
    void OnGenerateWaveform();
    void OnCalibrationButton(const StepperCalButton& b);
    float m_fDac[8] = {}, m_fGain[8] = {}, m_fOffset[8] = {}, m_fFactor[8] = {};
    float m_fAmplitude = 0, m_fCal[8] = {};  // readings in StepperCalButton::Reading order, then Amp 1, Amp 2
    int m_iWaveform = 0, m_iDacSel = 0, m_iDac78Sel = 0;

protected:
    StepperPanel(const StepperVariant& variant, int model, CursorKind arrow, CursorKind wait);

private:
    void AddDriverControls(int& order);
    bool DriverCommand(int id);  // a driver-side button; false when the id is not one
    void ShowDriverDefaults(bool dac78);
    // The port at `baud`; code 8 when refused.
    bool SetBaudRate(int baud);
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
