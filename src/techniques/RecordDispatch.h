#pragma once
#include <functional>
#include <initializer_list>
#include <span>
#include <string>

#include "techniques/RecordFields.h"
#include "techniques/RecordScales.h"

class CParamDialog;
class Dialog;

// The dispatch of the parameter records: which dialog class a technique opens, what moves
// between record fields and dialog members (both named), the rules that run around the
// dialog, and then the sensitivity step and the check. One loop serves every record.

// How a record value reaches a dialog member and comes back.
enum class ParamConv {
    Plain,                  // same type, or an int field shown in a float member, exact
    Truncate,               // real count into an int member, toward zero; back exact
    TruncatePlusTenth,      // (int)(value + 0.1); back exact
    ImpBandToList,          // band-coded impedance sensitivity <-> "Automatic", "1.e-001" ...
    ScalesIndex,            // value - 1 in, member + 1 back
    ValueList,              // index of the value in the move's list; back the entry
    CpChannelOption,        // 0 none, 1 AuxInputOn, 2 SecondChannelData
    ConstOne,               // the member is set to 1 before the dialog
    OneHot,                 // three flag fields <-> one radio index, the later flag wins in
    BandRemap,              // the field's index k shows as list[k] and comes back through it
    IndexThroughShownList,  // the index through the list the dialog showed (see RecordDispatch.cpp)
};
enum class ParamDir { Both, In, Back };

struct RecordDispatchCtx;
using RecordHook = void (*)(const RecordDispatchCtx& c);

// One move: record field (+ element) <-> dialog member (+ element). A move with a step and
// no member is a rule that runs at that point: while the dialog is filled (dir In: the
// record changes and the members still to come see it), while it is read back (Back), or both.
struct RecordMove {
    const char* field = "";
    int fieldElement = 0;
    const char* member = "";
    int memberElement = 0;
    ParamConv conv = ParamConv::Plain;
    ParamDir dir = ParamDir::Both;
    std::span<const float> list = {};    // ValueList, BandRemap, IndexThroughShownList
    const char* alsoCopyTo = nullptr;    // field that also takes the stored value
    const char* const* flags = nullptr;  // OneHot: the three flag fields; CpChannelOption: 1, 2
    RecordHook step = nullptr;
    const char* stepName = nullptr;
    int onlyClass = -1;  // moved only with that class of the row (0 first, 1 second)
    float offset = 0;    // Truncate: added before truncating (a count kept from rounding down)
    // A member reached through the dialog's own type instead of its name (a class that is
    // not a CParamDialog).
    std::function<float*(Dialog&)> fAt = nullptr;
    std::function<int*(Dialog&)> iAt = nullptr;
    // IndexThroughShownList: the list is shown only while this field holds listWhenValue;
    // otherwise the dialog shows the record's own scale and the index moves plainly.
    const char* listWhen = nullptr;
    int listWhenValue = 0;
};
// Bindings are templated on the record in name only: every record binds by name.
template <class R>
using RecordBinding = RecordMove;

// A dialog member set before display and never read back: a constant, or a field's value.
struct RecordPreset {
    const char* member;
    int value = 0;
    const char* field = nullptr;
    int slot = -1;  // only for this class slot (a row's second variant), -1 for every class
};

enum class ClassBy {
    One,      // classes[0]
    Variant,  // classes[1] when the record's variant flag is set and there is one
    Model,    // the row's pick hook chooses
};

// The technique ids of a row (a copyable list: rows are also built at run time).
struct RecordIds {
    int v[16] = {};
    int n = 0;
    constexpr RecordIds(std::initializer_list<int> list) {
        for (int x : list) {
            if (n < 16) v[n++] = x;
        }
    }
    constexpr const int* begin() const { return v; }
    constexpr const int* end() const { return v + n; }
};

struct RecordDispatchRow {
    RecordIds ids;
    const char* classes[2] = {nullptr, nullptr};
    ClassBy by = ClassBy::One;
    std::span<const RecordPreset> presets = {};
    std::span<const RecordMove> moves = {};  // empty: the class registry's bindings
    RecordHook before = nullptr;             // on the record before the dialog; stays after Cancel
    RecordHook shown = nullptr;              // on the copy the dialog is given
    RecordHook beforeStore = nullptr;        // on the dialog's members after OK, before copy-back
    RecordHook after = nullptr;              // on the record after the copy-back
    int (*pick)(const RecordRef& rec) = nullptr;  // ClassBy::Model: class slot or -1
    const char* beforeName = nullptr;
    const char* shownName = nullptr;
    const char* beforeStoreName = nullptr;
    const char* afterName = nullptr;
};

// What a hook sees.
struct RecordDispatchCtx {
    RecordRef rec;
    CParamDialog* dialog;  // null before load and when no dialog exists
    bool second;
    bool loading = false;  // a step running while the dialog is filled
    template <class R>
    R& Self() const {
        return *static_cast<R*>(rec.self);
    }
};

struct RecordPolicy {
    std::span<const RecordDispatchRow> rows;
    void (*noRow)(const RecordRef& rec) = nullptr;  // an id without a row; result stays 1
    const RecordScale* scale = nullptr;             // index -> value after the dialog
    const RecordScale* scale2 = nullptr;
    void (*check)(const RecordRef& rec) = nullptr;  // CheckParams
    // Index -> value pairs beyond the two scales' own, before the check.
    void (*moreValues)(const RecordRef& rec) = nullptr;
    // Registry bindings storing this field also store into the second one.
    const char* alsoCopyFrom = nullptr;
    const char* alsoCopyTo = nullptr;
};

// The edit: 1 accepted (or no dialog), 0 cancelled. `copy` duplicates a record into the
// view the dialog is given.
int RunRecordDispatchRef(const RecordRef& rec, const RecordRef& view,
                         void (*copy)(void* to, const void* from), const RecordPolicy& policy);

template <class R>
int RunRecordDispatch(R& rec, const RecordPolicy& policy) {
    R view = rec;
    return RunRecordDispatchRef(
        RefOf(rec), RefOf(view),
        [](void* to, const void* from) { *static_cast<R*>(to) = *static_cast<const R*>(from); },
        policy);
}

// The row of a technique id, or null.
const RecordDispatchRow* FindDispatchRow(std::span<const RecordDispatchRow> rows, int id);

// Dispatch dump: one line per row (ids, classes, hooks, presets), then each row's moves (or,
// for registry rows, every registered class's bindings) with the control each member lands on.
std::string DumpRecordDispatch(const RecordPolicy& policy,
                               std::span<const std::string> registryClasses = {});
