/*
 * Holds the helpers that series records share: joining and extending move lists, deriving one
 * record's dispatch rows from another's, and checking or correcting values. The list builders
 * return new vectors and leave their sources alone. The check steps work on the record in place
 * through the CheckContext and do nothing when the record lacks the field they need.
 */
#include "series/SeriesRecord.h"

#include <algorithm>
#include <cmath>

namespace {
// Electrode k (2..8) in the dialogs' member arrays is element k-2; in the record's channel
// arrays element k-1.
const char* const kOn = "m_bElectrodeOn";
const char* const kSens = "m_iElectrodeSensitivity";
const char* const kPotential = "m_fElectrodePotential";
}  // namespace

// `first` shifts only the record side: n = 3 with first = 2 ties field elements 2, 3, 4 to member
// elements 0, 1, 2.
std::vector<RecordMove> Arr(const char* field, const char* member, int n, int first) {
    std::vector<RecordMove> moves;
    for (int k = 0; k < n; ++k) moves.push_back(Mv(field, member, ParamConv::Plain, first + k, k));
    return moves;
}

std::vector<RecordDispatchRow> DerivedRows(std::span<const RecordDispatchRow> base,
                                           std::span<const RowEdit> edits,
                                           std::initializer_list<int> dropped) {
    std::vector<RecordDispatchRow> rows;
    for (RecordDispatchRow r : base) {
        // A row is known by its first technique alone, so edits and drops must use that id, and a
        // base row needs at least one.
        const int id = *r.ids.begin();
        if (std::find(dropped.begin(), dropped.end(), id) != dropped.end()) continue;
        // Cleared before the edits, so a row without an edit ends up with no rules. RowEdit has no
        // `shown`, so that rule stays empty in each derived row.
        r.before = r.shown = r.beforeStore = r.after = nullptr;
        r.beforeName = r.shownName = r.beforeStoreName = r.afterName = nullptr;
        // All edits with a matching id apply in turn, and each sets the rules even when its own
        // are null, so a later edit wipes those of an earlier one.
        for (const RowEdit& e : edits) {
            if (e.id != id) continue;
            if (e.cls) r.classes[0] = e.cls;
            // With the flag set, a null `cls2` removes the second class; without it the base's
            // second class stays.
            if (e.bothClasses) r.classes[0] = e.cls, r.classes[1] = e.cls2;
            if (!e.moves.empty()) r.moves = e.moves;
            r.before = e.before, r.beforeStore = e.beforeStore, r.after = e.after;
            r.beforeName = e.beforeName, r.beforeStoreName = e.beforeStoreName;
            r.afterName = e.afterName;
        }
        rows.push_back(r);
    }
    return rows;
}

std::vector<RecordMove> Cat(std::initializer_list<std::vector<RecordMove>> parts) {
    std::vector<RecordMove> moves;
    for (const auto& p : parts) moves.insert(moves.end(), p.begin(), p.end());
    return moves;
}

std::vector<RecordMove> WithChannelBlock(std::vector<RecordMove> moves, ChannelBlock b) {
    if (!b.present) return moves;
    moves.push_back(Mv("m_bChannelOn", "m_bE1On"));
    moves.push_back(Mv("m_iSensIndex", "m_iSensitivity"));
    for (int k = 2; k <= 8; ++k) {
        moves.push_back(Mv("m_bChannelOn", kOn, ParamConv::Plain, k - 1, k - 2));
        moves.push_back(Mv("m_iSensIndex", kSens, ParamConv::Plain, k - 1, k - 2));
        // For Electrode 2 the potential is element 1, or 7 with `highPotentials`; for Electrode 8
        // it is 7 or 13.
        moves.push_back(Mv("m_fPotential", kPotential, ParamConv::Plain,
                           b.highPotentials ? k + 5 : k - 1, k - 2));
        if (b.follow)
            moves.push_back(Mv("m_bChannelScan", b.follow, ParamConv::Plain, k - 2, k - 2));
    }
    if (b.independentCell) moves.push_back(Mv("m_bIndependentCell", "m_bIndependentCell"));
    return moves;
}

const RecordScale& EightChannelScale() {
    static const RecordScale s = DecadeScale(3, 7, SnapRule::Half);
    return s;
}

const RecordScale& SecondChannelScale() {
    static const RecordScale s = DecadeScale(1, 12, SnapRule::LeadingDigit);
    return s;
}

int ActiveChannels(const int (&on)[8], const int (&follow)[7]) {
    int n = on[0] ? 1 : 0;
    for (int k = 0; k < 7; ++k) {
        // follow[k] belongs to the same electrode as on[k + 1]; one that is both on and following
        // counts once.
        if (on[k + 1] || follow[k]) ++n;
    }
    return n;
}

void SnapEightChannel(int technique, int channel, int (&index)[8], float (&value)[8]) {
    if (channel < 0 || channel > 7) return;
    SnapToScale(EightChannelScale(), technique, false, index[channel], value[channel]);
}

int AtLeastE1(const CheckContext& c, int n, int& e1) {
    if (n != 0) return n;
    e1 = 1;
    c.Warn(2);
    return 1;
}

namespace SeriesSteps {

void TpaIncrement(const CheckContext& c) {
    float* incr = c.rec.F(Role::IncrE);
    if (!incr) return;
    // The magnitude is rounded apart from the sign, so rising and falling increments land on the
    // same grid.
    const float mag = RecordRules::OntoGrid(std::fabs(*incr), 0.001f, 0.1f);
    *incr = *incr > 0 ? mag : -mag;
    for (int k : {3, 4}) {
        float* s = c.rec.F(c.step.field ? c.step.field : "m_fSpare5", k);
        // The threshold lies just under 0.01 because 0.01 stored as a float is slightly smaller
        // than 0.01 and must survive.
        if (s && *s < 0.0099999) *s = 0;
    }
}

void ScvSampling(const CheckContext& c) {
    float* period = c.rec.F(Role::PulsePeriod);
    float* sampling = c.rec.F(Role::SamplingWidth);
    // With a period of 0.1, a width of 0.09995 is at least 0.0999 and becomes 0.05, while 0.09
    // stays.
    if (period && sampling && *period - 0.0001 <= *sampling) *sampling = *period / 2;
}

void ClampAbove(const CheckContext& c) {
    float* x = c.rec.F(c.step.role);
    // A value exactly at the limit passes without a warning. The replacement `a` is separate from
    // `limit`, so the two may differ.
    if (!x || !(*x > c.step.limit)) return;
    *x = c.step.a;
    c.Warn(c.step.warning);
}

void ClampBelow(const CheckContext& c) {
    float* x = c.rec.F(c.step.role);
    if (!x || !(*x < c.step.limit)) return;
    *x = c.step.a;
    c.Warn(c.step.warning);
}

}  // namespace SeriesSteps
