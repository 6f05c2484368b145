// The other series' parameter dialogs as a record and a user meet them: registry, lists,
// the exchange of every class, and the electrode and channel blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/ScriptedUi.h"
#include "techniques/ParamDispatch.h"
#include "series/SeriesBlocks.h"
#include "series/SeriesLists.h"
#include "series/SeriesRegistry.h"
#include "series/testing/SeriesTestKit.h"
#include "series/testing/RangeTries.h"

namespace {

using Items = std::vector<std::string>;

// A dialog with every edit at an in-range value (the constructor's zeros are not all in
// range); lists, boxes and radios keep their defaults.
std::unique_ptr<CSeriesDialog> Make(const std::string& name) {
    std::unique_ptr<CSeriesDialog> d = CreateSeriesDialog(name);
    EXPECT_NE(d, nullptr) << name;
    if (!d) return d;
    for (const SeriesMemberRow& r : SeriesRows(d->Spec())) {
        if (r.kind == SRowKind::Float) *d->FloatMember(r.member, r.element) = float(SeriesSampleValue(r));
        if (r.kind == SRowKind::Int) *d->IntMember(r.member, r.element) = int(SeriesSampleValue(r));
    }
    return d;
}

float& F(CSeriesDialog& d, const char* m, int e = 0) {
    float* p = d.FloatMember(m, e);
    EXPECT_NE(p, nullptr) << m;
    static float dummy;
    return p ? *p : dummy;
}
int& I(CSeriesDialog& d, const char* m, int e = 0) {
    int* p = d.IntMember(m, e);
    EXPECT_NE(p, nullptr) << m;
    static int dummy;
    return p ? *p : dummy;
}

using RangeTries::Exact;

// One edit typed into a class loaded with valid values, then OK: accepted, or refused with the
// framework's prompt and the focus on that edit.
struct EditCase {
    const char* cls;
    int id;
    const char* text;
    const char* message;  // "": accepted
};
void ExpectEdits(ScriptedUi& ui, std::span<const EditCase> cases) {
    for (const EditCase& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + " " + std::to_string(c.id) + " " + c.text);
        auto d = Make(c.cls);
        d->FillSamples();  // a valid load, so only the edit under test can fail
        HeadlessDialogHost h(*d);
        h.Init();
        h.SetText(c.id, c.text);
        ui.boxes.clear();
        h.Press(IDOK);
        if (*c.message) {
            EXPECT_FALSE(h.Ended());
            ASSERT_EQ(ui.boxes.size(), 1u);
            EXPECT_EQ(ui.boxes[0].text, c.message);
            EXPECT_EQ(d->FocusId(), c.id);
        } else {
            EXPECT_TRUE(h.Ended());
            EXPECT_TRUE(ui.boxes.empty());
        }
    }
}

class SeriesDialogsTest : public SeriesTestKit::SettingsTest {};

// ---- registry and lists ----

TEST_F(SeriesDialogsTest, RegistryHoldsEveryClassOnceAndEntersTheClassRegistry) {
    std::set<std::string> names;
    for (const SeriesDialogSpec* s : SeriesDialogs()) EXPECT_TRUE(names.insert(s->name).second) << s->name;
    RegisterSeriesDialogs();
    for (const std::string& n : names) {
        EXPECT_TRUE(IsParamDialogRegistered(n)) << n;
        std::unique_ptr<Dialog> d = CreateParamDialog(n);
        ASSERT_NE(d, nullptr) << n;
        EXPECT_EQ(d->ResourceId(), FindSeriesDialog(n)->resource);
    }
    EXPECT_EQ(CreateSeriesDialog("CCa99"), nullptr);
    EXPECT_EQ(FindSeriesDialog(""), nullptr);
}

// Ranges ordered, every rule's and handler's control present, aliases distinct from the
// class's other members.
TEST_F(SeriesDialogsTest, EverySpecIsConsistent) {
    for (const SeriesDialogSpec* s : SeriesDialogs()) {
        SCOPED_TRACE(s->name);
        const std::vector<SeriesMemberRow> rows = SeriesRows(*s);
        std::set<std::string> members;
        for (const SeriesMemberRow& r : rows) {
            if (r.ranged) {
                EXPECT_LE(r.lo, r.hi) << r.member;
            }
            members.insert(r.member);
        }
        for (const SeriesMemberRow& r : rows)
            for (const auto& [a, element] : r.names) EXPECT_EQ(members.count(a), 0u) << a;
        CSeriesDialog d(*s);
        for (auto part : s->rules)
            for (const SeriesRule& r : part) EXPECT_NE(d.FindControl(r.target), nullptr) << r.target;
        for (auto part : s->handlers)
            for (const SeriesHandler& h : part) EXPECT_NE(d.FindControl(h.id), nullptr) << h.id;
        for (const SeriesListChoice& c : s->lists) {
            const ControlDef* def = d.FindControl(c.id);
            ASSERT_NE(def, nullptr) << c.id;
            EXPECT_EQ(def->kind, ControlKind::DropList);
        }
    }
}

TEST_F(SeriesDialogsTest, ListsHaveTheirCountsAndTexts) {
    for (const SeriesList* l : SeriesLists::All()) {
        const Items& items = SeriesListItems(*l);
        EXPECT_EQ(int(items.size()), l->count) << l->name;
        // A sorted control would reorder them: the engine relies on the two orders agreeing.
        if (l->sorted) {
            EXPECT_TRUE(std::is_sorted(items.begin(), items.end())) << l->name;
        }
    }
    struct Case {
        const SeriesList* list;
        int index;
        const char* text;
    };
    const Case cases[] = {
        {&SeriesLists::kD3_9, 0, "1.e-003"},   {&SeriesLists::kD3_9, 6, "1.e-009"},
        {&SeriesLists::kD2_9, 0, "1.e-002"},   {&SeriesLists::kD3_12, 9, "1.e-012"},
        {&SeriesLists::kD1_12, 0, "1.e-001"},  {&SeriesLists::kD1_7, 6, "1.e-007"},
        {&SeriesLists::kT2_10, 0, "2.e-001"},  {&SeriesLists::kT2_10, 1, "1.e-002"},
        {&SeriesLists::kT2_10, 9, "1.e-010"},  {&SeriesLists::kT2_12, 11, "1.e-012"},
        {&SeriesLists::kF1_12, 1, "5.e-002"},  {&SeriesLists::kF1_12, 2, "2.e-002"},
        {&SeriesLists::kF1_12, 33, "1.e-012"}, {&SeriesLists::kF1_10, 27, "1.e-010"},
        {&SeriesLists::kG1_12, 0, "2.e-001"},  {&SeriesLists::kG1_12, 2, "4.e-002"},
        {&SeriesLists::kG1_12, 3, "1.e-002"},  {&SeriesLists::kG1_12, 33, "1.e-012"},
        {&SeriesLists::kF3_11, 0, "1.e-003"},  {&SeriesLists::kF3_11, 1, "5.e-004"},
        {&SeriesLists::kF3_11, 22, "5.e-011"}, {&SeriesLists::kFC1_12, 0, "1.e-1 A/V"},
        {&SeriesLists::kFC1_12, 33, "1.e-12 A/V"}, {&SeriesLists::kFC1_12, 34, "1.e-6 C/V"},
        {&SeriesLists::kFC1_12, 43, "1.e-9 C/V"},  {&SeriesLists::kDC3_12, 9, "1.e-12 A/V"},
        {&SeriesLists::kDC3_12, 10, "1.e-6 C/V"},  {&SeriesLists::kBias, 3, "On"}, {&SeriesLists::kBias5, 1, "Below 0.01 Hz"},
        {&SeriesLists::kD2_10, 8, "1.e-010"},      {&SeriesLists::kFilterTypes, 3, "Hamming"},
        {&SeriesLists::kA1_10, 0, "Automatic"},    {&SeriesLists::kA1_10, 1, "1.e-001"},
        {&SeriesLists::kA1_10, 26, "5.e-010"},     {&SeriesLists::kA1_12, 34, "1.e-012"},
        {&SeriesLists::kA0_12, 1, "1.e-000"},      {&SeriesLists::kA0_12, 13, "1.e-012"},
        {&SeriesLists::kA1_7, 7, "1.e-007"},
        {&SeriesLists::kPpd7, 0, "12"},         {&SeriesLists::kPpd7, 6, "0"},
        {&SeriesLists::kPpd6, 5, "1"},          {&SeriesLists::kFtTotals, 3, "65536"},
        {&SeriesLists::kFtPerSine, 0, "4"},     {&SeriesLists::kFtPerSine, 6, "256"},
    };
    for (const Case& c : cases) {
        const Items& items = SeriesListItems(*c.list);
        ASSERT_LT(size_t(c.index), items.size()) << c.list->name;
        EXPECT_EQ(items[size_t(c.index)], c.text) << c.list->name << " " << c.index;
    }
}

// ---- the exchange of every class ----

struct Loaded {
    std::unique_ptr<CSeriesDialog> dlg;
    std::vector<SeriesMemberRow> rows;
};

Loaded LoadSamples(const SeriesDialogSpec& s) {
    Loaded l{std::make_unique<CSeriesDialog>(s), SeriesRows(s)};
    l.dlg->FillSamples();
    return l;
}

bool IsModeFlag(const SeriesDialogSpec& s, const std::string& m) {
    if (!s.modeLink) return false;
    for (const char* f : s.modeLink->flags)
        if (f && m == f) return true;
    return false;
}

// What OK returns for a row when nothing was touched: the sample, a mode's flags one-hot.
double Expected(CSeriesDialog& d, const SeriesMemberRow& r) {
    const SeriesDialogSpec& s = d.Spec();
    // The mode comes from the loaded flags (the last one set wins).
    if (s.modeLink && r.member == s.modeLink->mode) {
        int mode = 0;
        for (const SeriesMemberRow& f : SeriesRows(s))
            for (int k = 0; k < 3; ++k)
                if (s.modeLink->flags[size_t(k)] && f.member == s.modeLink->flags[size_t(k)] && SeriesSampleValue(f)) mode = k + 1;
        return mode;
    }
    if (IsModeFlag(s, r.member)) {
        const int mode = *d.IntMember(s.modeLink->mode);
        for (int k = 0; k < 3; ++k)
            if (s.modeLink->flags[size_t(k)] && r.member == s.modeLink->flags[size_t(k)]) return mode == k + 1;
    }
    if (s.channels && r.member == s.channels->apply && r.element == *d.IntMember(s.channels->current)) return 1;
    return SeriesSampleValue(r);
}

double Value(CSeriesDialog& d, const SeriesMemberRow& r) {
    if (float* f = d.FloatMember(r.member, r.element)) return *f;
    return *d.IntMember(r.member, r.element);
}

TEST_F(SeriesDialogsTest, EveryClassReturnsWhatItWasLoadedWith) {
    for (const SeriesDialogSpec* s : SeriesDialogs()) {
        SCOPED_TRACE(s->name);
        Loaded l = LoadSamples(*s);
        ui.QueueDialogResult(s->title, IDOK);
        ASSERT_EQ(l.dlg->DoModal(), IDOK);
        for (const SeriesMemberRow& r : l.rows) {
            if (r.kind == SRowKind::Button) continue;
            EXPECT_EQ(Value(*l.dlg, r), Expected(*l.dlg, r)) << r.member << "[" << r.element << "]";
        }
    }
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(SeriesDialogsTest, CancelLeavesTheCallersValues) {
    for (const SeriesDialogSpec* s : SeriesDialogs()) {
        SCOPED_TRACE(s->name);
        Loaded l = LoadSamples(*s);
        ui.QueueDialog(s->title, [&](HeadlessDialogHost& h) {
            for (const SeriesMemberRow& r : l.rows)
                if (r.kind == SRowKind::Float || r.kind == SRowKind::Int) h.SetText(r.id, "0");
            h.Press(IDCANCEL);
        });
        ASSERT_EQ(l.dlg->DoModal(), IDCANCEL);
        for (const SeriesMemberRow& r : l.rows) {
            if (r.kind == SRowKind::Float || r.kind == SRowKind::Int) {
                EXPECT_EQ(Value(*l.dlg, r), SeriesSampleValue(r)) << r.member;
            }
        }
    }
}

// For every ranged member: both bounds pass, the next value beyond each is refused with the
// framework's prompt, the focus goes there, the members before it hold their new values and
// the ones after it their old ones.
TEST_F(SeriesDialogsTest, EveryRangeIsClosedAndTheFirstFailureWins) {
    for (const SeriesDialogSpec* s : SeriesDialogs()) {
        SCOPED_TRACE(s->name);
        const std::vector<SeriesMemberRow> rows = SeriesRows(*s);
        const std::vector<const SeriesMemberRow*> edits = RangeTries::RangedEdits(rows);
        for (size_t k = 0; k < edits.size(); ++k) {
            const SeriesMemberRow& r = *edits[k];
            SCOPED_TRACE(r.member + "[" + std::to_string(r.element) + "]");
            for (const RangeTries::Try& t : RangeTries::Tries(r)) {
                Loaded l = LoadSamples(*s);
                HeadlessDialogHost h(*l.dlg);
                h.Init();
                // Every other edit gets its lower bound typed in, this one the try.
                for (const SeriesMemberRow* o : edits)
                    if (o != &r) h.SetText(o->id, RangeTries::LowText(*o));
                h.SetText(r.id, t.text);
                ui.boxes.clear();
                h.Press(IDOK);
                if (t.ok) {
                    ASSERT_TRUE(h.Ended()) << t.text << (ui.boxes.empty() ? "" : ui.boxes[0].text);
                    EXPECT_EQ(Value(*l.dlg, r), t.value);
                    continue;
                }
                ASSERT_FALSE(h.Ended()) << t.text;
                ASSERT_EQ(ui.boxes.size(), 1u);
                EXPECT_EQ(ui.boxes[0].text, RangeTries::Prompt(r));
                EXPECT_EQ(l.dlg->FocusId(), r.id);
                for (size_t j = 0; j < edits.size(); ++j) {
                    const SeriesMemberRow& o = *edits[j];
                    const double want2 = j < k ? RangeTries::LowValue(o) : SeriesSampleValue(o);
                    EXPECT_EQ(Value(*l.dlg, o), want2) << o.member << "[" << o.element << "] " << (j < k ? "before" : "after");
                }
            }
        }
    }
}

// ---- lists and selectors ----

TEST_F(SeriesDialogsTest, SelectorsChooseTheList) {
    struct Case {
        const char* cls;
        int selector;  // -99: left at the default
        int id;
        int count;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"CCa23C", -99, 321, 12, "1.e-001", "1.e-002"}, {"CCa23C", 0, 321, 10, "1.e-003", "1.e-004"},
        {"CCa23C", 2, 321, 12, "2.e-001", "1.e-002"},   {"CCa23C", 3, 321, 0, "", ""},
        {"CCa24C", 2, 321, 12, "2.e-001", "1.e-002"},   {"CCa24C", 2, 510, 12, "1.e-001", "1.e-002"},
        {"CCa24E", 0, 510, 10, "1.e-003", "1.e-004"},   {"CCa24E", 7, 510, 0, "", ""},
        {"CCa28", -99, 321, 10, "2.e-001", "1.e-002"},  {"CCa28A", -99, 321, 34, "2.e-001", "1.e-001"},
        {"CCa24", -99, 510, 7, "1.e-001", "1.e-002"},   {"CCa24A", -99, 510, 28, "1.e-001", "5.e-002"},
        {"CCv32", -99, 321, 9, "2.5e-0", "1.0e-1"},
        {"CSwv23", -99, 321, 34, "1.e-001", "5.e-002"}, {"CSwv23", 1, 321, 34, "2.e-001", "1.e-001"},
        {"CSwv24", -99, 321, 12, "1.e-001", "1.e-002"}, {"CSwv24", 0, 321, 0, "", ""},
        {"CScv23A", 7, 321, 34, "2.e-001", "1.e-001"},  {"CScv24", 2, 321, 34, "1.e-001", "5.e-002"},
        {"CScv24", 3, 321, 0, "", ""},                  {"CNpv23", 1, 321, 34, "2.e-001", "1.e-001"},
        {"CNpv24", -99, 321, 12, "1.e-001", "1.e-002"}, {"CNpv24", 3, 321, 0, "", ""},
        {"CNpv28", -99, 321, 10, "2.e-001", "1.e-002"}, {"CSwv2502", -99, 510, 23, "1.e-003", "5.e-004"},
        {"CIT25C", -99, 321, 12, "1.e-001", "1.e-002"}, {"CIT25C", 0, 321, 10, "1.e-003", "1.e-004"},
        {"CIT25C", 2, 321, 12, "2.e-001", "1.e-002"},   {"CIT25C", 3, 321, 0, "", ""},
        {"CIT252C", 2, 510, 12, "2.e-001", "1.e-002"},  {"CIt24C", 0, 510, 10, "1.e-003", "1.e-004"},
        {"CIt23C", 2, 321, 12, "2.e-001", "1.e-002"},   {"CIt24", -99, 510, 7, "1.e-001", "1.e-002"},
        {"CIt24A", -99, 510, 28, "1.e-001", "5.e-002"}, {"CIt29A", -99, 321, 9, "1.e-002", "1.e-003"},
        {"CIT25C", -99, 1637, 4, "None", "Moving Avg"}, {"CIt27", -99, 377, 3, "1", "2"},
        {"CIt32", -99, 321, 9, "2.5e-0", "1.0e-1"},
        {"CHmv23", -99, 321, 34, "1.e-001", "5.e-002"}, {"CHmv23", 1, 321, 34, "2.e-001", "1.e-001"},
        {"CHmv24", -99, 321, 12, "1.e-001", "1.e-002"}, {"CHmv24", 2, 321, 34, "1.e-001", "5.e-002"},
        {"CHmv24", 0, 321, 0, "", ""},                  {"CHmv24", 3, 321, 0, "", ""},
        {"CHmv26B", -99, 321, 10, "1.e-003", "1.e-004"}, {"CTafel28", -99, 321, 10, "2.e-001", "1.e-002"},
        {"CTafel23A", -99, 321, 34, "1.e-001", "5.e-002"}, {"CTafel23A", 1, 321, 34, "2.e-001", "1.e-001"},
        {"CShacv23B", -99, 321, 34, "1.e-001", "5.e-002"}, {"CShacv23B", 1, 321, 34, "2.e-001", "1.e-001"},
        {"CShacv23B", -99, 1338, 4, "Off", "Below 1 Hz"}, {"CShacv23", -99, 321, 34, "1.e-001", "5.e-002"},
        {"CShacv24", -99, 321, 12, "1.e-001", "1.e-002"}, {"CShacv24", 2, 321, 34, "1.e-001", "5.e-002"},
        {"CShacv24", 0, 321, 0, "", ""},                  {"CShacv29C", -99, 321, 9, "1.e-002", "1.e-003"},
        {"CImpt23b", -99, 321, 27, "Automatic", "1.e-001"}, {"CImpt23b", -99, 1338, 5, "Off", "Below 0.01 Hz"},
        {"CImpt24", -99, 321, 8, "Automatic", "1.e-001"},  {"CImpt24", 2, 321, 35, "Automatic", "1.e-001"},
        {"CImpt24", 0, 321, 0, "", ""},                    {"CImpt24", 3, 321, 0, "", ""},
        {"CImpE23", -99, 321, 27, "Automatic", "1.e-001"}, {"CImpe23B", -99, 1338, 5, "Off", "Below 0.01 Hz"},
        {"CStep23C", -99, 321, 12, "1.e-001", "1.e-002"}, {"CStep23C", 0, 321, 10, "1.e-003", "1.e-004"},
        {"CStep23C", 2, 321, 12, "2.e-001", "1.e-002"},   {"CStep23C", 3, 321, 0, "", ""},
        {"CStep23B", -99, 321, 34, "1.e-001", "5.e-002"}, {"CStep23B", 3, 321, 34, "2.e-001", "1.e-001"},
        {"CMps", -99, 321, 34, "1.e-001", "5.e-002"},     {"CMps", 1, 321, 12, "1.e-001", "1.e-002"},
        {"CMps", 2, 321, 0, "", ""},                      {"CMps28", -99, 321, 10, "2.e-001", "1.e-002"},
        {"CStep24A", -99, 321, 34, "1.e-001", "5.e-002"}, {"CStep24A", -99, 510, 28, "1.e-001", "5.e-002"},
        {"CStep32", -99, 321, 9, "2.5e-0", "1.0e-1"},     {"CSsf29C", -99, 321, 8, "1.e-002", "1.e-003"},
        {"CSsf24A", -99, 510, 28, "1.e-001", "5.e-002"},  {"CSstep", -99, 321, 34, "1.e-001", "5.e-002"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + " " + std::to_string(c.selector) + " " + std::to_string(c.id));
        auto d = Make(c.cls);
        if (c.selector != -99) I(*d, "m_iSensitivityList") = c.selector;
        I(*d, "m_iSensitivity") = 0;
        HeadlessDialogHost h(*d);
        h.Init();
        const Items& items = d->Ctl(c.id).items;
        ASSERT_EQ(int(items.size()), c.count);
        if (c.count) {
            EXPECT_EQ(items[0], c.first);
            EXPECT_EQ(items[1], c.second);
        }
        h.Press(IDOK);
        ASSERT_TRUE(h.Ended());
        // An empty list comes back as "not chosen", without a message.
        if (c.id == 321) {
            EXPECT_EQ(I(*d, "m_iSensitivity"), c.count ? 0 : -1);
        }
    }
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(SeriesDialogsTest, AnIndexPastTheListComesBackUnchosen) {
    auto d = Make("CCa29");
    I(*d, "m_iSensitivity") = 33;
    I(*d, "m_iInitialStepPolarity") = 1;
    HeadlessDialogHost h(*d);
    h.Init();
    EXPECT_EQ(d->GetCurSel(321), -1);
    EXPECT_EQ(d->GetCurSel(436), 1);
    EXPECT_EQ(d->Ctl(436).items, (Items{"Negative", "Positive"}));
    h.Press(IDOK);
    EXPECT_EQ(I(*d, "m_iSensitivity"), -1);
    auto d24 = Make("CCa24");
    I(*d24, "m_iE2Sensitivity") = 8;  // valid in the main list only
    HeadlessDialogHost h24(*d24);
    h24.Init();
    h24.Press(IDOK);
    EXPECT_EQ(I(*d24, "m_iE2Sensitivity"), -1);
}

// The template's own items are in the list before the first exchange, so the load selects.
TEST_F(SeriesDialogsTest, TemplateListIsSelectedByTheLoad) {
    auto d = Make("CCv32");
    I(*d, "m_iSensitivity") = 8;
    HeadlessDialogHost h(*d);
    h.Init();
    EXPECT_EQ(d->GetCurSel(321), 8);
    EXPECT_EQ(d->Ctl(321).items.back(), "1.0e-8");
}

// ---- multi-electrode block ----

TEST_F(SeriesDialogsTest, AllStepRowFollowsTheElectrodes) {
    for (const char* cls : {"CCa27", "CCa27A"}) {
        SCOPED_TRACE(cls);
        auto d = Make(cls);
        for (int e = 0; e < 7; ++e) I(*d, "m_bElectrodeStep", e) = 1;
        HeadlessDialogHost h(*d);
        h.Init();
        EXPECT_EQ(d->IsDlgButtonChecked(1206), 1);
        EXPECT_EQ(d->IsDlgButtonChecked(531), 0);
        for (int id : {522, 535, 532, 523, 536, 533, 529}) EXPECT_FALSE(d->Ctl(id).enabled) << id;
        h.Click(1206);
        for (int e = 0; e < 7; ++e) EXPECT_EQ(I(*d, "m_bElectrodeStep", e), 0);
        for (int id : {1199, 1200, 1201, 1202, 1203, 1204, 1205}) EXPECT_EQ(d->IsDlgButtonChecked(id), 0);
        for (int id : {522, 535, 532, 523, 536, 533, 529}) EXPECT_TRUE(d->Ctl(id).enabled) << id;
        // One electrode's own switch disables only its edit.
        h.Click(1200);
        EXPECT_FALSE(d->Ctl(535).enabled);
        EXPECT_TRUE(d->Ctl(522).enabled);
        h.Click(1200);
        EXPECT_TRUE(d->Ctl(535).enabled);
    }
}

TEST_F(SeriesDialogsTest, RowSensitivityOpensOnItsOwnValueAndSetsAllSeven) {
    auto d = Make("CCa27");
    for (int e = 0; e < 7; ++e) I(*d, "m_iElectrodeSensitivity", e) = e;
    HeadlessDialogHost h(*d);
    h.Init();
    EXPECT_EQ(d->GetCurSel(517), 3);
    EXPECT_EQ(d->Ctl(517).items[3], "1.e-006");
    // Element 4 is Electrode 7's list.
    EXPECT_EQ(d->GetCurSel(515), 4);
    EXPECT_EQ(d->GetCurSel(514), 5);
    h.Select(517, 1);
    for (int id : {510, 511, 512, 513, 514, 515, 516}) EXPECT_EQ(d->GetCurSel(id), 1) << id;
    for (int e = 0; e < 7; ++e) EXPECT_EQ(I(*d, "m_iElectrodeSensitivity", e), 1);
    EXPECT_EQ(d->Ctl(510).items[1], "1.e-004");
}

// A row switch touches only its row: what the user typed elsewhere stays.
TEST_F(SeriesDialogsTest, TypedValuesSurviveTheRowHandlers) {
    struct Case {
        const char* cls;
        const char* potential;
    };
    for (const Case& c : {Case{"CCa27", "m_fElectrodePotential"}, Case{"CCa27A", "m_fElectrodePotential"},
                          Case{"CSwv27", "m_fElecE"}, Case{"CNpv27A", "m_fElecE"}, Case{"CStep27", "m_fElecE"},
                          Case{"CSsf27", "m_fElecE"}, Case{"CSsf27A", "m_fElecE"}}) {
        SCOPED_TRACE(c.cls);
        auto d = Make(c.cls);
        HeadlessDialogHost h(*d);
        h.Init();
        h.SetText(134, "1.5");
        h.SetText(535, "0.25");
        h.Click(531);
        h.Click(1206);
        h.Select(517, 2);
        EXPECT_EQ(d->GetDlgItemText(134), "1.5");
        EXPECT_EQ(d->GetDlgItemText(535), "0.25");
        for (int id : {521, 524, 525, 526, 527, 528, 530}) EXPECT_EQ(d->IsDlgButtonChecked(id), 1);
        h.Press(IDOK);
        ASSERT_TRUE(h.Ended());
        EXPECT_EQ(F(*d, "m_fInitE"), 1.5f);
        EXPECT_EQ(F(*d, c.potential, 1), 0.25f);
    }
}

TEST_F(SeriesDialogsTest, CopyUpReadsOnlyItsEditAndFillsDisabledOnes) {
    auto d = Make("CCa27");
    I(*d, "m_bElectrodeStep", 3) = 1;
    HeadlessDialogHost h(*d);
    h.Init();
    ASSERT_FALSE(d->Ctl(523).enabled);
    h.SetText(535, "3");  // out of range, but not read by the copy
    h.SetText(534, "1");
    h.Press(1760);
    EXPECT_TRUE(ui.boxes.empty());
    for (int id : {522, 535, 532, 523, 536, 533, 529}) EXPECT_EQ(d->GetDlgItemText(id), "1") << id;
    EXPECT_EQ(F(*d, "m_fE2to8"), 1.0f);
    // A bad row value: the prompt, the focus there, nothing copied.
    h.SetText(522, "0.5");
    h.SetText(534, "2.5");
    h.Press(1760);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Enter a number between -2 and 2.");
    EXPECT_EQ(d->FocusId(), 534);
    EXPECT_EQ(d->GetDlgItemText(522), "0.5");
    EXPECT_EQ(F(*d, "m_fElectrodePotential", 0), 1.0f);
}

TEST_F(SeriesDialogsTest, ReducedBlockHasOnlyItsControls) {
    auto d = Make("CCa31");
    for (int id : {510, 511, 512, 522, 535, 532, 1199, 1200, 1201, 526, 527, 528, 530, 1701, 1704, 1697, 1700})
        EXPECT_NE(d->FindControl(id), nullptr) << id;
    for (int id : {513, 514, 515, 516, 523, 536, 533, 529, 1202, 1205, 531, 1206, 517, 534, 1760})
        EXPECT_EQ(d->FindControl(id), nullptr) << id;
    HeadlessDialogHost h(*d);
    h.Init();
    h.Click(1200);
    EXPECT_FALSE(d->Ctl(535).enabled);
    h.Click(1200);
    EXPECT_TRUE(d->Ctl(535).enabled);
}

// ---- second electrode ----

TEST_F(SeriesDialogsTest, FormASwitchEnablesThePotential) {
    struct Case {
        const char* cls;
        int sw;  // 0: no switch
    };
    for (const Case& c : {Case{"CCa24E", 538}, Case{"CCa2902", 1233}, Case{"CCa24", 0}, Case{"CCa2502", 0}, Case{"CCa24A", 0}}) {
        SCOPED_TRACE(c.cls);
        auto d = Make(c.cls);
        if (c.sw) I(*d, "m_bE2Step") = 1;
        HeadlessDialogHost h(*d);
        h.Init();
        if (!c.sw) {
            EXPECT_EQ(d->IntMember("m_bE2Step"), nullptr);
            EXPECT_TRUE(d->Ctl(522).enabled);
            continue;
        }
        EXPECT_FALSE(d->Ctl(522).enabled);
        h.Click(c.sw);
        EXPECT_TRUE(d->Ctl(522).enabled);
        h.Click(c.sw);
        EXPECT_FALSE(d->Ctl(522).enabled);
        h.Press(IDOK);
        EXPECT_EQ(I(*d, "m_bE2Step"), 1);
    }
}

TEST_F(SeriesDialogsTest, FormBModeFollowsTheLastFlagAndWritesOneFlag) {
    struct Case {
        int constant, scan, diff;
        int mode;
        bool potential, differential;
    };
    const Case cases[] = {
        {0, 1, 1, 3, false, true},
        {0, 0, 0, 0, false, false},
        {1, 0, 0, 1, true, false},
        {1, 1, 0, 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        auto d = Make("CCv2902A");
        I(*d, "m_bE2ConstantE") = c.constant;
        I(*d, "m_bE2Scan") = c.scan;
        I(*d, "m_bE2DiffScan") = c.diff;
        HeadlessDialogHost h(*d);
        h.Init();
        for (int k = 0; k < 4; ++k) EXPECT_EQ(d->IsDlgButtonChecked(201 + k), k == c.mode ? 1 : 0);
        EXPECT_EQ(d->Ctl(522).enabled, c.potential);
        EXPECT_EQ(d->Ctl(1257).enabled, c.differential);
        h.Press(IDOK);
        ASSERT_TRUE(h.Ended());
        EXPECT_EQ(I(*d, "m_iE2Mode"), c.mode);
        EXPECT_EQ(I(*d, "m_bE2ConstantE"), c.mode == 1);
        EXPECT_EQ(I(*d, "m_bE2Scan"), c.mode == 2);
        EXPECT_EQ(I(*d, "m_bE2DiffScan"), c.mode == 3);
    }
    // A click changes the mode, its flags and the enabling; Cancel keeps the record's flags.
    auto d = Make("CCv2902A");
    I(*d, "m_bE2Scan") = 1;
    I(*d, "m_bE2DiffScan") = 1;
    HeadlessDialogHost h(*d);
    h.Init();
    h.SelectRadio(201, 1);
    EXPECT_TRUE(d->Ctl(522).enabled);
    EXPECT_FALSE(d->Ctl(1257).enabled);
    EXPECT_EQ(I(*d, "m_bE2ConstantE"), 1);
    EXPECT_EQ(I(*d, "m_bE2DiffScan"), 0);
    h.SelectRadio(201, 3);
    EXPECT_FALSE(d->Ctl(522).enabled);
    EXPECT_TRUE(d->Ctl(1257).enabled);
    // The differential range: 0.2 passes, more is refused.
    h.SetText(1257, "0.2");
    h.Press(IDOK);
    EXPECT_TRUE(h.Ended());
    EXPECT_EQ(I(*d, "m_iE2Mode"), 3);
}

// The same groups under the other member names; the records' names reach the same members.
TEST_F(SeriesDialogsTest, ShortNamedElectrode2Groups) {
    auto d = Make("CLsv2502D");
    I(*d, "m_bE2Constant") = 1;
    I(*d, "m_bE2Scanning") = 1;
    I(*d, "m_bE2DiffScan") = 1;
    EXPECT_EQ(d->IntMember("m_bE2Scan"), d->IntMember("m_bE2Scanning"));
    EXPECT_EQ(d->IntMember("m_bE2ConstantE"), d->IntMember("m_bE2Constant"));
    EXPECT_EQ(d->FloatMember("m_fE2Potential"), d->FloatMember("m_fE2"));
    EXPECT_EQ(d->IntMember("m_bAuxiliarySignalRecording"), d->IntMember("m_bAuxSignal"));
    HeadlessDialogHost h(*d);
    h.Init();
    EXPECT_EQ(d->IsDlgButtonChecked(204), 1);
    EXPECT_FALSE(d->Ctl(522).enabled);
    EXPECT_TRUE(d->Ctl(1257).enabled);
    EXPECT_TRUE(d->Ctl(510).enabled);
    h.Press(IDOK);
    ASSERT_TRUE(h.Ended());
    EXPECT_EQ(I(*d, "m_bE2Constant"), 0);
    EXPECT_EQ(I(*d, "m_bE2Scanning"), 0);
    EXPECT_EQ(I(*d, "m_bE2DiffScan"), 1);
    // Scan form: the switch flips the potential; fixed form: no switch, always enabled.
    auto s = Make("CLsv2902");
    I(*s, "m_bE2Scan") = 1;
    HeadlessDialogHost hs(*s);
    hs.Init();
    EXPECT_FALSE(s->Ctl(522).enabled);
    hs.Click(538);
    EXPECT_TRUE(s->Ctl(522).enabled);
    auto f = Make("CLsv24");
    EXPECT_EQ(f->IntMember("m_bE2Scan"), nullptr);
    HeadlessDialogHost hf(*f);
    hf.Init();
    EXPECT_TRUE(f->Ctl(522).enabled);
    EXPECT_EQ(f->Caption(), "Linear Sweep voltammetry Parametrs");
}

// Every class with Electrode 2's "Scan" switch 538 opens with the potential disabled while
// scanning, and each click flips both.
TEST_F(SeriesDialogsTest, EveryScanSwitchFlipsThePotential) {
    int carriers = 0;
    for (const SeriesDialogSpec* s : SeriesDialogs()) {
        auto d = Make(s->name);
        int* scan = d->IntMember("m_bE2Scan");
        if (!scan || !d->FindControl(538) || !d->FindControl(522)) continue;
        SCOPED_TRACE(s->name);
        ++carriers;
        *scan = 1;
        HeadlessDialogHost h(*d);
        h.Init();
        EXPECT_FALSE(d->Ctl(522).enabled);
        h.Click(538);
        EXPECT_TRUE(d->Ctl(522).enabled);
        EXPECT_EQ(*scan, 0);
        h.Click(538);
        EXPECT_FALSE(d->Ctl(522).enabled);
        h.Press(IDOK);
        ASSERT_TRUE(h.Ended());
        EXPECT_EQ(*scan, 1);
    }
    EXPECT_GE(carriers, 30);
}

// The real-time filters: a cutoff edit is enabled for "Blackman" and "Hamming" only; a type
// picked while another value is bad shows the message and still sets the enabling, so a bad
// cutoff behind a disabled edit can be reached and corrected.
TEST_F(SeriesDialogsTest, FilterTypeEnablesItsCutoff) {
    for (const char* cls : {"CIT25C", "CIT252C"}) {
        SCOPED_TRACE(cls);
        auto d = Make(cls);
        I(*d, "m_iFilter2Type") = 2;
        HeadlessDialogHost h(*d);
        h.Init();
        EXPECT_FALSE(d->Ctl(1641).enabled);
        EXPECT_TRUE(d->Ctl(1642).enabled);
        EXPECT_TRUE(d->Ctl(1639).enabled);
        h.Select(1638, 1);
        EXPECT_FALSE(d->Ctl(1642).enabled);
        h.Select(1637, 3);
        EXPECT_TRUE(d->Ctl(1641).enabled);
        EXPECT_EQ(I(*d, "m_iFilter1Type"), 3);
        EXPECT_TRUE(ui.boxes.empty());
        EXPECT_TRUE(d->Ctl(1639).enabled);
        // A bad cutoff behind a disabled edit blocks OK ...
        h.Select(1637, 0);
        h.SetText(1641, "0");
        h.Press(IDOK);
        EXPECT_FALSE(h.Ended());
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, "Enter a number between 0.0001 and 10000.");
        // ... and picking a type that uses it enables it despite the failed save.
        h.Select(1637, 2);
        EXPECT_EQ(ui.boxes.size(), 2u);
        EXPECT_TRUE(d->Ctl(1641).enabled);
        h.SetText(1641, "0.0001");
        h.Press(IDOK);
        ASSERT_TRUE(h.Ended());
        EXPECT_EQ(I(*d, "m_iFilter1Type"), 2);
        EXPECT_EQ(F(*d, "m_f1stFilterCutoffFreq"), 0.0001f);
        ui.boxes.clear();
    }
    // Points are checked as integers within 3..49.
    auto p = Make("CIT25C");
    HeadlessDialogHost hp(*p);
    hp.Init();
    hp.SetText(1639, "50");
    hp.Press(IDOK);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Enter an integer between 3 and 49.");
}

// Two i-t classes show a caption of their own on the auxiliary box; the others their template's.
TEST_F(SeriesDialogsTest, AuxiliaryCaptionOfTheItClasses) {
    for (const auto& [cls, text] : {std::pair{"CIt23C", "Auxiliary Signal Recording"},
                                    std::pair{"CIt24C", "Auxiliary Signal Recording"},
                                    std::pair{"CIt23A", "Auxiliary Signal Recording When SI > 0.01 s"}}) {
        SCOPED_TRACE(cls);
        auto d = Make(cls);
        HeadlessDialogHost h(*d);
        h.Init();
        EXPECT_EQ(d->GetDlgItemText(1062), text);
    }
}

// The electrode rows' sensitivity boxes: electrodes 6 and 7 swap entries in the scanning
// carriers and not in the i-t ones; the i-t row has no scan switch.
TEST_F(SeriesDialogsTest, ElectrodeSensitivityBindingByCarrier) {
    struct Case {
        const char* cls;
        int box;      // the sensitivity box of electrode 6
        int element;  // the entry it sets
    };
    for (const Case& c : {Case{"CSwv27", 514, 5}, Case{"CNpv27A", 514, 5}, Case{"CIt27A", 514, 4}, Case{"CIt27", 514, 4},
                          Case{"CLsv27", 514, 4}, Case{"CLsv27A", 514, 4}}) {
        SCOPED_TRACE(c.cls);
        auto d = Make(c.cls);
        HeadlessDialogHost h(*d);
        h.Init();
        h.Select(c.box, 2);
        h.Press(IDOK);
        ASSERT_TRUE(h.Ended());
        EXPECT_EQ(I(*d, "m_iElecSens", c.element), 2);
    }
    auto it = Make("CIt27A");
    for (int e = 0; e < 7; ++e) I(*it, "m_bElecOn", e) = 1;
    I(*it, "m_bE1On") = 1;
    HeadlessDialogHost h(*it);
    h.Init();
    for (int id : {1199, 1205, 1206}) EXPECT_EQ(it->FindControl(id), nullptr) << id;
    EXPECT_EQ(it->IsDlgButtonChecked(531), 1);
    EXPECT_EQ(it->Ctl(517).items[size_t(it->GetCurSel(517))], "1.e-006");
    h.SetText(134, "1.5");
    h.Click(531);
    EXPECT_EQ(it->GetDlgItemText(134), "1.5");
    h.Press(IDOK);
    ASSERT_TRUE(h.Ended());
    for (int e = 0; e < 7; ++e) EXPECT_EQ(I(*it, "m_bElecOn", e), 0) << e;
    EXPECT_EQ(I(*it, "m_bE1On"), 1);
    EXPECT_EQ(F(*it, "m_fInitE"), 1.5f);
}

// The older probe dialogs keep some radio groups out of the exchange: a click stores its
// button at once, the start shows the members, and what the variant does not offer is
// hidden and disabled (a mode it hides shows no button checked).
TEST_F(SeriesDialogsTest, ProbeRadioGroupsStoreTheirClick) {
    auto d = Make("CSecm26");
    I(*d, "m_iMode") = 2;
    I(*d, "m_iLongDirection") = 1;
    I(*d, "m_iSampling") = 1;
    HeadlessDialogHost h(*d);
    h.Init();
    for (int id : {1109, 1108, 205, 206}) {
        EXPECT_FALSE(d->Ctl(id).visible) << id;
        EXPECT_FALSE(d->Ctl(id).enabled) << id;
    }
    EXPECT_EQ(d->IsDlgButtonChecked(1106) + d->IsDlgButtonChecked(1107), 0);
    EXPECT_EQ(d->IsDlgButtonChecked(202), 1);
    h.SetText(139, "0");  // not read by a click
    h.Click(1106);
    EXPECT_EQ(I(*d, "m_iMode"), 0);
    EXPECT_TRUE(ui.boxes.empty());
    h.Press(IDOK);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Enter a number between 1 and 100000.");
    h.SetText(139, "1");
    h.Press(IDOK);
    ASSERT_TRUE(h.Ended());
    EXPECT_EQ(I(*d, "m_iSampling"), 1);  // hidden: the caller's value goes back
    EXPECT_EQ(I(*d, "m_iLongDirection"), 1);
    // The newer variants exchange their groups: -1 shows none and comes back -1.
    for (const char* cls : {"CSecm26B", "CPxc26B", "CPac26B"}) {
        SCOPED_TRACE(cls);
        auto b = Make(cls);
        HeadlessDialogHost hb(*b);
        hb.Init();
        for (int id : {201, 202, 203, 204, 205, 206, 1106, 1107}) EXPECT_EQ(b->IsDlgButtonChecked(id), 0) << id;
        hb.Press(IDOK);
        ASSERT_TRUE(hb.Ended());
        EXPECT_EQ(I(*b, "m_iMotor"), -1);
    }
    auto p = Make("CPac26");
    I(*p, "m_iStopMode") = 1;
    HeadlessDialogHost hp(*p);
    hp.Init();
    EXPECT_EQ(p->IsDlgButtonChecked(202), 1);
    hp.Click(201);
    EXPECT_EQ(I(*p, "m_iStopMode"), 0);
}

// "Create New Pattern" asks for a new pattern and takes the OK path; a bad value keeps the
// dialog open with the request kept for a later OK.
TEST_F(SeriesDialogsTest, CreateNewPatternClosesThroughOk) {
    for (const char* cls : {"CSc26", "CSpc26B"}) {
        SCOPED_TRACE(cls);
        auto d = Make(cls);
        HeadlessDialogHost h(*d);
        h.Init();
        h.SetText(525, "4001");
        h.Press(1335);
        EXPECT_FALSE(h.Ended());
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, "Enter a number between 0 and 4000.");
        EXPECT_EQ(I(*d, "m_bCreateNewPattern"), 1);
        h.SetText(525, "4000");
        h.Press(1335);
        ASSERT_TRUE(h.Ended());
        EXPECT_EQ(h.Result(), IDOK);
        EXPECT_EQ(F(*d, "m_fHoldTime2"), 4000.0f);
        ui.boxes.clear();
    }
    auto plain = Make("CSc26");
    HeadlessDialogHost hp(*plain);
    hp.Init();
    hp.Press(IDOK);
    ASSERT_TRUE(hp.Ended());
    EXPECT_EQ(I(*plain, "m_bNewPattern"), 0);
}

// The electrode-row group of every multi-electrode carrier, those of the later families
// included: a dialog built from the group alone has the carrier's ids and switch label, its
// row box sets all seven "On" members and the box of electrode 6 reaches its own entry.
TEST_F(SeriesDialogsTest, ElectrodeGroupOfEveryCarrier) {
    namespace B = SeriesBlocks;
    struct Case {
        const char* carriers;
        const B::MultiElectrode* g;
        const char* label;
        std::array<int, 7> on;
        int allOn, e2to8;
        int electrode6Entry;  // the entry the box of electrode 6 (514) sets
    };
    const std::array<int, 7> std7{521, 524, 525, 526, 527, 528, 530};
    const Case cases[] = {
        {"CLsv27 CLsv27A CIt27 CIt27A", &B::kScanGroupInOrder, "Scan", std7, 531, 541, 4},
        {"CNpv27 CNpv27A CSwv27 CSwv27A CFtacv27B", &B::kScanBlockShort, "Scan", std7, 531, 541, 5},
        {"CStep27 CStep27A", &B::kStepGroup, "Step", std7, 531, 541, 5},
        {"CTpa27 CTpa27A", &B::kTriplePulseGroup, "Step", {521, 540, 541, 530, 527, 528, 542}, 538, 534, 5},
        {"CSsf27", &B::kSsfGroup, "SSF", std7, 531, 541, 5},
        {"CSsf27A", &B::kSsfGroupA, "SSF", std7, 531, 534, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.carriers);
        const B::MultiElectrode& g = *c.g;
        const SeriesOrd order[] = {{&g.on, 7}, {&g.word, 7}, {&g.sens, 7}, {&g.potential, 7}, {&g.allOn}, {&g.allWord}, {&g.allSens}, {&g.e2to8}, {&g.copy}};
        const SeriesRange ranges[] = {{"m_fElecE", -10, 10}, {"m_fAllE", -10, 10}};
        SeriesDialogSpec table;
        table.name = "group";
        table.order = {order};
        table.ranges = ranges;
        table.handlers = {g.handlers};
        table.rules = {g.rules};
        table.init = {g.init};
        CSeriesDialog d(table);
        for (int e = 0; e < 7; ++e) {
            ASSERT_NE(d.FindControl(c.on[size_t(e)]), nullptr) << e;
            EXPECT_EQ(d.FindControl(1199 + e)->label, c.label);
        }
        EXPECT_EQ(d.FindControl(1206)->label, c.label);
        ASSERT_NE(d.FindControl(c.e2to8), nullptr);
        HeadlessDialogHost h(d);
        h.Init();
        h.Click(c.allOn);
        for (int e = 0; e < 7; ++e) EXPECT_EQ(d.IsDlgButtonChecked(c.on[size_t(e)]), 1) << e;
        h.SetText(c.e2to8, "0.5");
        h.Press(1760);
        EXPECT_EQ(d.GetDlgItemText(529), "0.5");
        d.AddString(514, "a");
        d.AddString(514, "b");
        h.Select(514, 1);
        h.Press(IDOK);
        ASSERT_TRUE(h.Ended());
        EXPECT_EQ(*d.IntMember("m_iElecSens", c.electrode6Entry), 1);
        EXPECT_EQ(*d.IntMember("m_bAllOn"), 1);
    }
    // The 3-electrode triple-pulse form keeps electrodes 5 to 8 "On" on 527..530.
    const auto tail = B::AcGainOnTriples(B::kTriplePulseGroup, B::kOuterOnTriple);
    for (int e = 0; e < 4; ++e) EXPECT_EQ(tail[size_t(3 * e + 2)].voc->ids[e], 527 + e);
}

// The electrode rows and channels under the short names: the row sensitivity opens on its
// own member, row "On" leaves electrode 1 alone, the current channel stays forced.
TEST_F(SeriesDialogsTest, ShortNamedRowsAndChannels) {
    auto d = Make("CLsv27A");
    HeadlessDialogHost h(*d);
    h.Init();
    ASSERT_EQ(d->GetCurSel(517), 3);
    EXPECT_EQ(d->Ctl(517).items[3], "1.e-006");
    h.Click(531);
    for (int e = 0; e < 7; ++e) EXPECT_EQ(I(*d, "m_bElecOn", e), 1) << e;
    EXPECT_EQ(I(*d, "m_bE1On"), 0);
    auto c = Make("CLsv32");
    I(*c, "m_iChannel") = 2;
    HeadlessDialogHost hc(*c);
    hc.Init();
    for (int k = 0; k < 8; ++k) EXPECT_EQ(c->IsDlgButtonChecked(1744 + k), k == 2 ? 1 : 0) << k;
    hc.Click(1746);
    EXPECT_EQ(c->IsDlgButtonChecked(1746), 1);
    hc.Click(1744);
    hc.Press(IDOK);
    ASSERT_TRUE(hc.Ended());
    EXPECT_EQ(I(*c, "m_bApplyCh", 0), 1);
}

// A float count keeps its exact value when untouched and takes the typed text when edited;
// a template without Help, an integer edit, unchecked radio groups.
TEST_F(SeriesDialogsTest, AuxiliaryDialogs) {
    auto w = Make("CSwg");
    F(*w, "m_fCycles") = 1234567;
    HeadlessDialogHost hw(*w);
    hw.Init();
    EXPECT_EQ(w->GetDlgItemText(465), "1.23457e+06");
    hw.Press(IDOK);
    ASSERT_TRUE(hw.Ended());
    EXPECT_EQ(Exact(F(*w, "m_fCycles")), "1234567");
    auto w2 = Make("CSwg");
    F(*w2, "m_fCycles") = 1234567;
    HeadlessDialogHost hw2(*w2);
    hw2.Init();
    hw2.SetText(465, "1.23457e+06");
    hw2.Press(IDOK);
    EXPECT_EQ(Exact(F(*w2, "m_fCycles")), "1234570");

    auto s = Make("CSonic23B");
    EXPECT_EQ(s->Spec().helpId, 0);
    HeadlessDialogHost hs(*s);
    hs.Init();
    hs.SetText(128, "1.5");
    ui.boxes.clear();
    hs.Press(IDOK);
    EXPECT_FALSE(hs.Ended());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Enter an integer.");

    auto o = Make("COther2");
    HeadlessDialogHost ho(*o);
    ho.Init();
    for (int id : {201, 202, 203, 204}) EXPECT_EQ(o->IsDlgButtonChecked(id), 0) << id;
    ho.Press(IDOK);
    ASSERT_TRUE(ho.Ended());
    EXPECT_EQ(I(*o, "m_iWeDischarge"), -1);
    EXPECT_EQ(I(*o, "m_iSpectrometer"), -1);
}

// ---- channel selection ----

TEST_F(SeriesDialogsTest, CurrentChannelStaysSelected) {
    auto d = Make("CCv32");
    I(*d, "m_iCurrentChannel") = 2;
    I(*d, "m_bApplyToChannel", 2) = 0;
    HeadlessDialogHost h(*d);
    h.Init();
    EXPECT_EQ(d->IsDlgButtonChecked(1746), 1);
    h.Click(1746);
    EXPECT_EQ(d->IsDlgButtonChecked(1746), 1);
    EXPECT_EQ(I(*d, "m_bApplyToChannel", 2), 1);
    // "All" on a fresh dialog selects all; again leaves only the current channel.
    h.Click(1752);
    for (int n = 0; n < 8; ++n) EXPECT_EQ(d->IsDlgButtonChecked(1744 + n), 1) << n;
    EXPECT_EQ(d->IsDlgButtonChecked(1752), 1);
    h.Click(1752);
    for (int n = 0; n < 8; ++n) EXPECT_EQ(d->IsDlgButtonChecked(1744 + n), n == 2 ? 1 : 0) << n;
    EXPECT_EQ(I(*d, "m_bApplyToAll"), 0);
    h.Press(IDOK);
    for (int n = 0; n < 8; ++n) EXPECT_EQ(I(*d, "m_bApplyToChannel", n), n == 2 ? 1 : 0) << n;
}

// Checking every channel by hand checks "All" too: the box and its member agree.
TEST_F(SeriesDialogsTest, AllBoxFollowsItsMember) {
    auto d = Make("CCv32");
    HeadlessDialogHost h(*d);
    h.Init();
    for (int n = 1; n < 8; ++n) h.Click(1744 + n);
    EXPECT_EQ(I(*d, "m_bApplyToAll"), 1);
    EXPECT_EQ(d->IsDlgButtonChecked(1752), 1);
    h.Click(1747);
    EXPECT_EQ(I(*d, "m_bApplyToAll"), 0);
    EXPECT_EQ(d->IsDlgButtonChecked(1752), 0);
}

// A running channel shows indeterminate, cannot be selected, and reads back 0.
TEST_F(SeriesDialogsTest, RunningChannelIsNeverSelected) {
    g_bChannelRunning[5] = 1;
    auto d = Make("CCv32");
    I(*d, "m_bApplyToChannel", 5) = 1;
    HeadlessDialogHost h(*d);
    h.Init();
    EXPECT_EQ(d->IsDlgButtonChecked(1749), 2);
    h.Click(1749);
    EXPECT_EQ(d->IsDlgButtonChecked(1749), 2);
    EXPECT_EQ(I(*d, "m_bApplyToChannel", 5), 0);
    h.Click(1752);
    EXPECT_EQ(I(*d, "m_bApplyToChannel", 5), 0);
    EXPECT_EQ(d->IsDlgButtonChecked(1749), 2);
    h.Press(IDOK);
    ASSERT_TRUE(h.Ended());
    EXPECT_EQ(I(*d, "m_bApplyToChannel", 5), 0);
    EXPECT_EQ(I(*d, "m_bApplyToChannel", 4), 1);
}

// ---- spot ranges that the records rely on ----

TEST_F(SeriesDialogsTest, StepCountsOfTheTwoStepSeries) {
    for (const char* cls : {"CCa23", "CCa25", "CCa24", "CCa2502"}) {
        SCOPED_TRACE(cls);
        auto d = Make(cls);
        I(*d, "m_iNumberOfSteps") = 1;
        F(*d, "m_fPulseWidth") = 1;
        F(*d, "m_fSampleInterval") = 0.01f;
        HeadlessDialogHost h(*d);
        h.Init();
        h.SetText(128, "3");
        h.Press(IDOK);
        EXPECT_FALSE(h.Ended());
        ASSERT_FALSE(ui.boxes.empty());
        EXPECT_EQ(ui.boxes.back().text, "Enter an integer between 1 and 2.");
    }
}

}  // namespace

namespace {

// ---- the class count per family and the odd rules of single classes ----

TEST_F(SeriesDialogsTest, EveryFamilyHoldsItsClasses) {
    struct Count {
        const char* prefix;
        size_t n;
    };
    // CV 12 + 11 + 12, CA 15 + 11 + 3, ...; CCp/CCpcr/CCpcs and CCa/CCc are told apart below.
    const Count counts[] = {{"CCv", 35}, {"CDdpa", 8}, {"CCa", 29}, {"CCc", 15}, {"CBe", 7}, {"CAcv", 10},
                            {"CDnpv", 10}, {"CDpa", 11}, {"CDpv", 19}, {"CCpcr", 3}, {"CCpcs", 4},
                            {"CLsv", 32}, {"COcpt", 9}, {"COther", 3}, {"CQcm", 1}, {"CSonic", 1}, {"CSwg", 1},
                            {"CSwv", 19}, {"CScv", 9}, {"CNpv", 19}, {"CIT", 2}, {"CIt", 29},
                            {"CSecm", 2}, {"CSc26", 1}, {"CSpc", 1}, {"CPac", 2}, {"CPxc", 2},
                            {"CHmv", 3}, {"CTafel", 3}, {"CPsa", 7}, {"CShacv", 5}, {"CFtacv", 2}, {"CImpt", 3}, {"CImpe", 1}, {"CImpE", 1}, {"CTpa", 11}, {"CIpad", 1},
                            {"CStep", 10}, {"CMps", 2}, {"CSsf", 5}, {"CSstep", 1}, {"CImp2", 6}, {"CImpS", 2}, {"CImps", 1}};
    for (const Count& c : counts) {
        size_t n = 0;
        for (const SeriesDialogSpec* s : SeriesDialogs()) {
            const std::string name = s->name;
            if (name.rfind(c.prefix, 0) != 0) continue;
            n++;
        }
        EXPECT_EQ(n, c.n) << c.prefix;
    }
    size_t cp = 0;
    for (const SeriesDialogSpec* s : SeriesDialogs()) {
        const std::string name = s->name;
        if (name.rfind("CCp", 0) == 0 && name.rfind("CCpc", 0) != 0) ++cp;
    }
    EXPECT_EQ(cp, 11u);
    EXPECT_EQ(SeriesDialogs().size(), 359u);
}

TEST_F(SeriesDialogsTest, QcmAndAutoSensExcludeEachOther) {
    auto d = Make("CCv21");
    HeadlessDialogHost h(*d);
    h.Init();
    h.Click(1113);  // QCM on
    h.Click(523);   // Auto Sens refused
    EXPECT_EQ(d->IsDlgButtonChecked(523), 0);
    EXPECT_EQ(I(*d, "m_bAutoSens"), 0);
    h.Click(1113);  // QCM off leaves Auto Sens as it is
    EXPECT_EQ(d->IsDlgButtonChecked(523), 0);
    h.Click(523);
    EXPECT_EQ(I(*d, "m_bAutoSens"), 1);
    h.Click(1113);  // QCM on clears Auto Sens
    EXPECT_EQ(d->IsDlgButtonChecked(523), 0);
    EXPECT_EQ(I(*d, "m_bAutoSens"), 0);
    // Both loaded set: the handlers do not run at start.
    auto both = Make("CCv21");
    I(*both, "m_bAutoSens") = 1;
    I(*both, "m_bQCMOn") = 1;
    HeadlessDialogHost hb(*both);
    hb.Init();
    EXPECT_EQ(both->IsDlgButtonChecked(523), 1);
    EXPECT_EQ(both->IsDlgButtonChecked(1113), 1);
}

TEST_F(SeriesDialogsTest, SecondHarmonicSwitchesTheTitle) {
    for (const char* cls : {"CAcv27A", "CAcv31"}) {
        for (int v : {0, 1, 2}) {
            auto d = Make(cls);
            I(*d, "m_bSecondHarmonic") = v;
            HeadlessDialogHost h(*d);
            h.Init();
            EXPECT_EQ(d->Caption(), v == 1 ? "2nd Harmonic AC Voltammetry Parameters" : "AC Voltammetry Parameters") << cls << v;
        }
    }
}

// The list only its selection handler reads: a loaded index past the end comes back unchanged.
TEST_F(SeriesDialogsTest, BulkElectrolysisListReadOnlyOnSelection) {
    struct Case {
        const char* cls;
        int loaded;  // -99: left at the default
        int back;
    };
    for (const Case& c : {Case{"CBe25", 30, 30}, Case{"CBe26B", 30, -1}, Case{"CBe25", -99, 0}, Case{"CBe26", -99, 0}}) {
        SCOPED_TRACE(c.cls);
        auto d = Make(c.cls);
        if (c.loaded != -99) I(*d, "m_iSensitivity") = c.loaded;
        HeadlessDialogHost h(*d);
        h.Init();
        h.Press(IDOK);
        ASSERT_TRUE(h.Ended());
        EXPECT_EQ(I(*d, "m_iSensitivity"), c.back);
    }
    auto d = Make("CBe26");
    HeadlessDialogHost h(*d);
    h.Init();
    h.Select(321, 4);
    h.Press(IDOK);
    EXPECT_EQ(I(*d, "m_iSensitivity"), 4);
    // Preelectrolysis E is narrower than electrolysis E in this class.
    auto r = Make("CBe26");
    HeadlessDialogHost hr(*r);
    hr.Init();
    hr.SetText(134, "3.1");
    hr.SetText(503, "3.1");
    hr.Press(IDOK);
    ASSERT_FALSE(ui.boxes.empty());
    EXPECT_EQ(ui.boxes.back().text, "Enter a number between -3 and 3.");
    EXPECT_EQ(r->FocusId(), 503);
}

TEST_F(SeriesDialogsTest, PriorityPairStoresOnlyOnClick) {
    for (const char* cls : {"CCp21", "CCp23"}) {
        SCOPED_TRACE(cls);
        auto d = Make(cls);
        EXPECT_EQ(I(*d, "m_iCurrentSwitchingPriority"), 0);
        I(*d, "m_iCurrentSwitchingPriority") = 1;
        HeadlessDialogHost h(*d);
        h.Init();
        EXPECT_EQ(d->IsDlgButtonChecked(202), 1);
        h.Press(IDOK);
        EXPECT_EQ(I(*d, "m_iCurrentSwitchingPriority"), 1);
        auto c = Make(cls);
        I(*c, "m_iCurrentSwitchingPriority") = 1;
        HeadlessDialogHost hc(*c);
        hc.Init();
        hc.SelectRadio(201, 0);
        hc.Press(IDOK);
        EXPECT_EQ(I(*c, "m_iCurrentSwitchingPriority"), 0);
    }
}

// Enabling rules that leave the exchange alone: a disabled edit is still read and checked.
TEST_F(SeriesDialogsTest, DisabledEditsAreStillChecked) {
    auto d = Make("CCv27A");
    HeadlessDialogHost h(*d);
    h.Init();
    EXPECT_FALSE(d->Ctl(135).enabled);
    h.Click(1461);
    EXPECT_TRUE(d->Ctl(135).enabled);
    h.Click(1461);
    h.SetText(135, "11");
    h.Press(IDOK);
    EXPECT_FALSE(h.Ended());
    EXPECT_EQ(d->FocusId(), 135);
    // Boxes without a handler change no enabling.
    auto b = Make("CDdpa26B");
    HeadlessDialogHost hb(*b);
    hb.Init();
    hb.Click(450);
    hb.Click(452);
    EXPECT_TRUE(b->Ctl(531).enabled);
    EXPECT_TRUE(b->Ctl(532).enabled);
    auto o = Make("CDdpa23");
    I(*o, "m_bOpenCircuitDuringCleaning1") = 1;
    HeadlessDialogHost ho(*o);
    ho.Init();
    EXPECT_FALSE(o->Ctl(531).enabled);
    EXPECT_TRUE(o->Ctl(532).enabled);
}

// Which bad value is reported first follows each class's exchange order.
TEST_F(SeriesDialogsTest, FirstFailureFollowsTheExchangeOrder) {
    struct Case {
        const char* cls;
        std::vector<std::pair<int, const char*>> bad;
        int reported;
    };
    const Case cases[] = {
        {"CCpcs", {{1076, "5"}, {1072, "0"}}, 1072},      // times before currents
        {"CCpcs26B", {{1076, "5"}, {1072, "0"}}, 1076},   // currents first
        {"CCp23B", {{449, "5"}, {138, "1000"}}, 138},     // current last
        {"CCpcr23", {{449, "5"}, {137, "1"}}, 137},       // initial current after the rate
        {"CLsv21", {{138, "1"}, {137, "100000"}}, 137},     // scan rate before the interval
        {"CLsv2500C", {{138, "1"}, {137, "100000"}}, 137},
        {"CLsv2600B", {{138, "1"}, {137, "100000"}}, 137},
        {"CLsv2600C", {{138, "1"}, {137, "100000"}}, 137},
        {"CLsv23A", {{138, "1"}, {137, "100000"}}, 138},    // interval first
        {"CLsv29", {{138, "1"}, {137, "100000"}}, 138},
        {"CLsv2502D", {{134, "11"}, {522, "11"}}, 522},     // Electrode 2's potential first
        {"COcpt31", {{158, "0"}, {149, "11"}}, 149},        // the limits before the run time
        {"COcpt28", {{158, "0"}, {149, "11"}}, 149},
        {"COcpt23", {{158, "0"}, {149, "11"}}, 158},        // run time first
        {"CQcm", {{158, "0"}, {138, "0"}}, 138},            // sample interval first
        {"CSwv2902", {{522, "3"}, {154, "1"}}, 154},        // amplitude before Electrode 2's potential
        {"CSwv2902", {{134, "3"}, {522, "3"}}, 522},        // the potential placed in front
        {"CSwv24B", {{134, "11"}, {522, "11"}}, 134},       // Electrode 2 behind the block
        {"CSwv27", {{157, "300"}, {134, "3.3"}}, 134},      // Init E before the frequency
        {"CScv24B", {{135, "11"}, {128, "0"}}, 128},        // sweep segments first
        {"CScv23", {{155, "0"}, {156, "100"}}, 156},        // sampling width last
        {"CNpv2902", {{135, "3"}, {522, "3"}}, 522},        // group first
        {"CNpv24B", {{135, "11"}, {522, "11"}}, 135},       // group last
        {"CNpv29", {{155, "0"}, {139, "-1"}}, 139},         // sampling width after the sensitivity
        {"CNpv27", {{155, "0.001"}, {529, "2.5"}}, 529},    // the electrodes before the train
        {"CIT25C", {{158, "0"}, {138, "0"}}, 158},          // i-t: the duration before the interval
        {"CIt21", {{158, "0"}, {138, "0"}}, 138},           // or the reverse
        {"CIt29", {{158, "0"}, {139, "-1"}}, 139},          // the quiet time first of all
        {"CIt2902", {{134, "3"}, {522, "3"}}, 522},         // Electrode 2 in front
        {"CIt24B", {{134, "11"}, {522, "11"}}, 134},        // Electrode 2 behind
        {"CIt27", {{134, "3.3"}, {529, "2.5"}}, 529},       // the electrodes before Init E
        {"CIt32", {{138, "0.1"}, {158, "0.5"}}, 158},       // run time before the interval
        {"CHmv24", {{157, "0"}, {153, "0"}}, 157},          // modulation frequency before Incr E
        {"CHmv23", {{157, "0"}, {153, "0"}}, 153},          // or after it
        {"CHmv26B", {{157, "6"}, {153, "0"}}, 153},
        {"CHmv23", {{465, "11"}, {134, "11"}}, 465},        // the count before the potentials
        {"CTafel28", {{128, "3"}, {134, "11"}}, 128},       // sweep segments first
        {"CTafel23", {{135, "11"}, {134, "11"}}, 135},      // Final E before Init E
        {"CPsa28", {{458, "3"}, {456, "11"}}, 458},         // stripping current first
        {"CPsa26A", {{458, "3"}, {456, "11"}}, 456},        // or last
        {"CPsa26B", {{138, "0"}, {139, "-1"}}, 139},        // sample interval last
        {"CStep23C", {{1076, "11"}, {134, "11"}}, 134},     // Init E before the step table
        {"CStep23C", {{139, "-1"}, {1076, "11"}}, 1076},    // step potentials before the quiet time
        {"CStep27A", {{134, "11"}, {1072, "-1"}}, 1072},    // the step table before Init E
        {"CSsf27A", {{1070, "11"}, {1079, "11"}}, 1079},    // final potentials before initial ones
        {"CSsf29C", {{1094, "0.1"}, {1095, "2"}}, 1095},    // step interval before sweep interval
        {"CSstep", {{1211, "850"}, {139, "-1"}}, 139},      // sampling widths last
        {"CSstep", {{1211, "850"}, {1072, "900"}}, 1072},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        auto d = Make(c.cls);
        HeadlessDialogHost h(*d);
        h.Init();
        for (const auto& [id, text] : c.bad) h.SetText(id, text);
        h.Press(IDOK);
        EXPECT_FALSE(h.Ended());
        EXPECT_EQ(d->FocusId(), c.reported);
    }
    // Step 1's time has its own lower bound; the other steps accept 0.
    auto s = Make("CCpcs32");
    HeadlessDialogHost hs(*s);
    hs.Init();
    hs.SetText(1075, "0");
    hs.SetText(1072, "0.5");
    ui.boxes.clear();
    hs.Press(IDOK);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Enter a number between 1 and 100000.");
    hs.SetText(1072, "1");
    hs.Press(IDOK);
    EXPECT_TRUE(hs.Ended());
}

// The stripping current, sample interval, run time and sine bounds differ by series; the modulation frequency
// takes whole hertz only; the Tafel scan rate tops out at 10 mV/s; the
// "Auto Sens" box is a plain flag that leaves the list alone.
TEST_F(SeriesDialogsTest, StrippingModulationTafelHarmonicAndImpedanceEdits) {
    const EditCase cases[] = {
        {"CHmv23", 157, "2.5", "Enter an integer."},
        {"CHmv24", 157, "6", "Enter an integer between 1 and 5."},
        {"CHmv26B", 157, "5", ""},
        {"CHmv23", 153, "0", "Enter a number between 0.001 and 0.02."},
        {"CTafel28", 137, "0.000001", ""},
        {"CTafel28", 137, "0.0000009", "Enter a number between 1e-06 and 0.01."},
        {"CTafel23A", 137, "0.011", "Enter a number between 1e-06 and 0.01."},
        {"CTafel23", 128, "0", "Enter an integer between 1 and 2."},
        {"CPsa28", 458, "2", ""},
        {"CPsa23", 458, "0", ""},
        {"CPsa26A", 458, "0.005", "Enter a number between 0 and 0.003."},
        {"CPsa26B", 458, "0.011", "Enter a number between 0 and 0.01."},
        {"CPsa26B", 138, "0.0001", ""},
        {"CPsa26B", 138, "50", ""},
        {"CPsa28", 138, "0.001", "Enter a number between 0.002 and 1."},
        {"CPsa26", 138, "0.2", "Enter a number between 0.002 and 0.1."},
        {"CPsa26", 456, "3.276", "Enter a number between -3.275 and 3.275."},
        {"CShacv23B", 157, "5000", ""},
        {"CShacv23B", 157, "0.5", ""},
        {"CShacv23", 157, "5000", "Enter a number between 1 and 1000."},
        {"CShacv24", 157, "0.5", "Enter a number between 1 and 1000."},
        {"CShacv29A", 157, "0.5", ""},
        {"CShacv29A", 134, "3", "Enter a number between -2.4 and 2.4."},
        {"CShacv29C", 134, "3", ""},
        {"CImpt23b", 156, "2", ""},
        {"CImpt23", 156, "2", "Enter a number between 5 and 20000."},
        {"CImpt24", 158, "50", "Enter a number between 100 and 500000."},
        {"CImpt23b", 158, "50", ""},
        {"CImpt23", 154, "0.3", "Enter a number between 0.001 and 0.25."},
        {"CImpE23", 154, "0.4", ""},
        {"CImpe23B", 465, "101", "Enter an integer between 1 and 100."},
    };
    ExpectEdits(ui, cases);
    auto t = Make("CTafel23A");
    I(*t, "m_iSensitivity") = 4;
    HeadlessDialogHost h(*t);
    h.Init();
    h.Click(523);
    EXPECT_TRUE(t->Ctl(321).enabled);
    EXPECT_EQ(t->Ctl(321).sel, 4);
}

// The point-count lists show the counts the instrument takes; the row boxes follow the
// electrodes on opening and the row sensitivity opens on its own member.
TEST_F(SeriesDialogsTest, FourierTransformAcvListsAndRow) {
    auto d = Make("CFtacv27B");
    I(*d, "m_iPtsPerSine") = 6;
    I(*d, "m_iTotalPoints") = 3;
    for (int e = 0; e < 7; ++e) I(*d, "m_bElecOn", e) = 1;
    I(*d, "m_iElecSens", 0) = 1;
    HeadlessDialogHost h(*d);
    h.Init();
    EXPECT_EQ(d->Ctl(1630).items[size_t(d->GetCurSel(1630))], "256");
    EXPECT_EQ(d->Ctl(1629).items[size_t(d->GetCurSel(1629))], "65536");
    EXPECT_EQ(d->Ctl(517).items[size_t(d->GetCurSel(517))], "1.e-006");
    EXPECT_EQ(d->IsDlgButtonChecked(531), 1);
    EXPECT_EQ(d->IsDlgButtonChecked(1206), 0);
    h.Press(IDOK);
    EXPECT_EQ(I(*d, "m_bAllOn"), 1);

    auto r = Make("CFtacv31");
    I(*r, "m_iPtsPerSine") = -1;
    I(*r, "m_iTotalPoints") = -1;
    HeadlessDialogHost hr(*r);
    hr.Init();
    EXPECT_EQ(r->GetCurSel(1630), -1);
    EXPECT_EQ(r->GetCurSel(1629), -1);
    EXPECT_EQ(r->FindControl(517), nullptr);
    EXPECT_EQ(r->Ctl(1629).items, (Items{"8192", "16384", "32768", "65536"}));
}

// "Open Circuit" takes Potential 1 out of use where the class handles the box; the value is
// still checked on OK. The 26B template has the box but leaves the edit alone.
TEST_F(SeriesDialogsTest, OpenCircuitDisablesPotentialOne) {
    struct Case {
        const char* cls;
        bool handled;
    };
    for (const Case& c : {Case{"CTpa23", true}, Case{"CTpa28", true}, Case{"CTpa26B", false}}) {
        SCOPED_TRACE(c.cls);
        auto d = Make(c.cls);
        d->FillSamples();
        I(*d, "m_bOpenCircuit") = 1;
        HeadlessDialogHost h(*d);
        h.Init();
        EXPECT_EQ(d->Ctl(531).enabled, !c.handled);
        h.Click(450);
        EXPECT_TRUE(d->Ctl(531).enabled);
        h.Click(450);
        EXPECT_EQ(d->Ctl(531).enabled, !c.handled);
        h.SetText(531, "11");
        ui.boxes.clear();
        h.Press(IDOK);
        EXPECT_FALSE(h.Ended());
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, "Enter a number between -10 and 10.");
    }
    // The selector picks the head of the sensitivity list; any value but 0 takes the 0.2 A/V one.
    for (int sel : {0, 1, 7, -1}) {
        auto d = Make("CTpa23");
        I(*d, "m_iSensList") = sel;
        HeadlessDialogHost h(*d);
        h.Init();
        const Items& items = d->Ctl(321).items;
        ASSERT_EQ(items.size(), 34u) << sel;
        EXPECT_EQ(items[0], sel == 0 ? "1.e-001" : "2.e-001") << sel;
        EXPECT_EQ(items[2], sel == 0 ? "2.e-002" : "4.e-002") << sel;
        EXPECT_EQ(items.back(), "1.e-012") << sel;
    }
}

// The triple-pulse carriers keep a typed Potential 1 through the row's "On" (538), whose
// boxes sit on their own ids.
TEST_F(SeriesDialogsTest, TriplePulseRowKeepsTypedValues) {
    for (const char* cls : {"CTpa27", "CTpa27A"}) {
        SCOPED_TRACE(cls);
        auto d = Make(cls);
        d->FillSamples();
        HeadlessDialogHost h(*d);
        h.Init();
        h.SetText(531, "1.5");
        if (d->IsDlgButtonChecked(538)) h.Click(538);
        h.Click(538);
        EXPECT_EQ(d->GetDlgItemText(531), "1.5");
        for (int id : {521, 540, 541, 530, 527, 528, 542}) EXPECT_EQ(d->IsDlgButtonChecked(id), 1) << id;
        h.Press(IDOK);
        ASSERT_TRUE(h.Ended());
        EXPECT_EQ(F(*d, "m_fPotential1"), 1.5f);
        for (int e = 0; e < 7; ++e) EXPECT_EQ(I(*d, "m_bElecOn", e), 1) << e;
    }
}

// The step tables' own bounds: step 1's time, the two-second start of the eight-channel
// table, the narrower Init E of the sweep-step forms, the sampling width below the step time.
TEST_F(SeriesDialogsTest, StepTableBounds) {
    const EditCase cases[] = {
        {"CStep23C", 1072, "0", "Enter a number between 0.001 and 10000."},
        {"CStep23C", 1075, "0", ""},
        {"CStep23C", 128, "0", "Enter an integer between 1 and 10000."},
        {"CStep23C", 1095, "0.00001", ""},
        {"CStep23B", 1095, "0.00001", "Enter a number between 0.0001 and 1."},
        {"CStep27A", 1072, "0", ""},
        {"CStep27A", 1095, "0.001", ""},
        {"CStep27", 1095, "0.001", "Enter a number between 0.002 and 1."},
        {"CStep27", 1076, "3.3", "Enter a number between -3.276 and 3.276."},
        {"CStep32", 1075, "0.5", "Enter a number between 1 and 10000."},
        {"CStep32", 1081, "0", ""},
        {"CStep32", 1095, "0.1", "Enter a number between 0.2 and 500."},
        {"CStep29A", 1076, "2.5", "Enter a number between -2.4 and 2.4."},
        {"CStep29C", 1076, "2.5", ""},
        {"CStep29C", 1076, "6", "Enter a number between -5 and 5."},
        {"CSsf27A", 134, "5", "Enter a number between -3.276 and 3.276."},
        {"CSsf27A", 1070, "5", ""},
        {"CSsf27", 351, "1", "Enter a number between 0.0001 and 0.5."},
        {"CSsf24A", 1094, "0.1", "Enter a number between 0.001 and 0.05."},
        {"CSsf24A", 1072, "0", ""},
        {"CSstep", 1072, "850", ""},
        {"CSstep", 1211, "850", "Enter a number between 0 and 849.99."},
        {"CSstep", 1213, "849.99", ""},
        {"CSstep", 128, "128000", ""},
        {"CSstep", 128, "128001", "Enter an integer between 10 and 128000."},
        {"CSstep", 128, "9", "Enter an integer between 10 and 128000."},
    };
    ExpectEdits(ui, cases);
}

// The step and sequence tables lay one row per step under its own label, the sweep values and
// the step values of the sweep-step table in alternate rows.
TEST_F(SeriesDialogsTest, StepAndSequenceRows) {
    auto d = Make("CSsf27A");
    auto cell = [&](int id) {
        const ControlDef* c = d->FindControl(id);
        EXPECT_NE(c, nullptr) << id;
        return c ? std::make_pair(c->gridRow, c->gridCol) : std::make_pair(-1, -1);
    };
    EXPECT_EQ(cell(1070), std::make_pair(0, 1));   // sweep 1: Init E
    EXPECT_EQ(cell(1071), std::make_pair(0, 2));   // Final E
    EXPECT_EQ(cell(351), std::make_pair(0, 3));    // Scan Rate
    EXPECT_EQ(cell(1076), std::make_pair(1, 1));   // step 1: Step E
    EXPECT_EQ(cell(1093), std::make_pair(11, 2));  // step 6: Step Time
    std::vector<std::string> rows(12);
    for (const ControlDef& c : d->Controls())
        if (c.kind == ControlKind::Static && c.group == "Sequences" && c.gridCol == 0) rows[size_t(c.gridRow)] = c.label;
    EXPECT_EQ(rows[0], "Sequence 1: Sweep");
    EXPECT_EQ(rows[6], "Sequence 7 Sweep");
    EXPECT_EQ(rows[11], "Sequence 12: Step");
    EXPECT_EQ(d->FindControl(534)->kind, ControlKind::EditFloat);  // "E2-8 (V):" of this template
    EXPECT_EQ(Make("CSsf27")->FindControl(534), nullptr);
    // The special steps' widths sit beside steps 2, 4 and 6.
    auto s = Make("CSstep");
    for (auto [id, row] : {std::pair{1211, 1}, {1212, 3}, {1213, 5}}) EXPECT_EQ(s->FindControl(id)->gridRow, row) << id;
}

// ---- A.C. impedance: "Automatic" and the manual band sensitivities ----

// How many band sensitivities each impedance class keeps.
struct BandClass {
    const char* cls;
    int bands;
};
constexpr BandClass kBandClasses[] = {{"CImp22A", 11}, {"CImp26D", 11}, {"CImp23C", 10},
                                      {"CImp23B", 10}, {"CImp23A", 9},  {"CImp23", 9}};

// "Automatic" is checked exactly when every band is on automatic (-1 is not); a click sets it
// and every band, and a click on the checked box changes nothing.
TEST_F(SeriesDialogsTest, AutomaticFollowsTheBandSensitivities) {
    for (const BandClass& c : kBandClasses) {
        for (int other : {0, -1, 3}) {
            SCOPED_TRACE(std::string(c.cls) + " " + std::to_string(other));
            auto d = Make(c.cls);
            I(*d, "m_bAutoSensScale") = other == 0 ? 0 : 1;  // the caller's value is not read
            for (int b = 0; b < c.bands; ++b) I(*d, "m_iBandSens", b) = 0;
            I(*d, "m_iBandSens", c.bands - 1) = other;
            HeadlessDialogHost h(*d);
            h.Init();
            const int automatic = other == 0 ? 1 : 0;
            EXPECT_EQ(d->IsDlgButtonChecked(508), automatic);
            EXPECT_EQ(I(*d, "m_bAutoSensScale"), automatic);
            h.Click(508);
            EXPECT_EQ(d->IsDlgButtonChecked(508), 1);
            h.Click(508);
            EXPECT_EQ(d->IsDlgButtonChecked(508), 1);
            h.Press(IDOK);
            ASSERT_TRUE(h.Ended());
            EXPECT_EQ(I(*d, "m_bAutoSensScale"), 1);
            for (int b = 0; b < c.bands; ++b) EXPECT_EQ(I(*d, "m_iBandSens", b), 0) << b;
        }
    }
}

// "Manual" opens the class's manual dialog on the parent's bands; OK brings them back and
// "Automatic" follows them, Cancel changes nothing. A band the parent does not keep cannot
// be chosen there.
TEST_F(SeriesDialogsTest, ManualEditsTheBandsInItsOwnDialog) {
    RegisterSeriesDialogs();
    for (const BandClass& c : kBandClasses) {
        SCOPED_TRACE(c.cls);
        auto d = Make(c.cls);
        for (int b = 0; b < c.bands; ++b) I(*d, "m_iBandSens", b) = 0;
        I(*d, "m_iBandSens", 1) = 4;
        HeadlessDialogHost h(*d);
        h.Init();
        ASSERT_EQ(d->IsDlgButtonChecked(508), 0);
        const int first = c.bands == 11 ? 520 : 509;  // the child's list of the parent's element 0
        const int second = c.bands == 11 ? 509 : 510;
        // Cancel, after choosing and after "Automatic": nothing changes.
        ui.QueueDialog("Manual Sensitivity Setting", [&](HeadlessDialogHost& ch) {
            EXPECT_EQ(ch.dialog().GetCurSel(first), 0);
            EXPECT_EQ(ch.dialog().GetCurSel(second), 4);
            EXPECT_TRUE(ch.dialog().Ctl(517).enabled);
            EXPECT_EQ(ch.dialog().Ctl(518).enabled, c.bands >= 10);
            ch.Select(first, 2);
            ch.Press(519);
            EXPECT_EQ(ch.dialog().GetCurSel(second), 0);
            ch.Press(IDCANCEL);
        });
        h.Press(507);
        EXPECT_EQ(I(*d, "m_iBandSens", 1), 4);
        EXPECT_EQ(I(*d, "m_iBandSens", 0), 0);
        EXPECT_EQ(d->IsDlgButtonChecked(508), 0);
        // OK with "Automatic" everywhere checks the box.
        ui.QueueDialog("Manual Sensitivity Setting", [&](HeadlessDialogHost& ch) {
            ch.Press(519);
            ch.Press(IDOK);
        });
        h.Press(507);
        EXPECT_EQ(I(*d, "m_iBandSens", 1), 0);
        EXPECT_EQ(d->IsDlgButtonChecked(508), 1);
        EXPECT_EQ(I(*d, "m_bAutoSensScale"), 1);
        // OK with one band on a range clears it; the typed values of the parent stay.
        h.SetText(154, "0.01");
        ui.QueueDialog("Manual Sensitivity Setting", [&](HeadlessDialogHost& ch) {
            ch.Select(second, 5);
            ch.Press(IDOK);
        });
        h.Press(507);
        EXPECT_EQ(I(*d, "m_iBandSens", 1), 5);
        EXPECT_EQ(d->IsDlgButtonChecked(508), 0);
        EXPECT_EQ(d->GetDlgItemText(154), "0.01");
        h.Press(IDOK);
        ASSERT_TRUE(h.Ended());
        EXPECT_EQ(I(*d, "m_iBandSens", 1), 5);
        EXPECT_EQ(I(*d, "m_bAutoSensScale"), 0);
    }
    EXPECT_TRUE(ui.boxes.empty());
}

// The manual dialogs on their own: an index outside the list shows nothing and comes back
// unchosen; "Automatic" selects entry 0 everywhere.
TEST_F(SeriesDialogsTest, ManualDialogLists) {
    struct Case {
        const char* cls;
        int first;  // the list exchanged first
        size_t count;
        const char* last;
    };
    for (const Case& c : {Case{"CImpSns22A", 520, 14, "1.e-012"}, Case{"CImpSns23C", 509, 14, "1.e-012"},
                          Case{"CImpsns23", 509, 27, "5.e-010"}}) {
        SCOPED_TRACE(c.cls);
        auto d = Make(c.cls);
        I(*d, "m_iBandSens", 0) = -1;
        I(*d, "m_iBandSens", 1) = 30;
        I(*d, "m_iBandSens", 2) = 3;
        HeadlessDialogHost h(*d);
        h.Init();
        EXPECT_EQ(d->Ctl(c.first).items.size(), c.count);
        EXPECT_EQ(d->Ctl(c.first).items.front(), "Automatic");
        EXPECT_EQ(d->Ctl(c.first).items.back(), c.last);
        EXPECT_EQ(d->GetCurSel(c.first), -1);
        EXPECT_EQ(FindSeriesDialog(c.cls)->order[0][0].voc->ids[0], c.first);
        h.Press(IDOK);
        ASSERT_TRUE(h.Ended());
        EXPECT_EQ(I(*d, "m_iBandSens", 0), -1);
        EXPECT_EQ(I(*d, "m_iBandSens", 1), -1);
        EXPECT_EQ(I(*d, "m_iBandSens", 2), 3);
        auto a = Make(c.cls);
        HeadlessDialogHost ha(*a);
        ha.Init();
        ha.Press(519);
        ha.Press(IDOK);
        for (const SeriesMemberRow& r : SeriesRows(a->Spec()))
            if (r.kind == SRowKind::List) {
                EXPECT_EQ(I(*a, "m_iBandSens", r.element), 0) << r.element;
            }
    }
    EXPECT_TRUE(ui.boxes.empty());
}

// The measurement mode: a radio index where the template has the buttons (none checked for
// -1 and for a mode it has no button for), a flag set by its two buttons elsewhere.
TEST_F(SeriesDialogsTest, ImpedanceMeasurementMode) {
    struct Case {
        const char* cls;
        int mode;
        int checked;   // the id checked at the start, 0: none
        int returned;
    };
    for (const Case& c : {Case{"CImp22A", 2, 0, -1}, Case{"CImp22A", -1, 0, -1}, Case{"CImp22A", 1, 202, 1},
                          Case{"CImp26D", 2, 203, 2}}) {
        SCOPED_TRACE(std::string(c.cls) + " " + std::to_string(c.mode));
        auto d = Make(c.cls);
        I(*d, "m_iMeasureMode") = c.mode;
        HeadlessDialogHost h(*d);
        h.Init();
        for (int id : {201, 202, 203}) EXPECT_EQ(d->Ctl(id).check, id == c.checked ? 1 : 0) << id;
        h.Press(IDOK);
        ASSERT_TRUE(h.Ended());
        EXPECT_EQ(I(*d, "m_iMeasureMode"), c.returned);
    }
    EXPECT_EQ(Make("CImp22A")->FindControl(203), nullptr);
    for (const char* cls : {"CImp23C", "CImp23B", "CImp23A"}) {
        SCOPED_TRACE(cls);
        auto d = Make(cls);
        I(*d, "m_bFtMode") = 0;
        HeadlessDialogHost h(*d);
        h.Init();
        EXPECT_EQ(d->Ctl(202).check, 1);
        EXPECT_EQ(d->Ctl(201).check, 0);
        h.Click(201);
        EXPECT_EQ(I(*d, "m_bFtMode"), 1);
        EXPECT_EQ(d->Ctl(202).check, 0);
        h.Click(202);
        EXPECT_EQ(I(*d, "m_bFtMode"), 0);
        h.Click(201);
        h.Press(IDOK);
        EXPECT_EQ(I(*d, "m_bFtMode"), 1);
    }
}

// The grids' lists and bounds.
TEST_F(SeriesDialogsTest, ImpedanceGrids) {
    auto d = Make("CImp23C");
    I(*d, "m_iPtsPerDecade", 0) = 6;
    I(*d, "m_iPtsPerDecade", 9) = -1;
    HeadlessDialogHost h(*d);
    h.Init();
    EXPECT_EQ(d->Ctl(1075).items, (Items{"12", "6", "4", "3", "2", "1", "0"}));
    EXPECT_EQ(d->Ctl(1075).items[size_t(d->GetCurSel(1075))], "0");
    EXPECT_EQ(d->GetCurSel(1074), -1);
    EXPECT_EQ(Make("CImp23B")->Spec().lists[0].fixed->count, 6);
    h.Press(IDOK);
    EXPECT_EQ(I(*d, "m_iPtsPerDecade", 9), -1);
    const EditCase cases[] = {
        {"CImp22A", 1419, "0", ""},
        {"CImp22A", 1429, "100", ""},
        {"CImp22A", 1424, "101", "Enter an integer between 0 and 100."},
        {"CImp22A", 471, "4", ""},
        {"CImp22A", 471, "5", "Enter an integer between 1 and 4."},
        {"CImp22A", 159, "2000000", ""},
        {"CImp26D", 159, "2000000", "Enter a number between 0.0001 and 1e+06."},
        {"CImp22A", 283, "5", "Enter a number between 0.1 and 4."},
        {"CImp22A", 281, "5", ""},
        {"CImp23C", 279, "0", "Enter an integer between 1 and 100."},
        {"CImp23C", 1409, "101", "Enter an integer between 1 and 100."},
        {"CImp23C", 471, "5", "Enter an integer between 1 and 4."},
        {"CImp23", 466, "4096", ""},
        {"CImp23", 468, "257", "Enter an integer between 1 and 256."},
    };
    ExpectEdits(ui, cases);
}

}  // namespace
