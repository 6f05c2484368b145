#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "techniques/Param23F.h"

class Dialog;

// The parameter dialogs the dispatch shows are found by class name in a registry. The
// classes of the offered techniques are registered by this folder; the classes of the other
// techniques register themselves (with their own binding rows) when their subsystem is
// built. A class that is not registered behaves as a dialog whose creation failed.

// How a record value reaches a dialog member and comes back.
enum class ParamConv {
    Plain,               // same type, or a float shown as a float
    Truncate,            // real count into an int member, toward zero; back exact
    TruncatePlusTenth,   // (int)(value + 0.1); back exact
    ImpBandToList,       // band-coded impedance sensitivity <-> "Automatic", "1.e-001" ... list
    ScalesIndex,         // ScalesDuringRun - 1 in, member + 1 back
    FtacvTotalPoints,    // index of the value in 8192, 16384, 32768, 65536
    FtacvPointsPerSine,  // index of the value in 4, 8, ..., 256
    CpChannelOption,     // 0 none, 1 AuxInputOn, 2 SecondChannelData
    ConstOne,            // the member is set to 1 before the dialog
};
enum class ParamDir { Both, In, Back };

struct ParamBinding {
    std::function<float*(Dialog&)> fMember;
    std::function<int*(Dialog&)> iMember;
    float CParam23F::*fField = nullptr;
    int CParam23F::*iField = nullptr;
    int impElement = -1;  // ImpSensitivity element instead of a field
    ParamConv conv = ParamConv::Plain;
    ParamDir dir = ParamDir::Both;
};

template <class D>
ParamBinding BindParam(float D::*m, float CParam23F::*field, ParamDir dir = ParamDir::Both) {
    ParamBinding b;
    b.fMember = [m](Dialog& d) { return &(static_cast<D&>(d).*m); };
    b.fField = field;
    b.dir = dir;
    return b;
}
template <class D>
ParamBinding BindParam(int D::*m, int CParam23F::*field, ParamConv conv = ParamConv::Plain,
                       ParamDir dir = ParamDir::Both) {
    ParamBinding b;
    b.iMember = [m](Dialog& d) { return &(static_cast<D&>(d).*m); };
    b.iField = field;
    b.conv = conv;
    b.dir = dir;
    return b;
}
template <class D>
ParamBinding BindParam(int D::*m, float CParam23F::*field, ParamConv conv = ParamConv::Truncate,
                       ParamDir dir = ParamDir::Both) {
    ParamBinding b;
    b.iMember = [m](Dialog& d) { return &(static_cast<D&>(d).*m); };
    b.fField = field;
    b.conv = conv;
    b.dir = dir;
    return b;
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
