/*
 * Builds the byte frame of a run command from the current fields of CEcRun and sends it over Port
 * once the handshake succeeds. A table built on first use maps each command number to an ordered
 * list of word sources. The table holds references to fields, not values, so callers must fill the
 * fields before they send. FrameBytes resolves the list into bytes, and SendCommand records the
 * frame if asked, retries the handshake, then writes the frame word by word. The link state is
 * shared between calls, so one dead line shortens the wait of the commands after it.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "platform/Clock.h"
#include "run/EcRun.h"
#include "run/RunFlags.h"

// The word layouts of the run commands, as data: for each command the sources of the words
// after the count, in wire order. A number not listed (and every number above 145) goes out
// bare.
namespace {

// Tells ValueOf how to produce one wire word. The entries from SweepSegmentsBlock onward name
// their own source or constant, so their Word carries no field or accessor. Adding an entry also
// needs a case in ValueOf, which otherwise falls through to 0.
enum class Src {
    Zero, Field, Lo, Hi,            // a word field (or an element), or a 32-bit field's halves
    SweepSegmentsBlock, SweepSegmentsBare, InitPNTrunc, StirFlag, PolarographicFlag,
    ProbeScanValue, Count37,
};

// At most one of the two pointers is set. Both are resolved against a CEcRun when the frame is
// built, which lets one shared table serve any instance and pick up the latest field values.
struct Word {
    Src src = Src::Zero;
    int32_t CEcRun::*field = nullptr;  // scalar field
    const int32_t* (*elem)(const CEcRun&) = nullptr;  // or element of an array field
};

using Words = std::vector<Word>;

Word F(int32_t CEcRun::*f) { return {Src::Field, f, nullptr}; }
Word E(const int32_t* (*e)(const CEcRun&)) { return {Src::Field, nullptr, e}; }
// LoOf and HiOf are used on the same field to send a 32-bit value as two words. The rows that send
// both halves put the low one first.
Word LoOf(int32_t CEcRun::*f) { return {Src::Lo, f, nullptr}; }
Word HiOf(int32_t CEcRun::*f) { return {Src::Hi, f, nullptr}; }
Word LoE(const int32_t* (*e)(const CEcRun&)) { return {Src::Lo, nullptr, e}; }
Word HiE(const int32_t* (*e)(const CEcRun&)) { return {Src::Hi, nullptr, e}; }
Word S(Src s) { return {s, nullptr, nullptr}; }

// Element accessors: one small function per (array, index) keeps the rows plain data.
#define QEL_ELEM(arr, i) +[](const CEcRun& r) -> const int32_t* { return &r.arr[i]; }

// The indices are template arguments so that each instance is a plain function whose address fits
// Word::elem, which cannot hold captured values.
template <int K, int I>
const int32_t* TableElem(const CEcRun& r) { return &r.ProbeTables[K][I]; }

// One step takes four words, not three: the entries of tables 0 and 1 go out as single words,
// while the entry of table 2 is 32 bits wide and is split into low and high halves.
template <int I>
void StepTriple(Words& w)
{
    w.push_back(E(&TableElem<0, I>));
    w.push_back(E(&TableElem<1, I>));
    w.push_back(LoE(&TableElem<2, I>));
    w.push_back(HiE(&TableElem<2, I>));
}

// The comma fold runs left to right, so steps are appended in index order. A sequence of 2 gives 8
// words: all four of step 0, then all four of step 1.
template <int... I>
void StepTriples(Words& w, std::integer_sequence<int, I...>)
{
    (StepTriple<I>(w), ...);
}

// Appends a run of entries from one table, whereas StepTriples interleaves three tables step by
// step.
template <int K, int... I>
void TableRow(Words& w, std::integer_sequence<int, I...>)
{
    (w.push_back(E(&TableElem<K, I>)), ...);
}

void Append(Words& w, const Words& more) { w.insert(w.end(), more.begin(), more.end()); }

Words Tail8()
{
    return {E(QEL_ELEM(RunTailWords, 0)), E(QEL_ELEM(RunTailWords, 1)), E(QEL_ELEM(RunTailWords, 2)),
            E(QEL_ELEM(RunTailWords, 3)), E(QEL_ELEM(RunTailWords, 4)), E(QEL_ELEM(RunTailWords, 5)),
            E(QEL_ELEM(RunTailWords, 6)), E(QEL_ELEM(RunTailWords, 7))};
}

// Four words from three elements, as TimerWords[3] is split into halves. TimerWords[1] is left out
// here; the rows that need it add it at their own position.
Words Timer023()
{
    return {E(QEL_ELEM(TimerWords, 0)), E(QEL_ELEM(TimerWords, 2)), LoE(QEL_ELEM(TimerWords, 3)),
            HiE(QEL_ELEM(TimerWords, 3))};
}

// The wire order differs from the array order: element 6 leads, and 1 comes before 0. Keep this in
// mind when matching SineWords to a recorded frame.
Words SineOrder()
{
    return {E(QEL_ELEM(SineWords, 6)), E(QEL_ELEM(SineWords, 1)), E(QEL_ELEM(SineWords, 0)),
            E(QEL_ELEM(SineWords, 2)), E(QEL_ELEM(SineWords, 3)), E(QEL_ELEM(SineWords, 4)),
            E(QEL_ELEM(SineWords, 5))};
}

Words ProbeScan5()
{
    return {E(QEL_ELEM(ProbeScanWords, 0)), E(QEL_ELEM(ProbeScanWords, 1)), E(QEL_ELEM(ProbeScanWords, 2)),
            E(QEL_ELEM(ProbeScanWords, 3)), E(QEL_ELEM(ProbeScanWords, 4))};
}

// Builds the block shared by many run commands. It has 37 words: 9 leading, 4 timer, 15 more, 8
// tail and a closing zero. Src::Count37 announces this same length inside a larger frame, so
// adding or removing a word here means changing that constant too.
Words RunBlock()
{
    Words w = {F(&CEcRun::Cmd3Word), F(&CEcRun::Cmd4Word), F(&CEcRun::Cmd4WordFrac),
               E(QEL_ELEM(Cmd13Word4, 0)), E(QEL_ELEM(Cmd13Word4, 1)),
               E(QEL_ELEM(Cmd13Word6, 0)), E(QEL_ELEM(Cmd13Word6, 1)),
               F(&CEcRun::SensitivityCode), E(QEL_ELEM(Range8Words, 0))};
    Append(w, Timer023());
    Append(w, {E(QEL_ELEM(CurrentWords, 0)), E(QEL_ELEM(CurrentWords, 1)), LoOf(&CEcRun::RunWordA),
               HiOf(&CEcRun::RunWordA), F(&CEcRun::RunWordB), F(&CEcRun::RunWordC),
               F(&CEcRun::TransferMode), F(&CEcRun::RunWordD), F(&CEcRun::AveragingCount),
               F(&CEcRun::AveragingShift), F(&CEcRun::RunWordF), S(Src::SweepSegmentsBlock),
               S(Src::InitPNTrunc), F(&CEcRun::Polarographic), F(&CEcRun::TriggerWord)});
    Append(w, Tail8());
    // The closing zero is a real word and is included in the count sent with the frame.
    w.push_back(S(Src::Zero));
    return w;
}

// One slot for each command from 0 to 145. A null slot and an empty list differ on the wire: null
// sends the command word alone, while an empty list sends the command word followed by a count of
// 0.
struct Layouts {
    std::unique_ptr<Words> rows[146];
    void Set(std::initializer_list<int> commands, const Words& w)
    {
        // Each command gets its own copy of the list. Setting a number a second time would replace
        // its earlier row without notice, so a command should appear in one Set call.
        for (int c : commands) rows[c] = std::make_unique<Words>(w);
    }
    Layouts();
};

Layouts::Layouts()
{
    Set({0, 40}, {F(&CEcRun::SensitivityCode)});
    // These commands have no arguments but still send their count, so each frame is two words
    // long.
    Set({1, 2, 31, 32, 35, 38, 39, 41, 47, 48, 49, 50, 62, 63, 65, 67, 97, 101, 102, 139, 144}, {});
    Set({3, 103}, {F(&CEcRun::Cmd3Word)});
    Set({4}, {F(&CEcRun::Cmd4Word)});
    Set({5}, {F(&CEcRun::BiasCode), F(&CEcRun::BiasSign)});
    Set({6}, {E(QEL_ELEM(Switch6Words, 0)), E(QEL_ELEM(Switch6Words, 1)), E(QEL_ELEM(Switch6Words, 2))});
    Set({7}, {F(&CEcRun::AdcChannel), F(&CEcRun::AdcSampleCount)});
    Set({8}, {E(QEL_ELEM(Range8Words, 0)), E(QEL_ELEM(Range8Words, 1)), E(QEL_ELEM(Range8Words, 2))});
    Set({9}, {E(QEL_ELEM(PotentialRangeFlags, 0)), E(QEL_ELEM(PotentialRangeFlags, 1))});
    Set({10}, {F(&CEcRun::AdcChannel)});
    Set({11}, {F(&CEcRun::Cmd11Word)});
    Set({12, 96}, {F(&CEcRun::AveragingCount)});
    const Words block = RunBlock();
    Set({13, 15, 16, 17, 18, 20, 21, 22, 24, 26, 27, 28, 29, 30, 51, 55, 56, 61, 68}, block);
    Set({14}, {F(&CEcRun::Cmd3Word), F(&CEcRun::StepsPerTick), F(&CEcRun::RunWordB),
               F(&CEcRun::RunWordC), S(Src::InitPNTrunc)});
    {
        // Resembles RunBlock and also comes to 37 words, but the layout differs: no Cmd4WordFrac,
        // two step triples in place of the timer and current words, only the low half of RunWordA,
        // and the segment count without the added 0.001.
        Words w = {F(&CEcRun::Cmd3Word), F(&CEcRun::Cmd4Word), E(QEL_ELEM(Cmd13Word4, 0)),
                   E(QEL_ELEM(Cmd13Word4, 1)), E(QEL_ELEM(Cmd13Word6, 0)), E(QEL_ELEM(Cmd13Word6, 1)),
                   F(&CEcRun::SensitivityCode), E(QEL_ELEM(Range8Words, 0))};
        StepTriples(w, std::make_integer_sequence<int, 2>());
        Append(w, {LoOf(&CEcRun::RunWordA), F(&CEcRun::RunWordB), F(&CEcRun::RunWordC),
                   F(&CEcRun::TransferMode), F(&CEcRun::RunWordD), F(&CEcRun::AveragingCount),
                   F(&CEcRun::AveragingShift), F(&CEcRun::RunWordF), S(Src::SweepSegmentsBare),
                   S(Src::InitPNTrunc), F(&CEcRun::Polarographic), F(&CEcRun::TriggerWord)});
        Append(w, Tail8());
        w.push_back(S(Src::Zero));
        Set({19}, w);
    }
    Set({23, 43}, {F(&CEcRun::RunWordB), F(&CEcRun::RunWordC), F(&CEcRun::SineWord),
                   E(QEL_ELEM(RunTailWords, 7))});
    {
        Words w = {E(QEL_ELEM(SineWords, 6)), E(QEL_ELEM(TimerWords, 0)), E(QEL_ELEM(TimerWords, 2)),
                   LoE(QEL_ELEM(TimerWords, 3)), HiE(QEL_ELEM(TimerWords, 3)), F(&CEcRun::AveragingCount),
                   F(&CEcRun::RunWordE), F(&CEcRun::RunWordA), E(QEL_ELEM(RunTailWords, 0)),
                   E(QEL_ELEM(RunTailWords, 1))};
        Set({25}, w);
    }
    Set({33, 34}, {S(Src::StirFlag)});
    Set({46}, {F(&CEcRun::IrCompRange)});
    {
        // RunWordA goes out here as one word, so only its low 16 bits reach the wire, unlike in
        // RunBlock, which sends both halves.
        Words w = {F(&CEcRun::RunWordA), F(&CEcRun::RunWordB), F(&CEcRun::RunWordE),
                   F(&CEcRun::AveragingCount), F(&CEcRun::AveragingShift)};
        Append(w, Timer023());
        Append(w, {E(QEL_ELEM(CurrentWords, 0)), E(QEL_ELEM(TimerWords, 1)), E(QEL_ELEM(RunTailWords, 7)),
                   F(&CEcRun::TransferMode)});
        Set({53, 58, 59}, w);
    }
    Set({57}, {F(&CEcRun::Cmd57Word)});
    // Element 1 is sent before element 0.
    Set({64}, {E(QEL_ELEM(Cmd64Words, 1)), E(QEL_ELEM(Cmd64Words, 0))});
    {
        // Commands 69 to 71 carry six steps, and the row comes to 56 words: 9 leading, 24 for the
        // steps, 12 pulse timings, 2 more, 8 tail and the zero. Polarographic is reduced to 0 or 1
        // here, whereas the row of command 72 sends the field as it is.
        Words w = {E(QEL_ELEM(Cmd13Word6, 0)), E(QEL_ELEM(Cmd13Word6, 1)), E(QEL_ELEM(PulseWords, 0)),
                   E(QEL_ELEM(PulseWords, 1)), E(QEL_ELEM(PulseWords, 2)), E(QEL_ELEM(PulseWords, 3)),
                   F(&CEcRun::TransferMode), F(&CEcRun::RunWordD), S(Src::PolarographicFlag)};
        StepTriples(w, std::make_integer_sequence<int, 6>());
        for (int i = 0; i < 12; ++i) {
            // The accessor macro makes a lambda without captures, so it needs a constant index and
            // cannot use the loop variable. The array of twelve accessors bridges the two.
            static const int32_t* (*const kPulse[12])(const CEcRun&) = {
                QEL_ELEM(PulseTimingWords, 0), QEL_ELEM(PulseTimingWords, 1), QEL_ELEM(PulseTimingWords, 2),
                QEL_ELEM(PulseTimingWords, 3), QEL_ELEM(PulseTimingWords, 4), QEL_ELEM(PulseTimingWords, 5),
                QEL_ELEM(PulseTimingWords, 6), QEL_ELEM(PulseTimingWords, 7), QEL_ELEM(PulseTimingWords, 8),
                QEL_ELEM(PulseTimingWords, 9), QEL_ELEM(PulseTimingWords, 10), QEL_ELEM(PulseTimingWords, 11)};
            w.push_back(E(kPulse[i]));
        }
        Append(w, {F(&CEcRun::RunWordF), F(&CEcRun::TriggerWord)});
        Append(w, Tail8());
        w.push_back(S(Src::Zero));
        Set({69, 70, 71}, w);
    }
    {
        Words w = {E(QEL_ELEM(Cmd13Word6, 0)), E(QEL_ELEM(Cmd13Word6, 1)), E(QEL_ELEM(PulseWords, 0)),
                   E(QEL_ELEM(Cmd13Word4, 0)), E(QEL_ELEM(Cmd13Word4, 1)), F(&CEcRun::TransferMode),
                   F(&CEcRun::RunWordD), F(&CEcRun::Polarographic)};
        StepTriples(w, std::make_integer_sequence<int, 4>());
        Append(w, {F(&CEcRun::AveragingCount), F(&CEcRun::AveragingShift), F(&CEcRun::RunWordF),
                   F(&CEcRun::TriggerWord)});
        Append(w, Tail8());
        w.push_back(S(Src::Zero));
        Set({72}, w);
    }
    {
        Words w = {E(QEL_ELEM(Cmd13Word6, 0)), E(QEL_ELEM(Cmd13Word6, 1)), F(&CEcRun::RunWordD),
                   F(&CEcRun::AveragingCount), F(&CEcRun::AveragingShift)};
        Append(w, Timer023());
        Set({73}, w);
    }
    Set({74}, {F(&CEcRun::OutputRangeIndex)});
    {
        Words w = {F(&CEcRun::TransferMode), F(&CEcRun::RunWordD), E(QEL_ELEM(Cmd13Word6, 0)),
                   E(QEL_ELEM(Cmd13Word6, 1))};
        StepTriples(w, std::make_integer_sequence<int, 3>());
        Append(w, {S(Src::ProbeScanValue), F(&CEcRun::AveragingCount), F(&CEcRun::PositionerMode2)});
        Append(w, ProbeScan5());
        w.push_back(S(Src::Zero));
        Set({75}, w);
    }
    {
        Words w = {F(&CEcRun::TransferMode), F(&CEcRun::RunWordD), E(QEL_ELEM(Cmd13Word6, 0)),
                   E(QEL_ELEM(Cmd13Word6, 1))};
        StepTriples(w, std::make_integer_sequence<int, 3>());
        Append(w, {F(&CEcRun::RunWordA), E(QEL_ELEM(ProbeCodes, 0)), E(QEL_ELEM(ProbeCodes, 1)),
                   E(QEL_ELEM(Cmd13Word4, 0)), E(QEL_ELEM(Cmd13Word4, 1)), E(QEL_ELEM(ProbeWordPair, 0)),
                   E(QEL_ELEM(ProbeWordPair, 1)), F(&CEcRun::RunWordF), E(QEL_ELEM(RunTailWords, 0)),
                   S(Src::ProbeScanValue), F(&CEcRun::AveragingCount)});
        Append(w, Timer023());
        w.push_back(F(&CEcRun::PositionerMode2));
        Append(w, ProbeScan5());
        Append(w, {F(&CEcRun::ProbeWordB), E(QEL_ELEM(ProbeWords, 0)), E(QEL_ELEM(ProbeWords, 1)),
                   E(QEL_ELEM(ProbeWords, 2)), E(QEL_ELEM(ProbeWords, 3)), S(Src::Zero)});
        Set({76}, w);
    }
    Set({77}, {F(&CEcRun::TransferMode)});
    Set({78}, {E(QEL_ELEM(Cmd78Words, 0)), E(QEL_ELEM(Cmd78Words, 1)), E(QEL_ELEM(Cmd78Words, 2)),
               E(QEL_ELEM(Cmd78Words, 3)), E(QEL_ELEM(Cmd78Words, 4)), E(QEL_ELEM(Cmd78Words, 5)),
               E(QEL_ELEM(Cmd78Words, 6)), S(Src::Zero)});
    {
        // Similar in content to the row of command 76, but it has no timer words and no closing
        // zero, giving 30 words.
        Words w = {E(QEL_ELEM(Cmd13Word6, 0)), E(QEL_ELEM(Cmd13Word6, 1)), E(QEL_ELEM(PulseWords, 1)),
                   E(QEL_ELEM(PulseWords, 2)), F(&CEcRun::TransferMode)};
        StepTriples(w, std::make_integer_sequence<int, 2>());
        Append(w, {F(&CEcRun::RunWordA), E(QEL_ELEM(ProbeCodes, 0)), E(QEL_ELEM(ProbeCodes, 1)),
                   E(QEL_ELEM(Cmd13Word4, 0)), E(QEL_ELEM(Cmd13Word4, 1)), E(QEL_ELEM(ProbeWordPair, 0)),
                   E(QEL_ELEM(ProbeWordPair, 1)), F(&CEcRun::RunWordF), E(QEL_ELEM(RunTailWords, 0)),
                   E(QEL_ELEM(RunTailWords, 1)), S(Src::ProbeScanValue), F(&CEcRun::PositionerMode2)});
        Append(w, ProbeScan5());
        Set({80}, w);
    }
    {
        // The longest row, 152 words: 48 for twelve steps, 60 from five table rows, 6 from
        // ProbeTable6, the inner count, and the 37-word run block. The inner count must come
        // directly before the block, whose length it gives.
        Words w;
        StepTriples(w, std::make_integer_sequence<int, 12>());
        TableRow<3>(w, std::make_integer_sequence<int, 12>());
        TableRow<4>(w, std::make_integer_sequence<int, 12>());
        TableRow<5>(w, std::make_integer_sequence<int, 12>());
        TableRow<6>(w, std::make_integer_sequence<int, 12>());
        TableRow<7>(w, std::make_integer_sequence<int, 12>());
        Append(w, {E(QEL_ELEM(ProbeTable6, 0)), E(QEL_ELEM(ProbeTable6, 1)), E(QEL_ELEM(ProbeTable6, 2)),
                   E(QEL_ELEM(ProbeTable6, 3)), E(QEL_ELEM(ProbeTable6, 4)), E(QEL_ELEM(ProbeTable6, 5)),
                   S(Src::Count37)});
        Append(w, block);
        Set({81, 82, 85, 88}, w);
    }
    Set({83}, {E(QEL_ELEM(SineWords, 4))});
    Set({84}, {F(&CEcRun::RotatorWord)});
    Set({86}, {F(&CEcRun::Switch86Word)});
    Set({87}, {F(&CEcRun::Switch87Word)});
    Set({89}, {F(&CEcRun::AdcSampleCount), F(&CEcRun::PositionerMode2)});
    Set({90}, {F(&CEcRun::PiezoCommand), F(&CEcRun::PiezoValue), E(QEL_ELEM(PiezoCommandWords, 0)),
               E(QEL_ELEM(PiezoCommandWords, 1)), E(QEL_ELEM(PiezoCommandWords, 2))});
    Set({91}, {F(&CEcRun::Relay91Word)});
    Set({92}, {F(&CEcRun::Relay92Word)});
    Set({93}, {F(&CEcRun::Relay93Word)});
    Set({94}, {F(&CEcRun::Relay94Word)});
    Set({95}, {F(&CEcRun::Relay95Word)});
    Set({98, 128}, SineOrder());
    {
        // The timer elements are placed one by one because this row wants TimerWords[1] early and
        // has no use for element 3, so Timer023 does not fit.
        Words w = SineOrder();
        Append(w, {F(&CEcRun::RunWordA), E(QEL_ELEM(TimerWords, 1)), F(&CEcRun::SmplWord),
                   F(&CEcRun::SmplWord2), F(&CEcRun::TransferMode), F(&CEcRun::RunWordD),
                   F(&CEcRun::RunWordE), E(QEL_ELEM(RunTailWords, 1)), E(QEL_ELEM(RunTailWords, 2)),
                   E(QEL_ELEM(RunTailWords, 3)), E(QEL_ELEM(TimerWords, 0)), E(QEL_ELEM(TimerWords, 2)),
                   E(QEL_ELEM(RunTailWords, 0)), F(&CEcRun::RunWordB)});
        Set({99}, w);
    }
    {
        Words w = SineOrder();
        Append(w, {F(&CEcRun::RunWordA), F(&CEcRun::TransferMode), F(&CEcRun::RunWordE)});
        Append(w, Timer023());
        Append(w, {F(&CEcRun::AveragingCount), F(&CEcRun::AveragingShift), E(QEL_ELEM(TimerWords, 1))});
        Set({100}, w);
    }
    Set({111, 112}, {F(&CEcRun::TransferMode), F(&CEcRun::ZeroTableWord)});
    Set({116}, {E(QEL_ELEM(Switch6Words, 0))});
    Set({117}, {E(QEL_ELEM(Switch6Words, 1))});
    Set({118}, {E(QEL_ELEM(Switch6Words, 2))});
    Set({120}, {F(&CEcRun::Mode120Word)});
    Set({121}, {F(&CEcRun::Range121Word)});
    Set({122}, {E(QEL_ELEM(Range122Words, 0)), E(QEL_ELEM(Range122Words, 1)), E(QEL_ELEM(Range122Words, 2))});
    Set({123}, {E(QEL_ELEM(Range123Words, 0)), E(QEL_ELEM(Range123Words, 1)), E(QEL_ELEM(Range123Words, 2))});
    Set({126}, {E(QEL_ELEM(Cmd126Words, 0)), E(QEL_ELEM(Cmd126Words, 1))});
    {
        Words w = {F(&CEcRun::PositionerMode2)};
        Append(w, ProbeScan5());
        Set({131, 133}, w);
    }
    {
        // ProbeScan5 is not used because this row skips ProbeScanWords[3].
        Words w = {F(&CEcRun::PositionerMode2)};
        Append(w, Timer023());
        Append(w, {E(QEL_ELEM(ProbeScanWords, 0)), E(QEL_ELEM(ProbeScanWords, 1)),
                   E(QEL_ELEM(ProbeScanWords, 2)), E(QEL_ELEM(ProbeScanWords, 4))});
        Set({132}, w);
    }
    Set({134}, {F(&CEcRun::PositionerMode2)});
    Set({141}, {F(&CEcRun::SpectrometerWord)});
    Set({142}, {F(&CEcRun::Cmd142Word)});
    Set({145}, {F(&CEcRun::FanOn)});
}

// The function-local static is built on the first call and is constant afterwards, so every caller
// shares one table and initialization is thread-safe.
const Layouts& TheLayouts()
{
    static const Layouts layouts;
    return layouts;
}

// Loads the field or element first, then lets the source kind decide what becomes of it. The
// result is a full 32-bit value; FrameBytes later keeps its low 16 bits. For 0x00012345, Lo gives
// 0x2345 and Hi gives 1.
int32_t ValueOf(const CEcRun& r, const Word& w)
{
    int32_t v = 0;
    if (w.field) v = r.*(w.field);
    else if (w.elem) v = *w.elem(r);
    switch (w.src) {
    case Src::Zero: return 0;
    case Src::Field: return v;
    case Src::Lo: return int32_t(uint32_t(v) & 0xFFFF);
    case Src::Hi: return int32_t(uint32_t(v) >> 16);
    case Src::SweepSegmentsBlock: {
        // The added 0.001 lifts a value just below a whole number over it before truncation:
        // 2.9995 becomes 3 here but 2 in the bare variant.
        double s = double(r.SweepSegments) + 0.001;
        return std::isfinite(s) ? int32_t(int64_t(std::clamp(s, -2e9, 2e9))) : 0;
    }
    case Src::SweepSegmentsBare: {
        double s = double(r.SweepSegments);
        // The clamp keeps the value inside the int32_t range, and infinities and NaN become 0, so
        // the conversion is always defined.
        return std::isfinite(s) ? int32_t(int64_t(std::clamp(s, -2e9, 2e9))) : 0;
    }
    case Src::InitPNTrunc: {
        double s = double(r.InitPN);
        return std::isfinite(s) ? int32_t(int64_t(std::clamp(s, -2e9, 2e9))) : 0;
    }
    case Src::StirFlag: return r.StirLineLevel != 0 ? 1 : 0;
    case Src::PolarographicFlag: return r.Polarographic != 0 ? 1 : 0;
    case Src::ProbeScanValue: return g_nProbeScanValue;
    case Src::Count37: return 37;
    }
    return 0;
}

}  // namespace

// Returns -1 for a command that is sent without a count and 0 for one whose count is zero,
// matching the two frame forms FrameBytes produces.
int CommandWordCount(unsigned command)
{
    if (command > 145) return -1;
    const auto& row = TheLayouts().rows[command];
    return row ? int(row->size()) : -1;
}

// Keeps the result in LinkOK as well as returning it; the retry loop in SendCommand reads the
// field.
int CEcRun::Handshake()
{
    int ok = Port.Handshake();
    LinkOK = ok;
    return ok;
}

// Produces the command word, the number of words that follow the count, then those words, each low
// byte first. Command 7 with AdcChannel 3 and AdcSampleCount 16 gives 07 00 02 00 03 00 10 00. It
// changes no state and touches no port.
std::vector<uint8_t> CEcRun::FrameBytes(unsigned command) const
{
    std::vector<uint8_t> out;
    auto word = [&](int v) {
        out.push_back(uint8_t(v & 0xFF));
        out.push_back(uint8_t((v >> 8) & 0xFF));
    };
    word(int(command & 0xFFFF));
    // This test must come before the table lookup, since rows ends at index 145.
    if (command > 145) return out;
    const auto& row = TheLayouts().rows[command];
    if (!row) return out;
    word(int(row->size()));
    for (const Word& w : *row) word(ValueOf(*this, w));
    return out;
}

// Returns nothing, so a refused command shows only in LinkOK, LinkLost and CommandsRefused. The
// frame is built before the handshake, so field changes made during the retry waits do not enter
// it, and a recorded frame may belong to a command that was refused.
void CEcRun::SendCommand(unsigned command)
{
    const std::vector<uint8_t> frame = FrameBytes(command);
    if (RecordFrames) RecordedFrames.push_back(frame);
    if (!Handshake()) {
        // A line already known dead gets one attempt, so an end sequence stays short.
        int retries = LinkLost ? 0 : 10;
        for (int i = 0; i < retries && !LinkOK; ++i) {
            PumpedWait(200);
            Handshake();
        }
        if (!LinkOK) {
            LinkLost = 1;
            ++CommandsRefused;
            return;
        }
    }
    // A frame has an even number of bytes, so each pass rebuilds one word from its pair and no
    // byte is left over.
    for (size_t k = 0; k + 1 < frame.size(); k += 2) WriteWord(frame[k] | (frame[k + 1] << 8));
}

// Sends the low byte first, both bytes in one block. Bits above 16 are dropped, so -2 goes out as
// FE FF.
void CEcRun::WriteWord(int value)
{
    // The buffer is enlarged only when it is too small, so later calls reuse it.
    if (WordBuffer.size() < 2) WordBuffer.resize(2);
    WordBuffer[0] = uint8_t(value & 0xFF);
    WordBuffer[1] = uint8_t((value >> 8) & 0xFF);
    Port.WriteBlock(WordBuffer.data(), 2);
}

void CEcRun::WriteByte(int b)
{
    Port.WriteByte(b);
}

// Command 63 has an empty row, so the request is just the command and a zero count. The single
// reply byte is read afterwards and returned as the port delivers it.
int CEcRun::QueryOptions()
{
    SendCommand(63);
    return Port.ReadByteTimed(50);
}

// Cmd64Words must be filled before the call, because the frame reads both elements.
void CEcRun::SendCommand64()
{
    SendCommand(64);
    Sleep(5);
}

// Needs no fields set beforehand, as command 65 carries no arguments.
void CEcRun::SendCommand65()
{
    SendCommand(65);
    Sleep(5);
}

void CEcRun::SendCommand10(int channelWord)
{
    // The channel must be stored before sending, because the row of command 10 reads AdcChannel.
    // The value stays in the field and is also what a later command 7 sends.
    AdcChannel = channelWord;
    SendCommand(10);
    Sleep(5);
}
