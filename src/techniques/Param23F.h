#pragma once

#include "app/ParamFields.h"
#include "techniques/RecordFields.h"

// The transfer record that carries one technique's parameters between the document's setup
// set and the technique's parameter dialog, and that the pre-run checks work on. Built on the
// caller's stack for one command; owns nothing, keeps nothing.
class CParam23F {
public:
    CParam23F() = default;
    virtual ~CParam23F() = default;
    CParam23F(const CParam23F&) = default;
    CParam23F& operator=(const CParam23F&) = default;

    // Picks the technique's dialog, runs it, checks the result: 1 accepted (or no dialog for
    // the id), 0 cancelled.
    int EditTechniqueParams();
    // Puts the parameters onto the grids and orders the run loops expect; may warn.
    void CheckParams();
    // A sensitivity value onto its decade, with the matching index.
    void SnapSensitivity();
    void SnapSecondSensitivity();
    // Warning box for code 1..26 (any other code: an empty text).
    void ShowWarning(int code);

    // Name, type, default, mirror and rule role of every carried value, in declared order.
    static RecordFields Fields();

    // The carried values: one row each in app/ParamFields.h gives name, type and default.
    QEL_PARAM_FIELDS(QEL_PF_RECORD_MEMBER)
    QEL_DOC_CARRIED_FIELDS(QEL_PF_DOC_RECORD_MEMBER)
    // Manual impedance sensitivity per band, 1M - 3M Hz first: 0 automatic, c >= 1 means
    // 10^-(c-1) A/V. Element 2 is also the sensitivity choice of IMPT and IMPE.
    int ImpSensitivity[12] = {};
    // Record-only values: no transfer fills them.
    int SpcOutput = 0;
    float ProbeEOffset1 = 0;
    float ProbeEOffset2 = 0;
};

class CEcDoc;

// Setup/Parameters' transfers between the document and the record. Load copies every
// mirrored value in (the second-electrode difference values too, so that a record stored
// back without a dialog changes nothing); Store copies back every value that is not in-only.
void LoadParamRecord(const CEcDoc& doc, CParam23F& rec);
void StoreParamRecord(const CParam23F& rec, CEcDoc& doc);
