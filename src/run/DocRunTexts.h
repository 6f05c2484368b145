#pragma once

#include "app/NoteMarks.h"

// Texts, captions and status prompts of the document's Setup and Control commands, the
// run procedure and the batches.
namespace DocRunText {

inline constexpr const char* kCaptionWarning = "Warning";
inline constexpr const char* kCaptionWarningBang = "Warning!";
inline constexpr const char* kCaptionInform = "Inform";
inline constexpr const char* kCaptionError = "Error";

// Setup menu.
// What a different technique does with data not saved: they stay shown, as they are, until
// a run or an open replaces them.
inline constexpr const char* kTechniqueOverride =
    "The present data are not saved. With a different technique they stay shown and can still "
    "be saved, listed and printed, but not processed; the next run replaces them.";
inline constexpr const char* kRunNow =
    "Run the experiment now?\n\nDisable this question using Setup > Technique.";
inline constexpr const char* kDataLengthChanged =
    "System data length has been changed, Please quit and restart the program.";
inline constexpr const char* kPortChanged = "Serial port change successful.";
inline constexpr const char* kThreeElectrode = "       3-Electrode";
inline constexpr const char* kFourElectrode = "       4-Electrode";
inline constexpr const char* kBaudDebug = "g_iBaud=%d\n";

// Run Experiment and the run procedure.
inline constexpr const char* kDataOverridden = "Present data will be overridden!";
inline constexpr const char* kRunUnsaved = "Run Unsaved";
inline constexpr const char* kBoosterIntegrator =
    "True integrator can not be used when Amp Booster is connected.\nSensitivity scale is "
    "change to 1e-5A/V.";
inline constexpr const char* kBoosterCurrent =
    "Amp booster is required for current greater than 0.25 A.\nCurrent level will be altered "
    "automatically.";
inline constexpr const char* kLiquidAdapter =
    "L/L Interfac Adapter exists. Lowest sensitivity is 1e-3 A/V.\nSensitivity scale will be "
    "altered automatically.";
// A run that ended before its time: the mark in the data set's note, the window title and
// the status bar.
inline constexpr const char* kEndLinkLost = "the link was lost";
// The mark (NoteMarks' form) of readings a run could not check for bytes lost on the line.
inline constexpr const char* kUncheckedLead = "\x1f[Readings unchecked: ";
inline constexpr const char* kUncheckedFormat = "\x1f[Readings unchecked: %s]";
inline constexpr const char* kEndStalled = "the instrument stopped sending";
inline constexpr const char* kEndStopped = "stopped by the user";
inline constexpr const char* kEndBrokenReading = "the line lost bytes of a reading";
inline constexpr const char* kEarlyMarkFormat = NoteMarks::kEarlyFormat;
inline constexpr const char* kEarlyTitleFormat = NoteMarks::kEarlyTitleFormat;
inline constexpr const char* kEarlyStatus =
    "Run ended early (%s) after %d points. The data are kept and marked in their note.";
inline constexpr const char* kEarlyNoPoint =
    "Run ended early (%s) before its first point. Nothing was kept or saved.";
inline constexpr const char* kBadReadingStatus =
    "A reading came out of the instrument's form (at point %s): it is kept as read and marked "
    "in the note.";
inline constexpr const char* kBadReadingsStatus =
    "%d readings came out of the instrument's form (at points %s): they are kept as read and "
    "marked in the note.";
inline constexpr const char* kAutoSaveFormat = "%s/%d%.2d%.2d_%.2d%.2d%.2d_%s.bin";
inline constexpr const char* kChannelSaveFormat = "%s/%d%.2d%.2d_%.2d%.2d%.2d_CH%d_%s.bin";

// Control-menu settings.
inline constexpr const char* kIrLinkFailed = "Link Failed.";
inline constexpr const char* kManualRAdjusted =
    "Manual compensation resistance can not be greater than the current sensing resistance. "
    "It is adjusted.";
inline constexpr const char* kEmpty = "Empty";
inline constexpr const char* kInstrumentBusy =
    "The instrument is busy with a run in another window. Wait for its end or stop it, "
    "then start this run.";

// Batches.
inline constexpr const char* kNoBaseName =
    "No file base name is given. Data will not be saved. Do you still want to continue?";
inline constexpr const char* kFilesOverridden =
    " files will be overridden. Do you still want to continue?";
inline constexpr const char* kCannotOpenReport = "Can not open file for write.";
inline constexpr const char* kBatchRunNotStarted =
    "The next run of the batch did not start: its window was not drawn. Bring the window "
    "to the front and start the batch again. The runs before it are kept.";
inline constexpr const char* kBinFilter = "Data Files (*.bin) |*.bin||";

}  // namespace DocRunText
