#pragma once
#include <initializer_list>
#include <span>
#include <vector>

#include "techniques/RecordDispatch.h"
#include "techniques/RecordFields.h"
#include "techniques/RecordRules.h"
#include "techniques/RecordScales.h"
#include "techniques/SeriesFieldBlocks.h"
#include "catalogue/TechniqueId.h"

// Pieces the series records share beyond the engine: building a row's move list from its own
// moves and the eight-channel block, and the shape of a record class.

// A move by field and member name.
inline RecordMove Mv(const char* field, const char* member, ParamConv conv = ParamConv::Plain,
                     int fieldElement = 0, int memberElement = 0) {
    RecordMove m;
    m.field = field;
    m.member = member;
    m.conv = conv;
    m.fieldElement = fieldElement;
    m.memberElement = memberElement;
    return m;
}
// A rule at this point of the moves: while the dialog is filled (In) or read back (Back).
inline RecordMove Step(RecordHook h, const char* name, ParamDir dir) {
    RecordMove m;
    m.step = h;
    m.stepName = name;
    m.dir = dir;
    return m;
}
inline RecordMove In(RecordHook h, const char* name) {
    return Step(h, name, ParamDir::In);
}
inline RecordMove Back(RecordHook h, const char* name) {
    return Step(h, name, ParamDir::Back);
}
inline RecordMove Also(RecordMove m, const char* field) {
    m.alsoCopyTo = field;
    return m;
}
// A move whose dialog offers only the values of `list`.
inline RecordMove ValueList(const char* field, const char* member,
                            std::span<const float> list) {
    RecordMove m = Mv(field, member, ParamConv::ValueList);
    m.list = list;
    return m;
}

// The channel block of the eight-channel dialogs: E1 On and the main sensitivity, then for
// Electrodes 2..8 the On box, the sensitivity list, the potential (table entry k-1, or k+5
// when `highPotentials`), and the follow box when `follow` names one.
struct ChannelBlock {
    bool present = false;
    const char* follow = nullptr;  // m_bElectrodeScan, m_bElectrodeStep, ...
    bool highPotentials = false;
    bool independentCell = false;  // the row also moves the Independent Cell box
};
std::vector<RecordMove> WithChannelBlock(std::vector<RecordMove> own, ChannelBlock b);

// Elements first..first+n-1 of a field with elements 0..n-1 of a member.
std::vector<RecordMove> Arr(const char* field, const char* member, int n, int first = 0);
// Moves joined in order.
std::vector<RecordMove> Cat(std::initializer_list<std::vector<RecordMove>> parts);

// What a record changes in the rows of a record whose dialogs it opens: the first dialog class
// or the moves of a technique, and the rules around its dialog. The rules are never taken
// over, as they act on the record's own type: a derived table names every rule it runs.
struct RowEdit {
    int id = -1;
    const char* cls = nullptr;                // the first dialog class, where it differs
    std::span<const RecordMove> moves = {};   // the moves, where they differ
    RecordHook before = nullptr, beforeStore = nullptr, after = nullptr;
    const char *beforeName = nullptr, *beforeStoreName = nullptr, *afterName = nullptr;
    // Both classes replaced: the first by `cls`, the second by `cls2` (none when null).
    bool bothClasses = false;
    const char* cls2 = nullptr;
    std::span<const RecordPreset> presets = {};  // the presets, where they differ
};
// The rows of `base` in their order, without the techniques in `dropped`, with the edits made.
std::vector<RecordDispatchRow> DerivedRows(std::span<const RecordDispatchRow> base,
                                           std::span<const RowEdit> edits,
                                           std::initializer_list<int> dropped = {});

// Check steps the series records share beyond the engine's library.
namespace SeriesSteps {
// TPA: the increment's magnitude onto 1 mV, sign kept; entries 3 and 4 of m_fSpare5 (or of
// the step's field) below 0.0099999 cleared.
void TpaIncrement(const CheckContext& c);
// SCV: a sampling width within 0.1 ms of the period becomes half the period.
void ScvSampling(const CheckContext& c);
// The role's field above `limit` becomes `a`, with warning `warning`.
void ClampAbove(const CheckContext& c);
// The role's field below `limit` becomes `a`, with warning `warning`.
void ClampBelow(const CheckContext& c);
}  // namespace SeriesSteps

namespace SeriesSteps {
// The techniques whose limits are only put in order, and the pulse techniques whose timing
// goes onto the millisecond grid.
inline constexpr TechniqueSet kSwapOnlyLimits = Techs({TechniqueId::Cp, TechniqueId::CpCurrentRamp,
                                                       TechniqueId::Ocpt, TechniqueId::MultiCurrentStep});
inline constexpr TechniqueSet kPulseGrids =
    Techs({TechniqueId::Dpv, TechniqueId::Npv, TechniqueId::Swv, TechniqueId::Dnpv});
}  // namespace SeriesSteps

// The opening steps of the pipelines that window CV and CA on their own: potentials onto
// 1 mV, the CV and CA windows, the swap-only limits, every other technique's window from Init
// and Final E.
#define QEL_SERIES_WINDOW_STEPS                                                                 \
    {.techs = kAnyTechnique, .rule = RecordSteps::RoundPotentials},                             \
    {.techs = Techs({TechniqueId::Cv}), .rule = RecordSteps::CvFinalEWindow},                   \
    {.techs = Techs({TechniqueId::Ca}), .rule = RecordSteps::CaWindow},                         \
    {.techs = SeriesSteps::kSwapOnlyLimits, .rule = RecordSteps::SwapLimits},                   \
    {.techs = ~(Techs({TechniqueId::Cv, TechniqueId::Ca}) | SeriesSteps::kSwapOnlyLimits),      \
     .rule = RecordSteps::WindowFromInitAndFinal}

// The scale of the eight-channel series: decades 1e-3 ... 1e-9 A/V, threshold half the entry.
const RecordScale& EightChannelScale();
// The second sensitivity scale of the 24C, 26C and 26D records, the first of the 21B record and
// the base of the 22A record's: decades 1e-1 ... 1e-12 A/V, snapping at the lower entry with
// 0.001 added to its leading digit.
const RecordScale& SecondChannelScale();

// Channel `channel` (0..7; others left alone) of an eight-channel record onto its scale.
void SnapEightChannel(int technique, int channel, int (&index)[8], float (&value)[8]);

// The active channels of an eight-channel record: E1, then every electrode on or following.
int ActiveChannels(const int (&on)[8], const int (&follow)[7]);
// `n` active channels, or with none E1 switched on (`e1`) with the record's warning 2: one.
int AtLeastE1(const CheckContext& c, int n, int& e1);

// The check a record's policy runs after the dialog.
template <class R>
void CheckOf(const RecordRef& r) {
    static_cast<R*>(r.self)->CheckParams();
}
// The warning box a record's checks raise by code.
template <class R>
void WarnOf(const RecordRef& r, int code) {
    static_cast<R*>(r.self)->ShowWarning(code);
}

// The per-channel snaps of the eight-channel records, over their SnapSensitivity(channel).
#define QEL_EIGHT_CHANNEL_SNAPS                        \
    void SnapSensitivity1() { SnapSensitivity(0); }    \
    void SnapSensitivity2() { SnapSensitivity(1); }    \
    void SnapSensitivity3() { SnapSensitivity(2); }    \
    void SnapSensitivity4() { SnapSensitivity(3); }    \
    void SnapSensitivity5() { SnapSensitivity(4); }    \
    void SnapSensitivity6() { SnapSensitivity(5); }    \
    void SnapSensitivity7() { SnapSensitivity(6); }    \
    void SnapSensitivity8() { SnapSensitivity(7); }

// The class shape every series record shares.
#define QEL_SERIES_RECORD(Class, LIST)        \
public:                                       \
    Class();                                  \
    virtual ~Class() = default;               \
    Class(const Class&) = default;            \
    Class& operator=(const Class&) = default; \
    int EditTechniqueParams();                \
    void CheckParams();                       \
    static const RecordPolicy& Policy();      \
    static const size_t kCheckSteps;          \
    QEL_RECORD_FIELDS(Class, LIST)

// Defines the constructor, EditTechniqueParams and CheckParams of a record from its policy
// and pipeline.
#define QEL_SERIES_RECORD_DEFINE(Class, kPipeline, Warn) \
    Class::Class() {                                     \
        ApplyRecordDefaults(RefOf(*this));               \
    }                                                    \
    int Class::EditTechniqueParams() {                   \
        return RunRecordDispatch(*this, Policy());       \
    }                                                    \
    void Class::CheckParams() {                          \
        RunCheckPipeline(RefOf(*this), kPipeline, Warn); \
    }                                                    \
    const size_t Class::kCheckSteps = std::size(kPipeline);

// The policy of a record: the rows and scales given (designated, in the policy's order), the
// record's CheckParams as its check.
#define QEL_SERIES_POLICY(Class, ...)                                                \
    const RecordPolicy& Class::Policy() {                                            \
        static const RecordPolicy policy = {__VA_ARGS__, .check = CheckOf<Class>};   \
        return policy;                                                               \
    }

// The snaps of a two-channel record: channel 1 (index m_iSensitivity) onto `scale`, its charge
// entries kept when `charge`; channel 2 (index m_iSensitivity2) onto `scale2`.
#define QEL_SERIES_TWO_SNAPS(Class, scale, charge, value, scale2, value2)   \
    void Class::SnapSensitivity() {                                          \
        SnapToScale(scale, m_iTechnique, charge, m_iSensitivity, value);     \
    }                                                                        \
    void Class::SnapSecondSensitivity() {                                    \
        SnapToScale(scale2, m_iTechnique, false, m_iSensitivity2, value2);   \
    }

// The record's warning box over its table of texts by code.
#define QEL_SERIES_WARNINGS(Class, table) \
    void Class::ShowWarning(int code) {   \
        ShowRecordWarning(table, code);   \
    }
