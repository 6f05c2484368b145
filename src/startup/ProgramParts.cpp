/*
 * Connects the layers of the program at startup, so that code lower down can reach features above
 * it through lists and hook tables instead of direct calls. RegisterProgramParts first fills the
 * registrar list of CEcDoc, then lets the run loops and services register themselves, and last
 * assigns the hooks for the port, runs, document data, macros and techniques. The hook tables are
 * shared objects taken by reference, so an assignment here is what later callers see. The lambdas
 * do no work at this point; each runs only when its hook or registrar is called.
 */
#include "startup/ProgramParts.h"

#include <memory>
#include <string>

#include "app/DocHooks.h"
#include "app/EcDoc.h"
#include "control/ControlCommands.h"
#include "control/ControlHooks.h"
#include "cvsim/CvFitEngine.h"
#include "cvsim/CvFitStop.h"
#include "cvsim/CvFitSteps.h"
#include "cvsim/CvSimViewHooks.h"
#include "datafile/FileCommands.h"
#include "datafile/RunLogRetrieve.h"
#include "dataproc/DataProcCommands.h"
#include "cvsim/CvSimCommands.h"
#include "impedance/ImpRunLoops.h"
#include "impsim/ImpCircuit.h"
#include "link/EcDocLink.h"
#include "impsim/CircuitCommands.h"
#include "link/StrayStream.h"
#include "macro/Macro.h"
#include "macro/MacroCommands.h"
#include "plot/3d/ZplotCommands.h"
#include "plot/PlotCommands.h"
#include "plot/PrintRecords.h"
#include "plot/interact/InteractCommands.h"
#include "run/RunCommands.h"
#include "run/RunViewHooks.h"
#include "techniques/TechniqueDialogSettings.h"
#include "techniques/TechniqueName.h"
#include "series/GatedDialogs.h"
#include "series/SeriesRegistry.h"
#include "probe/SecmPlot3D.h"
#include "loops/TimeBaseRunLoops.h"
#include "probe/ProbeRunLoops.h"
#include "loops/VoltammetryRunLoops.h"
#include "loops/PulseCycleRunLoops.h"
#include "loops/GalvanostaticRunLoops.h"
#include "positioners/PanelOpeners.h"

// The registrar list is emptied before it is refilled, so a second call does not add each
// registrar twice. The hooks are plain assignments, where a second call just replaces the same
// function.
void RegisterProgramParts() {
    // What every new document runs, in this order: its parts first, then each folder's
    // commands (the last answer for a command holds).
    CEcDoc::ClearRegistrars();
    // This and the next registrar give each document its own part, which it owns through a
    // unique_ptr. They stand before the command registrars so that the parts already exist when
    // those run.
    CEcDoc::AddRegistrar([](CEcDoc& d) { d.m_circuit = std::make_unique<CImpCircuit>(); });  // impsim
    CEcDoc::AddRegistrar([](CEcDoc& d) { d.m_cvFit = std::make_unique<CCvFitEngine>(); });   // cvsim
    CEcDoc::AddRegistrar(AddPlotCommands);      // plot
    CEcDoc::AddRegistrar(AddSimCommands);       // cvsim
    CEcDoc::AddRegistrar(AddZplotCommands);     // plot/3d
    CEcDoc::AddRegistrar(AddFileCommands);      // datafile
    CEcDoc::AddRegistrar(AddRunCommands);       // run
    CEcDoc::AddRegistrar(AddControlCommands);   // control
    CEcDoc::AddRegistrar(AddInteractCommands);  // plot/interact
    CEcDoc::AddRegistrar(AddDataProcCommands);  // dataproc
    CEcDoc::AddRegistrar(AddMacroCommands);     // macro
    // Registered apart from AddDataProcCommands and after it, so where both answer the same
    // command this one wins. Moving a line in this list can change such a result.
    CEcDoc::AddRegistrar(AddAnalysisCommands);  // dataproc
    CEcDoc::AddRegistrar(AddCircuitCommands);   // impsim

    // Run loops and services the run engine reaches above it.
    RegisterImpedanceRunLoops();   // impedance
    RegisterControlEngineHooks();  // control
    RegisterSeriesDialogs();       // series
    RegisterGatedDialogs();      // series
    RegisterTimeBaseRunLoops();    // loops
    RegisterProbeRunLoops();       // probe
    RegisterVoltammetryRunLoops();     // loops
    RegisterGalvanostaticRunLoops();  // loops
    RegisterCvFitStop();           // cvsim
    RegisterCvFitSteps();          // cvsim
    RegisterRunViewHooks();        // run
    RegisterCvSimViewHooks();      // cvsim
    RegisterPlotSteps();           // plot
    RegisterProbeSurfacePlot();    // probe
    RegisterPulseCycleRunLoops();  // loops
    RegisterPanelOpeners();        // positioners

    // What app calls in the folders above it.
    PortHooks& port = ThePortHooks();  // link
    // The port hooks capture nothing: the document comes in with each call, so no hook keeps a
    // pointer to a document that may since have closed.
    port.open = [](CEcDoc& d) { return OpenComPort(d); };
    port.detect = [](CEcDoc& d) { return DetectInstrumentPort(d); };
    port.redetect = [](CEcDoc& d, int a, int b) { return RedetectInstrument(d, a, b); };
    // Hands on only the instrument model, read from the document's setup at the time of the call,
    // not at registration.
    port.settle = [](CEcDoc& d) { return StopStrayRunOnLink(d.m_setup.InstrumentModel); };

    TheRunHooks().stop = [](CEcDoc& d) { OnControlStoprun(d); };  // run

    DocDataHooks& data = TheDocDataHooks();
    data.openDocument = [](CEcDoc& d, const std::string& path) { return OnOpenDocument(d, path); };  // datafile
    data.retrieve = [](CEcDoc& d) { OnFileRetrieve(d); };                                           // datafile
    data.loadZeroCorrectionTable = [](CEcDoc& d) { d.LoadZeroCorrectionTable(); };                  // datafile
    data.prepareDisplayData = [](CEcDoc& d) { d.PrepareDisplayData(); };                            // results
    data.presentDataPlot = [](CEcDoc& d) { OnGraphicsPresentdataplot(d); };                         // plot/interact
    // Goes through the document's Call with a member pointer, because the handler belongs to
    // DocCvSimSettings and not to CEcDoc itself.
    data.editMechanism = [](CEcDoc& d) { d.Call(&DocCvSimSettings::OnSimMechanism); };              // cvsim
    data.applyZplotRule = [](CEcDoc& d) { ApplyZplotRule(d); };                                     // plot/interact

    MacroHooks& macro = TheMacroHooks();  // macro
    macro.runFile = [](CEcDoc& d, const std::string& path) { return RunMacroFile(d, path); };
    macro.executeLine = [](CEcDoc& d) { return ExecuteMacroLine(d); };
    macro.loadSettings = [] { CMacro::LoadRunOnOkSetting(); };
    macro.saveSettings = [] { CMacro::SaveRunOnOkSetting(); };

    TechniqueHooks& techniques = TheTechniqueHooks();  // techniques
    // Works on a temporary CTechniqueName: the three inputs must be set before LoadNames, which
    // takes no arguments, and the two names are copied out before the object goes.
    techniques.names = [](int technique, int polarographic, int stripping, std::string& shortName,
                          std::string& longName) {
        CTechniqueName names;
        names.m_nTechnique = technique;
        names.m_bPolarographic = polarographic;
        names.m_bStripping = stripping;
        names.LoadNames();
        shortName = names.m_strShortName;
        longName = names.m_strLongName;
    };
    techniques.loadDialogSettings = [] { LoadTechniqueDialogSettings(); };
    techniques.saveDialogSettings = [] { SaveTechniqueDialogSettings(); };
    // The settings are read again on each call, so a change made while the program runs counts at
    // once. Any nonzero value means yes.
    techniques.dialogOnStartup = [] { return TechniqueSettings().showOnStartup != 0; };
    techniques.dialogOnNewDocument = [] { return TechniqueSettings().showOnNewDocument != 0; };
}
