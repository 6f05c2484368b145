#pragma once
#include <cstdint>

#include "platform/Dialog.h"
#include "platform/Ui.h"
#include "positioners/PanelLink.h"

// "SECM Probe Control" of the inchworm positioner: three motors without position sensors,
// moved by clicks of a drive signal the instrument plays between two addresses, and the probe
// and substrate electrodes with their potentials, sensitivities and currents. The panel
// follows every executed drive step to know where each motor stands; the positions live in
// the process-wide inchworm state that the probe runs and the status read-out share.
class CProbe : public Dialog {
public:
    explicit CProbe(int model = 2600, CursorKind arrow = CursorKind::Arrow, CursorKind wait = CursorKind::Wait);
    bool OnInitDialog() override;
    void OnCommand(int id) override;
    void OnTimer(int id) override;
    void OnOK() override;
    void OnCancel() override;

    void UpdateReadings();
    void OnMove(int axis);  // 0 X, 1 Y, 2 Z
    void OnStop(int axis);
    void OnZero(int axis);
    void OnCalibrateMotor(int axis);
    // One move of `travel` um at `rate` um/s; follows the drive until the step count is used
    // up, a limit or the end byte comes, or Stop.
    void MoveInchworm(float rate, float travel, int axis);
    bool CheckLink();  // command 99, then a 0 or 1 within 55 ms
    void ElectrodesOn();
    void ElectrodesOff();
    // Measures the converters' offsets and two scales; false when a reading did not come.
    bool TestAdcOffset();
    void ShowError(int code);

    // The drive step (addresses) and step count of a move over `span` addresses.
    struct MovePlan {
        int step;
        uint32_t count;
    };
    static MovePlan PlanMove(int span, float umPerClick, float rate, float travel);
    // Gain code, extra stage and A/V of a sensitivity list index.
    struct Gain {
        int code, extra;
        float perVolt;
    };
    static Gain GainOf(int index);
    static int PotentialCode(float volts);
    // A converter's three bytes in volts.
    static float ConverterVolts(uint32_t raw);

    // Longest silence (ms) of the drive between two step bytes before the link counts as lost.
    static constexpr uint32_t kStepByteLimitMs = 5000;

    float m_fTravel[3] = {10, 10, 10}, m_fRate[3] = {1, 1, 1};
    float m_fProbeE = 0, m_fSubstrateE = 0;
    float m_fDistance[3] = {}, m_fClicks[3] = {};
    int m_bProbeOn = 0, m_bSubstrateOn = 0;
    float m_fRadius = 0, m_fRatioX = 0, m_fRatioY = 0;
    int m_iProbeSens = 0, m_iSubstrateSens = 0;
    float m_fProbeAV = 1e-6f, m_fSubstrateAV = 1e-6f;
    int m_iProbeExtra = 0, m_iSubstrateExtra = 0;
    PanelLink m_link;
    int m_bLinkOk = 0, m_bMoving = 0, m_bStopRequest = 0;
    float m_fPos[3] = {};
    CursorKind m_hArrow, m_hWait;

private:
    bool Send(int command, std::initializer_list<int> words = {});
    int ReadByte(uint32_t ms);        // -1 on time-out
    bool ReadVolts(float& volts);     // three bytes within the link's limit
    bool ReadConverter(int setup, int channelWord, int read, float& volts);
    void LinkFailedBox();
    void SetGains(int probeCode, int substrateCode);
};
