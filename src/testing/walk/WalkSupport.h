#pragma once
// What the walker's commands share: answering dialogs, and which plots show the stored values
// as they are.
#include <cmath>
#include <deque>
#include <string>

#include "app/DisplayFields.h"
#include "app/EcDoc.h"
#include "app/Globals.h"
#include "catalogue/DisplayFormNames.h"
#include "catalogue/TechniqueId.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/ScriptedUi.h"
#include "testing/walk/WalkWorld.h"

namespace Walk {

// A control the user can reach in an open dialog.
inline bool Usable(HeadlessDialogHost& h, int id) {
    if (!h.dialog().FindControl(id)) return false;
    const ControlState& c = h.dialog().Ctl(id);
    return c.enabled && c.visible;
}

// A scripted Ui that answers the next dialogs whatever their captions: the parameter dialog's
// caption depends on the technique the document holds. `any` answers the next dialog, then
// `then` the ones after it in turn; `opens` and `saves` the file choosers. What a step left
// unasked is forgotten after it (a command that stopped at a question never chose its file),
// so that no answer meant for one command is taken by the next.
class WalkUi : public ScriptedUi {
public:
    DialogScript any;
    std::deque<DialogScript> then;
    std::deque<FileAnswer> opens, saves;
    FileAnswer ChooseFileToOpen(const FileChoice& choice) override {
        if (!opens.empty()) QueueFileOpen(opens.front()), opens.pop_front();
        return ScriptedUi::ChooseFileToOpen(choice);
    }
    FileAnswer ChooseFileToSave(const FileChoice& choice) override {
        if (!saves.empty()) QueueFileSave(saves.front()), saves.pop_front();
        return ScriptedUi::ChooseFileToSave(choice);
    }
    int DoModal(Dialog& d) override {
        if (!any && !then.empty()) {
            any = std::move(then.front());
            then.pop_front();
        }
        if (any) {
            QueueDialog(d.Caption(), std::move(any));
            any = {};
        }
        return ScriptedUi::DoModal(d);
    }
    void Forget() {
        any = {};
        then.clear();
        opens.clear();
        saves.clear();
    }
};

RunParams ParamsOf(const EcParamBlock& b);
// The parameters that describe the stored data: the data set's, or, once a technique chosen
// anew made the setup set over for the next run, the data's own kept apart.
inline const EcParamBlock& DataBlock(const CEcDoc& d) {
    return d.DataParamsWhole() ? d.DataParams() : d.m_data;
}
// The fields that differ, named; `relative` 0 asks for equal values.
std::string Differences(const RunParams& want, const RunParams& got, double relative);

// Graph Options offers an area that is no number, zero or less as 1, and its OK takes what the
// dialog shows, whichever box the user changed.
inline float AreaGraphOptionsKeeps(float area) { return area > 0 && std::isfinite(area) ? area : 1.0f; }

// Techniques whose stored X and Y are what their plain plot draws.
inline bool PlainPlot(int technique) {
    return technique == TechniqueId::Cv || technique == TechniqueId::Lsv ||
           technique == TechniqueId::Ca || technique == TechniqueId::Cc ||
           technique == TechniqueId::Ocpt;
}
// The plain form chosen: the stored X and Y drawn as they are (no other display form, no
// second signal, no spectrum), the document's own data alone.
inline bool PlainShown(const CEcDoc& d) {
    const bool sweep = d.m_data.TechniqueId == TechniqueId::Cv || d.m_data.TechniqueId == TechniqueId::Lsv;
    return PlainPlot(d.m_data.TechniqueId) && !(sweep && GraphPrefs().cvTimeDisplay) &&
           d.m_nGraphWordB == kFirstForm && d.m_nDisplayMode == 0 &&
           Disp::DataChoice(d.m_data) == 0 && Disp::DisplayForm(d.m_data) == kFirstForm &&
           Disp::SpectrumDisplay(d.m_data) == 0;
}
// Techniques whose Y is a current that Current Density divides by the area.
inline bool CurrentY(int technique) {
    return technique == TechniqueId::Cv || technique == TechniqueId::Lsv || technique == TechniqueId::Ca;
}

// One spelling of a unit: the listing writes seconds "sec", the read-out "s".
inline std::string SameUnit(std::string u) {
    if (u.rfind("sec", 0) == 0) u.replace(0, 3, "s");
    return u;
}
// The quantity's unit a caption or a read-out names: "Current/(A/cm^2)" and "A/cm^2" alike.
inline std::string UnitOfCaption(const std::string& caption) {
    const size_t slash = caption.find('/');
    if (slash == std::string::npos) return "";
    std::string u = caption.substr(slash + 1);
    if (u.size() >= 2 && u.front() == '(' && u.back() == ')') u = u.substr(1, u.size() - 2);
    return SameUnit(u);
}
// The quantity a caption names, without its unit: "2nd Derivative" of "2nd Derivative/(A/V^2)".
inline std::string QuantityOfCaption(const std::string& caption) {
    std::string q = caption.substr(0, caption.find('/'));
    while (!q.empty() && q.back() == ' ') q.pop_back();
    return q;
}

}  // namespace Walk
