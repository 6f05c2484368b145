#pragma once
// What the further run loops share: the sampling modes and the ratio rule, the code-to-volts
// conversion, the standard set-up before a run command, one point's way from its readings to
// the buffers, the log and the live plot, and the end-of-run corrections.
#include <cstdint>

class CEcRun;
class DrawContext;

namespace loops {

// ---- Sampling ----

// The sampling words of a run: mode (word 269), averaging count low and high (262, 263) and
// the divisor of the code sums (1 where the instrument averages itself).
struct SamplingWords {
    int32_t mode = 3;
    int32_t countLow = 0;
    int32_t countHigh = 0;
    float divisor = 1;
};

// The ratio rule: N conversions per sample from the sample width, mode 3 up to `mode3Limit`
// (255; the two-channel pulse loop keeps mode 3 to 255.99), 4 to 65535, 5 above, N capped at
// 16776960. A width that is not a finite positive number gives one conversion.
SamplingWords PlanRatioSampling(float sampleWidth, float conversionTime, float mode3Limit = 255.0f);
// The words into the engine; `modeOffset` is 20 for a two-channel run. The divisor is set
// later (after the timers) by SetDivisor.
void ApplySampling(CEcRun& r, const SamplingWords& s, int modeOffset);
void SetDivisor(CEcRun& r, const SamplingWords& s);
// Bytes of one code of a sampling mode (two-channel modes included).
int CodeWidth(int mode);

// ---- Codes and values ----

// v = ((C / divisor - 32768) x full scale / 32768 - offset) / gain; the offset term is left
// out of the samples of a difference point.
float ConvertCode(float code, float divisor, float fullScale, float offset, float gain);
// The same with channel 1's or 2's calibration; `withOffset` false for difference samples.
float ChannelVolts(const CEcRun& r, int channel, float code, bool withOffset = true);
// Amperes of a channel's volts: -v x the channel's scale, signed by the current polarity.
float ChannelCurrent(const CEcRun& r, int channel, float volts);

// A float into an integer range; NaN gives `lo`.
int32_t SaturateInt(double v, int32_t lo, int32_t hi);
// Points of a scan: |to - from| / incr + 0.001, truncated and saturated; 0 for a step that
// is not a finite positive number.
uint32_t ScanPointCount(float from, float to, float incr);
// The count a 16-bit count word can carry and the buffers can hold.
uint32_t CapPointCount(uint32_t points, int capacity);
// The engine's usable points per channel (the smaller of its data length and capacity).
int UsableLength(const CEcRun& r);

// ---- Set-up ----

struct SetupOptions {
    bool axes = true;        // false where the loop frames its own panels
    bool knocks = true;
    bool preRun = true;      // preconditioning, deposition and quiet time
    bool deposition = true;
    bool rotator = true;
    // Preconditioning and deposition with the cell switched on for them only, then the
    // cell on again for the quiet time (the sine and square-wave runs).
    bool cellOffAfterPreRun = false;
};
// Steps 1 to 6 of the standard set-up: axes, knocks (600 ms apart, 100 ms after the last),
// cell on, the pre-run steps, the link check, the rotator. 1 to go on; 0 on a stop or a
// failed link (no message of its own).
int StandardSetup(CEcRun& r, DrawContext& dc, const SetupOptions& o = {});
// The sample timer of one timed phase (0 to 3) of a run command with several: the timer
// words into the phase's reload, prescaler and divider words.
void SetPhaseTimer(CEcRun& r, int phase, float seconds);
// Sends the run command, then the trigger wait and the start tick. 0 when the handshake
// failed: the link is marked lost and the run routine reports it.
int StartRunCommand(CEcRun& r, DrawContext& dc, unsigned command);
// A loop refuses its parameters before any traffic: the message in an "Error" box, and the
// run routine reports no data set.
void RefuseRun(CEcRun& r, const char* text);

// ---- One point ----

enum class OverflowAt { MessageLine, StatusLine8500 };

// How a loop's point goes through the pipeline.
struct PointDesc {
    int channels = 1;
    const char* status = nullptr;  // one channel: (x, y); two: (x, y1, y2)
    OverflowAt overflowAt = OverflowAt::MessageLine;
    const char* overflow1 = "Overflow!";
    const char* overflow2 = "Ch 2 Overflow!";
    bool overflowAfterRescale = false;  // the overflow test after the log and the rescale
    bool poll = true;                   // Stop and Pause polled after this point
    // Each channel's value combines a forward and a reverse sample: both are kept in the
    // buffers' thirds (sixths with two channels), logged after it, and the abort conditions
    // test them rather than the combination.
    bool forwardReverse = false;
};

struct PointValues {
    float x = 0;
    float y1 = 0, y2 = 0;
    bool over1 = false, over2 = false;
    float f1 = 0, r1 = 0, f2 = 0, r2 = 0;  // forward and reverse samples (forwardReverse)
};

// Stores, logs, shows and draws point i (x already stored by the loop), counts it, polls
// Stop and Pause, redraws a repainted view and checks the abort conditions. 1 when the loop
// ends here.
int PointPipeline(CEcRun& r, DrawContext& dc, const PointDesc& d, int i, const PointValues& v);

// ---- Panels and overflow ----

// The stacked panels a loop draws into (1 to 3).
int Panels(const CEcRun& r);
// Stacked panel k (1 to 3) selected for drawing.
void SelectStacked(CEcRun& r, DrawContext& dc, int k);
// Panel k of the left or the right column of a two-channel page.
void SelectSide(CEcRun& r, DrawContext& dc, int panel, bool right);
// The two columns' stacked ranges: +-10 S, +-S, +-S/10 of channel 1's sensitivity on the
// left, of `s2` on the right.
void SetSidePanelRanges(CEcRun& r, float s2);
// An overflow shown at (x, y): one beep while `shown` is not yet set, the text, the flag.
void MarkOverflow(CEcRun& r, DrawContext& dc, int x, int y, const char* text, int32_t& shown);

// ---- After the loop ----

// The last stored potential pulled back onto Final E when the scan passed it.
void CorrectLastPoint(CEcRun& r, float initE, float finalE);
// The curves of a forward/reverse run (combination, forward, reverse; per channel) moved
// from their parts of the buffers into consecutive runs of the n points, x repeated.
void PackForwardReverse(CEcRun& r, int channels);
// Where curve c (0 to 2 per channel, 3 to 5 for channel 2) of point 0 is kept during the run.
int ForwardReverseStart(const CEcRun& r, int channels, int curve);

// Channel 2 moved from the second half of the buffers to follow channel 1's points.
void TwoChannelEndCopy(CEcRun& r);

}  // namespace loops
