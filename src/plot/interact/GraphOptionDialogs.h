/*
 * Declares one dialog class for all the graph options forms, and small subclasses that only choose
 * a kind and a template. The public fields are the meeting point: the caller copies its settings
 * in, sets m_inputs, runs the dialog and copies them back after OK. Fields whose rows a kind lacks
 * carry the caller's value through unchanged, so they are still filled.
 */
#pragma once
#include <string>

#include "platform/Dialog.h"
#include "plot/interact/PlotKinds.h"

// The seven "Graph Options" dialogs. They share one row list (the rows of COptionCC in its
// exchange order) and differ in the rows each adds or leaves out.
enum class GraphDialogKind { CC, CV, CV2, Tafel, GE, AC, SECM };

class GraphOptionDialog : public Dialog {
public:
    GraphDialogKind Kind() const { return m_kind; }

    int m_bCurrentDensity = 0;
    int g_bPrintAxis = 0, g_bPrintBaseline = 0, g_bPrintHeader = 0, g_bPrintParams = 0,
        g_bPrintResult = 0;
    int g_bEvsRef = 0;
    int g_bScreenAxis = 0, g_bScreenBaseline = 0, g_bScreenHeader = 0, g_bScreenParams = 0,
        g_bScreenResult = 0;
    int m_bXFreeze = 0, g_bXGrid = 0, m_bXInvert = 0, m_bXTitle = 0;
    int m_bYFreeze = 0, g_bYGrid = 0, m_bYInvert = 0, m_bYTitle = 0;
    float m_fElectrodeArea = 0;
    std::string m_strHeader, m_strNote, m_strRefElectrode;
    // The starting scale of 0 lies outside the row's range of 0.1 to 1, so the caller must supply
    // a value first.
    float m_fXFreezeTo = 0, m_fXFreezeFrom = 0, g_fXScale = 0;
    std::string m_strXTitle, m_strXUnit;
    float m_fYFreezeTo = 0, m_fYFreezeFrom = 0, g_fYScale = 0;
    std::string m_strYTitle, m_strYUnit;
    // -1 means no row is selected. For the AC kind the caller exchanges this field with its
    // channel choice, m_iDataSelect, instead.
    int m_iDataSelect2 = -1;
    int m_iZplotKind = -1;  // 3-D options: 0 Nyquist, 1 Bode
    int m_bZplotProjections = 0;
    int g_bYFreezeRun = 0;
    int m_bCursorLock = 0;
    int m_iPlotKind = 0;  // the Data list's row (kind)
    // Extra rows of some members.
    int m_iSegFrom = 1, m_iSegTo = 1;
    int g_bApplyToOverlay = 0, g_bCvTimeDisplay = 0;
    float m_fSunIntensity = 1, m_fPhase = 0;
    // Written as soon as the user chooses, so after Cancel they may differ from what the caller
    // put in.
    int m_iSecmData = 0, m_iSecmZData = 0;
    int m_bZFreeze = 0, m_bZInvert = 0;
    float m_fZFreezeFrom = 0, m_fZFreezeTo = 0, m_fOverlayDelay = 0;
    int m_bProbeColor = 0, m_bProbeGrid = 0, m_bProbeTriangulate = 0, m_bProbeYScale = 0,
        m_bProbeSmoothing = 0, m_bProbeGlasses = 0;
    float m_fProbeZScale = 1;
    int m_iProbeAxes = -1;
    // What the lists are built from.
    PlotKindInputs m_inputs;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnSelChange(int id) override;
    void OnCommand(int id) override;

protected:
    // Protected, so that a dialog is created through a subclass that pairs the kind with its
    // template.
    GraphOptionDialog(GraphDialogKind kind, int templateId);

private:
    void BuildRows();
    bool Has(unsigned classes) const;
    // Fixed at construction, because the rows are built from it just once.
    GraphDialogKind m_kind;
};

class COptionCC : public GraphOptionDialog {
public:
    COptionCC() : GraphOptionDialog(GraphDialogKind::CC, 175) {}
};
class COptionCV : public GraphOptionDialog {
public:
    COptionCV() : GraphOptionDialog(GraphDialogKind::CV, 176) {}
};
class COptCV2 : public GraphOptionDialog {
public:
    COptCV2() : GraphOptionDialog(GraphDialogKind::CV2, 177) {}
};
class COptTafel : public GraphOptionDialog {
public:
    COptTafel() : GraphOptionDialog(GraphDialogKind::Tafel, 179) {}
};
class COptionGE : public GraphOptionDialog {
public:
    COptionGE() : GraphOptionDialog(GraphDialogKind::GE, 178) {}
};
class COptionAC : public GraphOptionDialog {
public:
    COptionAC() : GraphOptionDialog(GraphDialogKind::AC, 174) {}
};
class COptionSECM : public GraphOptionDialog {
public:
    COptionSECM() : GraphOptionDialog(GraphDialogKind::SECM, 326) {}
};
