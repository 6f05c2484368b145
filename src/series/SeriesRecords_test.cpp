#include "series/SeriesRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <tuple>
#include <vector>

#include "platform/HeadlessDialogHost.h"
#include "platform/ScriptedUi.h"
#include "techniques/Param23F.h"
#include "techniques/ParamDispatch.h"
#include "techniques/RecordRules.h"
#include "catalogue/TechniqueId.h"
#include "probe/ProbeDialogs.h"
#include "series/GatedDialogs.h"
#include "series/SeriesRegistry.h"
#include "series/UnknownFieldNames.h"
#include "series/testing/RecordingDialog.h"
#include "testing/GoldenText.h"

namespace {

std::string RecordsDir() {
    return std::string(QEL_SOURCE_DIR) + "/testdata/records/";
}

// Every record's field table and dispatch rows, against their transcriptions.
// QEL_UPDATE_GOLDEN=1 rewrites them (to be read against the tables before committing).
TEST(SeriesRecords, FieldsAndDispatchMatchTheTranscriptions) {
    for (const SeriesRecordClass& c : SeriesRecordClasses()) {
        auto r = c.make();
        CompareWithGolden(RecordsDir() + c.name + ".fields", DumpRecordFields(r->Ref()));
        CompareWithGolden(RecordsDir() + c.name + ".dispatch", DumpRecordDispatch(r->Policy()));
    }
}

// The selected series' record joins the protocol test through the same interface.
class SelectedSeriesHandle : public SeriesRecordHandle {
public:
    CParam23F record;
    RecordRef Ref() override { return RefOf(record); }
    int Edit() override { return record.EditTechniqueParams(); }
    void Check() override { record.CheckParams(); }
    const RecordPolicy& Policy() const override { return SelectedSeriesPolicy(); }
    int CheckSteps() const override { return 0; }
};

struct Kind {
    std::string name;
    std::function<std::unique_ptr<SeriesRecordHandle>()> make;
};

void PrintTo(const Kind& k, std::ostream* os) {
    *os << k.name;
}

std::vector<Kind> Kinds() {
    std::vector<Kind> kinds;
    for (const SeriesRecordClass& c : SeriesRecordClasses()) kinds.push_back({c.name, c.make});
    kinds.push_back({"CParam23F", [] { return std::make_unique<SelectedSeriesHandle>(); }});
    return kinds;
}

class RecordProtocol : public ::testing::TestWithParam<Kind> {
protected:
    ScriptedUi ui;
};

int FirstId(const RecordDispatchRow& row) {
    return *row.ids.begin();
}

std::span<const RecordMove> MovesOf(const RecordDispatchRow& row) {
    if (!row.moves.empty()) return row.moves;
    const ParamDialogClass* cls = row.classes[0] ? FindParamDialogClass(row.classes[0]) : nullptr;
    return cls ? std::span<const RecordMove>(cls->bindings) : std::span<const RecordMove>();
}

// A row whose class the record opens whatever its variant or model flags say.
bool OpensFirstClass(const RecordDispatchRow& row) {
    return row.by != ClassBy::Model && row.classes[0];
}

// Each row the record opens whatever its flags say, with the stand-in dialogs of its policy.
template <class Fn>
void ForEachOpenedRow(const Kind& kind, Fn fn) {
    auto probe = kind.make();
    RecordingDialogs dialogs(probe->Policy());
    for (const RecordDispatchRow& row : probe->Policy().rows) {
        if (OpensFirstClass(row)) fn(row);
    }
}

// A fresh record of the kind on the technique `id`, with `initE` when given.
std::unique_ptr<SeriesRecordHandle> RecordOn(const Kind& kind, int id, double initE = 0) {
    auto r = kind.make();
    RecordRules::Set(r->Ref(), Role::Technique, id);
    if (initE != 0) RecordRules::Set(r->Ref(), Role::InitE, initE);
    return r;
}

// Index 1 with a value of 123 that is not its index's, and an Init E off the millivolt grid.
void SetIndexOneAndInitE(SeriesRecordHandle& r) {
    RecordRules::Set(r.Ref(), Role::SensIndex, 1);
    RecordRules::Set(r.Ref(), Role::Sensitivity, 123);
    RecordRules::Set(r.Ref(), Role::InitE, 0.1236);
}

// After an edit from SetIndexOneAndInitE: the value of index 1 on the record's scale (a record
// without an index-to-value step keeps 123), and Init E on the grid.
void ExpectIndexOneAndInitE(SeriesRecordHandle& r, const std::string& where) {
    float expect = 123;
    if (r.Policy().scale) {
        ASSERT_TRUE(ScaleValueOfIndex(*r.Policy().scale, 1, expect)) << where;
    }
    EXPECT_EQ(*r.Ref().F(Role::Sensitivity), expect) << where;
    EXPECT_FLOAT_EQ(*r.Ref().F(Role::InitE), 0.124f) << where;
}

std::string Where(const Kind& kind, const RecordDispatchRow& row) {
    return kind.name + " " + std::to_string(FirstId(row));
}

TEST_P(RecordProtocol, CancelLeavesTheRecordAsTheRulesBeforeTheDialogMadeIt) {
    const Kind& kind = GetParam();
    ForEachOpenedRow(kind, [&](const RecordDispatchRow& row) {
        auto r = RecordOn(kind, FirstId(row));
        auto expected = RecordOn(kind, FirstId(row));
        if (row.before) row.before({expected->Ref(), nullptr, false});
        CurrentRecordingScript().end = RecordingScript::End::Cancel;
        for (const RecordMove& m : MovesOf(row)) {
            if (m.member && *m.member)
                CurrentRecordingScript().set.push_back({{m.member, m.memberElement}, 7});
        }
        CurrentRecordingScript().created = 0;
        EXPECT_EQ(r->Edit(), 0) << Where(kind, row);
        EXPECT_EQ(CurrentRecordingScript().created, 1) << Where(kind, row);
        EXPECT_EQ(DumpRecordFields(r->Ref()), DumpRecordFields(expected->Ref())) << Where(kind, row);
        CurrentRecordingScript() = RecordingScript();
    });
}

TEST_P(RecordProtocol, AnIdWithoutARowOpensNothingAndStillConvertsAndChecks) {
    const Kind& kind = GetParam();
    auto r = kind.make();
    RecordingDialogs dialogs(r->Policy());
    int id = 0;
    while (FindDispatchRow(r->Policy().rows, id)) ++id;
    RecordRules::Set(r->Ref(), Role::Technique, id);
    SetIndexOneAndInitE(*r);
    if (kind.name == "CParam23F") ui.QueueAnswer(IDOK);
    EXPECT_EQ(r->Edit(), 1) << kind.name;
    EXPECT_EQ(CurrentRecordingScript().created, 0);
    ExpectIndexOneAndInitE(*r, kind.name);
}

TEST_P(RecordProtocol, OkGivesCountsTruncatedScalesLessOneAndStoresThemBack) {
    const Kind& kind = GetParam();
    int checked = 0;
    ForEachOpenedRow(kind, [&](const RecordDispatchRow& row) {
        for (const RecordMove& m : MovesOf(row)) {
            const bool count = m.conv == ParamConv::Truncate;
            const bool scales = m.conv == ParamConv::ScalesIndex;
            if (!count && !scales) continue;
            auto r = RecordOn(kind, FirstId(row));
            float* f = r->Ref().F(m.field, m.fieldElement);
            int* i = r->Ref().I(m.field, m.fieldElement);
            if (count && f) *f = 2.9f;
            if (scales && i) *i = 3;
            CurrentRecordingScript() = RecordingScript();
            EXPECT_EQ(r->Edit(), 1);
            const double given = CurrentRecordingScript().given[{m.member, m.memberElement}];
            EXPECT_EQ(given, 2) << kind.name << " " << m.field << " -> " << m.member;
            if (scales && i) {
                EXPECT_EQ(*i, 3) << kind.name;
            }
            ++checked;
        }
    });
    SUCCEED() << checked;
}

TEST_P(RecordProtocol, OkWithoutChangesSnapsTheValueToTheIndexAndRoundsThePotentials) {
    const Kind& kind = GetParam();
    ForEachOpenedRow(kind, [&](const RecordDispatchRow& row) {
        auto r = RecordOn(kind, FirstId(row));
        SetIndexOneAndInitE(*r);
        RecordRules::Set(r->Ref(), Role::FinalE, 0.1236);
        CurrentRecordingScript() = RecordingScript();
        EXPECT_EQ(r->Edit(), 1);
        ExpectIndexOneAndInitE(*r, Where(kind, row));
    });
}

// A dialog that cannot be made brings nothing back; the rules and the check still run and
// the edit counts as accepted.
TEST_P(RecordProtocol, CreationFailureCopiesNothingBackAndStillChecks) {
    const Kind& kind = GetParam();
    ForEachOpenedRow(kind, [&](const RecordDispatchRow& row) {
        auto r = RecordOn(kind, FirstId(row), 0.1236);
        auto expected = RecordOn(kind, FirstId(row), 0.1236);
        if (row.before) row.before({expected->Ref(), nullptr, false});
        if (row.after) row.after({expected->Ref(), nullptr, false});
        const RecordPolicy& pol = r->Policy();
        const std::tuple<const RecordScale*, Role, Role> scales[] = {
            {pol.scale, Role::SensIndex, Role::Sensitivity},
            {pol.scale2, Role::SensIndex2, Role::Sensitivity2}};
        for (const auto& [scale, index, value] : scales) {
            const RecordField* fi = expected->Ref().Find(index);
            for (int e = 0; scale && fi && e < fi->count; ++e) {
                float* v = expected->Ref().F(value, e);
                if (v) ScaleValueOfIndex(*scale, *expected->Ref().I(index, e), *v);
            }
        }
        ScriptedUi quiet;
        expected->Check();
        CurrentRecordingScript() = RecordingScript();
        CurrentRecordingScript().end = RecordingScript::End::Fail;
        EXPECT_EQ(r->Edit(), 1);
        EXPECT_EQ(DumpRecordFields(r->Ref()), DumpRecordFields(expected->Ref())) << Where(kind, row);
    });
}

INSTANTIATE_TEST_SUITE_P(AllRecords, RecordProtocol, ::testing::ValuesIn(Kinds()),
                         [](const auto& info) { return info.param.name; });

// The rules write fields by name and take a scratch value for a name the record lacks; a
// misspelt name would pass unseen. Every record edited and checked on every technique, with its
// flags as they come and all raised (to reach the rules behind them), finds each name it uses.
TEST(SeriesRecords, EveryRuleFindsTheFieldsItNames) {
    ScriptedUi ui;
    UnknownFieldNames::Take();
    for (const SeriesRecordClass& c : SeriesRecordClasses()) {
        for (int id = 0; id < TechniqueId::kCount; ++id) {
            for (bool raised : {false, true}) {
                auto r = c.make();
                RecordingDialogs dialogs(r->Policy());
                RecordRules::Set(r->Ref(), Role::Technique, id);
                for (const RecordField& f : r->Ref().fields) {
                    const std::string name = f.name;
                    if (raised && f.type == FieldType::Int && name.rfind("m_b", 0) == 0)
                        std::fill_n(static_cast<int*>(f.at(r->Ref().self)), f.count, 1);
                }
                CurrentRecordingScript() = RecordingScript();
                r->Edit();
                r->Check();
                for (const std::string& name : UnknownFieldNames::Take())
                    ADD_FAILURE() << c.name << " on technique " << id << (raised ? " (flags raised)" : "")
                                  << ": a rule names the field " << name << ", which the record lacks";
            }
        }
    }
    CurrentRecordingScript() = RecordingScript();
}

// The real dialog classes in the registry for one test only, so a test does not depend on
// which test ran before it in the same process.
struct RealDialogClasses {
    const std::vector<std::string> before = ParamDialogClassNames();
    RealDialogClasses() {
        RegisterSeriesDialogs();
        RegisterGatedDialogs();
        RegisterProbeDialogs();
    }
    ~RealDialogClasses() {
        for (const std::string& name : ParamDialogClassNames()) {
            if (std::find(before.begin(), before.end(), name) == before.end())
                UnregisterParamDialogClass(name);
        }
    }
};

// Each dialog class every record's rows open, made from the registry (null when the class
// is not registered), with the record, the row and the slot of the class.
template <class Fn>
void ForEachRowDialog(Fn fn) {
    for (const SeriesRecordClass& c : SeriesRecordClasses()) {
        auto r = c.make();
        for (const RecordDispatchRow& row : r->Policy().rows) {
            for (int slot = 0; slot < 2; ++slot) {
                const char* cls = row.classes[slot];
                if (!cls) continue;
                std::unique_ptr<Dialog> d = CreateParamDialog(cls);
                fn(c, *r, row, slot, cls, dynamic_cast<CParamDialog*>(d.get()));
            }
        }
    }
}

// Every move and preset names a member the registered class answers, by name and kind: a
// name the dialog does not answer would leave that value behind on both ways. Classes not
// registered are listed, not failed.
TEST(SeriesRecords, MovesResolveInTheRegisteredClasses) {
    std::optional<RealDialogClasses> real(std::in_place);
    std::set<std::string> missing;
    std::set<std::string> unbound;
    ForEachRowDialog([&](const SeriesRecordClass& c, SeriesRecordHandle& r, const RecordDispatchRow& row,
                         int slot, const char* cls, CParamDialog* pd) {
        if (!pd) {
            missing.insert(cls);
            return;
        }
        const std::string where = std::string(c.name) + " " + cls + " ";
        for (const RecordMove& m : row.moves) {
            if (!m.member || !*m.member) continue;
            if (m.onlyClass >= 0 && m.onlyClass != slot) continue;
            const bool isFloat = r.Ref().F(m.field, m.fieldElement) != nullptr &&
                                 m.conv == ParamConv::Plain &&
                                 std::string(m.member).rfind("m_f", 0) == 0;
            const bool found = isFloat ? pd->FloatMember(m.member, m.memberElement) != nullptr
                                       : (pd->IntMember(m.member, m.memberElement) != nullptr ||
                                          pd->FloatMember(m.member, m.memberElement) != nullptr);
            if (!found) unbound.insert(where + m.member + "[" + std::to_string(m.memberElement) + "]");
        }
        for (const RecordPreset& p : row.presets) {
            if (p.slot >= 0 && p.slot != slot) continue;
            if (!pd->IntMember(p.member)) unbound.insert(where + p.member + " preset");
        }
    });
    real.reset();
    for (const std::string& u : unbound) ADD_FAILURE() << "unbound: " << u;
    std::string list;
    for (const std::string& m : missing) list += m + " ";
    std::cout << "classes not registered: " << list << "\n";
}

// Two record fields loaded into one control would show one of them and store the dialog's
// value into both: every control a row loads takes one field.
TEST(SeriesRecords, EachControlTakesOneFieldPerRow) {
    RealDialogClasses real;
    ForEachRowDialog([&](const SeriesRecordClass& c, SeriesRecordHandle&, const RecordDispatchRow& row,
                         int slot, const char* cls, CParamDialog* pd) {
        if (!pd) return;
        std::map<const void*, std::string> taken;
        for (const RecordMove& m : row.moves) {
            if (!m.member || !*m.member || m.dir == ParamDir::Back) continue;
            if (m.onlyClass >= 0 && m.onlyClass != slot) continue;
            const void* at = pd->FloatMember(m.member, m.memberElement);
            if (!at) at = pd->IntMember(m.member, m.memberElement);
            if (!at) continue;
            const std::string field = std::string(m.field) + "[" + std::to_string(m.fieldElement) + "]";
            const auto [it, fresh] = taken.emplace(at, field);
            EXPECT_TRUE(fresh || it->second == field)
                << c.name << " " << cls << " " << m.member << "[" << m.memberElement << "] takes "
                << it->second << " and " << field;
        }
    });
}

// A bound name must also land on the right control: where a record's array meets numbered or
// separately named controls, each element shows in the control its Part gives it.
TEST(SeriesRecords, RealDialogsShowEachElementInItsOwnControl) {
    RealDialogClasses real;
    struct Set {
        const char* field;
        int element;
        double value;
        int control;  // shows the value (an edit's text, a check box's state)
    };
    struct Case {
        const char* record;
        int technique;
        const char* cls;
        std::vector<Set> sets;
    };
    // clang-format off
    const Case cases[] = {
        {"CParam26C", 15, "CCp26C", {{"m_fStepTime", 0, 11, 524}, {"m_fStepTime", 1, 12, 525}, {"m_fStepTime", 2, 13, 1550}, {"m_fStepTime", 3, 14, 1551}, {"m_fHighE", 0, 0.75, 149}, {"m_fLowE", 0, -0.25, 150}}},
        {"CParam26D", 45, "CGitt", {{"m_fStepTime", 0, 21, 524}, {"m_fStepTime", 1, 22, 525}, {"m_fStepTime", 2, 23, 1550}, {"m_fStepTime", 3, 24, 1551}}},
        {"CParam31", 19, "CTpa31", {{"m_fStepTime", 0, 1.5, 524}, {"m_fStepTime", 1, 2.5, 525}, {"m_fStepTime", 2, 3.5, 526}, {"m_bElectrode5On", 0, 1, 527}, {"m_bElectrode6On", 0, 0, 528}, {"m_bElectrode8On", 0, 1, 530}}},
        {"CParam24B", 33, "CIpad", {{"m_fStepE", 0, 0.125, 1076}, {"m_fStepE", 1, 0.25, 1077}, {"m_fStepE", 5, -0.5, 1092}, {"m_fStepTime", 0, 0.5, 1072}, {"m_fStepTime", 3, 0.75, 1085}}},
        {"CParam28", 27, "CSsf", {{"m_fPotential", 0, 0.125, 1076}, {"m_fPotential", 2, 0.375, 1080}, {"m_fStepTime", 5, 7, 1093}, {"m_fSweepScanRate", 1, 0.5, 352}, {"m_fSampleInterval", 0, 0.002, 1094}, {"m_fRunTime", 0, 0.01, 1095}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.record) + " " + c.cls);
        const SeriesRecordClass* k = FindSeriesRecordClass(c.record);
        ASSERT_NE(k, nullptr);
        const SeriesDialogSpec* table = FindGatedDialog(c.cls);
        if (!table) table = FindSeriesDialog(c.cls);
        ASSERT_NE(table, nullptr);
        auto rec = k->make();
        *rec->Ref().I("m_iTechnique") = c.technique;
        for (const Set& s : c.sets) {
            if (float* f = rec->Ref().F(s.field, s.element))
                *f = float(s.value);
            else if (int* i = rec->Ref().I(s.field, s.element))
                *i = int(s.value);
            else
                ADD_FAILURE() << "no field " << s.field;
        }
        ScriptedUi ui;
        std::vector<ControlState> shown;
        ui.QueueDialog(table->title, [&](HeadlessDialogHost& h) {
            for (const Set& s : c.sets) shown.push_back(h.dialog().Ctl(s.control));
            h.Press(IDCANCEL);
        });
        EXPECT_EQ(rec->Edit(), 0);
        ASSERT_EQ(shown.size(), c.sets.size());
        for (size_t n = 0; n < shown.size(); ++n) {
            const Set& s = c.sets[n];
            SCOPED_TRACE(std::string(s.field) + "[" + std::to_string(s.element) + "]");
            bool box = false;
            for (const SeriesMemberRow& r : SeriesRows(*table)) {
                if (r.id == s.control)
                    box = r.kind == SRowKind::Check || r.kind == SRowKind::Check3;
            }
            if (box)
                EXPECT_EQ(shown[n].check, int(s.value));
            else
                EXPECT_FLOAT_EQ(std::strtof(shown[n].text.c_str(), nullptr), float(s.value))
                    << shown[n].text;
        }
    }
}

// The probe dialogs keep the surface interrogation's substrate and probe values apart: each
// element a record moves shows in its own control, and what the user types comes back to
// that element only.
TEST(SeriesRecords, ProbeDialogsCarryEachElementBothWays) {
    RealDialogClasses real;
    const SeriesRecordClass* k = FindSeriesRecordClass("CParam26D");
    ASSERT_NE(k, nullptr);
    auto rec = k->make();
    *rec->Ref().I("m_iTechnique") = 39;
    *rec->Ref().F("m_fStepE2", 0) = 0.125f;
    *rec->Ref().F("m_fStepE2", 1) = -0.25f;
    *rec->Ref().F("m_fSweepScanRate", 1) = 0.05f;
    *rec->Ref().F("m_fDelayTime") = 2.5f;
    // The rest within the dialog's ranges, so that OK is taken.
    *rec->Ref().F("m_fRunTime") = 2;
    *rec->Ref().F("m_fSweepScanRate", 0) = 0.1f;
    *rec->Ref().F("m_fSampleInterval") = 0.001f;
    *rec->Ref().F("m_fSamplingWidth") = 0.001f;
    *rec->Ref().F("m_fNoOfCycles") = 2;
    *rec->Ref().F("m_fAvrgCycles", 6) = 2;
    *rec->Ref().F("m_fPulseWidth") = 0.1f;
    *rec->Ref().F("m_f2ndPulseWidth") = 0.1f;
    *rec->Ref().F("m_fStepTime", 0) = 0.01f;
    *rec->Ref().F("m_fStepTime", 1) = 0.01f;
    std::vector<std::string> shown;
    ScriptedUi ui;
    ui.QueueDialog("Surface Interrogation SECM Parameters", [&](HeadlessDialogHost& h) {
        for (int id : {134, 1073, 141, 1261}) shown.push_back(h.dialog().Ctl(id).text);
        h.SetText(1073, "0.375");
        h.Press(IDOK);
        EXPECT_TRUE(h.Ended());
    });
    EXPECT_EQ(rec->Edit(), 1);
    ASSERT_EQ(shown.size(), 4u);
    const float expected[] = {0.125f, -0.25f, 0.05f, 2.5f};
    for (size_t n = 0; n < shown.size(); ++n)
        EXPECT_FLOAT_EQ(std::strtof(shown[n].c_str(), nullptr), expected[n]) << n;
    EXPECT_FLOAT_EQ(*rec->Ref().F("m_fStepE2", 1), 0.375f);
    EXPECT_FLOAT_EQ(*rec->Ref().F("m_fStepE2", 0), 0.125f);
}

}  // namespace
