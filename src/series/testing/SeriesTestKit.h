#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <sstream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/Globals.h"
#include "platform/ScriptedUi.h"
#include "series/testing/RecordTest.h"
#include "series/testing/RecordingDialog.h"
#include "techniques/RecordFields.h"
#include "techniques/RecordRules.h"

// Table-driven record tests: a row names the fields it sets and the ones it expects, so one
// runner serves every record and a failure names its row and field.
namespace SeriesTestKit {

// A field set or expected by name; "m_fStepTime[3]" is element 3.
struct Field {
    std::string name;
    double value;
};

// name[0] .. name[n - 1], all at v.
inline std::vector<Field> Elements(const std::string& name, int n, double v) {
    std::vector<Field> fields;
    for (int e = 0; e < n; ++e) fields.push_back({name + "[" + std::to_string(e) + "]", v});
    return fields;
}

inline std::vector<Field> operator+(std::vector<Field> a, const std::vector<Field>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// "name[e]" split into the field's name and its element (0 when there is no index).
inline std::pair<std::string, int> NameAndElement(const std::string& n) {
    const size_t bracket = n.find('[');
    return {n.substr(0, bracket), bracket == std::string::npos ? 0 : std::stoi(n.substr(bracket + 1))};
}

// How expected floats are compared: within four ulps, or to the bit.
enum class Match { Float, Exact };

// The texts a record's warning table gives its codes, in order.
template <class Table>
std::vector<std::string> WarningTexts(const Table& table, std::initializer_list<int> codes) {
    std::vector<std::string> texts;
    for (int code : codes) {
        bool found = false;
        for (const RecordWarning& w : table) {
            if (w.code != code || found) continue;
            texts.push_back(w.text);
            found = true;
        }
        EXPECT_TRUE(found) << "no warning " << code;
    }
    return texts;
}

// Every code has a text that is not empty.
template <class Table>
void ExpectWarningTexts(const Table& table, std::initializer_list<int> codes) {
    for (int code : codes) {
        bool found = false;
        for (const RecordWarning& w : table) found = found || (w.code == code && *w.text);
        EXPECT_TRUE(found) << code;
    }
}

// A code without a text: an empty box under the records' caption, with a beep.
template <class R>
void ExpectEmptyWarning(int code) {
    ScriptedUi ui;
    R().ShowWarning(code);
    ASSERT_EQ(ui.boxes.size(), 1u) << code;
    EXPECT_EQ(ui.boxes[0].text, "") << code;
    EXPECT_EQ(ui.boxes[0].caption, "Warning") << code;
    EXPECT_EQ(ui.beeps.size(), 1u) << code;
}

// The link settings a check reads; what is not given stays as it is.
struct Globals {
    std::optional<int> dataLength = {}, baud = {}, textInterval = {};
    void Apply() const {
        if (dataLength) g_nDataLength = *dataLength;
        if (baud) g_iBaud = *baud;
        if (textInterval) g_nTextPointInterval = *textInterval;
    }
    bool Any() const { return dataLength || baud || textInterval; }
};

// A dialog test that starts and ends with the default settings, its boxes scripted.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetGlobalsForTests(); }
    void TearDown() override { ResetGlobalsForTests(); }
    ScriptedUi ui;
};

// A record test that starts and ends with the default settings.
template <class R>
class RecordGlobalsTest : public RecordTest<R> {
protected:
    void SetUp() override {
        RecordTest<R>::SetUp();
        ResetGlobalsForTests();
    }
    void TearDown() override {
        ResetGlobalsForTests();
        RecordTest<R>::TearDown();
    }
};

// {technique, fields set, settings} -> {fields expected, box texts in order}.
struct CheckCase {
    std::string what;
    int technique;
    std::vector<Field> set;
    std::vector<Field> want;
    std::vector<std::string> boxes;
    Globals globals = {};
    int beeps = -1;                 // -1: not counted
    const char* caption = nullptr;  // every box's caption; null: not compared
};

// The fields of a case as the row runner's values, compared as `m` says.
inline std::vector<FieldValues> AsFieldValues(std::span<const Field> fields, Match m) {
    std::vector<FieldValues> out;
    for (const Field& x : fields) {
        auto [name, e] = NameAndElement(x.name);
        out.push_back({std::move(name), {x.value}, m == Match::Exact, e});
    }
    return out;
}

// Each case on a fresh record through its check (or `run`), under `base` and then the case's
// own settings; the settings go back to their defaults afterwards if any were set. The row
// runner of RecordTest.h sets, runs and compares.
template <class R>
void ExpectChecks(std::span<const CheckCase> cases, Match m = Match::Float,
                  void (*run)(R&) = nullptr, const Globals& base = {}) {
    bool touched = base.Any();
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.what);
        base.Apply();
        c.globals.Apply();
        touched = touched || c.globals.Any();
        R p;
        p.m_iTechnique = c.technique;
        const CheckRow row{"", c.what.c_str(), AsFieldValues(c.set, Match::Float), AsFieldValues(c.want, m),
                           c.boxes, c.beeps, -1, -1, c.caption};
        ExpectCheckRowOn(RefOf(p), row, [&] {
            if (run) {
                run(p);
            } else {
                p.CheckParams();
            }
        });
    }
    if (touched) ResetGlobalsForTests();
}

// One field through the check from each value in to the value out.
struct GridCase {
    std::string what;
    int technique;
    std::string field;
    std::vector<std::pair<double, double>> inOut;
};

template <class R>
void ExpectGrids(std::span<const GridCase> grids, Match m = Match::Float) {
    std::vector<CheckCase> cases;
    for (const GridCase& g : grids) {
        for (const auto& [in, out] : g.inOut) {
            std::ostringstream what;
            what << g.what << " " << in;
            cases.push_back({what.str(), g.technique, {{g.field, in}}, {{g.field, out}}, {}});
        }
    }
    ExpectChecks<R>(cases, m);
}

// A dialog member (element) and its value.
struct Member {
    const char* name;
    double value;
    int element = 0;
};

// {technique, record fields, what the dialog returns} -> {the result, the class shown, what
// the dialog was given, the record's fields after}.
struct DialogCase {
    std::string what;
    int technique;
    std::vector<Field> set = {};
    std::vector<Member> returns = {};
    std::vector<Member> given = {};
    std::vector<Field> want = {};
    const char* shown = nullptr;  // null: not compared
    bool cancel = false;
    int created = -1;  // dialogs created; -1: not compared
    std::optional<std::vector<std::string>> boxes = {};  // the box texts, if compared
    std::vector<std::string> hidden = {};                 // members the dialog was not given
    int result = -1;                                      // -1: 0 after Cancel, 1 after OK
    int beeps = -1;                                       // with boxes; -1: not counted
};

// Dialog members as the row runner's values: a float member (m_f...) compared within a few
// ulps when `m` is Float, anything else to the bit.
inline std::vector<FieldValues> AsMemberValues(std::span<const Member> members, Match m) {
    std::vector<FieldValues> out;
    for (const Member& g : members) {
        const bool floating = std::string(g.name).rfind("m_f", 0) == 0 && m == Match::Float;
        out.push_back({g.name, {g.value}, !floating, g.element});
    }
    return out;
}

// Each case on a fresh record and script through its dialog; the recording dialogs of the
// record must be registered (RecordTest does that). The row runner of RecordTest.h sets,
// edits and compares.
template <class R>
void ExpectDialogs(std::span<const DialogCase> cases, Match m = Match::Exact) {
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<ScriptedUi> ui;
        if (c.boxes) ui.emplace();
        R p;
        p.m_iTechnique = c.technique;
        const EditRow row{.record = "",
                          .what = c.what.c_str(),
                          .set = AsFieldValues(c.set, Match::Float),
                          .returns = AsMemberValues(c.returns, Match::Exact),
                          .end = c.cancel ? RecordingScript::End::Cancel : RecordingScript::End::Ok,
                          .result = c.result >= 0 ? c.result : (c.cancel ? 0 : 1),
                          .given = AsMemberValues(c.given, m),
                          .expect = AsFieldValues(c.want, m),
                          .shown = c.shown,
                          .texts = c.boxes.value_or(std::vector<std::string>{}),
                          .beeps = c.beeps,
                          .hidden = c.hidden,
                          .created = c.created};
        ExpectEditRowOn(RefOf(p), row, [&] { return p.EditTechniqueParams(); }, ui ? &*ui : nullptr);
    }
}

}  // namespace SeriesTestKit
