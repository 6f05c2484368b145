#pragma once
#include <array>

#include "techniques/SeriesDialog.h"
#include "series/SeriesDialogTexts.h"

// The control blocks several families carry: their vocabulary, enabling rules, handlers and
// init steps, generated from a few parameters (scan or step wording, the ids of the "All"
// row, the switch of Electrode 2) rather than written per family.
namespace SeriesBlocks {

inline constexpr int kOnIds[7] = {521, 524, 525, 526, 527, 528, 530};
inline constexpr int kScanIds[7] = {1199, 1200, 1201, 1202, 1203, 1204, 1205};
// Elements bound in the order of Electrodes 2, 3, 4, 5, 7, 6, 8.
inline constexpr int kSensIds[7] = {510, 511, 512, 513, 515, 514, 516};
inline constexpr int kSensRows[7] = {0, 1, 2, 3, 5, 4, 6};
inline constexpr int kSensIdsInOrder[7] = {510, 511, 512, 513, 514, 515, 516};
// The triple-pulse carriers put the "On" boxes elsewhere: their pulse edits hold 524..526.
inline constexpr int kOnIdsTriple[7] = {521, 540, 541, 530, 527, 528, 542};
inline constexpr int kPotentialIds[7] = {522, 535, 532, 523, 536, 533, 529};
inline constexpr int kAcCouplingIds[4] = {1701, 1702, 1703, 1704};
inline constexpr int kGain10Ids[4] = {1697, 1698, 1699, 1700};
inline constexpr int kModeIds[2] = {201, 202};
inline constexpr int kE2ModeIds[4] = {201, 202, 203, 204};
inline constexpr int kChannelIds[8] = {1744, 1745, 1746, 1747, 1748, 1749, 1750, 1751};

enum class Word { Scan, Step };

// Multi-electrode block, full (with the "Channel 2-8 All" row) and reduced (31 series).
struct MultiElectrode {
    SeriesVoc on, word, sens, potential, mode, e1On, independent;
    SeriesVoc allOn, allWord, allSens, e2to8, copy, acCoupling, gain10;
    std::array<SeriesRule, 7> rules;
    std::array<SeriesHandler, 11> handlers;  // 7 electrode switches, then the row's four
    std::array<SeriesInit, 3> init;
};

// The block's member names under either naming scheme.
struct MultiNames {
    const char* on;
    const char* scan;
    const char* step;
    const char* sens;
    const char* potential;
    const char* allSens;
    const char* e2to8;
    const char* acCoupling;
    const char* gain10;
    // The names the 27 and 31 series records use where the dialogs name them otherwise.
    const char* onAlias = nullptr;
    const char* wordAlias = nullptr;
    const char* sensAlias = nullptr;
    const char* potentialAlias = nullptr;
    const char* acCouplingAlias = nullptr;
    const char* gain10Alias = nullptr;
};

inline constexpr MultiNames kMultiNamesWide{"m_bElectrodeOn", "m_bElectrodeScan", "m_bElectrodeStep",
                                            "m_iElectrodeSensitivity", "m_fElectrodePotential",
                                            "m_iAllSensitivity", "m_fE2to8", "m_bElectrodeAcCoupling",
                                            "m_bElectrodeGain10", nullptr, nullptr, nullptr, nullptr,
                                            "m_bElectrodeACCoupling"};
inline constexpr MultiNames kMultiNamesShort{"m_bElecOn", "m_bElecScan", "m_bElecStep", "m_iElecSens",
                                             "m_fElecE", "m_iAllSens", "m_fAllE", "m_bAcCoupling",
                                             "m_bGain10", "m_bElectrodeOn", "m_bElectrodeScan",
                                             "m_iElectrodeSensitivity", "m_fElectrodePotential",
                                             "m_bElectrodeACCoupling", "m_bElectrodeGain10"};

// allMember: the row switch's member where a family names it apart from its wording.
constexpr MultiElectrode MakeMultiElectrode(Word w, int allOnId, int e2to8Id,
                                            const char* allMember = nullptr,
                                            const MultiNames& n = kMultiNamesWide) {
    using namespace SeriesText;
    const bool scan = w == Word::Scan;
    const char* wordMember = scan ? n.scan : n.step;
    if (!allMember) allMember = scan ? "m_bAllScan" : "m_bAllStep";
    const char* g = kElectrodes;
    MultiElectrode b{
        {n.on, SRowKind::Check, 0, kOn, kOnIds, nullptr, g, nullptr, 0, n.onAlias, 1, 0, kElectrodeRows},
        {wordMember, SRowKind::Check, 0, scan ? kScan : kStep, kScanIds, nullptr, g, nullptr, 0, scan ? n.wordAlias : nullptr, 2, 0, kElectrodeRows},
        {n.sens, SRowKind::List, 0, kElectrodeSens, kSensIds, nullptr, g, nullptr, 0, n.sensAlias, 3, 0, kElectrodeRows, kSensRows},
        {n.potential, SRowKind::Float, 0, kElectrodePotential, kPotentialIds, nullptr, g, nullptr, 0, n.potentialAlias, 4, 0, kElectrodeRows},
        {scan ? "m_iScanMode" : "m_iStepMode", SRowKind::Radio, 201, "", kModeIds, nullptr, scan ? kScanMode : kStepMode, kModeOptions, 2},
        {"m_bE1On", SRowKind::Check, 1012, kE1On},
        {"m_bIndependentCell", SRowKind::Check, 1449, kIndependentCell},
        {"m_bAllOn", SRowKind::Check, allOnId, kOn, nullptr, nullptr, kAllGroup},
        {allMember, SRowKind::Check, 1206, scan ? kScan : kStep, nullptr, nullptr, kAllGroup},
        {n.allSens, SRowKind::List, 517, kAllSens, nullptr, nullptr, kAllGroup},
        {n.e2to8, SRowKind::Float, e2to8Id, kE2to8, nullptr, nullptr, kAllGroup},
        {nullptr, SRowKind::Button, 1760, kCopyUp, nullptr, nullptr, kAllGroup},
        {n.acCoupling, SRowKind::Check, 0, kAcCoupling, kAcCouplingIds, nullptr, g, nullptr, 0, n.acCouplingAlias, 3, 3, kElectrodeRows},
        {n.gain10, SRowKind::Check, 0, kGain10, kGain10Ids, nullptr, g, nullptr, 0, n.gain10Alias, 4, 3, kElectrodeRows},
        {},
        {},
        {{{SInit::DeriveAll, "m_bAllOn", n.on}, {SInit::DeriveAll, allMember, wordMember}, {SInit::SecondWrite}}},
    };
    for (int e = 0; e < 7; ++e) {
        b.rules[size_t(e)] = {wordMember, e, kPotentialIds[e], 0};
        b.handlers[size_t(e)] = {SHandler::ToggleEnable, kScanIds[e], wordMember, e};
    }
    b.handlers[7] = {SHandler::SetRow, allOnId, "m_bAllOn", 0, n.on};
    b.handlers[8] = {SHandler::SetRow, 1206, allMember, 0, wordMember};
    b.handlers[9] = {SHandler::CopySelection, 517, n.allSens, 0, n.sens};
    b.handlers[10] = {SHandler::CopyValue, 1760, n.e2to8, 0, n.potential, e2to8Id};
    return b;
}

inline constexpr MultiElectrode kScanBlock = MakeMultiElectrode(Word::Scan, 531, 534);
inline constexpr MultiElectrode kStepBlock = MakeMultiElectrode(Word::Step, 531, 534);
// The differential pulse amperometry classes use other ids for the row, whose "Step" box
// sets `m_bAllScan`.
// Differential pulse voltammetry: "E2-8 (V):" on 541.
inline constexpr MultiElectrode kDpvBlock = MakeMultiElectrode(Word::Scan, 531, 541);
inline constexpr MultiElectrode kDpaBlock = MakeMultiElectrode(Word::Step, 542, 541, "m_bAllScan");
// The other naming scheme: the switches are `m_bElecScan` whatever their label says, row "On"
// 531 and "E2-8 (V):" 541 unless a carrier moves them, and the sensitivities of electrodes 6
// and 7 bound in order or exchanged by carrier.
enum class SensBinding { InOrder, Exchanged };
constexpr MultiElectrode MakeElectrodeGroup(const char* switchLabel, const char* switchAlias, SensBinding sens,
                                            const int* onIds = kOnIds, int allOnId = 531, int e2to8Id = 541) {
    MultiElectrode b = MakeMultiElectrode(Word::Scan, allOnId, e2to8Id, nullptr, kMultiNamesShort);
    b.word.label = switchLabel;
    b.word.alias = switchAlias;
    b.allWord.label = switchLabel;
    b.on.ids = onIds;
    if (sens == SensBinding::InOrder) {
        b.sens.ids = kSensIdsInOrder;
        b.sens.gridRows = nullptr;
    }
    return b;
}
inline constexpr MultiElectrode kScanBlockShort =
    MakeElectrodeGroup(SeriesText::kScan, "m_bElectrodeScan", SensBinding::Exchanged);
inline constexpr MultiElectrode kScanGroupInOrder =
    MakeElectrodeGroup(SeriesText::kScan, "m_bElectrodeScan", SensBinding::InOrder);
inline constexpr MultiElectrode kStepGroup =
    MakeElectrodeGroup(SeriesText::kStep, "m_bElectrodeStep", SensBinding::Exchanged);
inline constexpr MultiElectrode kTriplePulseGroup =
    MakeElectrodeGroup(SeriesText::kStep, "m_bElectrodeStep", SensBinding::Exchanged, kOnIdsTriple, 538, 534);
inline constexpr MultiElectrode kSsfGroup = MakeElectrodeGroup(SeriesText::kSsf, "m_bElectrodeSsf", SensBinding::Exchanged);
inline constexpr MultiElectrode kSsfGroupA =
    MakeElectrodeGroup(SeriesText::kSsf, "m_bElectrodeSsf", SensBinding::Exchanged, kOnIds, 531, 534);

// The reduced block's rules and handlers: Electrodes 2 to 4 only.
constexpr std::span<const SeriesRule> ReducedRules(const MultiElectrode& b) {
    return std::span<const SeriesRule>(b.rules).subspan(0, 3);
}
constexpr std::span<const SeriesHandler> ReducedHandlers(const MultiElectrode& b) {
    return std::span<const SeriesHandler>(b.handlers).subspan(0, 3);
}

// The reduced block's Electrodes 5 to 8: per electrode its AC coupling, then its gain flag.
constexpr std::array<SeriesOrd, 8> AcGainPairs(const MultiElectrode& b) {
    std::array<SeriesOrd, 8> rows{};
    for (int e = 0; e < 4; ++e) {
        rows[size_t(2 * e)] = {&b.acCoupling, 1, nullptr, true, e};
        rows[size_t(2 * e + 1)] = {&b.gain10, 1, nullptr, true, e};
    }
    return rows;
}

// The i-t form of the electrode rows: no scan switches, the sensitivities bound in order, the
// mode group headed "Mode", and of the "Channel 2-8 All" row only "On", the sensitivity and "^".
struct ItElectrodes {
    SeriesVoc sens, mode;
    std::array<SeriesHandler, 3> handlers;
    std::array<SeriesInit, 2> init;
};
constexpr ItElectrodes MakeItElectrodes(const MultiElectrode& b) {
    ItElectrodes it{b.sens, b.mode, {{b.handlers[7], b.handlers[9], b.handlers[10]}}, {{b.init[0], b.init[2]}}};
    it.mode.group = SeriesText::kMode;
    it.mode.alias = "m_iMode";
    return it;
}

// The 3-electrode form where electrodes 5 to 8 keep their own "On" switches: per electrode
// its AC coupling, gain flag and "On", in that order.
inline constexpr int kOuterOnIds[4] = {526, 527, 528, 530};
// Electrodes 5 to 8 continue the "On" row of electrodes 2 to 4.
inline constexpr SeriesVoc kOuterOn{"m_bOuterOn", SRowKind::Check, 0, SeriesText::kOn, kOuterOnIds, nullptr,
                                    SeriesText::kElectrodes, nullptr, 0, "m_bElectrodeOn[3]", 1, 3, SeriesText::kElectrodeRows};
inline constexpr int kOuterOnIdsTriple[4] = {527, 528, 529, 530};
inline constexpr SeriesVoc kOuterOnTriple{"m_bOuterOn", SRowKind::Check, 0, SeriesText::kOn, kOuterOnIdsTriple, nullptr,
                                          SeriesText::kElectrodes, nullptr, 0, "m_bElectrodeOn[3]", 1, 3, SeriesText::kElectrodeRows};
constexpr std::array<SeriesOrd, 12> AcGainOnTriples(const MultiElectrode& b, const SeriesVoc& outerOn = kOuterOn) {
    std::array<SeriesOrd, 12> rows{};
    for (int e = 0; e < 4; ++e) {
        rows[size_t(3 * e)] = {&b.acCoupling, 1, nullptr, true, e};
        rows[size_t(3 * e + 1)] = {&b.gain10, 1, nullptr, true, e};
        rows[size_t(3 * e + 2)] = {&outerOn, 1, nullptr, true, e};
    }
    return rows;
}

// The member names of the Electrode 2 blocks: one family names them one way, another the
// other way; `alias` carries the first family's name where the second renames it.
struct E2Names {
    const char* on;
    const char* potential;
    const char* sens;
    const char* scan;  // the Scan switch of form A
    const char* differential;
    const char* mode;
    const char* constant;  // the mode flags of form B
    const char* scanning;
    const char* diffScan;
    const char* potentialAlias = nullptr;
    const char* sensAlias = nullptr;
    const char* differentialAlias = nullptr;
    const char* constantAlias = nullptr;
    const char* scanningAlias = nullptr;
};

inline constexpr E2Names kE2NamesWide{"m_bE2On", "m_fE2Potential", "m_iE2Sensitivity", "m_bE2Scan",
                                       "m_fDifferentialE", "m_iE2Mode", "m_bE2ConstantE", "m_bE2Scan",
                                       "m_bE2DiffScan"};
inline constexpr E2Names kE2NamesShort{"m_bE2On", "m_fE2", "m_iE2Sens", "m_bE2Scan", "m_fDiffE", "m_iE2Mode",
                                        "m_bE2Constant", "m_bE2Scanning", "m_bE2DiffScan", "m_fE2Potential",
                                        "m_iE2Sensitivity", "m_fDifferentialE", "m_bE2ConstantE", "m_bE2Scan"};

// Second-electrode block, form A: On, potential, sensitivity and an optional switch.
struct SecondA {
    SeriesVoc on, potential, sens, word;
    std::array<SeriesRule, 1> rules;
    std::array<SeriesHandler, 1> handlers;
    bool hasSwitch;
};

constexpr SecondA MakeSecondA(Word w, int switchId, const E2Names& n = kE2NamesWide) {
    using namespace SeriesText;
    const bool scan = w == Word::Scan;
    const char* wordMember = scan ? n.scan : "m_bE2Step";
    const char* g = kElectrode2;
    return SecondA{
        {n.on, SRowKind::Check, 521, kOn, nullptr, nullptr, g},
        {n.potential, SRowKind::Float, 522, kElectrodePotential, nullptr, nullptr, g, nullptr, 0, n.potentialAlias},
        {n.sens, SRowKind::List, 510, kElectrodeSens, nullptr, nullptr, g, nullptr, 0, n.sensAlias},
        {wordMember, SRowKind::Check, switchId, scan ? kScan : kStep, nullptr, nullptr, g},
        {{{wordMember, 0, 522, 0}}},
        {{{SHandler::ToggleEnable, switchId, wordMember}}},
        switchId != 0,
    };
}

inline constexpr SecondA kSecondScan = MakeSecondA(Word::Scan, 538);
inline constexpr SecondA kSecondStep = MakeSecondA(Word::Step, 538);
inline constexpr SecondA kSecondStep2902 = MakeSecondA(Word::Step, 1233);

// Second-electrode block, form B: a mode radio group over three flags.
struct SecondB {
    SeriesVoc potential, differential, sens, mode, constantE, scan, diffScan;
    std::array<SeriesRule, 2> rules;
    std::array<SeriesHandler, 1> handlers;
    std::array<SeriesInit, 1> init;
    SeriesModeLink link;
};

constexpr SecondB MakeSecondB(const E2Names& n) {
    using namespace SeriesText;
    const char* g = kElectrode2;
    return SecondB{
        {n.potential, SRowKind::Float, 522, kElectrodePotential, nullptr, nullptr, g, nullptr, 0, n.potentialAlias},
        {n.differential, SRowKind::Float, 1257, kDifferentialE, nullptr, nullptr, g, nullptr, 0, n.differentialAlias},
        {n.sens, SRowKind::List, 510, kElectrodeSens, nullptr, nullptr, g, nullptr, 0, n.sensAlias},
        {n.mode, SRowKind::Radio, 201, "", kE2ModeIds, nullptr, g, kE2ModeOptions, 4},
        {n.constant, SRowKind::Member, 0, "", nullptr, nullptr, nullptr, nullptr, 0, n.constantAlias},
        {n.scanning, SRowKind::Member, 0, "", nullptr, nullptr, nullptr, nullptr, 0, n.scanningAlias},
        {n.diffScan, SRowKind::Member, 0, ""},
        {{{n.mode, 0, 522, 1}, {n.mode, 0, 1257, 3}}},
        {{{SHandler::ModeRadio, 201, n.mode}}},
        {{{SInit::ModeFromFlags, n.mode}}},
        {n.mode, {n.constant, n.scanning, n.diffScan}},
    };
}

inline constexpr SecondB kSecondB = MakeSecondB(kE2NamesWide);
inline constexpr SecondB kSecondBShort = MakeSecondB(kE2NamesShort);
// The fixed form: no switch, nothing enabled or disabled.
inline constexpr SecondA kSecondFixed = MakeSecondA(Word::Scan, 0, kE2NamesShort);
inline constexpr SecondA kSecondScanShort = MakeSecondA(Word::Scan, 538, kE2NamesShort);

// Channel-selection block (32 series).
struct Channels {
    SeriesVoc apply, all, current;
    std::array<SeriesHandler, 1> handlers;
    std::array<SeriesInit, 1> init;
    SeriesChannelLink link;
};

constexpr Channels MakeChannels(const char* apply, const char* all, const char* current) {
    return Channels{
        {apply, SRowKind::Check3, 0, "", kChannelIds, SeriesText::kChannels, SeriesText::kAlsoApplyTo},
        {all, SRowKind::Check, 1752, SeriesText::kAll, nullptr, nullptr, SeriesText::kAlsoApplyTo},
        {current, SRowKind::Member, 0, ""},
        {{{SHandler::ChannelSelect, 1744, apply, 0, all}}},
        {{{SInit::Channels, apply}}},
        {1744, 1752, apply, all, current},
    };
}

inline constexpr Channels kChannels = MakeChannels("m_bApplyToChannel", "m_bApplyToAll", "m_iCurrentChannel");
inline constexpr Channels kChannelsShort = MakeChannels("m_bApplyCh", "m_bApplyAll", "m_iChannel");

// Step grid: a current and a time per step, the steps in columns of `perColumn` (each step
// two grid rows, its current above its time).
template <int N>
struct StepGrid {
    SeriesVoc current, time;
    std::array<int, N> currentRows, timeRows, cols;
};

template <int N>
constexpr StepGrid<N> MakeStepGrid(const char* currentMember, const int* currentIds,
                                   const char* const* currentLabels, const char* timeMember,
                                   const int* timeIds, const char* timeLabel, const char* group,
                                   int perColumn) {
    StepGrid<N> g{};
    for (int n = 0; n < N; ++n) {
        g.currentRows[size_t(n)] = (n % perColumn) * 2;
        g.timeRows[size_t(n)] = (n % perColumn) * 2 + 1;
        g.cols[size_t(n)] = n / perColumn;
    }
    g.current = {currentMember, SRowKind::Float, 0, "", currentIds, currentLabels, group};
    g.time = {timeMember, SRowKind::Float, 0, timeLabel, timeIds, nullptr, group};
    return g;
}

// The grid's vocabulary with its placement (the arrays live in the grid object).
template <int N>
constexpr SeriesVoc Placed(const SeriesVoc& v, const StepGrid<N>& g, bool current) {
    SeriesVoc p = v;
    p.gridCol = 0;
    p.gridRows = current ? g.currentRows.data() : g.timeRows.data();
    p.gridCols = g.cols.data();
    return p;
}

}  // namespace SeriesBlocks
