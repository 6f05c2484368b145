#pragma once

// The document's own texts: error and warning tables, questions and status-pane texts.
namespace AppTexts {

// Error codes 0..42 of the document's error display.
inline constexpr int kErrorCount = 43;
inline constexpr const char* kErrors[kErrorCount] = {
    "Cannot divide by zero.",
    "Cannot open com port.\n\nMake sure the instrument is connected and powered on.",
    "Cannot open com1. It may be in use.",
    "Cannot open the specified com port. It may be in use.",
    "Cannot copy to the clipboard.",
    "Too many data points for interpolation.",
    "Not a binary file.",
    "Not the same type of experiment.",
    "Different data length.",
    "Different X data array.",
    ": different type of experiment.",  // 10: after the work file name
    ": different data length.",         // 11: after the work file name
    "Link failed.",
    "No more than 1/2 data points can be removed at a time.",
    "Plot will not work if all the X points are equal.",
    "Plot will not work if all the Y points are equal.",
    "Plot will not work if the potential window is zero.",
    "At least three CV or LSV data files are needed to make a plot.",
    "At least three CV or LSV peaks are needed to make a plot.",
    "Sigmoidal wave is not found in the given potential window.",  // mended from "Sygmoidal"
    "Zero correction file does not exist.\nPlease run impendance with three cell leads "
    "shorted.\nSave the data as impzero.bin in the QEL directory.\nQuit and restart the "
    "program again.",
    "SetupComm function failed. The system may still work.",
    "SetCommState function failed. The system may still work.",
    "Invalid potential window.",
    "At least three points are needed in the given potential window.",
    "Potential at zero current not found.",
    "Connect the instrument before simulation.",
    "User defined mechanism is not valid for this instrument model.",
    "Only one layer of For...Next loop is allowed.\nMacro command is terminated.",
    "No experimental data retrieved.",
    "Invalid technique for this model.",
    "No multiplexer found.",
    "Can not open file for write.",
    "Connect the instrument before fitting.",
    "No data available for this channel.",
    "Channel number is not assigned. Please assign channel number.",
    "This channel is running. Please change to an unused channel number.",
    "No data available.",
    "Can not fit fitted data.",
    "Can not fit non-Z direction data.",
    "Can not run CP with internal dummy cell. Please use external dummy cell.",
    "When CP for Battery Test is selected, the Data Point Interval can not be greater than 1.",
    "Improper Instrument model.",
};

// Error codes named where they are raised.
inline constexpr unsigned kErrComPort = 1;
inline constexpr unsigned kErrCom1InUse = 2;
inline constexpr unsigned kErrSpecifiedComPort = 3;
inline constexpr unsigned kErrWorkFileType = 10;
inline constexpr unsigned kErrWorkFileLength = 11;
inline constexpr unsigned kErrSetupComm = 21;
inline constexpr unsigned kErrSetCommState = 22;
inline constexpr unsigned kErrNoRetrievedData = 29;
inline constexpr unsigned kErrNoData = 37;

// Positioner and current-limit warnings 1..10.
inline constexpr const char* kPiezoWarnings[10] = {
    "X piezo voltage is greater than 115V for 10 minutes. Please move X piezo to lower position.",
    "X piezo voltage is greater than 75V for 20 minutes. Please move X piezo to lower position.",
    "X piezo voltage is greater than 45V for 40 minutes. Please move X piezo to lower position.",
    "Y piezo voltage is greater than 115V for 10 minutes. Please move Y piezo to lower position.",
    "Y piezo voltage is greater than 75V for 20 minutes. Please move Y piezo to lower position.",
    "Y piezo voltage is greater than 45V for 40 minutes. Please move Y piezo to lower position.",
    "Z piezo voltage is greater than 115V for 10 minutes. Please move Z piezo to lower position.",
    "Z piezo voltage is greater than 75V for 20 minutes. Please move Z piezo to lower position.",
    "Z piezo voltage is greater than 45V for 40 minutes. Please move Z piezo to lower position.",
    "Current can not exceed 0.25A without Amp Booster.",
};

inline constexpr const char* kCaptionError = "Error";
inline constexpr const char* kCaptionWarning = "Warning";
inline constexpr const char* kNotEnoughMemory = "Not enough memory for data.";
// Followed by the names of the settings, ", " between them, and ".".
inline constexpr const char* kConfigRepaired =
    "The configuration file held invalid values; defaults were used for: ";
// The macro log: its path, why, and the message that could not be written there.
// The first line of an unattended start in the macro log: the macro file and the process.
inline constexpr const char* kMacroLogStartCaption = "Start";
inline constexpr const char* kMacroLogStart = "-runmacro:%s (process %d)";
inline constexpr const char* kMacroLogNotWritten =
    "The macro log %s cannot be written (%s). The message for it was:\n\n%s";
// A configuration file that cannot be read: its path, why, and where it was kept.
inline constexpr const char* kConfigUnreadable =
    "The configuration file %s could not be read (%s). It was kept as %s, and the settings "
    "start from their defaults.";
// ... or, when it could not be moved aside either: its path, why, and why not.
inline constexpr const char* kConfigUnreadableKept =
    "The configuration file %s could not be read (%s) nor be moved aside (%s). The settings "
    "start from their defaults.";
// A configuration file that was read up to damage: its path, why, and the name it was kept as.
inline constexpr const char* kConfigDamaged =
    "The configuration file %s is damaged (%s). It was kept as %s; the settings it held before "
    "the damage were read, the others start from their defaults.";
// ... or, when it could not be moved aside: its path, why, and why not.
inline constexpr const char* kConfigDamagedKept =
    "The configuration file %s is damaged (%s) and could not be moved aside (%s). The settings it "
    "held before the damage were read, the others start from their defaults.";
// A settings file with values the program never writes: its path, the keys ("key in
// [section]", ", " between them) and the name of the copy kept of it.
inline constexpr const char* kSettingsDamaged =
    "The settings file %s is damaged: it holds values this program cannot use for %s. A copy "
    "was kept as %s; these settings start from their defaults, which replace the damaged values "
    "when the settings are next written.";
// ... and the damaged values were taken out of the file at once.
inline constexpr const char* kSettingsRepaired =
    "The settings file %s is damaged: it holds values this program cannot use for %s. A copy "
    "was kept as %s, and the damaged values were taken out of the file: these settings start "
    "from their defaults.";
// ... or, when no copy could be made: its path, the keys, and why not.
inline constexpr const char* kSettingsDamagedKept =
    "The settings file %s is damaged: it holds values this program cannot use for %s. No copy "
    "could be kept (%s); these settings start from their defaults, which replace the damaged "
    "values when the settings are next written.";
// A second program on the same settings: the folder, then kHolderProcess or nothing.
inline constexpr const char* kAlreadyRunning =
    "QEL is already running with the settings in %s%s.\n\nOnly one QEL at a time can use "
    "these settings and their run log. Use the window that is open, or close it and start "
    "again.";
inline constexpr const char* kHolderProcess = " (process %d)";
// Start-up notes on the folders, one paragraph each, shown together in one box.
// A folder the program cannot write: the folder, why.
inline constexpr const char* kFolderNotWritable =
    "The folder %s cannot be written (%s). Nothing QEL keeps there can be saved: settings "
    "changed now are lost at exit, and the run log of Retrieve is not written.";
// A lock file that cannot be used: its path, why.
inline constexpr const char* kLockFileUnusable =
    "The lock file %s cannot be used (%s). Remove what stands at its name.";
inline constexpr const char* kSecondInstanceNotKept =
    "A second QEL started on the same settings will not be kept off: the two would share one "
    "run log and write their settings over each other's.";
// The INI file, when something other than a plain file stands at its name: its path, why.
inline constexpr const char* kIniNotPlain =
    "The settings file %s cannot be written (%s). Settings changed now will not be kept; put "
    "a plain file at its name, or nothing, to keep them.";
inline constexpr const char* kCloseUnsaved = "Present data has not been saved! Close without saving?!";
inline constexpr const char* kCloseUnsavedCaption = "Are you sure??";
inline constexpr const char* kOnChannelMisuse =
    "CEcDoc::OnChannel() somehow called when not model 3200 battery tester";
inline constexpr const char* kTestVtk = "CEcDoc::OnGraphicsTestvtk - should not be here";
inline constexpr const char* kUpdateTestVtk = "CEcDoc::OnUpdateGraphicsTestvtk - should not be here";

// Second status pane.
inline constexpr const char* kFourElectrode = "       4-Electrode";
inline constexpr const char* kThreeElectrode = "       3-Electrode";
inline constexpr const char* kComOk = "        COM OK";
inline constexpr const char* kNoCom = "        No COM";

// Files in the program folder.
inline constexpr const char* kZeroFile = "impzero.bin";
inline constexpr const char* kIdleMacroFile = "qel2990.mcr";

// Model display names: one word ending in the version letter, a blank, a description.
struct ModelName {
    int model;
    const char* name;
};
inline constexpr ModelName kModelNames[] = {
    {2304, "QEL2304F Electrochemical Workstation"},
};
inline constexpr const char* kUnknownModelName = "QELA Electrochemical Workstation";

}  // namespace AppTexts
