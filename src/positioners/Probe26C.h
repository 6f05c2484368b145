#pragma once
#include <string>

#include "platform/Dialog.h"
#include "positioners/PanelSlider.h"
#include "positioners/StageController.h"

// "SECM Probe Control": the stepper stage's three axes by hand: reset of one axis or all,
// the moving speed, relative moves, sliders, four positions to set and revisit, and the
// relative origins. The motion itself is the shared stage controller's.
class CProbe26C : public Dialog {
public:
    // The sliders' notifications, as a scroll bar sends them.
    using enum panel_slider::Code;
    static constexpr int kSliderRange = panel_slider::kRange;

    explicit CProbe26C(int model = 2600, CursorKind arrow = CursorKind::Arrow, CursorKind wait = CursorKind::Wait);
    ~CProbe26C() override = default;
    bool OnInitDialog() override;
    void OnCommand(int id) override;
    void OnOK() override;
    void OnCancel() override;

    void OnReset();
    void OnMove(int axis);           // 1 X, 2 Y, 3 Z
    void OnSetPosition(int slot);    // 0 .. 3
    void OnGotoPosition(int slot);
    void OnZero(int axis);
    void OnStop();
    // A slider notification: bar 1000 X, 1001 Y, 1002 Z.
    virtual void OnHScroll(int code, int thumb, int bar);
    int CheckAllAxes();
    virtual void UpdatePositionDisplay();
    void ShowError(int code) { m_stage.ShowError(code); }

    StageController m_stage;
    float m_fMove[3] = {};
    int m_nSlider[3] = {}, m_nPrevSlider[3] = {}, m_iPrevDirection[3] = {};
    uint32_t m_uSliderEnd[3] = {};
    double m_adStored[4][3] = {};

protected:
    // The stage panel with the piezo stage beside it: its own policy, size and captions.
    CProbe26C(const StagePolicy& policy, int model, int width, int height, const char* groupPrefix);
    bool Busy();  // shows the busy code while a sequence runs
    void EndSequence();
    bool AskReset(const char* text);
    // A stage found beyond its travel asks for a reset; the display is brought up to date
    // unless the user declined.
    void CheckStageAfterStartUp();
    void ShowStored(int slot);
    void Build(const std::string& prefix);
};
