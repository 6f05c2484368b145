// The probe positioner: the stepper stage and the piezo stage, moved and read through the
// instrument.
//
// Names. The probe routines use the engine's own fields where the engine already carries the
// value, and probe members (m_...) for the rest:
//   image 1 / 2              ProbeImage / ProbeImage2
//   model, technique         InstrumentModel, TechniqueId
//   probe mode               ControlMode
//   largest Z step           MaxIncr          withdraw distance   WithdrawDist
//   probe increment          IncrDist         travel distance     XDistance
//   long move, return        LongMove, ReturnToOrigin
//   stop ratio / level       EndCurrentRatio / EndCurrentLevel, stop-at-level EndCurrentMode
//   fast approach            PacMode          motor selection     PositionerMode
//   tilt ratios X / Y        ProbeDocValues[0] / [1]
//   stop request             Stopped          run flag            g_bStopRun
//   link flag                LinkOK
//   axis word                PositionerMode2
//   command 90 words 1, 2    PiezoCommand, PiezoValue; words 3..5 PiezoCommandWords[0..2]
//   command 112 words        TransferMode (address), ZeroTableWord (byte count)
//   command 133 words 2..6   ProbeScanWords[0..4] (step count, speed count, mode mask)
//   command 78 words         Cmd78Words[0..6]
//   reading words            AdcChannel (channels), AdcSampleCount (conversions)
//   closed-loop word of the run commands   g_nProbeScanValue, kept equal to g_iClosedLoopPiezo
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/Globals.h"
#include "platform/Clock.h"
#include "platform/Ui.h"
#include "run/EcRun.h"
#include "run/RunFlags.h"
#include "probe/ProbeEngine.h"
#include "probe/ProbeGlobals.h"
#include "probe/Positioner.h"
#include "probe/ProbeTexts.h"

namespace {

// One row per axis: what the X, Y and Z twins of every piezo and stepper routine differ by.
struct Axis {
    // Pointers to members let one routine serve all three axes: ProbeOf(r).*a.range is the X, Y or
    // Z field according to the row.
    float ProbeRunState::*range;
    float ProbeRunState::*calLow;
    float ProbeRunState::*calHigh;
    float ProbeRunState::*pos;
    int32_t ProbeRunState::*loaded;
    int32_t ProbeRunState::*gain;
    int32_t ProbeRunState::*settleCount;
    int32_t ProbeRunState::*settleShift;
    int32_t ProbeRunState::*dac;
    float* commanded;   // process-wide commanded piezo position
    double* stage;      // process-wide stepper position
    int address;        // stored calibration (command 112)
    int moveSub, readSub, sensorSub;  // command 90
    int openCommand;    // open-loop move
    int error;          // closed loop without calibration
};

// clang-format off
const Axis kAxes[3] = {
    {&ProbeRunState::m_fPiezoRangeX, &ProbeRunState::m_fPiezoCalLowX, &ProbeRunState::m_fPiezoCalHighX, &ProbeRunState::m_fPiezoPosX, &ProbeRunState::m_iPiezoCalLoadedX, &ProbeRunState::m_iPiezoGainX, &ProbeRunState::m_iPiezoSettleCountX, &ProbeRunState::m_iPiezoSettleShiftX, &ProbeRunState::m_iPiezoDacX, &g_fPiezoPosX, &g_dStagePosX, 88,  1, 15, 7, 63, 40},
    {&ProbeRunState::m_fPiezoRangeY, &ProbeRunState::m_fPiezoCalLowY, &ProbeRunState::m_fPiezoCalHighY, &ProbeRunState::m_fPiezoPosY, &ProbeRunState::m_iPiezoCalLoadedY, &ProbeRunState::m_iPiezoGainY, &ProbeRunState::m_iPiezoSettleCountY, &ProbeRunState::m_iPiezoSettleShiftY, &ProbeRunState::m_iPiezoDacY, &g_fPiezoPosY, &g_dStagePosY, 96,  2, 16, 8, 64, 41},
    {&ProbeRunState::m_fPiezoRangeZ, &ProbeRunState::m_fPiezoCalLowZ, &ProbeRunState::m_fPiezoCalHighZ, &ProbeRunState::m_fPiezoPosZ, &ProbeRunState::m_iPiezoCalLoadedZ, &ProbeRunState::m_iPiezoGainZ, &ProbeRunState::m_iPiezoSettleCountZ, &ProbeRunState::m_iPiezoSettleShiftZ, &ProbeRunState::m_iPiezoDacZ, &g_fPiezoPosZ, &g_dStagePosZ, 104, 3, 17, 9, 65, 42},
};
// clang-format on

constexpr double kStepperLowLimit = -1000;
// The largest value three reply bytes can carry, 16777215, which a float still holds exactly.
constexpr uint32_t kCodeLimit = (1u << 24) - 1;

// On other models a piezo move only updates the commanded position and sends nothing.
bool IsPiezoModel(int model) { return model == 2610 || model == 2620; }

// A count of 0.001 µm steps as the instrument takes it; saturates instead of wrapping.
uint32_t CountOf(double raw)
{
    // The negated test sends NaN to 0 along with negative values; converting either straight to an
    // unsigned integer would be undefined.
    if (!(raw >= 0)) return 0;
    return raw >= 4294967295.0 ? 4294967295u : uint32_t(raw);
}

// Stepper type 2 counts two steps for each 0.001 µm; DecodeStepperPosition halves the position to
// match.
double DriveFactor() { return g_iStepperType == 2 ? 2.0 : 1.0; }

// The piezo position a sensor code stands for; 0 outside the calibrated span.
float CodeToPosition(const CEcRun& r, const Axis& a, float code)
{
    const float low = ProbeOf(r).*a.calLow, high = ProbeOf(r).*a.calHigh;
    // Requiring high above low also keeps the division below from a zero span.
    if (!(code >= low && code <= high) || !(high > low)) return 0.0f;
    // With low 1000, high 11000 and a range of 100 µm, code 6000 gives 50 µm.
    return (code - low) * (ProbeOf(r).*a.range) / (high - low);
}

void Inform(const char* text, const char* caption)
{
    ShowMessage(text, caption, MB_OK | MB_ICONINFORMATION);
}

// Returns 0 when the reply fails, so a caller that must tell this from a real code has to look at
// ReadStatus.
float ReadPiezoCode(CEcRun& r, int sub)
{
    r.PiezoCommand = sub;
    r.PiezoValue = 0;
    r.SendCommand(90);
    return ReadReplyWord32(r);
}

void ReadPiezo(CEcRun& r, const Axis& a, int sub)
{
    // The measured position also replaces the commanded one, so the next relative move starts from
    // where the piezo was read to be.
    const float p = CodeToPosition(r, a, ReadPiezoCode(r, sub));
    ProbeOf(r).*a.pos = p;
    *a.commanded = p;
}

// Reads the stored area twice: three bytes to see whether it is blank, then the whole eight-byte
// record. The loaded flag is set only after the values pass the check; until then closed-loop
// moves of the axis are refused.
void LoadCalibration(CEcRun& r, int axis)
{
    const Axis& a = kAxes[axis];
    r.TransferMode = a.address;
    r.ZeroTableWord = 3;
    r.SendCommand(112);
    if (!r.LinkOK) {
        r.ShowError(1);
        return;
    }
    ReadReplyWord24(r);
    if (r.m_iReply[0] == 255 && r.m_iReply[1] == 255 && r.m_iReply[2] == 255) {
        Inform(ProbeText::kNoCalibration[axis], ProbeText::kCaptionInformation);
        return;
    }
    r.TransferMode = a.address;
    r.ZeroTableWord = 8;
    r.SendCommand(112);
    const float low = ReadReplyWord24(r);
    const float high = ReadReplyWord24(r);
    // The record is two 3-byte values and this word. It isn't used, but left unread its two bytes
    // would be taken for the start of the next reply.
    r.ReadReplyWord();
    if (r.ReadStatus != CEcRun::ReadOk) return;
    if (!PiezoCalibrationUsable(low, high)) return;  // erased or damaged: stays uncalibrated
    ProbeOf(r).*a.calLow = low;
    ProbeOf(r).*a.calHigh = high;
    // The gain falls as the calibrated span grows: a span of 6553600 codes gives 589.
    ProbeOf(r).*a.gain = int32_t(58982.3984375 / (double(high) - double(low)) * 65536.0);
    ProbeOf(r).*a.loaded = 1;
    *a.commanded = CodeToPosition(r, a, ReadPiezoCode(r, a.readSub));
}

void MovePiezo(CEcRun& r, int axis, float d)
{
    if (!ProbeOf(r).m_iUsePiezo) return;
    const Axis& a = kAxes[axis];
    const float range = ProbeOf(r).*a.range;
    // Moves are relative to the commanded position, so a distance of 0 sends the present target
    // again; the set-up routines rely on this.
    const float p = *a.commanded + d;
    // The 0.001 µm margin allows for rounding in summed float steps, and the negated form refuses
    // NaN.
    if (!(p <= range + 0.001f && p >= -0.001f)) {
        r.ShowError(33);
        return;
    }
    const bool piezoModel = IsPiezoModel(r.InstrumentModel);
    // Checked before the commanded position changes, so a refused move leaves it as it was.
    if (piezoModel && g_iClosedLoopPiezo && !(ProbeOf(r).*a.loaded)) {
        r.ShowError(a.error);
        return;
    }
    *a.commanded = p;
    if (!piezoModel) return;
    if (g_iClosedLoopPiezo) {
        const float low = ProbeOf(r).*a.calLow, high = ProbeOf(r).*a.calHigh;
        // The inverse of CodeToPosition: with low 1000, high 11000 and a range of 100 µm, 50 µm
        // becomes code 6000.
        const uint32_t code = CountOf(double(low) + double(high - low) / double(range) * double(p));
        r.PiezoCommandWords[0] = int32_t(code & 0xFFFF);
        r.PiezoCommandWords[1] = int32_t(code >> 16);
        // The shift goes in the high byte and the count in the low one: shift 6 and count 64 give
        // 1600.
        r.PiezoCommandWords[2] = ProbeOf(r).*a.settleShift * 256 + ProbeOf(r).*a.settleCount;
        r.PiezoCommand = a.moveSub;
        r.PiezoValue = 3;
        r.SendCommand(90);
        r.Sleep(float(ProbeOf(r).*a.settleCount));
        return;
    }
    // The range maps to 0.5 .. 9.5 on a scale of 10, so position 0 sends 3276 and full range
    // 62258, leaving a margin at both ends of the converter.
    const float t = p / range * 9.0f + 0.5f;
    ProbeOf(r).*a.dac = int32_t(t * 65535.0f / 10.0f);
    SendOpenLoopMove(r, axis);
    r.Sleep(2);
}

void MoveStepperTo(CEcRun& r, int axis, double position)
{
    if (!ProbeOf(r).m_iUseStepper) return;
    // An absolute move is a fresh reading followed by a relative move. If the reading fails
    // nothing moves, because a distance taken from an old position could be wrong. From 120 µm to
    // 100 µm the stage moves by -20.
    ReadStepperPosition(r, axis + 1);
    if (!r.LinkOK || !ProbeOf(r).m_iStepperOk) return;
    MoveStepper(r, axis + 1, position - *kAxes[axis].stage);
}

}  // namespace

// Both ends must fit in 24 bits and high must exceed low by at least one code, which keeps later
// divisions by the span valid. Reversed ends and NaN fail too.
bool PiezoCalibrationUsable(float low, float high)
{
    return low >= 0 && high >= 0 && low <= float(kCodeLimit) && high <= float(kCodeLimit) &&
           high - low >= 1.0f;
}

double DecodeStepperPosition(int lo, int hi)
{
    // The high word is a signed 16-bit number, so 65535 counts as -1. The low word is offset by
    // 32768 and counts half steps of 0.001 µm: 34768 with a high word of 0 gives 1 µm, or 0.5 µm
    // for stepper type 2.
    const int signedHi = hi > 32767 ? hi - 65536 : hi;
    double p = ((double(lo) - 32768.0) / 2.0 + g_dStepperScale * signedHi) / 1000.0;
    if (g_iStepperType == 2) p /= 2.0;
    return p;
}

// Sends the converter value already stored for the axis, so MovePiezo has to set it first.
void SendOpenLoopMove(CEcRun& r, int axis)
{
    const Axis& a = kAxes[axis];
    // Y shares its number with the gain-relay command: its relay words stay in front.
    if (a.openCommand == 64) SendProbeFrame(r, 64, {r.Cmd64Words[1], r.Cmd64Words[0], ProbeOf(r).*a.dac});
    else SendProbeFrame(r, unsigned(a.openCommand), {ProbeOf(r).*a.dac});
}

// Builds a frame of command, word count and words, each low byte first: command 63 with the single
// word 3276 becomes bytes 63, 0, 1, 0, 204, 12.
void SendProbeFrame(CEcRun& r, unsigned command, std::initializer_list<int> words)
{
    std::vector<uint8_t> frame;
    auto put = [&](int v) {
        frame.push_back(uint8_t(v & 0xFF));
        frame.push_back(uint8_t((v >> 8) & 0xFF));
    };
    put(int(command));
    put(int(words.size()));
    for (int w : words) put(w);
    // Recorded before the handshake, so a frame the link then refuses is in the record as well.
    if (r.RecordFrames) r.RecordedFrames.push_back(frame);
    if (!r.Handshake()) {
        // A failed handshake is tried up to ten more times, but not once the link is marked lost;
        // otherwise each later command would go through all the waits again.
        for (int i = 0; i < (r.LinkLost ? 0 : 10) && !r.LinkOK; ++i) {
            r.PumpedWait(200);
            r.Handshake();
        }
        if (!r.LinkOK) {
            r.LinkLost = 1;
            ++r.CommandsRefused;
            return;
        }
    }
    for (size_t k = 0; k + 1 < frame.size(); k += 2) r.WriteWord(frame[k] | (frame[k + 1] << 8));
}

// Replies of 3 and 4 bytes, least significant first, bounded like ReadReplyWord.
float ReadReplyWord24(CEcRun& r)
{
    const float lo = r.ReadReplyWord();
    if (r.ReadStatus != CEcRun::ReadOk) return 0;
    const int r0 = r.m_iReply[0], r1 = r.m_iReply[1];
    // Cleared first, so the flag tested below speaks for this byte alone.
    r.Port.m_bTimedOut = 0;
    const int b = r.Port.ReadByte();
    if (r.Port.m_bTimedOut || b < 0) {
        r.LinkFailure(r.PortLost() ? CEcRun::ReadLinkLost : CEcRun::ReadTimedOut);
        return 0;
    }
    r.m_iReply[0] = r0, r.m_iReply[1] = r1, r.m_iReply[2] = b;
    return lo + float(b) * 65536.0f;
}

float ReadReplyWord32(CEcRun& r)
{
    const float lo = r.ReadReplyWord();
    if (r.ReadStatus != CEcRun::ReadOk) return 0;
    // The second word overwrites the first two reply bytes, so they are kept aside and put back;
    // afterwards m_iReply holds all four in order of arrival.
    const int r0 = r.m_iReply[0], r1 = r.m_iReply[1];
    const float hi = r.ReadReplyWord();
    if (r.ReadStatus != CEcRun::ReadOk) return 0;
    r.m_iReply[2] = r.m_iReply[0], r.m_iReply[3] = r.m_iReply[1];
    r.m_iReply[0] = r0, r.m_iReply[1] = r1;
    // A float keeps 24 significant bits, so larger values are rounded; code that needs them
    // exactly uses the bytes in m_iReply.
    return lo + hi * 65536.0f;
}

void CheckPiezoController(CEcRun& r)
{
    ProbeRunState& pr = ProbeOf(r);
    r.PiezoCommand = 0;
    r.PiezoValue = 0;
    r.SendCommand(90);
    if (!r.LinkOK) {
        r.ShowError(1);
        return;
    }
    const int b = r.Port.ReadByteTimed(2000);
    // Only a reply of 2 counts as a working controller. Silence or another value clears the flag,
    // which ends the closed-loop part of PreparePositioner.
    pr.m_iPiezoControllerOk = (!r.Port.m_bTimedOut && b == 2) ? 1 : 0;
    if (!pr.m_iPiezoControllerOk) r.ShowError(39);
    r.Sleep(5);
}

void LoadPiezoCalibrationX(CEcRun& r) { LoadCalibration(r, 0); }
void LoadPiezoCalibrationY(CEcRun& r) { LoadCalibration(r, 1); }
void LoadPiezoCalibrationZ(CEcRun& r) { LoadCalibration(r, 2); }
void ReadPiezoPositionX(CEcRun& r) { ReadPiezo(r, kAxes[0], kAxes[0].readSub); }
void ReadPiezoPositionY(CEcRun& r) { ReadPiezo(r, kAxes[1], kAxes[1].readSub); }
void ReadPiezoPositionZ(CEcRun& r) { ReadPiezo(r, kAxes[2], kAxes[2].readSub); }
void ReadPiezoSensorX(CEcRun& r) { ReadPiezo(r, kAxes[0], kAxes[0].sensorSub); }
void ReadPiezoSensorY(CEcRun& r) { ReadPiezo(r, kAxes[1], kAxes[1].sensorSub); }
void ReadPiezoSensorZ(CEcRun& r) { ReadPiezo(r, kAxes[2], kAxes[2].sensorSub); }
void MovePiezoX(CEcRun& r, float distance) { MovePiezo(r, 0, distance); }
void MovePiezoY(CEcRun& r, float distance) { MovePiezo(r, 1, distance); }
void MovePiezoZ(CEcRun& r, float distance) { MovePiezo(r, 2, distance); }

void CenterClosedLoopPiezos(CEcRun& r)
{
    ProbeRunState& pr = ProbeOf(r);
    if (r.InstrumentModel != 2620 || !g_iClosedLoopPiezo) return;
    // All three axes must be calibrated, or MovePiezo would refuse one of them halfway through.
    if (!pr.m_iPiezoCalLoadedX || !pr.m_iPiezoCalLoadedY || !pr.m_iPiezoCalLoadedZ) return;
    for (int k = 0; k < 3; ++k) {
        // The settle values travel with a move, so the zero move below delivers them without
        // changing the target. Count and shift belong together: 64 is 2 to the power 6.
        ProbeOf(r).*kAxes[k].settleCount = 64;
        ProbeOf(r).*kAxes[k].settleShift = 6;
        MovePiezo(r, k, 0.0f);
    }
    r.PiezoCommand = 10;
    r.PiezoValue = 0;
    r.SendCommand(90);
    r.Sleep(5);
}

void PreparePositioner(CEcRun& r)
{
    ProbeRunState& pr = ProbeOf(r);
    // Both flags start as good, so the checks after each reading reflect this preparation and not
    // an earlier failure.
    r.LinkOK = 1;
    pr.m_iStepperOk = 1;
    pr.m_fPiezoRangeX = g_fPiezoRangeX;
    pr.m_fPiezoRangeY = g_fPiezoRangeY;
    pr.m_fPiezoRangeZ = g_fPiezoRangeZ;
    g_nProbeScanValue = g_iClosedLoopPiezo;
    if (pr.m_iUseStepper) {
        for (int axis = 1; axis <= 3; ++axis) {
            ReadStepperPosition(r, axis);
            if (!r.LinkOK || !pr.m_iStepperOk) return;
            // A position outside -1000 .. travel can't be used for absolute moves, so the user is
            // asked for a reset and the stepper is marked not ready.
            if (pr.m_dStepperPos > pr.m_fStepperTravel || pr.m_dStepperPos < kStepperLowLimit) {
                MessageBeep(MB_ICONWARNING);
                ShowMessage(ProbeText::kStepperNeedsReset, ProbeText::kCaptionWarning,
                            MB_OK | MB_ICONWARNING);
                g_iStepperReady = 0;
                return;
            }
        }
        g_iStepperReady = 1;
    }
    // The rest is closed-loop calibration for model 2620; other set-ups are ready at this point.
    if (!pr.m_iUsePiezo || r.InstrumentModel != 2620 || !g_iClosedLoopPiezo) return;
    r.Sleep(50);
    CheckPiezoController(r);
    if (!r.LinkOK || !pr.m_iPiezoControllerOk) return;
    for (int k = 0; k < 3; ++k) {
        r.Sleep(10);
        LoadCalibration(r, k);
    }
    // A blank or unusable calibration leaves its flag unset without stopping the loop above, so
    // all three are checked here.
    if (!pr.m_iPiezoCalLoadedX || !pr.m_iPiezoCalLoadedY || !pr.m_iPiezoCalLoadedZ) return;
    r.Sleep(10);
    // The three gains go out in one command, each at 99 percent and cut to a whole number: 589 is
    // sent as 583.
    for (int k = 0; k < 3; ++k)
        r.PiezoCommandWords[k] = int32_t(0.99 * double(ProbeOf(r).*kAxes[k].gain));
    r.PiezoCommand = 11;
    r.PiezoValue = 3;
    r.SendCommand(90);
    r.Sleep(10);
    for (int k = 0; k < 3; ++k) {
        const Axis& a = kAxes[k];
        const float low = ProbeOf(r).*a.calLow, high = ProbeOf(r).*a.calHigh;
        // Starting at 1 guarantees a first attempt. Each of up to five attempts sends the target
        // again, waits, and compares the sensor with the code expected there. The error is a
        // fraction of the calibrated span: for a span of 10000 codes, 500 codes are the most
        // allowed.
        float e = 1.0f;
        for (int attempt = 0; attempt < 5 && e > 0.05f; ++attempt) {
            MovePiezo(r, k, 0.0f);
            r.Sleep(130);
            r.PiezoCommand = a.sensorSub;
            r.PiezoValue = 0;
            r.SendCommand(90);
            // One reply length for every position read: four bytes.
            const float code = ReadReplyWord32(r);
            if (r.ReadStatus != CEcRun::ReadOk) return;
            const float expected = low + (high - low) / (ProbeOf(r).*a.range) * *a.commanded;
            e = std::fabs(code - expected) / (high - low);
        }
        // An axis that is still off ends the preparation, so the axes after it aren't checked and
        // the final centring step is not reached.
        if (e > 0.05f) {
            r.ShowError(43);
            return;
        }
    }
    CenterClosedLoopPiezos(r);
}

// In open loop the whole distance is travelled here, in 20 equal moves. In closed loop the start
// code, the increment per point and the point count are handed to the instrument in a single
// command.
void SetupPiezoLineScan(CEcRun& r, int axis, int points, float distance)
{
    ProbeRunState& pr = ProbeOf(r);
    if (axis < 0 || axis > 2) return;
    const Axis& a = kAxes[axis];
    if (!g_iClosedLoopPiezo) {
        for (int k = 0; k < 20; ++k) MovePiezo(r, axis, distance / 20.0f);
        return;
    }
    // The start code must come from the position just read, since the commanded one may differ
    // from where the piezo stands.
    ReadPiezo(r, a, a.readSub);
    const double low = ProbeOf(r).*a.calLow, high = ProbeOf(r).*a.calHigh, range = ProbeOf(r).*a.range;
    const uint32_t start = CountOf(low + double(*a.commanded) * (high - low) / range);
    r.Cmd78Words[1] = int32_t(start & 0xFFFF);
    r.Cmd78Words[2] = int32_t(start >> 16);
    // The increment is in codes per point times 65536, so the high word holds whole codes and the
    // low word the fraction. Over 64 µm in 64 points, with a range of 128 µm and a span of 12800
    // codes, it is 100 codes: high word 100, low word 0.
    uint32_t incr = points > 0
        ? CountOf(std::fabs(double(distance)) / points / range * (high - low) * 65536.0) : 0;
    if (distance < 0) incr = uint32_t(4294967296.0 - double(incr));
    r.Cmd78Words[3] = int32_t(incr & 0xFFFF);
    r.Cmd78Words[4] = int32_t(incr >> 16);
    r.Cmd78Words[0] = points;
    r.Cmd78Words[5] = axis;
    pr.m_iScanSettleShift = 1;
    pr.m_iScanSettleCount = 2;
    r.Cmd78Words[6] = pr.m_iScanSettleShift * 256 + pr.m_iScanSettleCount;
    r.SendCommand(78);
    // The command's answering byte must be taken off the line first, or the position read below
    // would start with it.
    r.Port.ReadByte();
    ReadPiezo(r, a, a.readSub);
}

// Axes count from 1 here, unlike the rows of kAxes. The position is stored only after a valid
// reply, so a failure leaves the last good one in place and clears m_iStepperOk.
void ReadStepperPosition(CEcRun& r, int axis)
{
    ProbeRunState& pr = ProbeOf(r);
    if (!pr.m_iUseStepper || axis < 1 || axis > 3) return;
    r.Sleep(5);
    r.PositionerMode2 = axis;
    r.SendCommand(134);
    if (!r.LinkOK) {
        r.ShowError(1);
        return;
    }
    r.Sleep(20);
    // The returned float isn't used: the two words mean different things, and the decoding needs
    // their exact bytes.
    ReadReplyWord32(r);
    if (r.ReadStatus != CEcRun::ReadOk) {
        pr.m_iStepperOk = 0;
        r.ShowError(1);
        return;
    }
    if (r.m_iReply[1] * 256 + r.m_iReply[0] == 65534) {  // busy: ask once more
        r.SendCommand(134);
        ReadReplyWord32(r);
        if (r.ReadStatus != CEcRun::ReadOk) {
            pr.m_iStepperOk = 0;
            r.ShowError(1);
            return;
        }
        if (r.m_iReply[1] * 256 + r.m_iReply[0] == 65534) {
            pr.m_iStepperOk = 0;
            r.ShowError(35);
            return;
        }
    }
    const int lo = r.m_iReply[1] * 256 + r.m_iReply[0], hi = r.m_iReply[3] * 256 + r.m_iReply[2];
    // 65535 in the low word marks a missing position and must not reach the decoder, which would
    // turn it into a plausible number.
    if (lo == 65535) {
        pr.m_iStepperOk = 0;
        MessageBeep(MB_ICONERROR);
        ShowMessage(ProbeText::kNoPositionData, ProbeText::kCaptionError, MB_OK | MB_ICONERROR);
        return;
    }
    pr.m_iStepperOk = 1;
    pr.m_dStepperPos = DecodeStepperPosition(lo, hi);
    *kAxes[axis - 1].stage = pr.m_dStepperPos;
}

void UpdateStepperAxisMask(CEcRun& r)
{
    ProbeRunState& pr = ProbeOf(r);
    // One bit for each flag, so each must be 0 or 1: forward with position report gives 1 + 4 = 5.
    pr.m_iStepperMask = pr.m_iStepperForward + 2 * pr.m_iStepperMaskBit2 + 4 * pr.m_iStepperReportPos +
                     8 * pr.m_iStepperMaskBit8;
    r.ProbeScanWords[4] = pr.m_iStepperMask;
}

void MoveStepper(CEcRun& r, int axis, double distance)
{
    ProbeRunState& pr = ProbeOf(r);
    if (!pr.m_iUseStepper || axis < 1 || axis > 3) return;
    // Written as a negated test so that NaN is dropped along with distances too small to matter.
    if (!(std::fabs(distance) >= 9.999e-10)) return;
    r.PositionerMode2 = axis;
    const double k = DriveFactor();
    const double speedRaw = (std::fabs(double(pr.m_fStepperSpeed)) / 0.001 + 0.1) * k;
    // The extra 0.1 keeps a quotient such as 299.99999 from being cut to 299; 0.3 µm then gives
    // 300 steps, or 600 for stepper type 2.
    const double stepRaw = (std::fabs(distance) / 0.001 + 0.1) * k;
    const uint32_t speed = CountOf(speedRaw), steps = CountOf(stepRaw);
    r.ProbeScanWords[0] = int32_t(steps & 0xFFFF);
    r.ProbeScanWords[1] = int32_t(steps >> 16);
    r.ProbeScanWords[2] = int32_t(speed & 0xFFFF);
    r.ProbeScanWords[3] = int32_t(speed >> 16);
    // The controller divides a fast speed down by powers of two; a move shorter than one
    // divided step would not move at all.
    double s = speedRaw, f = 1;
    while (s > 32767) s /= 2, f *= 2;
    // At 100 µm/s the raw speed of 100000.1 is halved twice, so f is 4: a 0.003 µm move (3.1
    // steps) is skipped and 0.004 µm (4.1) is sent.
    if (stepRaw < f + 0.001) return;
    // The step count has no sign; the direction travels only in the mask.
    pr.m_iStepperForward = distance >= 0 ? 1 : 0;
    UpdateStepperAxisMask(r);
    // While held, the command words and the mask are prepared but nothing is sent.
    if (pr.m_iStepperHold) return;
    // An earlier stop request would otherwise end this move on the first pass of the wait loop.
    r.Stopped = 0;
    r.SendCommand(133);
    if (!r.LinkOK) {
        r.ShowError(1);
        return;
    }
    // The controller answers when the move ends. A silent controller would hold the run for
    // good: give up after the move's own time and 5 s more.
    const double speedUm = std::fabs(double(pr.m_fStepperSpeed));
    const double expectedMs = speedUm > 0 ? std::fabs(distance) / speedUm * 1000.0 : 0.0;
    // 100 µm at 50 µm/s may take 2000 + 5000 = 7000 ms.
    const double limitMs = std::min(expectedMs, 4e9) + 5000.0;
    const uint32_t start = GetTickCount();
    uint32_t lastPump = start;
    int status = -1;
    for (;;) {
        status = r.Port.ReadByteNoWait();
        if (status >= 0) break;
        // A stop leaves the loop with status -1, so it isn't treated as an error and the position
        // report, if asked for, is still read.
        if (r.Stopped || g_bStopRun) {
            r.WriteByte(27);
            MessageBeep(MB_OK);
            break;
        }
        const uint32_t now = GetTickCount();
        // The unsigned difference stays correct when the tick counter wraps.
        if (double(now - start) > limitMs) {
            r.WriteByte(27);
            pr.m_iStepperOk = 0;
            r.ShowError(35);
            return;
        }
        if (now - lastPump >= 50) {
            r.PumpMessages();
            lastPump = now;
        }
        ::Sleep(1);
    }
    // Reaching a limit is reported but isn't a failure: the position is still read below, if the
    // controller reports it.
    if (status == 1 || status == 2) r.ShowPositionerLimit(status);
    if (status == 33) {
        pr.m_iStepperOk = 0;
        r.ShowError(35);
        return;
    }
    pr.m_iStepperOk = 1;
    // Without a report the stored stage position stays as it was before the move; MoveStepperTo is
    // unaffected because it reads the position first.
    if (!pr.m_iStepperReportPos) return;
    const int lo = int(r.ReadReplyWord());
    const int hi = int(r.ReadReplyWord());
    if (r.ReadStatus != CEcRun::ReadOk) {
        pr.m_iStepperOk = 0;
        r.ShowError(1);
        return;
    }
    if (lo == 65535) {
        pr.m_iStepperOk = 0;
        MessageBeep(MB_ICONERROR);
        ShowMessage(ProbeText::kNoPositionData, ProbeText::kCaptionError, MB_OK | MB_ICONERROR);
        return;
    }
    pr.m_dStepperPos = DecodeStepperPosition(lo, hi);
    *kAxes[axis - 1].stage = pr.m_dStepperPos;
}

void MoveStepperToX(CEcRun& r, double position) { MoveStepperTo(r, 0, position); }
void MoveStepperToY(CEcRun& r, double position) { MoveStepperTo(r, 1, position); }
void MoveStepperToZ(CEcRun& r, double position) { MoveStepperTo(r, 2, position); }
// The relative moves pass axes 1 to 3 straight to MoveStepper and need no reading first; the
// absolute ones above pass kAxes rows 0 to 2.
void MoveStepperByX(CEcRun& r, double distance) { MoveStepper(r, 1, distance); }
void MoveStepperByY(CEcRun& r, double distance) { MoveStepper(r, 2, distance); }
void MoveStepperByZ(CEcRun& r, double distance) { MoveStepper(r, 3, distance); }

// Writes a byte 1 and the count directly, without the handshake or the command and length words of
// a frame. Only the size of the distance is sent: 2.5 µm and -2.5 µm both give 2500, doubled for
// stepper type 2.
void SendStepCount(CEcRun& r, float distance)
{
    const uint32_t count = CountOf((std::fabs(double(distance)) / 0.001 + 0.1) * DriveFactor());
    r.ProbeScanWords[0] = int32_t(count & 0xFFFF);
    r.ProbeScanWords[1] = int32_t(count >> 16);
    r.WriteByte(1);
    r.WriteWord(r.ProbeScanWords[0]);
    r.WriteWord(r.ProbeScanWords[1]);
}

// Like SendStepCount, but with the mask byte ahead of the count, so each increment can change
// direction: -0.5 µm clears the forward bit and sends 500.
void SendStepperIncrement(CEcRun& r, float distance)
{
    ProbeRunState& pr = ProbeOf(r);
    pr.m_iStepperForward = distance < 0 ? 0 : 1;
    UpdateStepperAxisMask(r);
    uint32_t count = CountOf((std::fabs(double(distance)) / 0.001 + 0.1) * DriveFactor());
    // A distance of 0 still sends one step, so the instrument never receives an empty increment
    // from here.
    if (count == 0) count = 1;
    r.ProbeScanWords[0] = int32_t(count & 0xFFFF);
    r.ProbeScanWords[1] = int32_t(count >> 16);
    r.WriteByte(1);
    r.WriteByte(pr.m_iStepperMask & 0xFF);
    r.WriteWord(r.ProbeScanWords[0]);
    r.WriteWord(r.ProbeScanWords[1]);
}

void SelectStepResolution(CEcRun& r, float seconds)
{
    ProbeRunState& pr = ProbeOf(r);
    // clang-format off
    static const struct { float upTo; int count, shift; } kSteps[] = {
        {0.008f, 2,  1},
        {0.016f, 4,  2},
        {0.032f, 8,  3},
        {0.064f, 16, 4},
    };
    // clang-format on
    pr.m_iScanSettleCount = 32;
    // Longest setting, kept for times above 0.064 s. In each pair the count is 2 to the power of
    // the shift, as 32 is for 5.
    pr.m_iScanSettleShift = 5;
    // The first limit not below the time wins, so the rows must stay in rising order: 0.02 s
    // passes 0.008 and 0.016 and takes count 8, shift 3.
    for (const auto& s : kSteps) {
        if (seconds <= s.upTo) {
            pr.m_iScanSettleCount = s.count;
            pr.m_iScanSettleShift = s.shift;
            return;
        }
    }
}
