// A double click in the page's margins steps the plotted quantity.
#include "app/DisplayFields.h"
#include "app/EcDoc.h"
#include "plot/EcView.h"
#include "plot/interact/GraphOptions.h"
#include "catalogue/DisplayFormNames.h"
#include "catalogue/TechniqueId.h"
#include "plot/interact/InteractCommands.h"

// Moves the current kind one place round the ring 0..last and applies the result. The settings
// given to FindLastPlotKind come from the next run's parameters, so last depends on that run's
// technique and channel switches.
void CEcView::StepPlotKind(bool forwards) {
    CEcDoc& doc = *m_pDoc;
    EcParamBlock& s = doc.NextRunParams(SetupWriter::GraphOptions);
    GraphOptionSettings g;
    g.m_iTechnique = s.TechniqueId;
    g.m_bAuxCurrent = Disp::SecondChannel(s);
    g.m_bAuxVoltage = Disp::AuxSignalRecording(s);
    g.m_bAuxSignalOn = Disp::QcmFlag(s);
    g.m_iProbeMode = Disp::ProbeMode(s);
    g.m_iOcMode = Disp::MeasurementMode(s);
    g.FindLastPlotKind();
    const int last = g.lastPlotKind;
    if (last == 0) return;
    const int tech = s.TechniqueId;
    const bool channelKind = Disp::SecondChannel(s) && !Disp::AuxSignalRecording(s) &&
                             !Disp::QcmFlag(s) && tech != TechniqueId::Cp &&
                             tech != TechniqueId::Ddpa && tech != TechniqueId::CpChargeDischarge;
    // A reference, so the step below writes straight into whichever field holds the kind: the data
    // choice for a second-channel plot, the graph word otherwise.
    int& kind = channelKind ? Disp::DataChoice(s) : doc.m_nGraphWordB;
    // With last = 4, forwards from 4 gives 0 and backwards from 0 gives 4.
    if (forwards) kind = kind < last ? kind + 1 : 0;
    else kind = kind > 0 ? kind - 1 : last;
    if (tech == TechniqueId::Impedance && !channelKind) {
        // The interactive 3-D plots are not stepped into.
        if (kind == ImpForm::Interactive3DPlot)
            kind = forwards ? ImpForm::Interactive3DPlot + 1 : ImpForm::Interactive3DPlot - 1;
        // Tested after the plot form, so a step that the first test moves onto this form is moved
        // on again.
        if (kind == ImpForm::Interactive3DGraphics)
            kind = forwards ? kFirstForm : ImpForm::Interactive3DGraphics - 1;
    }
    doc.m_bZoomMode = 0;
    doc.m_bZoomed = 0;
    ApplyGraphSettings(doc);
}
