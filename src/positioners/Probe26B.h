#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>

#include "platform/Dialog.h"
#include "platform/Ui.h"
#include "positioners/ClosedLoopPiezo.h"
#include "positioners/PanelLink.h"
#include "positioners/PanelSlider.h"

// "SECM Probe Control" of the probe whose three stepper motors sit on the motor chain and
// carry a three-axis piezo stage: typed and slider moves of both stages, retract and reset of
// the steppers, the piezo voltage scan, the motor test panel, and the piezo calibration. The
// piezos are driven open loop by the instrument's drive converters (model 2600) or through
// the closed-loop controller (model 2610 with "Closed-loop Piezo" ticked).
class CProbe26B : public Dialog {
public:
    // The sliders' notifications, as a scroll bar sends them.
    using enum panel_slider::Code;
    static constexpr int kSliderRange = panel_slider::kRange;
    static constexpr int kStepperSlider[3] = {1000, 1001, 1002};
    static constexpr int kPiezoSlider[3] = {1012, 1015, 1031};
    static constexpr int kRecordAddress[3] = {244, 246, 248};

    explicit CProbe26B(int model = 2600, CursorKind arrow = CursorKind::Arrow, CursorKind wait = CursorKind::Wait);
    bool OnInitDialog() override;
    void OnCommand(int id) override;
    void OnOK() override;
    void OnCancel() override;
    void OnHScroll(int code, int thumb, int bar);

    // Axis 0 X, 1 Y, 2 Z throughout.
    void OnMove(int axis);
    void OnPiezoMove(int axis);
    void OnZero(int axis);
    void OnPiezoZero(int axis);
    void OnMotorLength25();
    void OnMotorLength50();
    void OnRetract();
    void OnReset();
    void OnMotorTest();
    void OnScanPiezo();
    void OnCalibrate(int axis);
    void OnDummyCalibrateAll();
    void OnSaveToDisk();
    void OnLoadFromDisk();

    // One chain instruction through command 73; sets m_bLinkOk, m_bMotorOk and, for a
    // position reply, m_fMotorPos.
    void MotorCommand(int device, int instruction, float value);
    void MoveStepperTo(int axis, float target);
    void MovePiezoBy(int axis, float um);
    void MovePiezoTo(int axis, float um);
    void SetPiezoDac(int axis, float volts);      // commands 63 .. 65
    void SetPiezoVoltage(int axis, float volts);  // command 90, sub-commands 4 .. 6
    void SetPotential(float volts);
    void SetSensitivity(int index);
    void CheckClosedLoopController();
    void EnableClosedLoop();
    void ReadPiezoCalibration(int axis);
    void UpdatePositionDisplay();
    void ShowError(int code);

    float m_fMove[3] = {}, m_fPiezoMove[3] = {}, m_fRange[3] = {};
    int m_iMotorLength = 0, m_bClosedLoop = 0, m_iHomeAxis = 3, m_iModel;
    int m_bLinkOk = 0, m_bMotorOk = 1, m_bControllerFound = 0;
    int m_bCalibrated[3] = {};
    float m_fTravel = 28000, m_fCentre[3] = {17000, 17000, 17000};
    float m_fMotorPos = 0;
    int m_iSettleMs[3] = {64, 64, 64}, m_iSettleCode[3] = {6, 6, 6};
    piezo::Calibration m_cal[3];  // sensor readings at 0.5 V and 9.5 V; the range is m_fRange's
    int32_t m_iGain[3] = {};
    std::array<uint8_t, 8> m_record[3];
    int m_nSlider[3] = {}, m_nPrevSlider[3] = {};
    int m_nPiezoSlider[3] = {}, m_nPrevPiezoSlider[3] = {};
    // A calibration waits for the probe to touch with the user interface running: meanwhile
    // no other control acts, and Cancel stops it.
    int m_bBusy = 0, m_bStopRequest = 0;
    CursorKind m_hArrow, m_hWait;
    PanelLink m_link;

private:
    bool Send(int command, std::initializer_list<int> words = {});
    bool ClosedLoop() const { return m_iModel == 2610 && m_bClosedLoop; }
    bool Ready() const { return m_bLinkOk && m_bMotorOk; }
    // Words 1 .. 3 of command 90 keep their last values where a sub-command leaves them out.
    bool Command90(int sub, int mode, std::initializer_list<int> words = {});
    int64_t ReadSensor(int sub, int bytes);  // -1 when the handshake failed or no reply came (code shown)
    piezo::Calibration Cal(int axis) const;
    bool DrivePiezo(int axis, float um);
    void DriveVolts(int axis, float volts);  // by model: 63 .. 65, sub-commands 4 .. 6, nothing
    void QueryAxis(int axis);                // position query into the axis's global
    void HomeAll(bool toCentres);
    bool AskWarning(const char* text);
    bool AskResetIfInvalid();
    bool CheckAxisLoop(int axis);
    void ClosedLoopStartUp();
    // Repeats a relative move of `value` um until the probe touches: false when the repeats ran
    // out, the motor or the link failed (code shown), or Cancel stopped it.
    bool ContactSearch(int device, float value);
    bool Calibrate(int axis);
    enum class Dummy { Stored, ExchangeFailed, Broken };
    Dummy DummyCalibrate(int axis);
    bool StoreRecord(int axis, const std::array<uint8_t, 8>& rec);
    std::array<uint8_t, 8> MakeRecord(int axis) const;
    int m_iWord[3] = {};
};
