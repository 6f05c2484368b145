#pragma once
#include <cstdint>
#include <string>

// Ids, limits and texts of the data files and the file commands.
namespace DataFileTexts {
inline constexpr const char* kNotProperDataFile = "Not a proper data file.";
// A selection for a "|"-separated file list: the names that would split it.
inline constexpr const char* kBarInFileNames =
    "These files cannot be used here because their names contain \"|\":";
// Followed by the file's name, then the system's reason on a line of its own.
inline constexpr const char* kCannotOpenFile = "Cannot open file ";
inline constexpr const char* kNewerVersion =
    "This file was generated with a newer software version.\nPlease update your software.";
// A file of this program's own kind from before the layout it reads: its version, the first
// version read.
inline constexpr const char* kOlderVersionFormat =
    "This data file is of version %d, written by an older program.\nThis program reads data "
    "files of version %d and later.";
inline constexpr const char* kGatedTechnique =
    "This file belongs to a non-valid technique.\nData can not be read.";
inline constexpr const char* kTooManyPoints =
    "The data file holds more points than the present data length allows.\nPlease select a "
    "larger data length in System Setup and restart the program.";
inline constexpr const char* kNoMemory = "Not enough memory for data.";
inline constexpr const char* kPointsPastTheSweep =
    "This file holds far more points than its sweep parameters (Init E, High E, Low E, Init "
    "P/N, Sample Interval, Segments) describe.\nIts segments cannot be told: every point is "
    "shown, without segments.";
// A stored parameter no run gives: its name and value.
inline constexpr const char* kFieldNotANumber =
    "Its %s is %s, which is no number: the file is damaged.";
// A stored count: its name, its value and the most points any arrays hold.
inline constexpr const char* kCountBeyondArrays =
    "Its %s is %s, which no arrays can hold (at most %d points): the file is damaged.";
// A name the user gave that holds something other than a plain file: the name, then what.
inline constexpr const char* kNotReplaced = "%s: %s. It was left as it is; nothing was written.";
// A data file whose write failed: its name and the reason; a file there before is kept.
inline constexpr const char* kNotWritten =
    "Can not open file for write.\n%s: %s. A file there before is kept as it was.";
// Said after a save while the window shows a processed curve the data do not hold: the path.
inline constexpr const char* kListedNotShown =
    "The listing gives the stored data, not the processed curve on screen: it was processed "
    "without \"Override Present Data\", which keeps a result out of the data.\nTo list the "
    "processed curve, process the data again with \"Override Present Data\" checked.";
// The heading of each file an overlay's listing lists: the file's name.
inline constexpr const char* kListedFileHeading = "==== %s ====";
inline constexpr const char* kStoredNotShown =
    "%s holds the stored data, not the processed curve on screen: it was processed without "
    "\"Override Present Data\", which keeps a result out of the data.\nTo save the processed "
    "curve, process the data again with \"Override Present Data\" checked, then save.";
inline constexpr const char* kCaptionError = "Error";
inline constexpr const char* kCaptionWarning = "Warning";
inline constexpr const char* kOverride = "Present data will be overridden!";
inline constexpr const char* kRetrievedName = "Retrieved Data Unsaved";
inline constexpr const char* kRetrieveCaption = "Retrieve";
// The run log's path and what stands there instead of a plain file.
inline constexpr const char* kRunLogNotPlain =
    "The run log %s cannot be read (%s). No experimental data retrieved.";
// Convert to Text's progress window, and what it says when Stop ended it: the file not written.
inline constexpr const char* kConvertCaption = "Convert to Text";
inline constexpr const char* kConvertStop = "Stop";
inline constexpr int kIdcConvertFile = 1000, kIdcConvertBar = 1001;
inline constexpr int kConvertBarSteps = 100;
inline constexpr const char* kConvertStopped =
    "Convert to Text was stopped: %s was not written, and no later file was converted.";
inline constexpr const char* kTextFilesExist =
    "%d text file(s) already exist and will be replaced. Continue?";
inline constexpr const char* kDeleteQuestion = "Delete %d data file(s)? This cannot be undone.";
inline constexpr const char* kDeleteFailed = "These files could not be deleted:";
// A file the delete left, and why: the path, then the reason.
inline constexpr const char* kDeleteFailedReason = "%s (%s)";
inline constexpr const char* kDeleteOpenInWindow = "a window shows its data: close it first";
inline constexpr const char* kPrintFailed =
    "The files could not be printed.\nPlease check the printer or the output file.";
inline constexpr const char* kSaveFilters =
    "QEL binary data files (*.bin)|*.bin|Text files (*.txt)|*.txt|Excel Comma Separated "
    "Values (*.csv)|*.csv||";
inline constexpr const char* kOpenFilters =
    "QEL binary data files (*.bin)|*.bin|All Files (*.*)|*.*||";
inline constexpr const char* kTextFilters =
    "Text files (*.txt)|*.txt|Excel Comma Separated Values (*.csv)|*.csv||";
}  // namespace DataFileTexts

// Why a text file was refused for import: shown under the refusal, naming the line.
namespace TextImportTexts {
inline constexpr const char* kAtLine = "Line %ld: ";
inline constexpr const char* kLineTooLong =
    "the line is longer than 1 MiB (1,048,576 characters), longer than any line of a data "
    "listing; the file was not opened.";
inline constexpr const char* kControlCharacter = "Line %ld holds a control character: this is no text file.";
inline constexpr const char* kNoLines = "The file holds no lines of data.";
inline constexpr const char* kNotANumber = "\"%s\" is not a number.";
inline constexpr const char* kOutOfRange = "%s is beyond the range of a data value.";
inline constexpr const char* kBadHeaderValue = "\"%s\": the value is missing or out of range.";
inline constexpr const char* kNoSweepLimits = "The file gives no Eswitch or no Eend.";
inline constexpr const char* kColumnCount =
    "%d values in a row; bare columns of numbers are read as two or three columns.";
inline constexpr const char* kRowLength = "%d values where the first row has %d.";
inline constexpr const char* kOneValueAgainstFirstRow = "a single value where the first row has %d.";
inline constexpr const char* kRowAgainstCaptions = "%d values where the column captions name %d.";
inline constexpr const char* kDigiSimRow = "%d values where a row of E and i holds 2.";
inline constexpr const char* kNoTechnique = "the date is not followed by a technique name.";
inline constexpr const char* kUnknownTechnique = "\"%s\" is no technique name.";
inline constexpr const char* kFewCaptions = "\"%s\" names fewer than two columns.";
inline constexpr const char* kForeignCaptions =
    "the column captions \"%s\" are not those of a listing this program writes "
    "(for example \"Potential/V, Current/A\").";
inline constexpr const char* kMixedRows = "rows of values and single values on lines are mixed.";
inline constexpr const char* kOneValueAgainstCaptions =
    "a single value where the column captions name %d.";
inline constexpr const char* kNoCaptions =
    "No line names the columns (for example \"Potential/V, Current/A\").";
// The values the last row holds, and those the captions name.
inline constexpr const char* kLastRowShort =
    "the last row is incomplete: %d of the %d values the column captions name.";
// Said when the file is read: the line it ends on.
inline constexpr const char* kLastLineCut =
    "The file ends on line %ld without a line end, perhaps cut short inside a value: the "
    "row there was left out.";
// A listing that says "Bad readings!" without the note's mark (a note the listing could not
// write): the mark comes back without its points.
inline constexpr const char* kBadMarkFromListing =
    "\x1f[Bad readings: marked in the listing, points not named]";
// A listing that says "Run ended early" without the note's mark: the mark comes back without
// the reason and count the note gave.
inline constexpr const char* kEarlyMarkFromListing = "\x1f[Run ended early: marked in the listing]";
// What a listing holds that its import does not take back.
inline constexpr const char* kCvFitNotRead =
    "The CV fit of this file (its constants and fitted current) is not read from text: the "
    "data are opened without it.";
inline constexpr const char* kImpFitNotRead =
    "The fitted spectrum of this file does not follow its frequencies point for point and is "
    "not read: the data are opened without it.";
// Said when the file is read: lines among the rows that are no rows and nothing a listing
// writes there (its separators and captions are plain ASCII): the first of them and how many
// more.
inline constexpr const char* kNoTextLine =
    "Line %ld among the rows is no row of values and no line of a listing: it was passed over.";
inline constexpr const char* kNoTextLines =
    "Line %ld and %ld more among the rows are no rows of values and no lines of a listing: they "
    "were passed over.";
// Said when the file is read: three bare columns, and what each was read as (one of the
// kBare...Columns below, by the technique taken for them).
inline constexpr const char* kBareColumnsRead =
    "No line names the columns: they were read as %s. If they hold anything else, add a line "
    "of captions (for example \"Potential/V, Current/A, Charge/C\") before the rows.";
inline constexpr const char* kBareTafelColumns = "potential (V), current (A) and log(i/A)";
inline constexpr const char* kBareBulkColumns = "time (s), charge (C) and current (A)";
inline constexpr const char* kBareImpedanceTimeColumns = "time (s), Z' (ohm) and Z'' (ohm)";
inline constexpr const char* kBareImpedancePotentialColumns =
    "potential (V), Z' (ohm) and Z'' (ohm)";
inline constexpr const char* kBareImpedanceColumns = "frequency (Hz), Z' (ohm) and Z'' (ohm)";
}  // namespace TextImportTexts

// Document error codes the file commands raise.
namespace DataFileErrors {
inline constexpr unsigned kNotBinary = 6;
inline constexpr unsigned kNoRetrieved = 29;
inline constexpr unsigned kInvalidTechnique = 30;
inline constexpr unsigned kCannotWrite = 32;
inline constexpr unsigned kNoData = 37;
inline constexpr unsigned kBatteryInterval = 41;
}  // namespace DataFileErrors

// The ".bin" layout, version 29 (docs/data-file-format.md).
namespace DataFileLayout {
inline constexpr int32_t kTypeCode = 62080;
inline constexpr int32_t kVersion = 29;
inline constexpr uint32_t kTag = 0x46444345;  // "ECDF"
inline constexpr uint32_t kHeaderSize = 64;
inline constexpr uint32_t kEndTag = 0xF280F280;
inline constexpr uint32_t kFlagStoredX = 1, kFlagCircuit = 2, kFlagCvFit = 4;
inline constexpr uint32_t kKnownFlags = 7;

inline constexpr int kG1Words = 88, kG2Words = 84, kG3Words = 109, kG4Words = 12, kG5Words = 44;
inline constexpr int kEWords = 64, kEUsed = 14;
inline constexpr uint32_t kOffG1 = 64;
inline constexpr uint32_t kOffG2 = kOffG1 + 4 * kG1Words;   // 416
inline constexpr uint32_t kOffG3 = kOffG2 + 4 * kG2Words;   // 752
inline constexpr uint32_t kOffG4 = kOffG3 + 4 * kG3Words;   // 1188
inline constexpr uint32_t kOffG5 = kOffG4 + 4 * kG4Words;   // 1236
inline constexpr uint32_t kOffE = kOffG5 + 4 * kG5Words;    // 1412
inline constexpr uint32_t kFixedSize = kOffE + 4 * kEWords;  // 1668

inline constexpr int kStringCount = 10;
inline constexpr int kAnnotationSlots = 50;
inline constexpr uint32_t kElementRecordSize = 276, kWireRecordSize = 180;
inline constexpr int kFitSteps = 14, kStepTextUnits = 8;

// Bounds a reader holds every count to.
inline constexpr uint32_t kMaxPoints = 16777216;
inline constexpr uint32_t kMaxStringUnits = 65535;
inline constexpr uint32_t kMaxListEntries = 65536;
inline constexpr int kMinElements = 2, kMaxElements = 19, kMaxWires = 40, kMaxLinks = 19;
inline constexpr int kMaxRoute = 19;
// The largest file a reader opens: four arrays of 4 x 16M values with room for the rest.
inline constexpr uint64_t kMaxFileBytes = 2ull << 30;
// A text file for import: it is read as a stream and stops at the data length, so the limit
// only keeps a run of lines that are no data from going on for ever.
inline constexpr uint64_t kMaxTextFileBytes = 16ull << 30;
}  // namespace DataFileLayout

// What a reader found; the caller turns it into a message (or keeps quiet).
enum class DataFileStatus {
    Ok, NotProper, Newer, Gated, TooLarge, NoMemory, Unreadable, Older,
    PointsPastTheSweep,  // a sweep holds points past the segments its values plan
};

// The message of a status (empty for Ok).
const char* DataFileStatusText(DataFileStatus status);
// The message of a status for a file that was read: an older file's names its version.
std::string DataFileStatusText(DataFileStatus status, int32_t version);
// The message of a file refused or shown with a warning: a file that is no proper data file
// is named under the message, a file shown with a warning above it, and `why` (when not
// empty) follows after an empty line.
std::string DataFileStatusText(DataFileStatus status, int32_t version, const std::string& path,
                               const std::string& why);
