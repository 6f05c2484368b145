#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "platform/ScriptedUi.h"
#include "series/SeriesRecords.h"
#include "techniques/RecordFields.h"
#include "series/testing/RecordingDialog.h"

// The fixture of the record tests: stand-in dialogs for every class the record's rows name,
// and the script they follow, fresh for each test.
template <class R>
class RecordTest : public ::testing::Test {
protected:
    ScriptedUi ui;
    RecordingDialogs dialogs{R::Policy()};
    RecordingScript& script = CurrentRecordingScript();
    void SetUp() override { script = RecordingScript(); }
    void TearDown() override { script = RecordingScript(); }
    // What the last dialog was given for a member (element) of its own.
    double Given(const char* member, int element = 0) { return script.given[{member, element}]; }
    // What the dialog returns for a member (element) on OK.
    void Returns(const char* member, double v, int element = 0) {
        script.set.push_back({{member, element}, v});
    }
};

// A sensitivity snap: the technique, the index and value before, and after.
struct SnapCase {
    int technique, index;
    float value;
    int wantIndex;
    float want;
};

// Each case through one channel's snap of a fresh record: `index` and `value` are the
// channel's members, `snap` its snap.
template <class R>
void ExpectSnaps(std::initializer_list<SnapCase> cases, int R::*index, float R::*value,
                 void (R::*snap)()) {
    for (const SnapCase& c : cases) {
        R p;
        p.m_iTechnique = c.technique;
        p.*index = c.index;
        p.*value = c.value;
        (p.*snap)();
        EXPECT_EQ(p.*index, c.wantIndex) << c.technique << " " << c.index << " " << c.value;
        EXPECT_EQ(p.*value, c.want) << c.technique << " " << c.index << " " << c.value;
    }
}

// Both sensitivity indexes through an edit that leaves the dialog as it is: the technique, the
// two indexes, and the values they give.
struct IndexCase {
    int technique, index, index2;
    float value, value2;
};

template <class R>
void ExpectIndexValues(std::initializer_list<IndexCase> cases,
                       float R::*value = &R::m_fSensitivityValue,
                       float R::*value2 = &R::m_fSensitivityValue2) {
    for (const IndexCase& c : cases) {
        R p;
        p.m_iTechnique = c.technique;
        p.m_iSensitivity = c.index;
        p.m_iSensitivity2 = c.index2;
        ASSERT_EQ(p.EditTechniqueParams(), 1) << c.technique;
        EXPECT_EQ(p.*value, c.value) << c.technique << " " << c.index;
        EXPECT_EQ(p.*value2, c.value2) << c.technique << " " << c.index2;
    }
}

// The same through the first channel of the records that call it m_iSensitivity and
// m_fSensitivityValue.
template <class R>
void ExpectSensitivitySnaps(std::initializer_list<SnapCase> cases) {
    ExpectSnaps<R>(cases, &R::m_iSensitivity, &R::m_fSensitivityValue, &R::SnapSensitivity);
}

// Both channels' snaps: the first channel's cases through SnapSensitivity, the second's through
// SnapSecondSensitivity; `value` and `value2` are the channels' values.
template <class R>
void ExpectChannelSnaps(std::initializer_list<SnapCase> first,
                        std::initializer_list<SnapCase> second,
                        float R::*value = &R::m_fSensitivity,
                        float R::*value2 = &R::m_fSensitivity2) {
    {
        SCOPED_TRACE("first channel");
        ExpectSnaps<R>(first, &R::m_iSensitivity, value, &R::SnapSensitivity);
    }
    SCOPED_TRACE("second channel");
    ExpectSnaps<R>(second, &R::m_iSensitivity2, value2, &R::SnapSecondSensitivity);
}

// A record's field reached by name: its values from element `from` on. `exact` compares a float
// to the bit rather than within a few ulps.
struct FieldValues {
    std::string name;
    std::vector<double> values;
    bool exact = false;
    int from = 0;
};

// One element of a record's field by name, whatever its type (all null when the record has
// none); the row runners of both test kits set and compare through it.
struct FieldPtr {
    float* f = nullptr;
    int* i = nullptr;
    long long* w = nullptr;
    explicit operator bool() const { return f || i || w; }
};

inline FieldPtr FieldAt(const RecordRef& r, const char* name, int e) {
    FieldPtr p{r.F(name, e), r.I(name, e)};
    const RecordField* def = r.Find(name);
    if (def && def->type == FieldType::Word && e < def->count)
        p.w = static_cast<long long*>(def->at(r.self)) + e;
    return p;
}

// False when the record has no such element.
inline bool SetFieldAt(const RecordRef& r, const char* name, int e, double v) {
    const FieldPtr p = FieldAt(r, name, e);
    if (p.f) *p.f = float(v);
    if (p.i) *p.i = int(v);
    if (p.w) *p.w = (long long)v;
    return bool(p);
}

// A float within four ulps, or to the bit when `exact`; `what` names the row in a failure.
inline void ExpectFieldAt(const RecordRef& r, const char* name, int e, double v, bool exact,
                          const std::string& what = "") {
    const FieldPtr p = FieldAt(r, name, e);
    const std::string at = what + (what.empty() ? "" : ": ") + name + "[" + std::to_string(e) + "]";
    if (p.f && exact) {
        EXPECT_EQ(*p.f, float(v)) << at;
    } else if (p.f) {
        EXPECT_FLOAT_EQ(*p.f, float(v)) << at;
    } else if (p.i) {
        EXPECT_EQ(double(*p.i), v) << at;
    } else if (p.w) {
        EXPECT_EQ(double(*p.w), v) << at;
    } else {
        ADD_FAILURE() << "no field " << at;
    }
}

inline void SetFieldValues(const RecordRef& r, std::span<const FieldValues> fields) {
    for (const FieldValues& f : fields) {
        ASSERT_NE(r.Find(f.name.c_str()), nullptr) << f.name;
        for (size_t k = 0; k < f.values.size(); ++k) {
            EXPECT_TRUE(SetFieldAt(r, f.name.c_str(), f.from + int(k), f.values[k]))
                << "no field " << f.name << "[" << f.from + int(k) << "]";
        }
    }
}

inline void ExpectFieldValues(const RecordRef& r, std::span<const FieldValues> fields,
                              const std::string& what = "") {
    for (const FieldValues& f : fields)
        for (size_t k = 0; k < f.values.size(); ++k)
            ExpectFieldAt(r, f.name.c_str(), f.from + int(k), f.values[k], f.exact, what);
}

// The boxes shown, in order; the beeps (-1: not counted) and each box's caption (null: not
// compared).
inline void ExpectBoxes(const ScriptedUi& ui, const std::vector<std::string>& texts, int beeps,
                        const char* caption = nullptr) {
    EXPECT_EQ(ui.Texts(), texts);
    for (const ScriptedUi::Box& b : ui.boxes) {
        if (caption) {
            EXPECT_EQ(b.caption, caption);
        }
    }
    if (beeps >= 0) {
        EXPECT_EQ(ui.beeps.size(), size_t(beeps));
    }
}

// A fresh record of the class named (null for a name no class has).
inline std::unique_ptr<SeriesRecordHandle> RecordNamed(const char* record) {
    const SeriesRecordClass* cls = FindSeriesRecordClass(record);
    return cls ? cls->make() : nullptr;
}

// A record's check as a row: the record by class name, the fields set before CheckParams, the
// fields expected after it, the boxes it shows in order, their caption (null: not compared) and
// the beeps (-1: not counted). Each row starts from the globals of a fresh program, with the
// data length and the fast link (g_iBaud) when given (-1: left as they are).
struct CheckRow {
    const char* record;
    const char* what;
    std::vector<FieldValues> set, expect;
    std::vector<std::string> texts;
    int beeps = -1;
    int dataLength = -1, baud = -1;
    const char* caption = nullptr;
};

// The one runner of a check row, on a record its caller made and set up: the row's fields set,
// the check run, the fields and boxes compared. Rows by class name come through here, and so
// do the typed cases of SeriesTestKit.h; the caller names the row in a trace.
inline void ExpectCheckRowOn(const RecordRef& r, const CheckRow& row, const std::function<void()>& check) {
    SetFieldValues(r, row.set);
    ScriptedUi ui;
    check();
    ExpectFieldValues(r, row.expect, row.what);
    ExpectBoxes(ui, row.texts, row.beeps, row.caption);
}

inline void ExpectCheckRows(std::span<const CheckRow> rows) {
    for (const CheckRow& row : rows) {
        SCOPED_TRACE(std::string(row.record) + ": " + row.what);
        ResetGlobalsForTests();
        if (row.dataLength >= 0) g_nDataLength = row.dataLength;
        if (row.baud >= 0) g_iBaud = row.baud;
        auto h = RecordNamed(row.record);
        ASSERT_NE(h, nullptr);
        ExpectCheckRowOn(h->Ref(), row, [&] { h->Check(); });
    }
    ResetGlobalsForTests();
}

// A record's edit as a row: the record by class name, the fields set before, what the stand-in
// dialog returns for its members and how it ends, the result; then what the dialog was given
// (members, compared within a few ulps unless exact), the class it showed (null: not
// compared), the fields after, the boxes in order and the beeps (-1: not counted), the members
// the dialog was not given and the dialogs created (-1: not compared).
struct EditRow {
    const char* record;
    const char* what;
    std::vector<FieldValues> set, returns;
    RecordingScript::End end = RecordingScript::End::Ok;
    int result = 1;
    std::vector<FieldValues> given, expect;
    const char* shown = nullptr;
    std::vector<std::string> texts = {};
    int beeps = -1;
    std::vector<std::string> hidden = {};
    int created = -1;
};

// The one runner of an edit row, on a record its caller made with the stand-in dialogs of its
// classes registered: the row's fields set, the script written, the edit run and all it saw
// compared. `ui` holds the boxes to compare (null: not compared).
inline void ExpectEditRowOn(const RecordRef& r, const EditRow& row, const std::function<int()>& edit,
                            const ScriptedUi* ui) {
    SetFieldValues(r, row.set);
    RecordingScript& script = CurrentRecordingScript();
    script = RecordingScript();
    script.end = row.end;
    for (const FieldValues& f : row.returns) {
        for (size_t k = 0; k < f.values.size(); ++k) script.set.push_back({{f.name, f.from + int(k)}, f.values[k]});
    }
    EXPECT_EQ(edit(), row.result);
    if (row.shown) {
        EXPECT_EQ(script.shownClass, row.shown);
    }
    if (row.created >= 0) {
        EXPECT_EQ(script.created, row.created);
    }
    for (const FieldValues& f : row.given) {
        for (size_t k = 0; k < f.values.size(); ++k) {
            const double given = script.given[{f.name, f.from + int(k)}];
            if (f.exact) {
                EXPECT_EQ(given, f.values[k]) << "given " << f.name << "[" << f.from + int(k) << "]";
            } else {
                EXPECT_FLOAT_EQ(float(given), float(f.values[k]))
                    << "given " << f.name << "[" << f.from + int(k) << "]";
            }
        }
    }
    for (const std::string& h : row.hidden) EXPECT_EQ(script.given.count({h, 0}), 0u) << "given " << h;
    ExpectFieldValues(r, row.expect, row.what);
    if (ui) ExpectBoxes(*ui, row.texts, row.beeps);
}

inline void ExpectEditRows(std::span<const EditRow> rows) {
    for (const EditRow& row : rows) {
        SCOPED_TRACE(std::string(row.record) + ": " + row.what);
        auto h = RecordNamed(row.record);
        ASSERT_NE(h, nullptr);
        ScriptedUi ui;
        RecordingDialogs dialogs{h->Policy()};
        ExpectEditRowOn(h->Ref(), row, [&] { return h->Edit(); }, &ui);
    }
    CurrentRecordingScript() = RecordingScript();
}
