/*
 * Declares the dialogs with their values as public members, which the caller sets beforehand and
 * reads after OK. The row types stay incomplete here, so other code creates the derived classes,
 * which supply the row.
 */
#pragma once
#include "platform/Dialog.h"

// "Stripping Control" of two other series; they differ in limits and two boxes.
struct StripVariantRow;
class StripVariantDialog : public Dialog {
public:
    explicit StripVariantDialog(const StripVariantRow& row);

    int m_bStripping = 0;
    float m_fDepositionE = 0, m_fDepositionTime = 0;
    int m_iDepositionSource = -1, m_iQuietSource = -1;
    float m_fQuietE = 0;
    int m_bPurgeDuringDeposition = 0, m_bStirDuringDeposition = 0;
};
class CStrip29 : public StripVariantDialog { public: CStrip29(); };
class CStripping29C : public StripVariantDialog { public: CStripping29C(); };

// "Preconditioning before Run" of two other series.
struct PrecondVariantRow;
class PrecondVariantDialog : public Dialog {
public:
    explicit PrecondVariantDialog(const PrecondVariantRow& row);
    bool OnInitDialog() override;

    int m_bPrecondition = 0;
    float m_afStepE[3] = {};
    float m_afStepTime[3] = {};
    int m_bElectrode2 = 0, m_bStirOn = 0, m_bPurgeOn = 0;
    // Input only, with no control bound to it: set it before the dialog opens, since at 0 the
    // Electrode 2 box is greyed.
    int m_bElectrode2Allowed = 0;
};
class CPrecon29 : public PrecondVariantDialog { public: CPrecon29(); };
class CPrecond29C : public PrecondVariantDialog { public: CPrecond29C(); };
