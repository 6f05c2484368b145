#pragma once
#include <string>

class CEcDoc;

// What the application's own code (app) calls in the subsystems above it. The program's start
// list fills these at start; an entry left empty does nothing and answers 0.

// The instrument port (the link).
struct PortHooks {
    int (*open)(CEcDoc&) = nullptr;                    // OpenComPort (link/EcDocLink.h)
    int (*detect)(CEcDoc&) = nullptr;                  // DetectInstrumentPort (link/EcDocLink.h)
    int (*redetect)(CEcDoc&, int a, int b) = nullptr;  // RedetectInstrument (link/EcDocLink.h)
    // At start-up, on the opened link: stops an instrument found streaming a run nobody reads.
    int (*settle)(CEcDoc&) = nullptr;
};
PortHooks& ThePortHooks();

// Runs (run).
struct RunHooks {
    void (*stop)(CEcDoc&) = nullptr;  // OnControlStoprun (run/RunCommands.h)
};
RunHooks& TheRunHooks();

// Data files and what the document shows of them.
struct DocDataHooks {
    int (*openDocument)(CEcDoc&, const std::string& path) = nullptr;  // a data file
    void (*retrieve)(CEcDoc&) = nullptr;                  // the run log's data set
    void (*loadZeroCorrectionTable)(CEcDoc&) = nullptr;
    void (*prepareDisplayData)(CEcDoc&) = nullptr;
    void (*presentDataPlot)(CEcDoc&) = nullptr;
    void (*editMechanism)(CEcDoc&) = nullptr;             // the CV simulation's mechanism dialog
    void (*applyZplotRule)(CEcDoc&) = nullptr;            // the interactive 3-D plot made again
};
DocDataHooks& TheDocDataHooks();

// Macros.
struct MacroHooks {
    int (*runFile)(CEcDoc&, const std::string& path) = nullptr;
    int (*executeLine)(CEcDoc&) = nullptr;
    void (*loadSettings)() = nullptr;  // the program's macro settings, read at start
    void (*saveSettings)() = nullptr;  // and written at exit
};
MacroHooks& TheMacroHooks();

// The techniques: their names and the Technique dialog's program settings.
struct TechniqueHooks {
    void (*names)(int technique, int polarographic, int stripping, std::string& shortName,
                  std::string& longName) = nullptr;
    void (*loadDialogSettings)() = nullptr;
    void (*saveDialogSettings)() = nullptr;
    bool (*dialogOnStartup)() = nullptr;      // the dialog opens when the program starts
    bool (*dialogOnNewDocument)() = nullptr;  // and with every new document
};
TechniqueHooks& TheTechniqueHooks();
