#pragma once
#include <cstdint>
#include <initializer_list>

#include "probe/ProbeRunLoops.h"

class CEcRun;
class DrawContext;

// The probe runs' part of the run engine: the positioner's state, the approach readings and
// the live image's progress. The engine holds it (made on first use); the probe folder alone
// knows what it contains.
struct ProbeRunState {
    // Positioner switches, set by each probe loop before it starts.
    int32_t m_iUsePiezo = 1, m_iUseStepper = 1;
    // Piezo state per axis: travel, calibration pair (sensor code at 0 and at full travel),
    // loaded flag, gain word, last read position, closed-loop settle pair, open-loop DAC code.
    float m_fPiezoRangeX = 10000, m_fPiezoRangeY = 10000, m_fPiezoRangeZ = 10000;
    float m_fPiezoCalLowX = 0, m_fPiezoCalLowY = 0, m_fPiezoCalLowZ = 0;
    float m_fPiezoCalHighX = 0, m_fPiezoCalHighY = 0, m_fPiezoCalHighZ = 0;
    int32_t m_iPiezoCalLoadedX = 0, m_iPiezoCalLoadedY = 0, m_iPiezoCalLoadedZ = 0;
    int32_t m_iPiezoGainX = 0, m_iPiezoGainY = 0, m_iPiezoGainZ = 0;
    float m_fPiezoPosX = 0, m_fPiezoPosY = 0, m_fPiezoPosZ = 0;
    int32_t m_iPiezoSettleCountX = 64, m_iPiezoSettleCountY = 64, m_iPiezoSettleCountZ = 64;
    int32_t m_iPiezoSettleShiftX = 6, m_iPiezoSettleShiftY = 6, m_iPiezoSettleShiftZ = 6;
    int32_t m_iPiezoDacX = 0, m_iPiezoDacY = 0, m_iPiezoDacZ = 0;
    int32_t m_iPiezoControllerOk = 0;
    // Stepper state.
    float m_fStepperSpeed = 32;
    float m_fStepperTravel = 50000;
    float m_fStepperSpeedLimit = 3000;
    double m_dStepperPos = 0;
    int32_t m_iStepperOk = 1;
    int32_t m_iStepperForward = 1, m_iStepperMaskBit2 = 1, m_iStepperReportPos = 1,
            m_iStepperMaskBit8 = 1;
    int32_t m_iStepperMask = 15;
    int32_t m_iStepperHold = 1;  // while set a stepper move computes its words, sends nothing
    int32_t m_iScanSettleCount = 64, m_iScanSettleShift = 6;
    // Probe readings and the approach curve.
    float m_fRefCurrent = 0;                  // i0 of the approach
    float m_fSignScale1 = 1, m_fSignScale2 = 1;
    int32_t m_iSignFlip1 = 0, m_iSignFlip2 = 0;
    float m_fAvgCount = 1;                    // conversions summed into one approach reading
    // The impedance measured where the probe stands (MeasureImpedanceAtPoint).
    float m_fImpSetpoint = 0;
    float m_fZRe = 0, m_fZIm = 0;
    // Live probe image: raster size and progress (rows along X, columns along Y), colour
    // ranges of the one- and two-panel images, the reference currents the loops measured.
    int32_t m_iPointsX = 2, m_iPointsY = 2;
    int32_t m_iRowsDone = 0, m_iRowPos = -1, m_iColsDone = 0, m_iColPos = -1;
    float m_fHeightStep = 0;
    float m_fImageMin = 0, m_fImageMax = 0, m_fImageMin1 = 0, m_fImageMax1 = 0, m_fImageMin2 = 0,
          m_fImageMax2 = 0;
    float m_fI0 = 0, m_fI02 = 0, m_fRefCurrent2 = 0;
    int32_t m_iRangeChanged = 0;
    int32_t m_iInfoLineY = 0;
};

// The engine's probe part, made with its defaults the first time it is asked for.
ProbeRunState& ProbeOf(CEcRun& r);
const ProbeRunState& ProbeOf(const CEcRun& r);

// ---- Positioner ----
// The open-loop piezo commands carry the DAC code as their last word.
void SendProbeFrame(CEcRun& r, unsigned command, std::initializer_list<int> words);
float ReadReplyWord24(CEcRun& r);
float ReadReplyWord32(CEcRun& r);
void PreparePositioner(CEcRun& r);
void CheckPiezoController(CEcRun& r);
void LoadPiezoCalibrationX(CEcRun& r);
void LoadPiezoCalibrationY(CEcRun& r);
void LoadPiezoCalibrationZ(CEcRun& r);
void ReadPiezoPositionX(CEcRun& r);
void ReadPiezoPositionY(CEcRun& r);
void ReadPiezoPositionZ(CEcRun& r);
void ReadPiezoSensorX(CEcRun& r);
void ReadPiezoSensorY(CEcRun& r);
void ReadPiezoSensorZ(CEcRun& r);
void MovePiezoX(CEcRun& r, float distance);
void MovePiezoY(CEcRun& r, float distance);
void MovePiezoZ(CEcRun& r, float distance);
void CenterClosedLoopPiezos(CEcRun& r);
void SetupPiezoLineScan(CEcRun& r, int axis, int points, float distance);
void ReadStepperPosition(CEcRun& r, int axis);
void MoveStepper(CEcRun& r, int axis, double distance);
void MoveStepperToX(CEcRun& r, double position);
void MoveStepperToY(CEcRun& r, double position);
void MoveStepperToZ(CEcRun& r, double position);
void MoveStepperByX(CEcRun& r, double distance);
void MoveStepperByY(CEcRun& r, double distance);
void MoveStepperByZ(CEcRun& r, double distance);
void UpdateStepperAxisMask(CEcRun& r);
void SendStepCount(CEcRun& r, float distance);
void SendStepperIncrement(CEcRun& r, float distance);
void SelectStepResolution(CEcRun& r, float seconds);

// ---- Probe readings ----
// Amperes of a probe channel (1 probe, 2 substrate) from a sum of `count` conversions.
float ProbeChannelCurrent(const CEcRun& r, float sum, float count, int channel);
float ReadInstantCurrent(CEcRun& r, float seconds);
// Impedance at one frequency where the probe stands: 1 with the results set, 0 (results
// untouched) for a frequency in no band, a stop or a failed acquisition.
int MeasureImpedanceAtPoint(CEcRun& r, DrawContext& dc);

// ---- Live probe image ----
void DrawSecmPoint(CEcRun& r, DrawContext& dc, int ix, int iy, float v);
void DrawSecmPointDual(CEcRun& r, DrawContext& dc, int ix, int iy, float va, float vb);
void RedrawProbeImage(CEcRun& r, DrawContext& dc);
void RedrawProbeImageDual(CEcRun& r, DrawContext& dc);

// ---- Probe run loops (declared by ProbeRunLoops.h's list) ----
int RunPacApproach(CEcRun& r, DrawContext& dc);
