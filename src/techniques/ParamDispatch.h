#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "techniques/Param23F.h"
#include "techniques/RecordDispatch.h"

class Dialog;

// The parameter dialogs the dispatch shows are found by class name in a registry. The
// classes of the offered techniques are registered by this folder; the classes of the other
// techniques register themselves (with their own binding rows) when their subsystem is
// built. A class that is not registered behaves as a dialog whose creation failed.
//
// A binding names the record field and the dialog member (CParamDialog::FloatMember /
// IntMember), so one class serves every record that opens it.
using ParamBinding = RecordBinding<CParam23F>;

// A binding of field and member by name.
inline ParamBinding BindParam(const char* member, const char* field,
                              ParamConv conv = ParamConv::Plain, ParamDir dir = ParamDir::Both) {
    ParamBinding b;
    b.field = field;
    b.member = member;
    b.conv = conv;
    b.dir = dir;
    return b;
}

// The landed form: a member of the dialog's own type and a record member.
const char* ParamFieldName(float CParam23F::*field);
const char* ParamFieldName(int CParam23F::*field);

template <class D>
ParamBinding BindParam(float D::*m, float CParam23F::*field, ParamDir dir = ParamDir::Both) {
    ParamBinding b;
    b.fAt = [m](Dialog& d) { return &(static_cast<D&>(d).*m); };
    b.field = ParamFieldName(field);
    b.dir = dir;
    return b;
}
// A whole-number member on a field of either type.
template <class D, class F>
ParamBinding BindIntParam(int D::*m, F CParam23F::*field, ParamConv conv, ParamDir dir) {
    ParamBinding b;
    b.iAt = [m](Dialog& d) { return &(static_cast<D&>(d).*m); };
    b.field = ParamFieldName(field);
    b.conv = conv;
    b.dir = dir;
    return b;
}
template <class D>
ParamBinding BindParam(int D::*m, int CParam23F::*field, ParamConv conv = ParamConv::Plain,
                       ParamDir dir = ParamDir::Both) {
    return BindIntParam(m, field, conv, dir);
}
template <class D>
ParamBinding BindParam(int D::*m, float CParam23F::*field, ParamConv conv = ParamConv::Truncate,
                       ParamDir dir = ParamDir::Both) {
    return BindIntParam(m, field, conv, dir);
}

struct ParamDialogClass {
    std::function<std::unique_ptr<Dialog>()> create;
    std::vector<ParamBinding> bindings;
};

void RegisterParamDialogClass(const std::string& name, ParamDialogClass cls);
void UnregisterParamDialogClass(const std::string& name);
bool IsParamDialogRegistered(const std::string& name);
// The registered classes, by name (every parameter dialog the program can show).
std::vector<std::string> ParamDialogClassNames();
// A new dialog of a registered class; none for an unknown name.
std::unique_ptr<Dialog> CreateParamDialog(const std::string& name);
// A registered class, or null.
const ParamDialogClass* FindParamDialogClass(const std::string& name);

// The selected series' dispatch, for its dump.
const RecordPolicy& SelectedSeriesPolicy();
// The classes this folder registers.
std::vector<std::string> BuiltInParamDialogClassNames();
