#pragma once
// Ids, captions and messages of the macro language.

namespace MacroIds {
inline constexpr int kDialog = 164;
inline constexpr int kEditor = 308;
inline constexpr int kRead = 309;
inline constexpr int kSave = 310;
inline constexpr int kRunMacro = 312;
inline constexpr int kTest = 1450;
inline constexpr int kRunOnOk = 1713;
inline constexpr int kHelp = 57670;
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
inline constexpr int kCommand = 32799;  // Control/Macro Command...
// The document's error "Only one layer of For...Next loop is allowed."
inline constexpr unsigned kErrLoopReopened = 28;
// The document's errors of the run, technique and instrument keywords.
inline constexpr unsigned kErrLinkFailed = 12;
inline constexpr unsigned kErrTechniqueRejected = 30;
inline constexpr unsigned kErrNoMultiplexer = 31;
}  // namespace MacroIds

namespace MacroTexts {
inline constexpr const char* kCommandPath = "Control/Macro Command...";
inline constexpr const char* kDialogCaption = "Macro Command";
inline constexpr const char* kEditorLabel = "Macro Command &Editor:";
inline constexpr const char* kReadButton = "&Read";
inline constexpr const char* kSaveButton = "&Save";
inline constexpr const char* kTestButton = "&Test";
inline constexpr const char* kRunMacroButton = "Run &Macro";
inline constexpr const char* kRunOnOkCheck = "R&un on OK";
inline constexpr const char* kHelpButton = "&Help";
inline constexpr const char* kOkButton = "OK";
inline constexpr const char* kCancelButton = "Cancel";

inline constexpr const char* kCaptionMacroError = "Macro Error";
inline constexpr const char* kCaptionError = "Error";
inline constexpr const char* kCaptionInform = "Inform";
inline constexpr const char* kTestSucceeded = "Macro test succeeded.";
inline constexpr const char* kFilter = "Macro Files (*.mcr) |*.mcr|Text Files (*.txt)|*.txt||";
inline constexpr const char* kCannotRead = "Can not open file for read.";
// The same, naming the file: a macro started with the program has no dialog to show it.
inline constexpr const char* kCannotReadFile = "Can not open file for read.\n%s";
inline constexpr const char* kCannotWrite = "Can not open file for write.";
inline constexpr const char* kErrorInLine = "Error in line %i: %s";

// Checker messages by code 1..17 (entry 0 unused).
// clang-format off
inline constexpr const char* kCheckErrors[] = {
    "",
    "Parameter range between %f and %f.",
    "Parameter should be <p> or <n>.",
    "Invalid command.",
    "Filename has to be provided.",
    "File %s already exists.",
    "Invalid technique for this model.",
    "Not a macro file.",
    "File must have the extension .mcr or .txt",
    "File exists, please select from list directory.",
    "Parameter should be <x>, <y> or <z>.",
    "Parameter should be <i> or <E>.",
    "File folder %s invalid.",
    "The command should have a parameter but not found.",
    "The command should not have a parameter.",
    "File %s is outside the folder %s: its name leads out with \"..\".",
    "File %s is outside the folder %s: its path, or a link on it, leads elsewhere.",
    "File %s cannot be written: its name, with the loop's number added, is longer than the %d bytes a file name may have.",
};
// clang-format on
inline constexpr int kErrRange = 1, kErrInvalidCommand = 3, kErrNoFileName = 4, kErrFileExists = 5,
                     kErrTechnique = 6, kErrNotMacroFile = 7, kErrExtension = 8,
                     kErrPickFromList = 9, kErrFolder = 12, kErrNoParameter = 13,
                     kErrHasParameter = 14, kErrOutsideFolder = 15,
                     kErrElsewhere = 16, kErrNameTooLong = 17;
// Room the checker leaves for a loop's "_n" numbers, which it cannot see.
inline constexpr int kLoopSuffixRoom = 12;

// Flow checks (no line number) and the runner's guards.
inline constexpr const char* kLoopsNotPaired = "For...Next loop are not paired.";
inline constexpr const char* kLoopsNotPairedProperly = "For...Next loop are not paired properly.";
inline constexpr const char* kSubWithoutName = "Subroutine without a name.";
inline constexpr const char* kSubRetNotPaired = "sub and ret are not paired.";
inline constexpr const char* kSubSameName = "Different subroutine can not have same name.";
inline constexpr const char* kCallWithoutName = "Call without a subroutine name.";
inline constexpr const char* kCalledSubMissing = "Called subroutine does not exist.";
inline constexpr const char* kCallsTooDeep =
    "Subroutines can not be nested more than 10 levels.\nMacro command is terminated.";

// Loop suffixes by slot: the unlettered loop, then loops A..J.
// clang-format off
inline constexpr const char* kLoopSuffix[] = {
    "_%i", "_A%i", "_B%i", "_C%i", "_D%i", "_E%i", "_F%i", "_G%i", "_H%i", "_I%i", "_J%i",
};
// clang-format on

// "forcequit" ends the program only with this word: a guard against accidents, not a secret.
inline constexpr const char* kForceQuitWord = "plainquitz";

// A save keyword that cannot write its file ends the macro and says why.
inline constexpr const char* kSaveNoData =
    "Nothing to save in %s: the document holds no data.\nMacro command is terminated.";
inline constexpr const char* kSaveExists = "File %s already exists.\nMacro command is terminated.";
inline constexpr const char* kSaveNotWritable =
    "Can not open file for write: %s (%s).\nMacro command is terminated.";
inline constexpr const char* kSaveFailed = "%s was not written.\nMacro command is terminated.";
// A save that could not be made keeps the data where a file can be written.
inline constexpr const char* kUnsavedFileFormat = "unsaved_%d%.2d%.2d_%.2d%.2d%.2d_%s.bin";
inline constexpr const char* kUnsavedKeptAs = "\nThe data were kept as %s.";
inline constexpr const char* kUnsavedNotKept = "\nThe data could not be kept elsewhere either: they stay in the window.";

// A save of a run whose note marks readings out of the instrument's form: nobody watched
// the status bar that said so during the run.
inline constexpr const char* kSavedBadReadings =
    "%s was saved with %d of its %d points marked as bad readings (out of the instrument's "
    "form), kept as read.";

// A run that failed, ended early or was stopped ends the macro: the line, then why.
inline constexpr const char* kTerminatedAt = "Macro command is terminated at \"%s\": %s";
inline constexpr const char* kRunDidNotStart = "the run did not start.";
inline constexpr const char* kStopAsked = "a stop was asked for.";
inline constexpr const char* kEndRequested = "the program was asked to end";

// The macro log's last line of an unattended macro: how it ended.
inline constexpr const char* kCaptionMacroEnd = "Macro End";
inline constexpr const char* kMacroCompleted = "The macro ran to its end.";
inline constexpr const char* kMacroCutShort = "The macro ended at \"%s\", before its end: see the lines above.";
inline constexpr const char* kEndKeyword = "end";

// The last run in the run log, retrieved at an unattended start (it may be one a killed
// program left): kept before the macro's runs write over the log.
// The mark of such a file's note (a note mark: see NoteMarks.h).
inline constexpr const char* kRetrievedMark =
    "\x1f[Retrieved from the run log: how the run ended is not known]";
inline constexpr const char* kRetrievedFileFormat = "retrieved_%d%.2d%.2d_%.2d%.2d%.2d_%s.bin";
inline constexpr const char* kRetrievedKept =
    "The last run in the run log was retrieved and kept as %s before the macro's runs write "
    "over the log.";
inline constexpr const char* kRetrievedKeptBefore =
    "The last run in the run log was retrieved; an earlier start kept it as %s.";
inline constexpr const char* kRetrievedNotKept =
    "The last run in the run log was retrieved, but it could not be kept as %s. The macro was "
    "not started, so that its runs do not write over the run log %s, which still holds it.";

// Macro files are taken whole or not at all.
inline constexpr const char* kFileTooLong =
    "The macro file %s holds more than 262143 bytes of text. Nothing was read.";
inline constexpr const char* kFileZeroByte =
    "The macro file %s holds a zero byte (at byte %zu). Nothing was read.";
inline constexpr const char* kFileShort =
    "The text length that the macro file %s gives does not match the text it holds. Nothing "
    "was read.";
inline constexpr const char* kTextTooLong =
    "The macro text holds more than 262143 bytes. Nothing was saved.";

// Debug log lines.
inline constexpr const char* kLogDisp = "%s\n";
inline constexpr const char* kLogMessage = "%s: %s\n";
}  // namespace MacroTexts
