// The further techniques' parameter dialogs as the record and a user meet them: the classes
// against their hand-typed tables, every range, and the record's dispatch with its rules.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/ScriptedUi.h"
#include "techniques/ParamDispatch.h"
#include "techniques/RecordDispatch.h"
#include "catalogue/TechniqueCatalogue.h"
#include "series/GatedDialogs.h"
#include "series/testing/RangeTries.h"
#include "testing/FileBytes.h"
#include "testing/GoldenText.h"

namespace {

using RangeTries::Exact;

// The letters are the alphabet of the transcription's id:kind words. Any other kind gives "?", so
// an exchanged row of such a kind shows up as a kind mismatch against the typed f, i, l, c and r.
const char* KindLetter(SRowKind k) {
    switch (k) {
        case SRowKind::Float: return "f";
        case SRowKind::Int: return "i";
        case SRowKind::List: return "l";
        case SRowKind::Check: return "c";
        case SRowKind::Radio: return "r";
        default: return "?";
    }
}

// Strips trailing spaces and carriage returns first, then leading spaces. The carriage return
// matters for a text file with CRLF line ends, where getline leaves it on the line. Tabs stay.
std::string Trim(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.pop_back();
    // Text made of blanks alone is already empty here, so the search finds nothing and the result
    // is the empty string.
    size_t b = s.find_first_not_of(' ');
    return b == std::string::npos ? "" : s.substr(b);
}

// What was typed for one class. The header is compared as one string; the controls stay as words,
// since their bounds have to be compared as numbers.
struct Transcribed {
    std::string header;                // template | size | title
    std::vector<std::string> controls; // id:kind[:lo:hi]
};

// Reads the typed tables keyed by class name. An unindented line opens a class, and the indented
// lines after it add its controls, as many to a line as fit. Empty lines and lines starting with #
// are skipped. If the file cannot be opened the expectation fails and the map comes back empty,
// which the caller's count of 36 then stops on.
std::map<std::string, Transcribed> ReadTranscription() {
    std::map<std::string, Transcribed> out;
    std::ifstream in(std::string(QEL_SOURCE_DIR) + "/testdata/variant-dialogs/transcribed.txt");
    EXPECT_TRUE(in.good());
    std::string line, current;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line[0] != ' ') {
            // Splits at the first separator only, because the rest of the line holds more of them:
            // "Name | template | size | title" gives the key "Name" and the header "template |
            // size | title". Each unindented line has to contain the separator.
            const size_t bar = line.find(" | ");
            current = line.substr(0, bar);
            // The entry is made here even if no controls follow. A class name given twice would
            // replace the header but keep adding to the same control list.
            out[current].header = Trim(line.substr(bar + 3));
            continue;
        }
        // Reading by words drops the indentation and a trailing carriage return, so these lines
        // need no Trim. Their order is kept, since it is the exchange order under test.
        std::istringstream words(line);
        std::string w;
        while (words >> w) out[current].controls.push_back(w);
    }
    return out;
}

// Text that does not start with a number gives 0, so an empty edit reads as 0 in the comparisons
// below.
double Parse(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

// Collects the tables of all families in family order. The loops go by reference, so the pointers
// lead to the table entries themselves and not to copies that would end with the loop.
std::vector<const SeriesDialogSpec*> AllSpecs() {
    std::vector<const SeriesDialogSpec*> v;
    for (const GatedDialogFamily& f : GatedDialogFamilies())
        for (const SeriesDialogSpec& s : f.tables) v.push_back(&s);
    return v;
}

// Each test starts from reset globals with the gated dialogs registered, and resets again at the
// end so that nothing it changed reaches the next test.
class GatedDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGlobalsForTests();
        // Registration follows the reset, so the classes are entered into the fresh state the test
        // will use.
        RegisterGatedDialogs();
    }
    void TearDown() override { ResetGlobalsForTests(); }
    // Holds the queued dialog scripts and the message boxes of one test. The framework builds a
    // new fixture for each test, so neither carries over.
    ScriptedUi ui;
};

// The 36 classes are the typed tables: template, size, title, and every exchanged control
// in exchange order with its kind and closed range.
TEST_F(GatedDialogsTest, ClassesMatchTheirTypedTables) {
    const std::map<std::string, Transcribed> typed = ReadTranscription();
    // The counts come first, because with an empty map the loop below would run zero times and
    // pass. With 36 on both sides, and each typed name found below, a class added on one side only
    // is noticed too.
    ASSERT_EQ(typed.size(), 36u);
    ASSERT_EQ(AllSpecs().size(), 36u);
    for (const auto& [name, t] : typed) {
        SCOPED_TRACE(name);
        // The lookup goes from the typed name to the table, so a renamed class fails here by name
        // before its contents are compared.
        const SeriesDialogSpec* s = FindGatedDialog(name);
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(IsParamDialogRegistered(name));
        // Rebuilds the typed header form, "resource | WIDTHxHEIGHT | title" with the size in
        // dialog units, so a difference in any of the three shows in one message.
        EXPECT_EQ(std::to_string(s->resource) + " | " + std::to_string(s->widthDlu) + "x" + std::to_string(s->heightDlu) + " | " + s->title, t.header);
        EXPECT_EQ(s->helpId, 57670);
        std::vector<std::string> got;
        for (const SeriesMemberRow& r : SeriesRows(*s)) {
            // A radio group exchanges one value through its first button, so the buttons with an
            // element above 0 have no word of their own in the transcription.
            if (!r.exchanged || (r.kind == SRowKind::Radio && r.element > 0)) continue;
            // Builds the same word as the typed one: a list with id 321 gives "321:l", and an
            // integer edit with id 128 and bounds 1 and 100 gives four parts, beginning "128:i".
            std::string w = std::to_string(r.id) + ":" + KindLetter(r.kind);
            if (r.ranged) {
                // Compared as numbers below; keep the text out of the key.
                w += ":" + Exact(float(r.lo)) + ":" + Exact(float(r.hi));
            }
            got.push_back(w);
        }
        // Has to stop the test on a difference, since the loop below indexes the typed list with
        // positions of this one.
        ASSERT_EQ(got.size(), t.controls.size());
        for (size_t k = 0; k < got.size(); ++k) {
            // Position k on both sides is the k-th control in exchange order, so two controls that
            // merely swapped places fail on their ids.
            const std::string& want = t.controls[k];
            std::vector<std::string> a, b;
            std::stringstream sa(got[k]), sb(want);
            for (std::string x; std::getline(sa, x, ':');) a.push_back(x);
            for (std::string x; std::getline(sb, x, ':');) b.push_back(x);
            // Two parts mean no range and four mean a range, so this catches a bound present on
            // one side only. It also protects the reads of the typed parts 2 and 3 below.
            ASSERT_EQ(a.size(), b.size()) << got[k] << " vs " << want;
            EXPECT_EQ(a[0], b[0]) << k;
            EXPECT_EQ(a[1], b[1]) << k;
            if (a.size() == 4) {
                // Both sides are rounded to float before comparing, so the way a bound was typed
                // does not matter: "1e-3" and "0.001" count as the same bound.
                EXPECT_EQ(float(Parse(a[2])), float(Parse(b[2]))) << want;
                EXPECT_EQ(float(Parse(a[3])), float(Parse(b[3]))) << want;
            }
        }
    }
}

// Every ranged edit of every class: both bounds pass, the next value beyond each is refused
// with the framework's prompt and the focus on it.
TEST_F(GatedDialogsTest, EveryRangeIsClosed) {
    for (const SeriesDialogSpec* s : AllSpecs()) {
        SCOPED_TRACE(s->name);
        const std::vector<SeriesMemberRow> rows = SeriesRows(*s);
        // The pointers lead into rows, so rows has to live as long as they are used.
        const std::vector<const SeriesMemberRow*> edits = RangeTries::RangedEdits(rows);
        // A class without a ranged edit would pass the loop below without testing anything.
        ASSERT_FALSE(edits.empty());
        for (const SeriesMemberRow* rp : edits) {
            const SeriesMemberRow& r = *rp;
            SCOPED_TRACE(r.member + "[" + std::to_string(r.element) + "]");
            for (const RangeTries::Try& t : RangeTries::Tries(r)) {
                // Each try gets a new dialog, because an accepted one has ended and a refused one
                // keeps the text and focus of its failure.
                CSeriesDialog d(*s);
                HeadlessDialogHost h(d);
                h.Init();
                // Fills every ranged edit with its low bound, so that a refusal can only come from
                // the edit under test. That edit is overwritten afterwards; in the other order its
                // try would be lost.
                for (const SeriesMemberRow* o : edits) h.SetText(o->id, RangeTries::LowText(*o));
                h.SetText(r.id, t.text);
                // Boxes left by an earlier try would spoil the count of exactly one below.
                ui.boxes.clear();
                h.Press(IDOK);
                if (t.ok) {
                    // On an unexpected refusal the failure message carries the prompt, which tells
                    // which bound was enforced.
                    EXPECT_TRUE(h.Ended()) << t.text << (ui.boxes.empty() ? "" : ui.boxes[0].text);
                    continue;
                }
                // Stops here if the value was let through, as there would then be no box to look
                // at.
                ASSERT_FALSE(h.Ended()) << t.text;
                ASSERT_EQ(ui.boxes.size(), 1u);
                EXPECT_EQ(ui.boxes[0].text, RangeTries::Prompt(r));
                // The focus has to be on the refused edit itself, not merely somewhere in the
                // dialog, so that the user can correct the value at once.
                EXPECT_EQ(d.FocusId(), r.id);
            }
        }
    }
}

// Registering the dialogs leaves the gate as it was: none of their techniques is offered.
TEST_F(GatedDialogsTest, NoTechniqueLeavesTheGate) {
    // Ids 0, 1 and 4, whose second layouts the rules test opens, are not in this list: having a
    // gated layout does not mean that the technique itself is gated.
    for (int id : {2, 6, 7, 8, 9, 10, 11, 13, 15, 16, 18, 19, 20, 21, 22, 27, 29, 32, 33, 37, 38, 40, 41, 44, 45, 46})
        EXPECT_FALSE(TechniqueCatalogue::IsOffered(id)) << id;
}

// ---- the record's dispatch ----

// Runs the record's dispatch with a script on the dialog of the given title.
int Edit(ScriptedUi& ui, CParam23F& p, const std::string& title, std::function<void(HeadlessDialogHost&)> script) {
    // The script is queued before the call because the dialog opens and closes inside
    // EditTechniqueParams. The result is that of the call: the tests expect 1 after OK and 0 after
    // Cancel.
    ui.QueueDialog(title, std::move(script));
    return p.EditTechniqueParams();
}

TEST_F(GatedDialogsTest, RecordValuesGoInAndComeBack) {
    // Staircase: a count shown truncated and stored back, into the cycles as well.
    CParam23F p;
    // The technique id selects the dialog class, so it has to agree with the title the script is
    // queued under.
    p.TechniqueId = 2;
    p.InitE = -0.25f;
    p.SweepSegments2 = 12.7f;
    p.SensitivityIndex = 13;
    // Filled inside the script and checked after it. If the script never ran it stays empty and
    // the comparison with "12" fails.
    std::string shown;
    ASSERT_EQ(Edit(ui, p, "Staircase Voltammetry Parameters", [&](HeadlessDialogHost& h) {
                  shown = h.dialog().GetDlgItemText(128);
                  EXPECT_EQ(h.dialog().GetDlgItemText(134), "-0.25");
                  EXPECT_EQ(h.dialog().GetCurSel(321), -1);  // index 13 is not on the list
                  h.SetText(156, "2500");
                  h.Press(IDOK);
              }),
              1);
    EXPECT_EQ(shown, "12");
    // The fraction is lost for good: 12.7 opens as "12", and OK reads that text back even though
    // the user never touched the edit.
    EXPECT_EQ(p.SweepSegments2, 12.0f);
    EXPECT_EQ(p.SweepSegments, 12.0f);
    EXPECT_NEAR(p.Period, 2500.0f, 0.01);
    // No entry was selected on opening and none was chosen, so OK writes the list's -1 over the
    // 13.
    EXPECT_EQ(p.SensitivityIndex, -1);
}

// Every class the record opens: each edit, list and check box bound to a record field shows
// the record's value, and what the user enters there is the record's value after OK. The
// dispatch runs without the pre-run checks (they put values onto grids and relations of
// their own), and the flags the dispatch rules set are the rules test's.
TEST_F(GatedDialogsTest, EveryClassCarriesItsFieldsBothWays) {
    // One way the dispatch reaches a gated class: the technique and layout to set in the record,
    // and the table expected to open.
    struct Opened {
        int technique;
        bool second;
        const SeriesDialogSpec* table;
    };
    std::vector<Opened> opened;
    std::set<std::string> names;
    for (const RecordDispatchRow& r : SelectedSeriesPolicy().rows) {
        for (int slot = 0; slot < 2; ++slot) {
            // Slot 0 is the class of the first layout and slot 1 that of the second. A slot may be
            // empty or name a class outside the gated families; both are passed over.
            const SeriesDialogSpec* table = r.classes[slot] ? FindGatedDialog(r.classes[slot]) : nullptr;
            if (!table) continue;
            // One id is enough to open the row's class, so the first stands for all the ids of the
            // row.
            opened.push_back({*r.ids.begin(), slot == 1, table});
            names.insert(table->name);
        }
    }
    // Compares distinct classes, since more than one row or slot may open the same one. A gated
    // class that no dispatch row leads to makes the count fall short.
    EXPECT_EQ(names.size(), AllSpecs().size());

    // A value a quarter (in) or three quarters (out) into a row's range; integer edits of a
    // real count get a fraction in, which they show truncated.
    RecordPolicy noChecks = SelectedSeriesPolicy();
    // The check is removed from a local copy, so the selected policy keeps its own for the other
    // tests.
    noChecks.check = nullptr;
    // Gives the value at fraction f of the range, as the dialog would hold it. For an integer row
    // from 1 to 10000, 0.25 gives 2500.75, cut to 2500, and 0.75 gives 7500.25, cut to 7500. Other
    // rows are rounded to float, the type of the record's real fields.
    const auto at = [](const SeriesMemberRow& r, double f) {
        const double v = r.lo + (r.hi - r.lo) * f;
        return r.kind == SRowKind::Int ? std::trunc(v) : double(float(v));
    };
    size_t checked = 0;
    for (const Opened& o : opened) {
        SCOPED_TRACE(o.table->name);
        // Ties a control to the record field behind it. Exactly one of f and i is set: f for
        // edits, i for check boxes and lists. The row is held by value, so it does not depend on
        // the list it was read from.
        struct Carried {
            SeriesMemberRow row;
            float CParam23F::*f = nullptr;
            int CParam23F::*i = nullptr;
            int shift = 0;  // the record's value of list entry 0
        };
        std::vector<Carried> carried;
        // Members the record has no field for open empty; the user enters them (Number of
        // Points of the sampling scheme).
        std::vector<SeriesMemberRow> entered;
        for (const SeriesMemberRow& r : SeriesRows(*o.table)) {
            // Rows without a record name have nothing to carry. The two named flags are set by the
            // dispatch rules themselves, so a plain round trip would not hold for them.
            if (!r.exchanged || r.alias.empty() || r.alias == "m_autoSens" || r.alias == "m_swapElectrodes") continue;
            Carried c{r};
            if (r.kind == SRowKind::Float || r.kind == SRowKind::Int) {
                // Needs a real span, since with equal bounds the quarter and three-quarter values
                // would be the same and a lost edit would go unnoticed.
                if (!r.ranged || !(r.hi > r.lo)) continue;
                c.f = Param23FFloatField(r.alias, r.element);
                // Only an edit with neither a real nor an integer field in the record is left to
                // the user. One with an integer field only is neither filled in nor checked here.
                if (!c.f && !Param23FIntField(r.alias) && r.exchanged) entered.push_back(r);
                if (!c.f) continue;
            } else if (r.kind == SRowKind::Check || r.kind == SRowKind::List) {
                c.i = Param23FIntField(r.alias);
                if (!c.i) continue;
                // With the shift of 1, record value 2 shows as entry 1, and choosing entry 2
                // stores 3.
                if (r.alias == "m_scalesDuringRun") c.shift = 1;  // 1..3 on entries 0..2
            } else {
                continue;
            }
            carried.push_back(c);
        }
        CParam23F p;
        p.TechniqueId = o.technique;
        // Selects the layout slot that this class was found in.
        p.AltDialogs = o.second ? 1 : 0;
        // Pointers to members can be compared for equality but not ordered, so they cannot be map
        // keys. The byte offset inside a probe record identifies the field instead.
        const auto offset = [](float CParam23F::*f) {
            CParam23F probe;
            return reinterpret_cast<const char*>(&(probe.*f)) - reinterpret_cast<const char*>(&probe);
        };
        // With two controls on one field, the value loaded for the second replaces the first, and
        // after OK only one of the two entries can remain, so neither control has a predictable
        // value.
        std::map<std::ptrdiff_t, int> fieldUses;  // a field two controls carry is left out
        for (const Carried& c : carried)
            if (c.f) ++fieldUses[offset(c.f)];
        for (const Carried& c : carried) {
            // The added 0.7 gives an integer edit a fraction to drop: a quarter value of 2500 goes
            // in as 2500.7 and has to show as 2500.
            if (c.f) p.*c.f = float(at(c.row, 0.25) + (c.row.kind == SRowKind::Int ? 0.7 : 0.0));
            // A check box starts checked and a list starts on entry 1, so that the script can
            // change both and the change can be seen in the record.
            if (c.i) p.*c.i = 1 + c.shift;
        }
        // The script captures the local lists by reference. That holds because it runs inside the
        // RunRecordDispatch call below, while they are still alive.
        ui.QueueDialog(o.table->title, [&](HeadlessDialogHost& h) {
                      // These edits open empty and would keep OK from closing the dialog, so each
                      // gets its low bound, which its closed range accepts.
                      for (const SeriesMemberRow& r : entered) h.SetText(r.id, FormatDialogFloat(r.lo));
                      for (const Carried& c : carried) {
                          SCOPED_TRACE(c.row.member + "[" + std::to_string(c.row.element) + "]");
                          if (c.f && fieldUses[offset(c.f)] == 1) {
                              // The allowance is relative above 1 and absolute below, to cover the
                              // digits lost in the edit's text: 0.025 for a value of 2500, but
                              // 0.00001 for one of 0.5.
                              EXPECT_NEAR(Parse(h.dialog().GetDlgItemText(c.row.id)), at(c.row, 0.25),
                                          1e-5 * std::max(1.0, std::fabs(at(c.row, 0.25))));
                              h.SetText(c.row.id, FormatDialogFloat(at(c.row, 0.75)));
                          } else if (c.i && c.row.kind == SRowKind::Check) {
                              EXPECT_EQ(h.dialog().IsDlgButtonChecked(c.row.id), 1);
                              h.SetCheck(c.row.id, 0);
                          } else if (c.i) {
                              EXPECT_EQ(h.dialog().GetCurSel(c.row.id), 1);
                              // Entry 2 differs from the entry 1 that was loaded, so a list that
                              // is never read back is caught. Each carried list needs at least
                              // three entries for this.
                              h.Select(c.row.id, 2);
                          }
                      }
                      h.Press(IDOK);
                  });
        ui.boxes.clear();
        // Called directly instead of through EditTechniqueParams, because this is where the policy
        // without the check can be passed in. A refusal stops the test and shows its box.
        ASSERT_EQ(RunRecordDispatch(p, noChecks), 1) << (ui.boxes.empty() ? "" : ui.boxes[0].text);
        // Counts the carried controls, including those left out of the comparison because they
        // share a field.
        checked += carried.size();
        for (const Carried& c : carried) {
            SCOPED_TRACE(c.row.member + "[" + std::to_string(c.row.element) + "]");
            // The same condition as in the script, so only fields that the script gave a new value
            // are expected to have one.
            if (c.f && fieldUses[offset(c.f)] == 1) {
                EXPECT_NEAR(p.*c.f, at(c.row, 0.75), 1e-5 * std::max(1.0, std::fabs(at(c.row, 0.75))));
            } else if (c.i) {
                // A cleared check box gives 0. A list gives the chosen entry 2, or 3 where the
                // record counts from 1.
                EXPECT_EQ(p.*c.i, c.row.kind == SRowKind::Check ? 0 : 2 + c.shift);
            }
        }
    }
    // If the name lookups returned null, the rows would be skipped and everything above would pass
    // without comparing a value; this lower limit rules that out.
    EXPECT_GT(checked, 300u);  // the table reaches the fields, not just the classes
}

// The per-dialog rules of the record's dispatch, one row per case: the record before, what
// the user does, and the record after (OK or Cancel).
TEST_F(GatedDialogsTest, DispatchRulesHold) {
    // One row of the rules table. load sets only the fields the rule depends on, or that OK needs
    // in range, and the rest keep the constructor's values. act runs while the dialog is open, and
    // check sees the record after it has closed.
    struct Case {
        const char* what;
        int technique;
        bool second;
        std::function<void(CParam23F&)> load;
        const char* title;
        std::function<void(HeadlessDialogHost&)> act;  // ends with OK or Cancel
        int result;
        std::function<void(const CParam23F&)> check;
    };
    const auto ok = [](HeadlessDialogHost& h) { h.Press(IDOK); };
    const auto cancel = [](HeadlessDialogHost& h) { h.Press(IDCANCEL); };
    // The auto sensitivity cases turn on scan rate divided by sample interval. For CV, 0.1 / 0.001
    // = 100 clears the flag and 0.01 / 0.001 = 10 keeps it. For LSV, 0.006 / 0.001 = 6 is above
    // 5.001 and clears it before the dialog opens, while after OK a rate of 0.05, with a ratio of
    // 50, leaves the newly checked flag alone. The cases ending in Cancel show that such changes
    // are made to the record before the dialog and are not taken back.
    const Case cases[] = {
        {"FT-ACV total points off the list survive OK", 41, false, [](CParam23F& p) { p.TotalPoints = 10000; p.RunTime = 16; p.Frequency = 10; },
         "FT AC Voltammetry Parameters", [](HeadlessDialogHost& h) { EXPECT_EQ(h.dialog().GetCurSel(1629), -1); EXPECT_EQ(h.dialog().GetCurSel(1630), 2); h.Press(IDOK); }, 1,
         [](const CParam23F& p) { EXPECT_EQ(p.TotalPoints, 10000.0f); EXPECT_EQ(p.RunTime, 16.0f); }},
        {"FT-ACV a chosen entry is stored", 41, false, [](CParam23F& p) { p.TotalPoints = 10000; p.RunTime = 16; p.Frequency = 10; },
         "FT AC Voltammetry Parameters", [](HeadlessDialogHost& h) { h.Select(1629, 2); h.Select(1630, 6); h.Press(IDOK); }, 1,
         [](const CParam23F& p) { EXPECT_EQ(p.TotalPoints, 32768.0f); EXPECT_EQ(p.RunTime, 256.0f); }},
        {"CP both auxiliary flags open on Current Control, No clears both", 15, false, [](CParam23F& p) { p.AuxInputOn = 1; p.SecondChannelData = 1; p.StepTime1 = 1; p.StepTime2 = 1; },
         "Chronopotentiometry Parameters", [](HeadlessDialogHost& h) { EXPECT_EQ(h.dialog().IsDlgButtonChecked(205), 1); h.SelectRadio(203, 0); h.Press(IDOK); }, 1,
         [](const CParam23F& p) { EXPECT_EQ(p.AuxInputOn, 0); EXPECT_EQ(p.SecondChannelData, 0); }},
        {"CP Ext Voltage sets the recording flag only", 15, false, [](CParam23F& p) { p.StepTime1 = 1; p.StepTime2 = 1; },
         "Chronopotentiometry Parameters", [](HeadlessDialogHost& h) { h.SelectRadio(203, 1); h.Press(IDOK); }, 1,
         [](const CParam23F& p) { EXPECT_EQ(p.AuxInputOn, 1); EXPECT_EQ(p.SecondChannelData, 0); }},
        {"PSA negative current is made positive even on Cancel", 16, false, [](CParam23F& p) { p.Current = -0.001f; p.SampleInterval2 = 0.001f; },
         "Potentiometric Stripping Analysis Parameters", [](HeadlessDialogHost& h) { EXPECT_EQ(h.dialog().GetDlgItemText(458), "0.001"); h.SetText(458, "1"); h.Press(IDCANCEL); }, 0,
         [](const CParam23F& p) { EXPECT_EQ(p.Current, 0.001f); }},
        {"CV second: ratio 100 clears auto sens before the dialog, even on Cancel", 0, true, [](CParam23F& p) { p.ScanRate = 0.1f; p.SampleInterval2 = 0.001f; p.AutoSensitivity = 1; },
         "Cyclic Voltammetry Parameters", [](HeadlessDialogHost& h) { EXPECT_EQ(h.dialog().IsDlgButtonChecked(523), 0); h.Press(IDCANCEL); }, 0,
         [](const CParam23F& p) { EXPECT_EQ(p.AutoSensitivity, 0); }},
        {"CV second: ratio 10 keeps auto sens", 0, true, [](CParam23F& p) { p.ScanRate = 0.01f; p.SampleInterval2 = 0.001f; p.AutoSensitivity = 1; },
         "Cyclic Voltammetry Parameters", ok, 1, [](const CParam23F& p) { EXPECT_EQ(p.AutoSensitivity, 1); }},
        {"CV second: swap cleared above 25 V/s", 0, true, [](CParam23F& p) { p.ScanRate = 30; p.SampleInterval2 = 0.01f; p.ChannelSwap = 1; p.SecondElectrodeOn = 1; },
         "Cyclic Voltammetry Parameters", ok, 1, [](const CParam23F& p) { EXPECT_EQ(p.ChannelSwap, 0); }},
        {"CV second: swap kept at 25 V/s", 0, true, [](CParam23F& p) { p.ScanRate = 25; p.SampleInterval2 = 0.01f; p.ChannelSwap = 1; p.SecondElectrodeOn = 1; },
         "Cyclic Voltammetry Parameters", ok, 1, [](const CParam23F& p) { EXPECT_EQ(p.ChannelSwap, 1); }},
        {"CV second: last set flag wins, OK makes them one-hot", 0, true, [](CParam23F& p) { p.SecondElectrodeOn = 1; p.Electrode2DiffScan = 1; },
         "Cyclic Voltammetry Parameters", [](HeadlessDialogHost& h) {
             // Two flags are loaded at once, but a radio group can show only one mode. The
             // difference scan wins, so the constant potential in 522 is disabled, and OK then
             // clears the flag that lost.
             EXPECT_EQ(h.dialog().IsDlgButtonChecked(204), 1);
             EXPECT_FALSE(h.dialog().Ctl(522).enabled);
             EXPECT_TRUE(h.dialog().Ctl(1257).enabled);
             h.Press(IDOK); }, 1,
         [](const CParam23F& p) { EXPECT_EQ(p.SecondElectrodeOn, 0); EXPECT_EQ(p.Electrode2Scan, 0); EXPECT_EQ(p.Electrode2DiffScan, 1); }},
        {"CV second: Constant E enables the potential only", 0, true, [](CParam23F&) {},
         "Cyclic Voltammetry Parameters", [](HeadlessDialogHost& h) {
             // Selecting the mode has to switch the edits at once, before OK, so both are looked
             // at while the dialog is still open.
             h.SelectRadio(201, 1);
             EXPECT_TRUE(h.dialog().Ctl(522).enabled);
             EXPECT_FALSE(h.dialog().Ctl(1257).enabled);
             h.Press(IDOK); }, 1,
         [](const CParam23F& p) { EXPECT_EQ(p.SecondElectrodeOn, 1); EXPECT_EQ(p.Electrode2Scan, 0); EXPECT_EQ(p.Electrode2DiffScan, 0); }},
        {"LSV second: auto sens cleared before above ratio 5.001", 1, true, [](CParam23F& p) { p.ScanRate = 0.006f; p.SampleInterval2 = 0.001f; p.AutoSensitivity = 1; },
         "Linear Sweep Voltammetry Parameters", cancel, 0, [](const CParam23F& p) { EXPECT_EQ(p.AutoSensitivity, 0); }},
        {"LSV second: after OK only the swap rule", 1, true, [](CParam23F& p) { p.ScanRate = 0.005f; p.SampleInterval2 = 0.001f; },
         "Linear Sweep Voltammetry Parameters", [](HeadlessDialogHost& h) { h.SetText(137, "0.05"); h.Click(523); h.Press(IDOK); }, 1,
         [](const CParam23F& p) { EXPECT_EQ(p.ScanRate, 0.05f); EXPECT_EQ(p.AutoSensitivity, 1); }},
        {"CA second: Step disables the electrode-2 potential", 4, true, [](CParam23F& p) { p.Electrode2Scan = 1; p.StepE2 = 0.3f; },
         "Chronoamperometry Parameters", [](HeadlessDialogHost& h) {
             // The loaded flag checks box 538, which disables the potential on opening; clicking
             // it off enables the edit again. The 0.3 has to survive the time the edit was
             // disabled.
             EXPECT_FALSE(h.dialog().Ctl(522).enabled);
             h.Click(538);
             EXPECT_TRUE(h.dialog().Ctl(522).enabled);
             h.Press(IDOK); }, 1,
         [](const CParam23F& p) { EXPECT_EQ(p.Electrode2Scan, 0); EXPECT_EQ(p.StepE2, 0.3f); }},
        {"i-t: the interval goes into both intervals", 11, false, [](CParam23F& p) { p.ScalesDuringRun = 0; },
         "Amperometric i-t Curve Parameters", [](HeadlessDialogHost& h) { EXPECT_EQ(h.dialog().GetCurSel(377), -1); h.SetText(138, "0.001"); h.Press(IDOK); }, 1,
         [](const CParam23F& p) { EXPECT_EQ(p.SampleInterval2, 0.001f); EXPECT_EQ(p.SampleInterval, 0.001f); EXPECT_EQ(p.ScalesDuringRun, 0); }},
        {"DPA: open circuit disables the cleaning potential at once", 18, false, [](CParam23F& p) { p.SweepSegments2 = 10; p.StepTime1 = 1; p.StepTime2 = 0.1f; p.StepTime3 = 0.1f; },
         "Differential Pulse Amperometry", [](HeadlessDialogHost& h) {
             // The edit is seen enabled before the click, so the disabled state afterwards is
             // known to come from box 450 and not from the way the dialog opened.
             EXPECT_TRUE(h.dialog().Ctl(531).enabled);
             h.Click(450);
             EXPECT_FALSE(h.dialog().Ctl(531).enabled);
             h.Press(IDOK); }, 1,
         [](const CParam23F& p) { EXPECT_EQ(p.SweepSegments, 10.0f); }},
        {"TPA second: the pulse check toggles its potential", 19, true, [](CParam23F& p) { p.SweepSegments2 = 10; p.StepTime1 = 1; p.StepTime2 = 1; p.StepTime3 = 0.1f; p.Electrode2Scan = 1; },
         "Triple Pulse Amperometry Parameters", [](HeadlessDialogHost& h) {
             // Box 538 opens checked and keeps 1416 disabled until it is clicked off. Box 450 is
             // clicked in between to show that here, unlike in the first DPA layout, it leaves the
             // cleaning potential enabled.
             EXPECT_FALSE(h.dialog().Ctl(1416).enabled);
             EXPECT_TRUE(h.dialog().Ctl(531).enabled);
             h.Click(450);
             EXPECT_TRUE(h.dialog().Ctl(531).enabled);
             h.Click(538);
             EXPECT_TRUE(h.dialog().Ctl(1416).enabled);
             h.Press(IDOK); }, 1,
         [](const CParam23F& p) { EXPECT_EQ(p.Electrode2Scan, 0); }},
        {"DPA second: the electrode-2 potential stays enabled", 18, true, [](CParam23F& p) { p.SweepSegments2 = 10; p.StepTime1 = 1; p.StepTime2 = 0.1f; p.StepTime3 = 0.1f; p.Electrode2Scan = 1; },
         "Differential Pulse Amperometry Parameters", [](HeadlessDialogHost& h) { EXPECT_TRUE(h.dialog().Ctl(1416).enabled); h.Click(538); EXPECT_TRUE(h.dialog().Ctl(1416).enabled); h.Press(IDOK); }, 1,
         [](const CParam23F& p) { EXPECT_EQ(p.Electrode2Scan, 0); }},  // the box alone carries it
        {"steps: the second six steps carry the later table entries", 29, false, [](CParam23F& p) { p.StepTime1 = 1; p.SweepSegments = 3.99f; },
         "Multi-Potential Steps Parameters", [](HeadlessDialogHost& h) { EXPECT_EQ(h.dialog().GetDlgItemText(128), "3"); h.SetText(1094, "0.7"); h.SetText(1096, "2"); h.Press(IDOK); }, 1,
         [](const CParam23F& p) { EXPECT_EQ(p.SweepInitE1, 0.7f); EXPECT_EQ(p.SweepFinalE1, 2.0f); EXPECT_EQ(p.SweepSegments, 3.0f); }},
        {"sweep-step: sequences carry their table entries", 27, false, [](CParam23F& p) { p.SweepRate1 = 0.1f; p.SweepRate2 = 0.1f; p.SweepRate3 = 0.1f; p.SweepRate4 = 0.1f; p.SweepRate5 = 0.1f; p.SweepRate6 = 0.1f; p.SampleInterval2 = 0.002f; p.RunTime = 0.01f; },
         "Sweep-Step Function Parameters", [](HeadlessDialogHost& h) { h.SetText(1091, "0.4"); h.SetText(356, "2"); h.SetText(1093, "5"); h.Press(IDOK); }, 1,
         [](const CParam23F& p) { EXPECT_EQ(p.SweepFinalE6, 0.4f); EXPECT_EQ(p.SweepRate6, 2.0f); EXPECT_EQ(p.StepTime6, 5.0f); }},
        {"noise: the potential gain travels in the second index", 37, false, [](CParam23F& p) { p.SampleInterval2 = 0.1f; p.RunTime = 100; p.SensitivityIndex2 = 2; },
         "Parameters for Electrochemical Noise Measurement", [](HeadlessDialogHost& h) { EXPECT_EQ(h.dialog().IsDlgButtonChecked(206), 1); h.SelectRadio(204, 3); h.SelectRadio(201, 2); h.Press(IDOK); }, 1,
         [](const CParam23F& p) { EXPECT_EQ(p.SensitivityIndex2, 3); EXPECT_EQ(p.NoiseMode, 2); }},
        {"sampling: 1.e-000 stores index 0, 0.1 A/V", 38, false, [](CParam23F& p) { p.SampleInterval = 0.001f; p.Frequency = 10; p.Amplitude = 0.1f; },
         "Sampling Scheme Parameters", [](HeadlessDialogHost& h) {
             // This list has 13 entries and starts one decade above the twelve-decade lists. The
             // entry texts are compared letter for letter. The number of points in 1530 has no
             // record field and opens empty, so it is typed before OK.
             EXPECT_EQ(h.dialog().Ctl(321).items.size(), 13u);
             EXPECT_EQ(h.dialog().Ctl(321).items[0], "1.e-000");
             EXPECT_EQ(h.dialog().Ctl(1527).items[1], "Potentiai");
             h.SetText(1530, "65536"); h.Select(321, 0); h.Press(IDOK); }, 1,
         [](const CParam23F& p) { EXPECT_EQ(p.SensitivityIndex, 0); EXPECT_FLOAT_EQ(p.Sensitivity, 0.1f); }},
        {"a polarity of 0.7 shows the first entry and comes back 0", 45, false, [](CParam23F& p) { p.InitPN = 0.7f; p.Current = 0.001f; p.AnodicCurrent = 0.001f; p.StepTime1 = 10; p.StepTime2 = 10; p.StepTime3 = 10; p.StepTime4 = 10; p.SampleInterval2 = 1; },
         "Galvanostatic Intermittent Titration Technique Parameters", [](HeadlessDialogHost& h) { EXPECT_EQ(h.dialog().GetCurSel(377), 0); h.Press(IDOK); }, 1,
         [](const CParam23F& p) { EXPECT_EQ(p.InitPN, 0.0f); }},
        {"Cancel after edits leaves every field", 6, false, [](CParam23F& p) { p.InitE = 0.5f; p.Amplitude = -0.05f; },
         "Differential Pulse Voltammetry Parameters", [](HeadlessDialogHost& h) { h.SetText(134, "0.1"); h.SetText(154, "0.2"); h.Press(IDCANCEL); }, 0,
         [](const CParam23F& p) { EXPECT_EQ(p.InitE, 0.5f); EXPECT_EQ(p.Amplitude, -0.05f); }},
    };
    // Each case gets a new record, so no rule sees what an earlier case left behind. The technique
    // and layout are set before load runs.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CParam23F p;
        p.TechniqueId = c.technique;
        p.AltDialogs = c.second ? 1 : 0;
        c.load(p);
        // Cleared for each case so that boxes raised in one do not pile up in the next.
        ui.boxes.clear();
        // Goes through the full EditTechniqueParams, so the values each case loads have to be
        // acceptable to the dialog's ranges when the case ends with OK.
        EXPECT_EQ(Edit(ui, p, c.title, c.act), c.result);
        c.check(p);
    }
}

// The other series' records name these controls their own way; each name must reach the
// control their dialog tables give it, element by element, not merely some member.
TEST_F(GatedDialogsTest, OtherSeriesNamesReachTheirControls) {
    // One name and the id of the control it has to reach. The prefix also carries the type: m_f
    // names are looked up as real members and all others as integer ones.
    struct Case {
        const char* cls;
        const char* name;
        int control;
    };
    // clang-format off
    const Case cases[] = {
        {"CScv23C", "m_fStepPeriod", 156},           {"CScv23C", "m_iSweepSegments", 128},     {"CScv24C", "m_iE2Sensitivity", 510},
        {"CDnpv23C", "m_f1stPulseWidth", 157},       {"CDnpv23C", "m_f2ndPulseWidth", 540},    {"CDnpv23C", "m_bOpenCircuitAtInitialE", 450},
        {"CAcv23C", "m_fSamplePeriod", 156},         {"CShacv23C", "m_bAutoSensitivityScale", 523}, {"CActb", "m_fSampleInterval", 138},
        {"CFtAcv", "m_iTotalDataPoints", 1629},      {"CFtAcv", "m_iDataPointsPerSine", 1630}, {"CFtAcv", "m_iSweepSegments", 128},
        {"CHmv23C", "m_fModulAmplitude", 154},       {"CHmv23C", "m_iModulFrequency", 157},    {"CHmv23C", "m_iNumberOfCycles", 465},
        {"CDpa23C", "m_fInitialE", 134},             {"CDpa23C", "m_fCleaningE", 531},         {"CDpa23C", "m_fCleaningTime", 524},
        {"CDpa23C", "m_fPulseE1", 522},              {"CDpa23C", "m_fPulseT1", 525},           {"CDpa23C", "m_fPulseE2", 535},
        {"CDpa23C", "m_fPulseT2", 526},              {"CDpa23C", "m_bOpenCircuitDuringCleaning", 450}, {"CDpa23C", "m_iNumberOfCycles", 128},
        {"CDpa26C", "m_fE2Potential", 1416},         {"CDpa26C", "m_bE2Pulse", 538},           {"CDpa26C", "m_iE2Sensitivity", 510},
        {"CDdpa23C", "m_fCleaningE1", 531},          {"CDdpa23C", "m_fCleaningTime1", 524},    {"CDdpa23C", "m_fPulseE2", 535},
        {"CDdpa23C", "m_fPulseT2", 526},             {"CDdpa23C", "m_fCleaningE2", 532},       {"CDdpa23C", "m_fCleaningTime2", 527},
        {"CDdpa23C", "m_fPulseE3", 523},             {"CDdpa23C", "m_fPulseT3", 528},          {"CDdpa23C", "m_fPulseE4", 536},
        {"CDdpa23C", "m_fPulseT4", 529},             {"CDdpa23C", "m_bOpenCircuitDuringCleaning1", 450}, {"CDdpa23C", "m_bOpenCircuitDuringCleaning2", 452},
        {"CTpa23C", "m_fE1", 531},                   {"CTpa23C", "m_fDuration1", 524},         {"CTpa23C", "m_fE2", 522},
        {"CTpa23C", "m_fDuration2", 525},            {"CTpa23C", "m_fE3", 535},                {"CTpa23C", "m_fDuration3", 526},
        {"CTpa2602B", "m_bExternalTriggerStart", 451}, {"CTpa2602B", "m_fE2Potential", 1416}, {"CTpa2602B", "m_bE2Pulse", 538},
        {"CIpad23C", "m_fStartE", 1076},             {"CIpad23C", "m_fPeakE", 1077},           {"CIpad23C", "m_fReturnE", 1080},
        {"CIpad23C", "m_fHoldE", 1084},              {"CIpad23C", "m_fOxdE", 1088},            {"CIpad23C", "m_fRedE", 1092},
        {"CIpad23C", "m_fStartHoldTime", 1072},      {"CIpad23C", "m_fForwardScanTime", 1075}, {"CIpad23C", "m_fReverseScanTime", 1081},
        {"CIpad23C", "m_fHoldTime", 1085},           {"CIpad23C", "m_fOxdTime", 1089},         {"CIpad23C", "m_fRedTime", 1093},
        {"CIpad23C", "m_iNoOfCycles", 128},          {"CIpad23C", "m_iSensitivity", 321},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + " " + c.name);
        // The table is used straight away, so cls has to be the exact name of a gated class.
        CSeriesDialog d(*FindGatedDialog(c.cls));
        const ControlDef* def = d.FindControl(c.control);
        ASSERT_NE(def, nullptr);
        // Searching backwards from position 0 can match only at the start, which makes this a test
        // for the prefix.
        if (std::string(c.name).rfind("m_f", 0) == 0) {
            ASSERT_NE(d.FloatMember(c.name), nullptr);
            // Compares addresses, not values: many members start out equal, and only the same
            // storage proves that a value set by name is the one the control exchanges.
            EXPECT_EQ(def->fMember, d.FloatMember(c.name));
        } else {
            ASSERT_NE(d.IntMember(c.name), nullptr);
            EXPECT_EQ(def->iMember, d.IntMember(c.name));
        }
        EXPECT_EQ(d.FloatMember(c.name, 1), nullptr);  // single controls, no array behind them
    }
}

// A name a record may use leads to one control only: two rows answering the same name and
// element would hand the record's value to whichever the lookup meets first.
TEST_F(GatedDialogsTest, EveryNameHasOneRow) {
    for (const SeriesDialogSpec* s : AllSpecs()) {
        // Maps a name and element to the row that first claimed it. The element is part of the key
        // because the controls of an array share one name.
        std::map<std::pair<std::string, int>, int> owner;
        const std::vector<SeriesMemberRow> rows = SeriesRows(*s);
        for (size_t k = 0; k < rows.size(); ++k) {
            const SeriesMemberRow& r = rows[k];
            // Buttons hold no value, and the further buttons of a radio group belong to the member
            // of the first.
            if (r.kind == SRowKind::Button || (r.kind == SRowKind::Radio && r.element > 0)) continue;
            // A copy, because the member's own name is added to the names that have to be unique.
            std::vector<std::pair<std::string, int>> names = r.names;
            names.emplace_back(r.member, r.element);
            for (const auto& n : names) {
                // emplace leaves an existing owner in place, so it->second is the first row with
                // this name. The same row may list a name twice, for example when one of its names
                // is also its member name; another row may not.
                const auto [it, fresh] = owner.emplace(n, int(k));
                EXPECT_TRUE(fresh || it->second == int(k))
                    << s->name << " " << n.first << "[" << n.second << "] rows " << it->second << " and " << k;
            }
        }
    }
}

// The records of the other series choose the sensitivity list before display; the selected
// series' record leaves the constructor's twelve decades.
TEST_F(GatedDialogsTest, SensitivityListFollowsTheSelector) {
    // A selector value and the list it has to produce, described by its length and its two ends.
    struct Case {
        int selector;  // -2: left at the constructor value
        size_t count;
        const char* first;
        const char* last;
    };
    // Selector 0 drops the two largest decades, so the twelve entries from 1.e-001 become ten from
    // 1.e-003. Selector 2 keeps twelve but starts at 2.e-001. Selector 5 gives the same list as 1,
    // which is also what an untouched dialog shows.
    const Case cases[] = {{-2, 12, "1.e-001", "1.e-012"}, {0, 10, "1.e-003", "1.e-012"}, {1, 12, "1.e-001", "1.e-012"},
                          {2, 12, "2.e-001", "1.e-012"},  {5, 12, "1.e-001", "1.e-012"}};
    for (const char* cls : {"CScv24C", "CDpa26C", "CTpa2602B", "CAcv23C", "CIpad23C", "CDnpv23C"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(cls) + " selector " + std::to_string(c.selector));
            CSeriesDialog d(*FindGatedDialog(cls));
            ASSERT_NE(d.IntMember("m_iSensitivityList"), nullptr);
            // Set before Init, since the list is filled when the dialog opens.
            if (c.selector != -2) *d.IntMember("m_iSensitivityList") = c.selector;
            *d.IntMember("m_iSensitivity") = 1;
            HeadlessDialogHost h(d);
            h.Init();
            // The second electrode's list, 510, follows the same selector as 321. Not every class
            // here has it, so a class without it is passed over.
            for (int id : {321, 510}) {
                if (!d.FindControl(id)) continue;
                const std::vector<std::string>& items = d.Ctl(id).items;
                // Stops before front and back are read, which an empty list would not allow.
                ASSERT_EQ(items.size(), c.count) << id;
                EXPECT_EQ(items.front(), c.first) << id;
                EXPECT_EQ(items.back(), c.last) << id;
            }
            // The selection is an index, not a decade, so index 1 stays selected whichever list is
            // in use, though it stands for a different sensitivity.
            EXPECT_EQ(d.Ctl(321).sel, 1);
        }
    }
    // Where the other series give no selector the list stays fixed.
    for (const char* cls : {"CActb", "CFtAcv", "CIt23F"}) {
        // A null member is how a caller can tell that the class has no selector, so a name lookup
        // that returned some other member here would be wrong.
        CSeriesDialog d(*FindGatedDialog(cls));
        EXPECT_EQ(d.IntMember("m_iSensitivityList"), nullptr) << cls;
    }
}

// The dump of every family is the checked-in golden text.
TEST_F(GatedDialogsTest, DumpsMatchTheGoldenFiles) {
    for (const GatedDialogFamily& f : GatedDialogFamilies()) {
        SCOPED_TRACE(f.name);
        std::string dump;
        // The dumps are joined in table order, so moving a class within its family changes the
        // golden text as well.
        for (const SeriesDialogSpec& s : f.tables) dump += DumpSeriesDialog(s);
        // The family name is the file name, so renaming a family means renaming its golden file
        // too.
        const std::string path = std::string(QEL_SOURCE_DIR) + "/testdata/variant-dialogs/" + f.name + ".golden";
        CompareWithGolden(path, dump);
    }
}

}  // namespace
