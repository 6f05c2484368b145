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
#include "variants/probe/ProbeGlobals.h"
#include "variants/probe/Positioner.h"
#include "variants/probe/ProbeTexts.h"

namespace {

// One row per axis: what the X, Y and Z twins of every piezo and stepper routine differ by.
struct Axis {
    // These are pointers to members rather than addresses, so one row serves whichever run object
    // is passed in: r.*a.range is that axis's range field inside r. The commanded and stage
    // entries further down are plain addresses of process-wide values, which outlive a single run
    // object.
    float CEcRun::*range;
    float CEcRun::*calLow;
    float CEcRun::*calHigh;
    float CEcRun::*pos;
    int32_t CEcRun::*loaded;
    int32_t CEcRun::*gain;
    int32_t CEcRun::*settleCount;
    int32_t CEcRun::*settleShift;
    int32_t CEcRun::*dac;
    float* commanded;   // process-wide commanded piezo position
    double* stage;      // process-wide stepper position
    int address;        // stored calibration (command 112)
    int moveSub, readSub, sensorSub;  // command 90
    int openCommand;    // open-loop move
    int error;          // closed loop without calibration
};

// clang-format off
const Axis kAxes[3] = {
    {&CEcRun::m_fPiezoRangeX, &CEcRun::m_fPiezoCalLowX, &CEcRun::m_fPiezoCalHighX, &CEcRun::m_fPiezoPosX, &CEcRun::m_iPiezoCalLoadedX, &CEcRun::m_iPiezoGainX, &CEcRun::m_iPiezoSettleCountX, &CEcRun::m_iPiezoSettleShiftX, &CEcRun::m_iPiezoDacX, &g_fPiezoPosX, &g_dStagePosX, 88,  1, 15, 7, 63, 40},
    {&CEcRun::m_fPiezoRangeY, &CEcRun::m_fPiezoCalLowY, &CEcRun::m_fPiezoCalHighY, &CEcRun::m_fPiezoPosY, &CEcRun::m_iPiezoCalLoadedY, &CEcRun::m_iPiezoGainY, &CEcRun::m_iPiezoSettleCountY, &CEcRun::m_iPiezoSettleShiftY, &CEcRun::m_iPiezoDacY, &g_fPiezoPosY, &g_dStagePosY, 96,  2, 16, 8, 64, 41},
    {&CEcRun::m_fPiezoRangeZ, &CEcRun::m_fPiezoCalLowZ, &CEcRun::m_fPiezoCalHighZ, &CEcRun::m_fPiezoPosZ, &CEcRun::m_iPiezoCalLoadedZ, &CEcRun::m_iPiezoGainZ, &CEcRun::m_iPiezoSettleCountZ, &CEcRun::m_iPiezoSettleShiftZ, &CEcRun::m_iPiezoDacZ, &g_fPiezoPosZ, &g_dStagePosZ, 104, 3, 17, 9, 65, 42},
};
// clang-format on

constexpr double kStepperLowLimit = -1000;
// The largest number three bytes can hold, 16777215, because ReadReplyWord24 delivers the
// calibration codes in three bytes. A float still represents it exactly.
constexpr uint32_t kCodeLimit = (1u << 24) - 1;

// Decides whether MovePiezo sends anything: on other models it only books the new commanded
// position.
bool IsPiezoModel(int model) { return model == 2610 || model == 2620; }

// A count of 0.001 µm steps as the instrument takes it; saturates instead of wrapping.
uint32_t CountOf(double raw)
{
    // Written as a negated comparison so that NaN, which fails such tests, becomes 0 along with
    // negative values. Converting it to an unsigned integer would be undefined.
    if (!(raw >= 0)) return 0;
    return raw >= 4294967295.0 ? 4294967295u : uint32_t(raw);
}

// Drive type 2 takes twice as many counts for the same distance; DecodeStepperPosition halves its
// result to match.
double DriveFactor() { return g_iStepperType == 2 ? 2.0 : 1.0; }

// The piezo position a sensor code stands for; 0 outside the calibrated span.
float CodeToPosition(const CEcRun& r, const Axis& a, float code)
{
    const float low = r.*a.calLow, high = r.*a.calHigh;
    // The second test keeps the divisor below positive. With low 1000, high 9000 and a range of
    // 100, code 3000 gives 2000 * 100 / 8000 = 25.
    if (!(code >= low && code <= high) || !(high > low)) return 0.0f;
    return (code - low) * (r.*a.range) / (high - low);
}

void Inform(const char* text, const char* caption)
{
    ShowMessage(text, caption, MB_OK | MB_ICONINFORMATION);
}

float ReadPiezoCode(CEcRun& r, int sub)
{
    r.PiezoCommand = sub;
    r.PiezoValue = 0;
    r.SendCommand(90);
    return r.ReadReplyWord32();
}

// Stores the reading in the commanded position as well, so the next relative MovePiezo starts from
// what the instrument reported and not from the last requested target.
void ReadPiezo(CEcRun& r, const Axis& a, int sub)
{
    const float p = CodeToPosition(r, a, ReadPiezoCode(r, sub));
    r.*a.pos = p;
    *a.commanded = p;
}

// Reads the same address twice: first three bytes, to see whether a calibration is stored, then
// the whole eight-byte record. The loaded flag is set last, once the codes have passed
// PiezoCalibrationUsable, because MovePiezo and PreparePositioner take it as permission to divide
// by the span.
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
    r.ReadReplyWord24();
    // Three bytes of 255 mean that nothing is stored for this axis. The user is told, and the axis
    // fields keep their values.
    if (r.m_iReply[0] == 255 && r.m_iReply[1] == 255 && r.m_iReply[2] == 255) {
        Inform(ProbeText::kNoCalibration[axis], ProbeText::kCaptionInformation);
        return;
    }
    r.TransferMode = a.address;
    r.ZeroTableWord = 8;
    r.SendCommand(112);
    const float low = r.ReadReplyWord24();
    const float high = r.ReadReplyWord24();
    // Low and high take six of the eight requested bytes. This read takes the last two off the
    // line, so that they are not mistaken for the start of the next reply.
    r.ReadReplyWord();
    if (r.ReadStatus != CEcRun::ReadOk) return;
    if (!PiezoCalibrationUsable(low, high)) return;  // erased or damaged: stays uncalibrated
    r.*a.calLow = low;
    r.*a.calHigh = high;
    // The gain falls as the span grows: a span of 8000000 codes gives 58982.4 / 8000000 * 65536,
    // stored as 483.
    r.*a.gain = int32_t(58982.3984375 / (double(high) - double(low)) * 65536.0);
    r.*a.loaded = 1;
    *a.commanded = CodeToPosition(r, a, ReadPiezoCode(r, a.readSub));
}

// Moves relative to the commanded position, which is changed only after the range and calibration
// checks have passed, so a refused move leaves it as it was. A distance of 0 is useful: it sends
// the present target again, possibly with new settle values.
void MovePiezo(CEcRun& r, int axis, float d)
{
    if (!r.m_iUsePiezo) return;
    const Axis& a = kAxes[axis];
    const float range = r.*a.range;
    const float p = *a.commanded + d;
    // The slack of 0.001 at both ends absorbs the rounding of many summed float steps. Because the
    // test is negated, a NaN distance is refused too.
    if (!(p <= range + 0.001f && p >= -0.001f)) {
        r.ShowError(33);
        return;
    }
    const bool piezoModel = IsPiezoModel(r.InstrumentModel);
    if (piezoModel && g_iClosedLoopPiezo && !(r.*a.loaded)) {
        r.ShowError(a.error);
        return;
    }
    *a.commanded = p;
    if (!piezoModel) return;
    if (g_iClosedLoopPiezo) {
        const float low = r.*a.calLow, high = r.*a.calHigh;
        // The inverse of CodeToPosition: with low 1000, high 9000 and range 100, position 25
        // becomes code 3000. CountOf turns a slightly negative result, possible through the slack
        // above when low is 0, into 0.
        const uint32_t code = CountOf(double(low) + double(high - low) / double(range) * double(p));
        r.PiezoCommandWords[0] = int32_t(code & 0xFFFF);
        r.PiezoCommandWords[1] = int32_t(code >> 16);
        // Shift in the high byte, count in the low byte: shift 6 and count 64 make 1600.
        r.PiezoCommandWords[2] = r.*a.settleShift * 256 + r.*a.settleCount;
        r.PiezoCommand = a.moveSub;
        r.PiezoValue = 3;
        r.SendCommand(90);
        r.Sleep(float(r.*a.settleCount));
        return;
    }
    // Maps 0 to range onto 0.5 to 9.5 on a scale of ten, then onto 65535: the middle of the range
    // gives 5.0 and the word 32767. The margin at both ends keeps the slack of the range check
    // inside the word.
    const float t = p / range * 9.0f + 0.5f;
    r.*a.dac = int32_t(t * 65535.0f / 10.0f);
    SendOpenLoopMove(r, axis);
    r.Sleep(2);
}

// An absolute move is a fresh position read followed by a relative move over the difference. If
// the read fails nothing moves, since the distance would rest on an old position. The axis here
// counts from 0, while the controller's numbers start at 1.
void MoveStepperTo(CEcRun& r, int axis, double position)
{
    if (!r.m_iUseStepper) return;
    r.ReadStepperPosition(axis + 1);
    if (!r.LinkOK || !r.m_iStepperOk) return;
    r.MoveStepper(axis + 1, position - *kAxes[axis].stage);
}

}  // namespace

// Demands a span of at least one code because the position formulas divide by high - low. NaN in
// either value fails the comparisons and is rejected.
bool PiezoCalibrationUsable(float low, float high)
{
    return low >= 0 && high >= 0 && low <= float(kCodeLimit) && high <= float(kCodeLimit) &&
           high - low >= 1.0f;
}

// The high word is signed and counts multiples of g_dStepperScale; the low word is centred on
// 32768 and counts halves. With scale 16000, lo 34768 and hi 1 give (1000 + 16000) / 1000 = 17,
// and hi 65535 counts as -1.
double DecodeStepperPosition(int lo, int hi)
{
    const int signedHi = hi > 32767 ? hi - 65536 : hi;
    double p = ((double(lo) - 32768.0) / 2.0 + g_dStepperScale * signedHi) / 1000.0;
    if (g_iStepperType == 2) p /= 2.0;
    return p;
}

// Sends whatever the axis's dac field holds, so the caller must set that field first, as MovePiezo
// does.
void SendOpenLoopMove(CEcRun& r, int axis)
{
    const Axis& a = kAxes[axis];
    // Y shares its number with the gain-relay command: its relay words stay in front.
    if (a.openCommand == 64) r.SendProbeFrame(64, {r.Cmd64Words[1], r.Cmd64Words[0], r.*a.dac});
    else r.SendProbeFrame(unsigned(a.openCommand), {r.*a.dac});
}

// Lays out a frame as command, word count and words, 16 bits apiece with the low byte first, then
// sends it once the handshake succeeds. Bits of a value above the sixteenth are dropped, so larger
// numbers have to be split by the caller.
void CEcRun::SendProbeFrame(unsigned command, std::initializer_list<int> words)
{
    std::vector<uint8_t> frame;
    auto put = [&](int v) {
        frame.push_back(uint8_t(v & 0xFF));
        frame.push_back(uint8_t((v >> 8) & 0xFF));
    };
    put(int(command));
    put(int(words.size()));
    for (int w : words) put(w);
    // Recorded before the handshake, so a frame the link then refuses still appears in the record.
    if (RecordFrames) RecordedFrames.push_back(frame);
    if (!Handshake()) {
        // A link not yet known to be lost gets ten more handshakes with a wait before each. Once
        // LinkLost is set, a send makes do with the single handshake above, so a dead line does
        // not cost the full wait at each command.
        for (int i = 0; i < (LinkLost ? 0 : 10) && !LinkOK; ++i) {
            PumpedWait(200);
            Handshake();
        }
        if (!LinkOK) {
            LinkLost = 1;
            ++CommandsRefused;
            return;
        }
    }
    for (size_t k = 0; k + 1 < frame.size(); k += 2) WriteWord(frame[k] | (frame[k + 1] << 8));
}

// Replies of 3 and 4 bytes, least significant first, bounded like ReadReplyWord.
float CEcRun::ReadReplyWord24()
{
    const float lo = ReadReplyWord();
    if (ReadStatus != ReadOk) return 0;
    const int r0 = m_iReply[0], r1 = m_iReply[1];
    // Cleared first, so that the test below speaks of this third byte alone.
    Port.m_bTimedOut = 0;
    const int b = Port.ReadByte();
    if (Port.m_bTimedOut || b < 0) {
        LinkFailure(PortLost() ? ReadLinkLost : ReadTimedOut);
        return 0;
    }
    m_iReply[0] = r0, m_iReply[1] = r1, m_iReply[2] = b;
    return lo + float(b) * 65536.0f;
}

// ReadReplyWord leaves its two bytes in m_iReply[0] and [1], so the first pair is put aside before
// the second read overwrites it. Afterwards m_iReply holds the four bytes lowest first. The
// returned float has 24 significant bits and may round a large value; code that needs exact words
// takes them from m_iReply.
float CEcRun::ReadReplyWord32()
{
    const float lo = ReadReplyWord();
    if (ReadStatus != ReadOk) return 0;
    const int r0 = m_iReply[0], r1 = m_iReply[1];
    const float hi = ReadReplyWord();
    if (ReadStatus != ReadOk) return 0;
    m_iReply[2] = m_iReply[0], m_iReply[3] = m_iReply[1];
    m_iReply[0] = r0, m_iReply[1] = r1;
    return lo + hi * 65536.0f;
}

// Sub-command 0 of command 90 asks for a sign of life: the byte 2 within the time limit counts as
// present. Another byte or silence clears the flag and shows error 39, and PreparePositioner then
// skips the closed-loop setup.
void CEcRun::CheckPiezoController()
{
    PiezoCommand = 0;
    PiezoValue = 0;
    SendCommand(90);
    if (!LinkOK) {
        ShowError(1);
        return;
    }
    const int b = Port.ReadByteTimed(2000);
    m_iPiezoControllerOk = (!Port.m_bTimedOut && b == 2) ? 1 : 0;
    if (!m_iPiezoControllerOk) ShowError(39);
    Sleep(5);
}

void CEcRun::LoadPiezoCalibrationX() { LoadCalibration(*this, 0); }
void CEcRun::LoadPiezoCalibrationY() { LoadCalibration(*this, 1); }
void CEcRun::LoadPiezoCalibrationZ() { LoadCalibration(*this, 2); }
void CEcRun::ReadPiezoPositionX() { ReadPiezo(*this, kAxes[0], kAxes[0].readSub); }
void CEcRun::ReadPiezoPositionY() { ReadPiezo(*this, kAxes[1], kAxes[1].readSub); }
void CEcRun::ReadPiezoPositionZ() { ReadPiezo(*this, kAxes[2], kAxes[2].readSub); }
// The sensor reads take the same path as the position reads with another sub-command and write the
// same fields, so the later call of the two wins.
void CEcRun::ReadPiezoSensorX() { ReadPiezo(*this, kAxes[0], kAxes[0].sensorSub); }
void CEcRun::ReadPiezoSensorY() { ReadPiezo(*this, kAxes[1], kAxes[1].sensorSub); }
void CEcRun::ReadPiezoSensorZ() { ReadPiezo(*this, kAxes[2], kAxes[2].sensorSub); }
void CEcRun::MovePiezoX(float distance) { MovePiezo(*this, 0, distance); }
void CEcRun::MovePiezoY(float distance) { MovePiezo(*this, 1, distance); }
void CEcRun::MovePiezoZ(float distance) { MovePiezo(*this, 2, distance); }

// Sends the three present targets again with the longest settle setting used here, 64 with shift
// 6, then issues sub-command 10. The zero distance means the commanded positions do not change. It
// needs the three calibrations, as a closed-loop move without one is an error.
void CEcRun::CenterClosedLoopPiezos()
{
    if (InstrumentModel != 2620 || !g_iClosedLoopPiezo) return;
    if (!m_iPiezoCalLoadedX || !m_iPiezoCalLoadedY || !m_iPiezoCalLoadedZ) return;
    for (int k = 0; k < 3; ++k) {
        this->*kAxes[k].settleCount = 64;
        this->*kAxes[k].settleShift = 6;
        MovePiezo(*this, k, 0.0f);
    }
    PiezoCommand = 10;
    PiezoValue = 0;
    SendCommand(90);
    Sleep(5);
}

// Brings the stage and piezos to a known state before a run. It returns nothing: callers read the
// outcome from LinkOK, m_iStepperOk, g_iStepperReady and the piezo flags. The controller check
// comes before the calibrations, and these before the gains, because each stage uses what the one
// before it established.
void CEcRun::PreparePositioner()
{
    LinkOK = 1;
    m_iStepperOk = 1;
    m_fPiezoRangeX = g_fPiezoRangeX;
    m_fPiezoRangeY = g_fPiezoRangeY;
    m_fPiezoRangeZ = g_fPiezoRangeZ;
    g_nProbeScanValue = g_iClosedLoopPiezo;
    if (m_iUseStepper) {
        for (int axis = 1; axis <= 3; ++axis) {
            ReadStepperPosition(axis);
            if (!LinkOK || !m_iStepperOk) return;
            // A position outside the travel means the stepper's count cannot be used. The user is
            // asked to reset it, and the cleared ready flag keeps RunPac from starting.
            if (m_dStepperPos > m_fStepperTravel || m_dStepperPos < kStepperLowLimit) {
                MessageBeep(MB_ICONWARNING);
                ShowMessage(ProbeText::kStepperNeedsReset, ProbeText::kCaptionWarning,
                            MB_OK | MB_ICONWARNING);
                g_iStepperReady = 0;
                return;
            }
        }
        g_iStepperReady = 1;
    }
    if (!m_iUsePiezo || InstrumentModel != 2620 || !g_iClosedLoopPiezo) return;
    Sleep(50);
    CheckPiezoController();
    if (!LinkOK || !m_iPiezoControllerOk) return;
    for (int k = 0; k < 3; ++k) {
        Sleep(10);
        LoadCalibration(*this, k);
    }
    if (!m_iPiezoCalLoadedX || !m_iPiezoCalLoadedY || !m_iPiezoCalLoadedZ) return;
    Sleep(10);
    // The gains are sent at 99 percent of their calculated value: 483 goes out as 478.
    for (int k = 0; k < 3; ++k)
        PiezoCommandWords[k] = int32_t(0.99 * double(this->*kAxes[k].gain));
    PiezoCommand = 11;
    PiezoValue = 3;
    SendCommand(90);
    Sleep(10);
    for (int k = 0; k < 3; ++k) {
        const Axis& a = kAxes[k];
        const float low = this->*a.calLow, high = this->*a.calHigh;
        // Starts above the limit so that the first attempt always runs. The error is a fraction of
        // the calibrated span: with 8000 codes, the sensor must come within 400 of the expected
        // code in five attempts, or error 43 ends the setup.
        float e = 1.0f;
        for (int attempt = 0; attempt < 5 && e > 0.05f; ++attempt) {
            MovePiezo(*this, k, 0.0f);
            Sleep(130);
            PiezoCommand = a.sensorSub;
            PiezoValue = 0;
            SendCommand(90);
            // One reply length for every position read: four bytes.
            const float code = ReadReplyWord32();
            if (ReadStatus != ReadOk) return;
            const float expected = low + (high - low) / (this->*a.range) * *a.commanded;
            e = std::fabs(code - expected) / (high - low);
        }
        if (e > 0.05f) {
            ShowError(43);
            return;
        }
    }
    CenterClosedLoopPiezos();
}

// In open loop the distance is covered in 20 equal moves and points is not used. In closed loop
// the instrument walks by itself: command 78 carries the start code, a signed increment per point,
// the point count and the settle word. The position is read before, to get the start, and again
// after the reply byte.
void CEcRun::SetupPiezoLineScan(int axis, int points, float distance)
{
    if (axis < 0 || axis > 2) return;
    const Axis& a = kAxes[axis];
    if (!g_iClosedLoopPiezo) {
        for (int k = 0; k < 20; ++k) MovePiezo(*this, axis, distance / 20.0f);
        return;
    }
    ReadPiezo(*this, a, a.readSub);
    const double low = this->*a.calLow, high = this->*a.calHigh, range = this->*a.range;
    const uint32_t start = CountOf(low + double(*a.commanded) * (high - low) / range);
    Cmd78Words[1] = int32_t(start & 0xFFFF);
    // The increment is in codes per point with 16 fractional bits. A distance of 40 in 80 points
    // over a range of 100 and a span of 8000 is 40 codes, so the high word is 40 and the low word
    // 0.
    Cmd78Words[2] = int32_t(start >> 16);
    uint32_t incr = points > 0
        ? CountOf(std::fabs(double(distance)) / points / range * (high - low) * 65536.0) : 0;
    // Two's complement by hand: 40 codes backwards become 4292345856, whose high word is 65496,
    // which is -40 as a signed word.
    if (distance < 0) incr = uint32_t(4294967296.0 - double(incr));
    Cmd78Words[3] = int32_t(incr & 0xFFFF);
    Cmd78Words[4] = int32_t(incr >> 16);
    Cmd78Words[0] = points;
    Cmd78Words[5] = axis;
    m_iScanSettleShift = 1;
    m_iScanSettleCount = 2;
    Cmd78Words[6] = m_iScanSettleShift * 256 + m_iScanSettleCount;
    SendCommand(78);
    Port.ReadByte();
    ReadPiezo(*this, a, a.readSub);
}

// On success the position lands both in m_dStepperPos and in the axis's stage value. A refused
// command leaves m_iStepperOk alone and shows in LinkOK, so callers have to test both flags.
void CEcRun::ReadStepperPosition(int axis)
{
    if (!m_iUseStepper || axis < 1 || axis > 3) return;
    Sleep(5);
    PositionerMode2 = axis;
    SendCommand(134);
    if (!LinkOK) {
        ShowError(1);
        return;
    }
    Sleep(20);
    ReadReplyWord32();
    if (ReadStatus != ReadOk) {
        m_iStepperOk = 0;
        ShowError(1);
        return;
    }
    if (m_iReply[1] * 256 + m_iReply[0] == 65534) {  // busy: ask once more
        SendCommand(134);
        ReadReplyWord32();
        if (ReadStatus != ReadOk) {
            m_iStepperOk = 0;
            ShowError(1);
            return;
        }
        if (m_iReply[1] * 256 + m_iReply[0] == 65534) {
            m_iStepperOk = 0;
            ShowError(35);
            return;
        }
    }
    // Built from the bytes, since the float returned by ReadReplyWord32 could round them. Low
    // words 65534 and 65535 are reserved for busy and no data, and must be sorted out before
    // decoding.
    const int lo = m_iReply[1] * 256 + m_iReply[0], hi = m_iReply[3] * 256 + m_iReply[2];
    if (lo == 65535) {
        m_iStepperOk = 0;
        MessageBeep(MB_ICONERROR);
        ShowMessage(ProbeText::kNoPositionData, ProbeText::kCaptionError, MB_OK | MB_ICONERROR);
        return;
    }
    m_iStepperOk = 1;
    m_dStepperPos = DecodeStepperPosition(lo, hi);
    *kAxes[axis - 1].stage = m_dStepperPos;
}

// Packs four flags, which must be 0 or 1, into one word. A backward move with the other three set
// gives 0 + 2 + 4 + 8 = 14.
void CEcRun::UpdateStepperAxisMask()
{
    m_iStepperMask = m_iStepperForward + 2 * m_iStepperMaskBit2 + 4 * m_iStepperReportPos +
                     8 * m_iStepperMaskBit8;
    ProbeScanWords[4] = m_iStepperMask;
}

// Sends one relative move and waits for its end. Distance and speed go out as unsigned counts, so
// the direction travels in the mask. The stage position is updated only if m_iStepperReportPos is
// set; otherwise the caller has to keep track of it.
void CEcRun::MoveStepper(int axis, double distance)
{
    if (!m_iUseStepper || axis < 1 || axis > 3) return;
    if (!(std::fabs(distance) >= 9.999e-10)) return;
    PositionerMode2 = axis;
    const double k = DriveFactor();
    // The added 0.1 keeps a quotient that falls just short of a whole count, such as 299.9999,
    // from being cut to 299.
    const double speedRaw = (std::fabs(double(m_fStepperSpeed)) / 0.001 + 0.1) * k;
    const double stepRaw = (std::fabs(distance) / 0.001 + 0.1) * k;
    const uint32_t speed = CountOf(speedRaw), steps = CountOf(stepRaw);
    ProbeScanWords[0] = int32_t(steps & 0xFFFF);
    ProbeScanWords[1] = int32_t(steps >> 16);
    ProbeScanWords[2] = int32_t(speed & 0xFFFF);
    ProbeScanWords[3] = int32_t(speed >> 16);
    // The controller divides a fast speed down by powers of two; a move shorter than one
    // divided step would not move at all.
    double s = speedRaw, f = 1;
    while (s > 32767) s /= 2, f *= 2;
    // At speed 200 the count 200000 is halved three times to get below 32768, so f is 8 and a move
    // of 0.005, about 5 counts, is skipped without a command.
    if (stepRaw < f + 0.001) return;
    m_iStepperForward = distance >= 0 ? 1 : 0;
    UpdateStepperAxisMask();
    if (m_iStepperHold) return;
    // A stop request left over from earlier would otherwise abort this move in the wait loop.
    Stopped = 0;
    SendCommand(133);
    if (!LinkOK) {
        ShowError(1);
        return;
    }
    // The controller answers when the move ends. A silent controller would hold the run for
    // good: give up after the move's own time and 5 s more.
    const double speedUm = std::fabs(double(m_fStepperSpeed));
    const double expectedMs = speedUm > 0 ? std::fabs(distance) / speedUm * 1000.0 : 0.0;
    // A move of 1000 at speed 200 gets 5000 + 5000 ms. The cap keeps the limit below the largest
    // difference two 32-bit tick counts can show, so it can be reached.
    const double limitMs = std::min(expectedMs, 4e9) + 5000.0;
    const uint32_t start = GetTickCount();
    uint32_t lastPump = start;
    int status = -1;
    for (;;) {
        status = Port.ReadByteNoWait();
        if (status >= 0) break;
        // A stop leaves status at -1, which matches none of the tests after the loop, so control
        // goes on to the position read-back.
        if (Stopped || g_bStopRun) {
            WriteByte(27);
            MessageBeep(MB_OK);
            break;
        }
        const uint32_t now = GetTickCount();
        if (double(now - start) > limitMs) {
            WriteByte(27);
            m_iStepperOk = 0;
            ShowError(35);
            return;
        }
        if (now - lastPump >= 50) {
            PumpMessages();
            lastPump = now;
        }
        ::Sleep(1);
    }
    // A limit is shown to the user but is not a failure: m_iStepperOk ends up 1, and the position
    // is still read. Status 33 does count as one.
    if (status == 1 || status == 2) ShowPositionerLimit(status);
    if (status == 33) {
        m_iStepperOk = 0;
        ShowError(35);
        return;
    }
    m_iStepperOk = 1;
    if (!m_iStepperReportPos) return;
    const int lo = int(ReadReplyWord());
    const int hi = int(ReadReplyWord());
    if (ReadStatus != ReadOk) {
        m_iStepperOk = 0;
        ShowError(1);
        return;
    }
    if (lo == 65535) {
        m_iStepperOk = 0;
        MessageBeep(MB_ICONERROR);
        ShowMessage(ProbeText::kNoPositionData, ProbeText::kCaptionError, MB_OK | MB_ICONERROR);
        return;
    }
    m_dStepperPos = DecodeStepperPosition(lo, hi);
    *kAxes[axis - 1].stage = m_dStepperPos;
}

// The absolute moves pass the kAxes row, 0 to 2; the relative ones below pass the controller's
// axis number, 1 to 3.
void CEcRun::MoveStepperToX(double position) { MoveStepperTo(*this, 0, position); }
void CEcRun::MoveStepperToY(double position) { MoveStepperTo(*this, 1, position); }
void CEcRun::MoveStepperToZ(double position) { MoveStepperTo(*this, 2, position); }
void CEcRun::MoveStepperByX(double distance) { MoveStepper(1, distance); }
void CEcRun::MoveStepperByY(double distance) { MoveStepper(2, distance); }
void CEcRun::MoveStepperByZ(double distance) { MoveStepper(3, distance); }

// Writes straight into a stream the instrument already has open, without a command frame: byte 1,
// then the count, low word first. The sign of the distance is dropped, since the direction was
// fixed when the stream was opened.
void CEcRun::SendStepCount(float distance)
{
    const uint32_t count = CountOf((std::fabs(double(distance)) / 0.001 + 0.1) * DriveFactor());
    ProbeScanWords[0] = int32_t(count & 0xFFFF);
    ProbeScanWords[1] = int32_t(count >> 16);
    WriteByte(1);
    WriteWord(ProbeScanWords[0]);
    WriteWord(ProbeScanWords[1]);
}

// Like SendStepCount, but with the mask in front of the count, so the direction can change from
// step to step. A distance too small for one count is raised to one.
void CEcRun::SendStepperIncrement(float distance)
{
    m_iStepperForward = distance < 0 ? 0 : 1;
    UpdateStepperAxisMask();
    uint32_t count = CountOf((std::fabs(double(distance)) / 0.001 + 0.1) * DriveFactor());
    if (count == 0) count = 1;
    ProbeScanWords[0] = int32_t(count & 0xFFFF);
    ProbeScanWords[1] = int32_t(count >> 16);
    WriteByte(1);
    WriteByte(m_iStepperMask & 0xFF);
    WriteWord(ProbeScanWords[0]);
    WriteWord(ProbeScanWords[1]);
}

void CEcRun::SelectStepResolution(float seconds)
{
    // clang-format off
    static const struct { float upTo; int count, shift; } kSteps[] = {
        {0.008f, 2,  1},
        {0.016f, 4,  2},
        {0.032f, 8,  3},
        {0.064f, 16, 4},
    };
    // clang-format on
    m_iScanSettleCount = 32;
    m_iScanSettleShift = 5;
    // The rows ascend, so the first match is the tightest: 0.02 s takes count 8 with shift 3.
    // Longer times keep 32 and 5, and in all cases the count is 2 to the power of the shift.
    for (const auto& s : kSteps) {
        if (seconds <= s.upTo) {
            m_iScanSettleCount = s.count;
            m_iScanSettleShift = s.shift;
            return;
        }
    }
}
