#pragma once
#include <functional>
#include <string>
#include <vector>

#include "datafile/BlockHalves.h"
#include "datafile/DataFile.h"
#include "platform/FreshMemory.h"

class CDataFile;
class CEcDoc;
struct DataArrays;
class CListData;
class DataRecord;

// The document side of the data files: a record made from the document's data parameters and
// arrays, and a record made the document's data set.
namespace DataFileDoc {
// The parameters a file written from the document holds: the data's own (DataParams), with
// the stored values' counts, history and display from the setup set.
EcParamBlock FileParams(const CEcDoc& doc);
// The record SaveDataAs writes: FileParams, strings, acquisition arrays (k x N values, at
// most the capacity), lists, inserted texts, circuit, CV fit block and document words.
// Without arrays when a save writes them from the document (DocArrays).
void BuildRecord(const CEcDoc& doc, CDataFile& rec, bool withArrays = true);
DataArrays DocArrays(const CEcDoc& doc);
// Commits a record that has passed every check as the document's data set (arrays, the
// rest of the capacity cleared, strings, lists, texts, circuit, fit results), then the
// opening steps: sensitivity snap, copy to the setup set, display data, names and title.
// `path` is the file it came from.
void CommitRecord(CEcDoc& doc, CDataFile& rec, const std::string& path);
// The four arrays of a file being opened, made from one reading of its values: X and Y are
// read into a block of two capacity-long halves (cleared beyond the file's values), and the
// acquisition and display arrays become views of it, so the arrays that start out equal
// cost the memory of one pair and a page is copied only when one of them is written.
class FileArrays : public BlockHalves {
public:
    explicit FileArrays(int capacity);
    // After a whole file was read (nx and ny values): the document's acquisition and display
    // arrays become the views (or, when the system gives no views, copies of the values).
    void MoveInto(CEcDoc& doc, size_t nx, size_t ny);
};

// Why `path` cannot be opened as a file at all: "Cannot open file " + path and the system's
// reason for a missing or unreadable file or a folder; empty otherwise (a pipe or a device
// is left to the reader, which refuses it with its own message).
std::string OpenFailureText(const std::string& path);
// Reads a ".bin" file into a record; a failure is reported when `showErrors` is set.
int ReadRecord(const std::string& path, CDataFile& rec, int showErrors);
// Writes a record to a path through a temporary file: 1, or 0 with the previous file kept.
int WriteRecord(CDataFile& rec, const std::string& path);
int WriteRecord(CDataFile& rec, const DataArrays& arrays, const std::string& path);
// Writes the listing of a record as a text file (Save As ".txt" and ".csv", Convert to Text):
// 1, or 0 after the listing's own message.
// `keepGoing` (see CListData::m_keepGoing) lets a long listing show progress and be stopped.
int WriteListing(const CEcDoc& doc, CDataFile& rec, const std::string& textPath,
                 const std::function<bool(size_t)>& keepGoing = {});
// The window shows a spectrum that the stored data do not hold (Fourier Spectrum without
// "Override Present Data", until the display is derived again).
bool SpectrumShownUnstored(const CEcDoc& doc);
// The window shows a result that the stored data do not hold: a curve processed without
// "Override Present Data", or such a spectrum. A save writes the stored data all the same.
bool ShowsUnstoredResult(const CEcDoc& doc);

std::string FolderOf(const std::string& path);     // "" when there is none
std::string FileNameOf(const std::string& path);   // without the folder
std::string FileTitleOf(const std::string& path);  // without folder and extension
std::string ExtensionOf(const std::string& path);  // ".bin", lower case; "" when none
std::string WithoutExtension(const std::string& path);
// The paths of a selection that a "|"-separated file list can carry: a name holding "|"
// would split into two wrong paths, so those are named in one box and left out.
std::vector<std::string> ListablePaths(const std::vector<std::string>& paths);
// The multiple-selection open-file chooser: the listable paths chosen; false on Cancel or
// when none is left.
bool ChooseListableFiles(const std::string& title, const std::string& filters,
                         const std::string& folder, std::vector<std::string>& paths);
// The listing record of a data set (File/Convert to Text, Save As text, the listings): the
// text-format, reference-electrode and peak-report settings, the data set's parameters and
// the values it stores; `setupModel` is the model of the setup set. 0 when the values could
// not be copied (the memory message has been shown). The listing takes the record's arrays.
int FillListRecord(CListData& list, CDataFile& rec, int setupModel);

// Steps of the folders above this one that a data set committed from a file takes. Each
// folder's registrar sets its own at start; a step left unset is skipped.
struct LoadSteps {
    void (*showFitResults)(CEcDoc& doc) = nullptr;   // a fitted CV's constants and window
    void (*applyStoredPlot)(CEcDoc& doc) = nullptr;  // the stored plot kind (3-D or not)
};
LoadSteps& CommitSteps();

// Prints records one per page in one job titled `title` (Print Multiple Files); `names` are
// the file titles the pages name. What the print job returns, negative when it failed. Set
// by the plot's registrar.
using PrintRecordPagesFn = int (*)(const CEcDoc& doc, const std::string& title,
                                   const std::vector<DataRecord*>& records,
                                   const std::vector<std::string>& names);
PrintRecordPagesFn& RecordPagePrinter();
}  // namespace DataFileDoc

class CommandState;

// The File menu and View/Data Listing in the document's command table (a registrar).
void AddFileCommands(CEcDoc& doc);
// Writes the data set: m_nSaveMode 0 asks for a name, 1 and 2 write m_strSavePath.
// 1 when a file was written.
int SaveDataAs(CEcDoc& doc);
// Mode 0 shows the listing, 1 writes m_strTextPath, 2 writes it as data saved as text (with
// the figures Save As writes, at least); 1 when it was shown or written.
int ListData(const CEcDoc& doc, int mode);
// The text writer over a record (Save As ".txt"/".csv", Convert to Text); it takes the
// record's arrays.
void WriteTextFile(const CEcDoc& doc, CDataFile& record, const std::string& textPath);
// A data file made the data set: ".txt" and ".csv" imported, any other read as a data file.
// 0 while the circuit editor, a simulation or other work holds the program.
int OnOpenDocument(CEcDoc& doc, const std::string& path);
int LoadBinaryData(CEcDoc& doc, const std::string& path);  // 1 when the file is now the data set
void OnFileOpenData();
void OnFileSaveAs(CEcDoc& doc);
void OnFileListdatafile(CEcDoc& doc);
void OnFileConverttotext(CEcDoc& doc);
void OnFileTextfileformat(CEcDoc& doc);
void OnFileDelete(CEcDoc& doc);
void OnFileUpdateinstrumentprogram(CEcDoc& doc);
void OnFileImporttextfile(CEcDoc& doc);
void OnUpdateFileSendMail(CommandState& s);
// View/Data Listing (ViewDataListing.cpp).
void OnViewDatalisting(CEcDoc& doc);
// File/Print Multiple Files: the pages are drawn by the document's view (PrintMultipleFiles.cpp).
void OnFilePrintmultiplefiles(CEcDoc& doc);
