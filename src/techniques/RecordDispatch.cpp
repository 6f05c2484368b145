/*
 * Runs a parameter dialog for a record type known only through its field table.
 * RunRecordDispatchRef finds the row for the technique, and RunRow copies values into the dialog,
 * shows it and copies them back. Values go in from view, a working copy refreshed from the record,
 * so hooks can change what is shown without touching the record; results go straight to the
 * record. After OK, or when there was no dialog, scale indexes become values and the check runs,
 * while Cancel returns before that. DumpRecordDispatch prints the same rows and bindings as text.
 */
#include "techniques/RecordDispatch.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/DebugLog.h"
#include "platform/Dialog.h"
#include "platform/Ui.h"
#include "techniques/ParamDialog.h"
#include "techniques/ParamDispatch.h"
#include "techniques/RecordRules.h"

namespace {

using ParamRules::SaturateInt;

// Band coding (0 automatic, c >= 1 means 10^-(c-1)) to the "Automatic", "1.e-001" list.
int BandToList(int code) {
    // Code 4, which is 10^-3, becomes entry 3.
    if (code <= 0) return 0;
    if (code == 1) return 1;  // 1 A/V is not on the list: the nearest entry
    return code - 1;
}
// Entry 3 becomes code 4; entry 0 and a missing selection become automatic. The result is never 1,
// so code 1 can only survive through Shown.
int ListToBand(int index) {
    return index <= 0 ? 0 : index + 1;
}

// Compares exactly, so a value is found only if it is the very float in the list. The first of
// equal entries wins, and -1 means absent.
int IndexIn(std::span<const float> list, float v) {
    for (size_t k = 0; k < list.size(); ++k) {
        if (list[k] == v) return int(k);
    }
    return -1;
}

// What was shown, so that an untouched list index gives back the code it came from.
struct Shown {
    int index = 0;
    int code = 0;
};

// The two sides of one move: the record's field and the dialog's member, each as float or int. A
// null pointer means that side is missing or has the other type. The pointers reach into the
// record and the dialog and are good only while both exist.
struct Ends {
    float* rf = nullptr;
    int* ri = nullptr;
    float* mf = nullptr;
    int* mi = nullptr;
};

Ends EndsOf(const RecordRef& rec, Dialog* dialog, const RecordMove& m) {
    Ends e;
    e.rf = rec.F(m.field, m.fieldElement);
    e.ri = rec.I(m.field, m.fieldElement);
    // Accessor functions take precedence and work on any Dialog. Lookup by member name needs a
    // CParamDialog; for another class, or for no dialog, the member ends stay null.
    if (dialog && (m.fAt || m.iAt)) {
        e.mf = m.fAt ? m.fAt(*dialog) : nullptr;
        e.mi = m.iAt ? m.iAt(*dialog) : nullptr;
        return e;
    }
    CParamDialog* d = dynamic_cast<CParamDialog*>(dialog);
    if (d && m.member && *m.member) {
        e.mf = d->FloatMember(m.member, m.memberElement);
        e.mi = d->IntMember(m.member, m.memberElement);
    }
    return e;
}

// The two flags behind the channel-option radio's buttons 1 and 2.
const char* CpFlag(const RecordMove& m, int button) {
    // The array is indexed by button number, so its entry 0 is not used for this option.
    if (m.flags) return m.flags[button];
    return button == 1 ? "AuxInputOn" : "SecondChannelData";
}

// A list that another field chooses is not always the one shown.
ParamConv ConvOf(const RecordRef& rec, const RecordMove& m) {
    // Only the shown-list conversion depends on another field. When that field holds a different
    // value, the index is passed on unchanged; a field that is not found counts as 0.
    if (m.conv != ParamConv::IndexThroughShownList || !m.listWhen) return m.conv;
    const int* i = rec.I(m.listWhen);
    const float* f = rec.F(m.listWhen);
    const double v = i ? *i : f ? *f : 0;
    return v == m.listWhenValue ? m.conv : ParamConv::Plain;
}

// Fills one dialog member from the record side. If either end is missing, nothing is written and
// the dialog keeps its own starting value.
void CopyIn(const RecordRef& rec, Dialog* d, const RecordMove& m, const RecordPolicy& pol,
            Shown& shown) {
    if (m.step || m.dir == ParamDir::Back) return;
    const Ends e = EndsOf(rec, d, m);
    // A float member takes the number as it is; the conversions below concern int members.
    if (e.mf) {
        if (e.rf) *e.mf = *e.rf;
        if (e.ri) *e.mf = float(*e.ri);
        return;
    }
    int* mi = e.mi;
    if (!mi) return;
    switch (ConvOf(rec, m)) {
        case ParamConv::Plain:
        case ParamConv::Truncate:
            if (e.ri) *mi = *e.ri;
            // The offset is added before cutting toward zero: with no offset 2.95 gives 2 and
            // -2.95 gives -2.
            if (e.rf) *mi = SaturateInt(std::trunc(double(*e.rf) + double(m.offset)));
            break;
        case ParamConv::TruncatePlusTenth:
            // The tenth lifts values just below a whole number: 2.95 gives 3, but 2.85 still gives
            // 2.
            if (e.rf) *mi = SaturateInt(std::trunc(*e.rf + 0.1f));
            break;
        case ParamConv::ImpBandToList:
            if (e.ri) {
                // Both the code and its entry are remembered, because codes 1 and 2 lead to the
                // same entry and CopyBack could not tell them apart.
                shown.code = *e.ri;
                shown.index = *mi = BandToList(*e.ri);
            }
            break;
        case ParamConv::ScalesIndex:
            // The record counts from one, the member from zero. Subtracting in double avoids an
            // int overflow at the lowest value.
            if (e.ri) *mi = SaturateInt(double(*e.ri) - 1);
            if (e.rf) *mi = SaturateInt(std::trunc(double(*e.rf))) - 1;
            break;
        case ParamConv::ValueList:
            // A value that is not in the list leaves the member alone.
            if (e.rf && IndexIn(m.list, *e.rf) >= 0) *mi = IndexIn(m.list, *e.rf);
            break;
        case ParamConv::CpChannelOption:
            *mi = 0;
            // The order decides when both flags are on: the second test overwrites 1 with 2.
            if (const int* aux = rec.I(CpFlag(m, 1)); aux && *aux) *mi = 1;
            if (const int* sec = rec.I(CpFlag(m, 2)); sec && *sec) *mi = 2;
            break;
        case ParamConv::ConstOne:
            *mi = 1;
            break;
        case ParamConv::OneHot:
            // The member becomes the position of the last flag that is not zero. If none is set it
            // stays as it was.
            for (int k = 0; k < 3 && m.flags; ++k) {
                const float* f = rec.F(m.flags[k]);
                const int* i = rec.I(m.flags[k]);
                if ((f && *f != 0) || (i && *i != 0)) *mi = k;
            }
            break;
        case ParamConv::BandRemap: {
            // The record's index picks an entry of the list, and that entry is the member's value.
            // With a list of 4, 2, 0, index 1 shows 2, and CopyBack turns 2 into 1 again. Without
            // a field, k is -1 and nothing is written.
            const int k = e.ri ? *e.ri : e.rf ? SaturateInt(std::trunc(double(*e.rf))) : -1;
            if (k >= 0 && k < int(m.list.size())) *mi = SaturateInt(m.list[size_t(k)]);
            break;
        }
        case ParamConv::IndexThroughShownList: {
            // The record's index names an entry of its own scale; the dialog shows another
            // list, so the member takes that entry's place there.
            float v = 0;
            if (e.ri && pol.scale && ScaleValueOfIndex(*pol.scale, *e.ri, v)) {
                const int j = IndexIn(m.list, v);
                if (j >= 0) *mi = j;
            }
            break;
        }
    }
}

// Writes one number to the field in the field's own type, and to a second field if the move names
// one.
void Store(const RecordRef& rec, const RecordMove& m, double v) {
    if (float* f = rec.F(m.field, m.fieldElement)) *f = float(v);
    if (int* i = rec.I(m.field, m.fieldElement)) *i = SaturateInt(v);
    if (m.alsoCopyTo) {
        if (float* f = rec.F(m.alsoCopyTo)) *f = float(v);
        if (int* i = rec.I(m.alsoCopyTo)) *i = SaturateInt(v);
    }
}

void CopyBack(const RecordRef& rec, Dialog* d, const RecordMove& m, const RecordPolicy& pol,
              const Shown& shown) {
    // The fixed 1 says nothing about the record's value, so storing it would overwrite real data.
    if (m.dir == ParamDir::In || m.conv == ParamConv::ConstOne) return;
    const Ends e = EndsOf(rec, d, m);
    if (e.mf) {
        Store(rec, m, *e.mf);
        return;
    }
    const int* mi = e.mi;
    if (!mi) return;
    switch (ConvOf(rec, m)) {
        case ParamConv::Plain:
        case ParamConv::Truncate:
        case ParamConv::TruncatePlusTenth:
            Store(rec, m, *mi);
            break;
        case ParamConv::ImpBandToList:
            // An entry equal to the one shown gives back the original code: code 1 stays 1, where
            // ListToBand would make it 2.
            if (e.ri) *e.ri = *mi == shown.index ? shown.code : ListToBand(*mi);
            break;
        case ParamConv::ScalesIndex:
            Store(rec, m, double(*mi) + 1);
            break;
        case ParamConv::ValueList:
            // No selection, or one past the end, keeps the record's value.
            if (*mi >= 0 && *mi < int(m.list.size())) Store(rec, m, m.list[size_t(*mi)]);
            break;
        case ParamConv::CpChannelOption:
            // Both flags are written for any choice, so button 0 clears them both.
            if (int* aux = rec.I(CpFlag(m, 1))) *aux = *mi == 1;
            if (int* sec = rec.I(CpFlag(m, 2))) *sec = *mi == 2;
            break;
        case ParamConv::ConstOne:
            break;
        case ParamConv::OneHot:
            for (int k = 0; k < 3 && m.flags; ++k) {
                // Sets the chosen flag and clears the others; a member outside 0 to 2 clears all
                // three.
                if (float* f = rec.F(m.flags[k])) *f = float(*mi == k);
                if (int* i = rec.I(m.flags[k])) *i = *mi == k;
            }
            break;
        case ParamConv::BandRemap: {
            const int k = IndexIn(m.list, float(*mi));
            if (k >= 0) Store(rec, m, k);
            break;
        }
        case ParamConv::IndexThroughShownList:
            // The value the user chose is kept; the record's index follows when its own
            // scale holds that value.
            if (*mi >= 0 && *mi < int(m.list.size())) {
                const float v = m.list[size_t(*mi)];
                if (m.alsoCopyTo) {
                    if (float* f = rec.F(m.alsoCopyTo)) *f = v;
                }
                // Without a scale k stays -1 and the record's index is not touched.
                const int k = pol.scale ? IndexIn(pol.scale->values, v) : -1;
                if (k >= 0 && e.ri) *e.ri = k;
            }
            break;
    }
}

// The row's own moves replace the registered bindings completely; the two are not merged. The span
// refers to storage held by the row or the class.
std::span<const RecordMove> MovesOf(const RecordDispatchRow& row, const ParamDialogClass* cls) {
    if (!row.moves.empty()) return row.moves;
    if (cls) return cls->bindings;
    return {};
}

void Call(RecordHook h, const RecordDispatchCtx& c) {
    if (h) h(c);
}

int PickSlot(const RecordRef& rec, const RecordDispatchRow& row) {
    switch (row.by) {
        case ClassBy::One:
            return 0;
        case ClassBy::Variant:
            // Falls back to the first class when the row has no second one.
            return rec.Get(Role::Variant) != 0 && row.classes[1] ? 1 : 0;
        case ClassBy::Model:
            // The result may lie outside 0 and 1, which RunRow takes to mean that this model has
            // no dialog.
            return row.pick ? row.pick(rec) : 0;
    }
    return 0;
}

// Runs one row's dialog on the record. 0 when cancelled.
int RunRow(const RecordRef& rec, const RecordRef& view, void (*copy)(void*, const void*),
           const RecordPolicy& pol, const RecordDispatchRow& row) {
    const int slot = PickSlot(rec, row);
    // Returns before any hook has run and counts as OK, so the caller goes on to the values and
    // the check.
    if (slot < 0 || slot > 1 || !row.classes[slot]) return 1;
    const bool second = slot == 1;
    const std::string name = row.classes[slot];
    // Order matters: before changes the record itself, the copy carries that into view, and shown
    // then adjusts view alone.
    Call(row.before, {rec, nullptr, second});
    copy(view.self, rec.self);
    Call(row.shown, {view, nullptr, second});

    const ParamDialogClass* cls = FindParamDialogClass(name);
    std::unique_ptr<Dialog> dialog = cls && cls->create ? cls->create() : nullptr;
    // Null for a dialog that is not a CParamDialog. Hooks then receive a null dialog and presets
    // are skipped, but moves with accessors still work.
    CParamDialog* pd = dynamic_cast<CParamDialog*>(dialog.get());
    if (!dialog) {
        // A class that is missing or cannot be made: nothing comes back, the rules around the
        // dialog and the check still run.
        AppendDebugLog("parameter dialog " + name + " could not be created");
        Call(row.after, {rec, nullptr, second});
        return 1;
    }
    const std::span<const RecordMove> moves = MovesOf(row, cls);
    // One entry per move, with the same index on the way in and on the way back.
    std::vector<Shown> shown(moves.size());
    // A negative onlyClass applies to both slots.
    const auto skip = [slot](const RecordMove& m) {
        return m.onlyClass >= 0 && m.onlyClass != slot;
    };
    for (size_t k = 0; k < moves.size(); ++k) {
        const RecordMove& m = moves[k];
        if (skip(m)) continue;
        if (m.step && m.dir != ParamDir::Back) {
            // A rule on the way in acts on the record; the members still to come see it.
            m.step({rec, pd, second, true});
            // The copy wipes out what shown did to view, so that hook has to run again before the
            // next member is filled.
            copy(view.self, rec.self);
            Call(row.shown, {view, nullptr, second});
            continue;
        }
        CopyIn(view, dialog.get(), m, pol, shown[k]);
    }
    // Presets come after the moves and so override them. A named field is read from the record,
    // not from view, and replaces the fixed value if it exists.
    for (const RecordPreset& p : row.presets) {
        if (p.slot >= 0 && p.slot != slot) continue;
        int* mi = pd ? pd->IntMember(p.member) : nullptr;
        if (!mi) continue;
        *mi = p.value;
        if (const float* f = p.field ? rec.F(p.field) : nullptr) *mi = SaturateInt(*f);
        if (const int* i = p.field ? rec.I(p.field) : nullptr) *mi = *i;
    }
    // Nothing has been copied back yet, but changes made to the record by before and by steps on
    // the way in remain. The caller should not store a record after a 0.
    if (dialog->DoModal() == IDCANCEL) return 0;
    // The dialog already holds the user's input while the record still has its earlier values, so
    // the hook can compare the two.
    Call(row.beforeStore, {rec, pd, second});
    bool alsoCopy = false;
    for (size_t k = 0; k < moves.size(); ++k) {
        const RecordMove& m = moves[k];
        if (skip(m)) continue;
        if (m.step) {
            if (m.dir != ParamDir::In) m.step({rec, pd, second});
            continue;
        }
        CopyBack(rec, dialog.get(), m, pol, shown[k]);
        if (pol.alsoCopyFrom && m.dir != ParamDir::In && std::string(m.field) == pol.alsoCopyFrom)
            alsoCopy = true;
    }
    // Waits until the loop is done, so a later move to the same field is included. A row that does
    // not carry the source field back leaves the target as it was.
    if (alsoCopy) {
        float* from = rec.F(pol.alsoCopyFrom);
        float* to = rec.F(pol.alsoCopyTo);
        if (from && to) *to = *from;
    }
    // The dialog still exists here, so the hook can read members that no move covers.
    Call(row.after, {rec, pd, second});
    return 1;
}

}  // namespace

// Searches in table order, so the first row listing the id wins; null means no row has it.
const RecordDispatchRow* FindDispatchRow(std::span<const RecordDispatchRow> rows, int id) {
    for (const RecordDispatchRow& r : rows) {
        for (int x : r.ids) {
            if (x == id) return &r;
        }
    }
    return nullptr;
}

// Both references must be of the record type that copy expects, and view's former contents are
// lost when a dialog is run. Returns 0 only for a cancelled dialog.
int RunRecordDispatchRef(const RecordRef& rec, const RecordRef& view,
                         void (*copy)(void* to, const void* from), const RecordPolicy& pol) {
    const int id = SaturateInt(rec.Get(Role::Technique));
    const RecordDispatchRow* row = FindDispatchRow(pol.rows, id);
    if (!row) {
        // An id without a row is reported through the policy if it wants that, and then handled
        // like OK.
        if (pol.noRow) pol.noRow(rec);
    } else if (!RunRow(rec, view, copy, pol, *row)) {
        return 0;
    }
    // Indexes to values, element by element: an index outside the scale keeps its value.
    const auto toValues = [&rec](const RecordScale* scale, Role index, Role value) {
        const RecordField* fi = rec.Find(index);
        const RecordField* fv = rec.Find(value);
        if (!scale || !fi || !fv) return;
        // Stops at the shorter of the two fields, so index and value arrays may differ in length.
        for (int e = 0; e < fi->count && e < fv->count; ++e) {
            const int* i = rec.I(index, e);
            float* v = rec.F(value, e);
            if (i && v) ScaleValueOfIndex(*scale, *i, *v);
        }
    };
    // Comes before the check, so that the check reads values that already match the chosen
    // indexes.
    toValues(pol.scale, Role::SensIndex, Role::Sensitivity);
    toValues(pol.scale2, Role::SensIndex2, Role::Sensitivity2);
    if (pol.moreValues) pol.moreValues(rec);
    if (pol.check) pol.check(rec);
    return 1;
}

namespace {

// There is no default case, so a compiler can warn about a conversion without a name; the question
// mark covers values outside the enumeration.
const char* ConvName(ParamConv c) {
    switch (c) {
        case ParamConv::Plain:
            return "plain";
        case ParamConv::Truncate:
            return "truncate";
        case ParamConv::TruncatePlusTenth:
            return "truncate+0.1";
        case ParamConv::ImpBandToList:
            return "band-list";
        case ParamConv::ScalesIndex:
            return "scales-index";
        case ParamConv::ValueList:
            return "value-list";
        case ParamConv::CpChannelOption:
            return "cp-channel-option";
        case ParamConv::ConstOne:
            return "const-one";
        case ParamConv::OneHot:
            return "one-hot";
        case ParamConv::BandRemap:
            return "band-remap";
        case ParamConv::IndexThroughShownList:
            return "index-through-shown-list";
    }
    return "?";
}

const char* DirName(ParamDir d) {
    return d == ParamDir::Both ? "both" : d == ParamDir::In ? "in" : "back";
}

// Element 0 is left out unless always is set, so a plain field prints without brackets.
std::string Elem(const char* name, int element, bool always) {
    std::string s = name ? name : "";
    if (always || element != 0) s += "[" + std::to_string(element) + "]";
    return s;
}

// A minus means there is no hook, a question mark a hook without a name.
std::string Hook(const char* label, const char* name, RecordHook h) {
    return std::string(" ") + label + "=" + (h ? (name ? name : "?") : "-");
}

std::string ValueText(float v) {
    char b[32];
    // Nine significant digits tell any two floats apart, so 0.1f prints as 0.100000001. The
    // longest such text fits well within the buffer.
    std::snprintf(b, sizeof b, "%.9g", double(v));
    return b;
}

// The control a member lands on in a created dialog, "-" when it is not shown.
std::string ControlOf(const std::string& cls, const RecordMove& m) {
    // Creates the dialog without showing it, just to compare member addresses. It has to stay
    // alive while its controls are searched.
    std::unique_ptr<Dialog> d = CreateParamDialog(cls);
    if (!d) return "-";
    CParamDialog* pd = dynamic_cast<CParamDialog*>(d.get());
    const void* f = m.fAt ? m.fAt(*d) : pd ? pd->FloatMember(m.member, m.memberElement) : nullptr;
    const void* i = m.iAt ? m.iAt(*d) : pd ? pd->IntMember(m.member, m.memberElement) : nullptr;
    for (const ControlDef& c : d->Controls()) {
        // The null tests are needed because a control without a bound member could otherwise match
        // a member that was not found.
        if ((f && c.fMember == f) || (i && c.iMember == i)) return std::to_string(c.id);
    }
    return "-";
}

std::string MoveLine(const RecordMove& m) {
    // A step moves no single field, so its line has just a name and a direction.
    if (m.step) {
        return std::string("  step ") + (m.stepName ? m.stepName : "?") + " " + DirName(m.dir) +
               "\n";
    }
    std::string s = "  " + Elem(m.field, m.fieldElement, false) + " " + ConvName(m.conv) + " " +
                    DirName(m.dir) + " -> " + Elem(m.member, m.memberElement, false);
    if (!m.list.empty()) {
        s += " list=";
        for (size_t k = 0; k < m.list.size(); ++k) s += (k ? "," : "") + ValueText(m.list[k]);
    }
    if (m.alsoCopyTo) s += std::string(" also=") + m.alsoCopyTo;
    // Prints three names, so a flags array needs three entries that are not null.
    if (m.flags) s += std::string(" flags=") + m.flags[0] + "," + m.flags[1] + "," + m.flags[2];
    if (m.onlyClass >= 0) s += " class=" + std::to_string(m.onlyClass);
    if (m.offset != 0) s += " offset=" + ValueText(m.offset);
    if (m.listWhen) s += std::string(" when=") + m.listWhen + "=" + std::to_string(m.listWhenValue);
    return s + "\n";
}

}  // namespace

// Rows come first in table order, then the named classes in the caller's order, so the same tables
// give the same text. A class name that is not registered is left out.
std::string DumpRecordDispatch(const RecordPolicy& pol,
                               std::span<const std::string> registryClasses) {
    std::string out;
    for (const RecordDispatchRow& r : pol.rows) {
        std::string ids;
        for (int id : r.ids) ids += (ids.empty() ? "" : ",") + std::to_string(id);
        out += ids + " " + (r.classes[0] ? r.classes[0] : "-") + " " +
               (r.classes[1] ? r.classes[1] : "-") + (r.by == ClassBy::Model ? " by-model" : "");
        out += Hook("before", r.beforeName, r.before) + Hook("shown", r.shownName, r.shown);
        if (r.beforeStore) out += Hook("store", r.beforeStoreName, r.beforeStore);
        out += Hook("after", r.afterName, r.after) + "\n";
        for (const RecordPreset& p : r.presets) {
            out += std::string("  preset ") + p.member + " = " +
                   (p.field ? p.field : std::to_string(p.value)) +
                   (p.slot >= 0 ? " in slot " + std::to_string(p.slot) : "") + "\n";
        }
        for (const RecordMove& m : r.moves) out += MoveLine(m);
    }
    for (const std::string& name : registryClasses) {
        const ParamDialogClass* cls = FindParamDialogClass(name);
        if (!cls) continue;
        out += "class " + name + "\n";
        for (const RecordMove& m : cls->bindings) {
            // ImpSensitivity prints its element even when that is 0, so its bands look alike in
            // the text.
            out += "  " + Elem(m.field, m.fieldElement, std::string(m.field) == "ImpSensitivity") +
                   " " + ConvName(m.conv) + " " + DirName(m.dir) + " -> " + ControlOf(name, m) +
                   "\n";
        }
    }
    return out;
}
