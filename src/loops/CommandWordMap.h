#pragma once
// The instrument's command words by their protocol numbers, tied to the engine fields that
// hold them. The run commands' frames are built from the fields by the sender table
// (src/run/EcRunCommands.cpp); the further run loops think in word numbers, and this table
// is the one place that says which field a number is.
//
// Engine members these loops use under the engine's own names:
//   link result LinkOK, start tick StartTick, current polarity CurrentPolarity, largest
//   output potential PotentialLimit, plot wrap range FoldSpan, code-sum divisor
//   ConversionsPerSample, pulse widths PulseWidth / PulseWidth2, pulse period Period,
//   acquired points PointCount, stop flag Stopped, overflow beep flags Overflow / Overflow2,
//   status line StatusLineY, message line StatusLineY2, current scales ActiveSensitivity /
//   ActiveSensitivity2, conversion time ConversionTime, data length DataLength, buffers
//   MainX / MainY, knock count SmdeDrops, the sampling preview switch SimulationOn.
#include <cstdint>

#include "run/EcRun.h"

namespace cmdwords {

struct WordRow {
    int word;
    const char* field;                // the engine field (or array element)
    int32_t* (*slot)(CEcRun&);
    const char* note;
};

#define QEL_CMD_WORD(n, member, note) \
    WordRow { n, #member, +[](CEcRun& r) -> int32_t* { return &r.member; }, note }

// clang-format off
inline constexpr WordRow kWords[] = {
    QEL_CMD_WORD(163, Cmd3Word, "start potential code"),
    QEL_CMD_WORD(164, BiasCode, "bias code"),
    QEL_CMD_WORD(165, Cmd4Word, "second output potential, high word"),
    QEL_CMD_WORD(166, Cmd4WordFrac, "second output potential, low word"),
    QEL_CMD_WORD(167, Cmd11Word, "DC bias offset code of command 11"),
    QEL_CMD_WORD(175, Cmd13Word6[0], "first step code, low word / base potential code"),
    QEL_CMD_WORD(176, Cmd13Word6[1], "first step code, high word / base potential code"),
    QEL_CMD_WORD(177, PulseWords[0], "pulse-level potential code"),
    QEL_CMD_WORD(178, PulseWords[1], "pulse word"),
    QEL_CMD_WORD(179, PulseWords[2], "pulse word"),
    QEL_CMD_WORD(180, PulseWords[3], "pulse word"),
    QEL_CMD_WORD(181, Cmd13Word4[0], "second step code, low word"),
    QEL_CMD_WORD(182, Cmd13Word4[1], "second step code, high word"),
    QEL_CMD_WORD(187, SensitivityCode, "sensitivity index"),
    QEL_CMD_WORD(191, Range8Words[0], "gain stage 0"),
    QEL_CMD_WORD(192, Range8Words[1], "gain stage 1"),
    QEL_CMD_WORD(193, Range8Words[2], "gain stage 2"),
    QEL_CMD_WORD(209, Switch6Words[0], "switch word A of command 6"),
    QEL_CMD_WORD(210, Switch6Words[1], "switch word B of command 6"),
    QEL_CMD_WORD(211, Switch6Words[2], "switch word C of command 6"),
    QEL_CMD_WORD(214, SineWord, "amplitude code of the sine table"),
    QEL_CMD_WORD(217, SineWords[0], "synthesiser divider"),
    QEL_CMD_WORD(218, SineWords[1], "synthesiser slow clock"),
    QEL_CMD_WORD(219, SineWords[2], "synthesiser phase, low"),
    QEL_CMD_WORD(220, SineWords[3], "synthesiser phase, high"),
    QEL_CMD_WORD(221, SineWords[4], "synthesiser amplitude code"),
    QEL_CMD_WORD(222, SineWords[5], "synthesiser range"),
    QEL_CMD_WORD(223, SineWords[6], "synthesiser second divider"),
    QEL_CMD_WORD(224, SmplWord, "sampling period, 10 ns ticks down from 256"),
    QEL_CMD_WORD(225, SmplWord2, "sampling word"),
    QEL_CMD_WORD(235, TimerWords[0], "sample timer reload value"),
    QEL_CMD_WORD(236, TimerWords[1], "sample timer word / sampling filter word"),
    QEL_CMD_WORD(237, TimerWords[2], "sample timer prescaler mode"),
    QEL_CMD_WORD(238, TimerWords[3], "sample timer divider (32 bits)"),
    QEL_CMD_WORD(260, AcBiasWord, "DC offset tracking on"),
    QEL_CMD_WORD(262, AveragingCount, "averaging count, low 16 bits"),
    QEL_CMD_WORD(263, AveragingShift, "averaging count, high 16 bits"),
    QEL_CMD_WORD(266, RunWordA, "points of the run"),
    QEL_CMD_WORD(267, RunWordB, "run word B"),
    QEL_CMD_WORD(268, RunWordC, "run word C"),
    QEL_CMD_WORD(269, TransferMode, "sampling mode"),
    QEL_CMD_WORD(270, RunWordD, "run word D"),
    QEL_CMD_WORD(271, RunWordE, "run word E"),
    QEL_CMD_WORD(272, RunWordF, "run-routine flag"),
    QEL_CMD_WORD(273, TriggerWord, "trigger word"),
    QEL_CMD_WORD(291, RunTailWords[0], "tail word 1"),
    QEL_CMD_WORD(292, RunTailWords[1], "tail word 2"),
    QEL_CMD_WORD(293, RunTailWords[2], "tail word 3"),
    QEL_CMD_WORD(294, RunTailWords[3], "tail word 4"),
    QEL_CMD_WORD(295, RunTailWords[4], "tail word 5"),
    QEL_CMD_WORD(296, RunTailWords[5], "tail word 6"),
    QEL_CMD_WORD(297, RunTailWords[6], "tail word 7"),
    QEL_CMD_WORD(298, RunTailWords[7], "tail word 8"),
    QEL_CMD_WORD(306, ProbeTables[0][0], "phase 1 timer reload"),
    QEL_CMD_WORD(307, ProbeTables[0][1], "phase 2 timer reload"),
    QEL_CMD_WORD(308, ProbeTables[0][2], "phase 3 timer reload"),
    QEL_CMD_WORD(309, ProbeTables[0][3], "phase 4 timer reload"),
    QEL_CMD_WORD(318, ProbeTables[1][0], "phase 1 prescaler mode"),
    QEL_CMD_WORD(319, ProbeTables[1][1], "phase 2 prescaler mode"),
    QEL_CMD_WORD(320, ProbeTables[1][2], "phase 3 prescaler mode"),
    QEL_CMD_WORD(321, ProbeTables[1][3], "phase 4 prescaler mode"),
    QEL_CMD_WORD(330, ProbeTables[2][0], "phase 1 divider (32 bits)"),
    QEL_CMD_WORD(331, ProbeTables[2][1], "phase 2 divider (32 bits)"),
    QEL_CMD_WORD(332, ProbeTables[2][2], "phase 3 divider (32 bits)"),
    QEL_CMD_WORD(333, ProbeTables[2][3], "phase 4 divider (32 bits)"),
};
// clang-format on

#undef QEL_CMD_WORD

// By index, not by pointer: a pointer compared in a constant expression is not constant
// under the undefined-behaviour sanitizer.
constexpr int IndexOf(int word)
{
    for (size_t k = 0; k < sizeof kWords / sizeof kWords[0]; ++k)
        if (kWords[k].word == word) return int(k);
    return -1;
}
constexpr const WordRow* Find(int word)
{
    const int k = IndexOf(word);
    return k < 0 ? nullptr : &kWords[k];
}
constexpr bool Has(int word) { return IndexOf(word) >= 0; }

// The engine's slot of a command word; a word missing from the table does not compile.
template <int N>
int32_t& Word(CEcRun& r)
{
    static_assert(Has(N), "command word without an engine field");
    return *kWords[IndexOf(N)].slot(r);
}

}  // namespace cmdwords
