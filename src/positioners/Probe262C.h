#pragma once
#include <array>
#include <cstdint>

#include "positioners/ClosedLoopPiezo.h"
#include "positioners/Probe26C.h"

// "SECM Probe Control" of the stage with the closed-loop piezo: the stepper stage as the
// stage panel drives it, and three piezo axes positioned through the instrument's
// closed-loop controller (command 90) from the calibration records kept in the instrument.
class CProbe262C : public CProbe26C {
public:
    static constexpr int kPiezoSlider[3] = {1012, 1015, 1031};
    static constexpr int kRecordAddress[3] = {244, 246, 248};

    CProbe262C();
    bool OnInitDialog() override;
    void OnCommand(int id) override;
    void OnHScroll(int code, int thumb, int bar) override;
    void UpdatePositionDisplay() override;

    // Axis 0 X, 1 Y, 2 Z.
    void CheckClosedLoopController();
    void ReadPiezoCalibration(int axis);
    void SendGains();
    void MovePiezoBy(int axis, float um);
    void MovePiezoTo(int axis, float um);
    void OnPiezoMove(int axis);
    void OnPiezoZero(int axis);
    void EnableClosedLoop();
    void OnCalibrate(int axis);
    void OnScanPiezo();
    void OnDummyCalibrate(int axis);
    void OnCancel() override;
    void SetPotential(float volts);
    void SetSensitivity(int index);
    void OnSaveToDisk();
    void OnLoadFromDisk();

    float m_fRange[3] = {};       // full ranges, 50 .. 200 um
    float m_fPiezoMove[3] = {};
    int m_bClosedLoop = 0;
    int m_bControllerFound = 0;
    int m_bCalibrated[3] = {};
    int m_iSettleMs[3] = {64, 64, 64}, m_iSettleCode[3] = {6, 6, 6};
    piezo::Calibration m_cal[3];  // sensor readings; the range is m_fRange's
    int m_iGain[3] = {};
    std::array<uint8_t, 8> m_record[3];
    int m_nPiezoSlider[3] = {}, m_nPrevPiezoSlider[3] = {};
    int m_bCalibrating = 0, m_bCancelCalibration = 0;

private:
    bool Command90(int sub, int mode, std::initializer_list<int> words = {});
    int32_t ReadSensor(int sub, int bytes);  // -1 when the reply did not come
    piezo::Calibration Cal(int axis) const;
    bool CheckAxis(int axis);
    void DriveVoltage(int axis, float volts);
    void Ramp(int axis, float from, float to, int steps);
    bool StoreRecord(int axis, const uint8_t* bytes);
    // An approach (79) toward the boundary: its end byte, -1 cancelled (ESC sent), -2 none in
    // time, -3 link failed.
    int Approach(int axis, float speed, float um);
    bool Calibrate(int axis);
    int m_iWord[3] = {};  // words 1 .. 3 of the last command 90
};
