/*
 * Builds the fitting dialogs for circuit elements from constant rows holding the captions, labels
 * and permitted ranges. The shared constructor turns a row into a name field and three bounded
 * numbers tied to the dialog's members, and each derived class only selects its row. The order in
 * which fields are exchanged is set apart from the order in which they are laid out.
 */
#include "series/FitLimitDialogs.h"

#include "app/EcApp.h"
#include "platform/Ui.h"
#include "series/SeriesTexts.h"

// The label and range arrays share one index: 0 initial, 1 minimum, 2 maximum.
struct FitLimitRow {
    int dialogId;
    const char* caption;
    const char* nameLabel;
    const char* labels[3];  // initial, minimum, maximum
    double lo[3], hi[3];
    bool limitsFirst;  // exchanges minimum, maximum, initial (the order its range errors come in)
};

namespace {
// All the element dialogs use the same control ids, so the constructor needs no ids from the row.
constexpr int kName = 349, kInit = 350, kMin = 353, kMax = 354;
constexpr const char* kShortName = "&Name .................";
constexpr const char* kLongName = "&Name ......................";
// A macro because a braced list of labels cannot be held in a constant and reused inside a row's
// initialiser.
#define QEL_YO {"&Yo Init (1/ohm) ....", "Yo &Min (1/ohm) .....", "Yo Ma&x (1/ohm) ....."}
// clang-format off
const FitLimitRow kR = {399, "Resistor Fitting", kShortName, {"&R Init (ohm) ........", "R &Min (ohm) .....", "R Ma&x (ohm) ....."}, {0.001, -1e12, 0.001}, {1e12, 1e12, 1e12}, false};
// Zero and negative values lie outside all three ranges here, whereas the resistor's minimum may
// go down to -1e12.
const FitLimitRow kC = {400, "Capacitor Fitting", kShortName, {"&C Init (Farad) ....", "C &Min (Farad) ...", "C Ma&x (Farad) ..."}, {1e-12, 1e-12, 1e-12}, {1, 1, 1}, true};
const FitLimitRow kL = {401, "Inductor Fitting", kShortName, {"&L Init (Henry) ......", "L &Min (Henry) ...", "L Ma&x (Henry) ..."}, {1e-12, 1e-12, 1e-12}, {1000, 1000, 1000}, true};
const FitLimitRow kQ = {402, "Conatant Phase Element Fitting", kLongName, QEL_YO, {1e-12, 1e-12, 1e-12}, {1000, 1000, 1000}, false};
const FitLimitRow kT = {404, "Thin Layer Cell Parameter Fitting", kLongName, QEL_YO, {1e-12, 1e-12, 1e-12}, {1000, 1000, 1000}, false};
const FitLimitRow kO = {405, "Constant Thickness Diffusion Layer Fitting", kLongName, QEL_YO, {1e-12, 1e-12, 1e-12}, {1000, 1000, 1000}, false};
// clang-format on
#undef QEL_YO
}  // namespace

CFitLimitDialog::CFitLimitDialog(const FitLimitRow& row) : Dialog(row.dialogId, row.caption, 180, 100) {
    AddText(row.nameLabel, kName, &m_strName, 1).maxChars = 9;
    float* members[3] = {&m_fInitValue, &m_fMinValue, &m_fMaxValue};
    const int ids[3] = {kInit, kMin, kMax};
    // Table order stays initial, minimum, maximum; only the exchange order moves.
    for (int j = 0; j < 3; ++j) {
        // With limitsFirst the initial value gets 4, the minimum 2 and the maximum 3; otherwise
        // they run 2, 3, 4. The name is 1 either way.
        const int order = row.limitsFirst ? (j == 0 ? 4 : j + 1) : j + 2;
        AddFloat(row.labels[j], ids[j], members[j], order, row.lo[j], row.hi[j]);
    }
    AddButton("&Help", SeriesText::kHelpButton);
}

void CFitLimitDialog::OnCommand(int id) {
    // Other commands are ignored, and help is skipped when there is no application object.
    if (id == SeriesText::kHelpButton)
        if (CEcApp* app = AfxGetApp()) CurrentUi().ShowHelp(app->GetHelpFilePath(), 0);
}

CFitR::CFitR() : CFitLimitDialog(kR) {}
CFitC::CFitC() : CFitLimitDialog(kC) {}
CFitL::CFitL() : CFitLimitDialog(kL) {}
CFitQ::CFitQ() : CFitLimitDialog(kQ) {}
CFitT::CFitT() : CFitLimitDialog(kT) {}
CFitO::CFitO() : CFitLimitDialog(kO) {}
