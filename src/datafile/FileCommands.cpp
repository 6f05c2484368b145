// The File commands of the document: Save/Save As, Open, List Data File, Convert to Text,
// Text File Format, Delete, Print Multiple Files, Update Instrument Program, Import.
#include "datafile/FileCommands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/AskRule.h"
#include "app/RuleTexts.h"
#include "app/AppIds.h"
#include "app/AppTexts.h"
#include "app/EcApp.h"
#include "app/DocParamSets.h"
#include "app/EcDoc.h"
#include "app/Globals.h"
#include "app/RunGates.h"
#include "app/NoteMarks.h"
#include "datafile/ConvertProgress.h"
#include "datafile/DataFile.h"
#include "datafile/DataFileFormat.h"
#include "datafile/DataRecord.h"
#include "datafile/RecordReader.h"
#include "export/ListData.h"
#include "export/TextForm.h"
#include "impsim/ImpCircuit.h"
#include "link/Downld.h"
#include "platform/OwnFile.h"
#include "platform/RegularFile.h"
#include "platform/TextFormat.h"
#include "platform/TracePoints.h"
#include "platform/Ui.h"
#include "app/DisplayFields.h"
#include "app/WordFields.h"
#include "results/PerArea.h"
#include "results/SpectrumUnit.h"
#include "techniques/Param26DRecord.h"
#include "catalogue/DisplayFormNames.h"
#include "catalogue/TechniqueId.h"
#include "datafile/TextImport.h"
#include "datafile/RunLogRetrieve.h"
#include "datafile/SelectionKept.h"

namespace DataFileDoc {

LoadSteps& CommitSteps() {
    static LoadSteps steps;
    return steps;
}

PrintRecordPagesFn& RecordPagePrinter() {
    static PrintRecordPagesFn print = nullptr;
    return print;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}
std::string FileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
std::string ExtensionOf(const std::string& path) {
    const std::string name = FileNameOf(path);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? std::string() : ToLower(name.substr(dot));
}
std::string WithoutExtension(const std::string& path) {
    const std::string ext = ExtensionOf(path);
    return path.substr(0, path.size() - ext.size());
}
std::string FileTitleOf(const std::string& path) {
    return WithoutExtension(FileNameOf(path));
}

EcParamBlock FileParams(const CEcDoc& doc) {
    if (doc.DataParamsWhole()) return doc.DataParams();
    return FileParamBlock(doc.m_setup, doc.DataParams());
}

DataArrays DocArrays(const CEcDoc& doc) {
    const long n = std::min<long>(StoredValuesPerArray(FileParams(doc)), doc.m_nCapacity);
    const size_t count = n > 0 ? size_t(n) : 0;
    DataArrays a;
    a.x = doc.AcqX();
    a.nx = a.x ? count : 0;
    a.y = doc.AcqY();
    a.ny = a.y ? count : 0;
    return a;
}

// The CV fit's constants and mechanism, as a file and a listing carry them.
static void CopyCvFitConstants(const CEcDoc& doc, CDataFile& rec) {
    rec.m_fitError = doc.m_fitError;
    rec.m_nFitSteps = uint32_t(std::clamp(doc.m_nSimMechCount2, 0, 14));
    std::copy(std::begin(doc.m_fitKfKo), std::end(doc.m_fitKfKo), rec.m_fitKfKo);
    std::copy(std::begin(doc.m_fitKbEo), std::end(doc.m_fitKbEo), rec.m_fitKbEo);
    std::copy(std::begin(doc.m_fitAlpha), std::end(doc.m_fitAlpha), rec.m_fitAlpha);
    rec.m_fitAlpha[13] = doc.m_fitCapacitance;
    std::memcpy(rec.m_stepTexts, doc.m_nSimMatrix, sizeof rec.m_stepTexts);
    rec.m_strMechanism = doc.m_strMechanism;
}

void BuildRecord(const CEcDoc& doc, CDataFile& rec, bool withArrays) {
    // The parameters the data were made with, never those set since for the next run.
    rec.m_data = FileParams(doc);
    // The data's own technique, once the setup set is the next run's alone.
    const bool whole = doc.DataParamsWhole();
    rec.m_strTechShortName = whole ? doc.m_strDataTechShortName : doc.m_strTechShortName;
    rec.m_strTechLongName = whole ? doc.m_strDataTechLongName : doc.m_strTechLongName;
    rec.m_strHeader = doc.m_strHeader;
    rec.m_strNote = doc.m_strNote;
    // The data's own axis titles: an X-Y, peak parameter or semilog plot puts its titles in
    // the setup's, and they describe its points, not the stored data.
    rec.m_strGraphCaption1 = doc.m_strDataGraphCaption1;
    rec.m_strGraphCaption2 = doc.m_strDataGraphCaption2;
    rec.m_strGraphCaption3 = doc.m_strDataGraphCaption3;
    rec.m_strGraphCaption4 = doc.m_strDataGraphCaption4;
    rec.m_strSerialNumber = doc.m_strSerialNumber;
    rec.m_strGraphCaption5 = GraphPrefs().refElectrode;

    rec.m_rawX.clear();
    rec.m_rawY.clear();
    rec.m_rawAux.clear();
    if (withArrays) {
        const DataArrays a = DocArrays(doc);
        rec.m_rawX.assign(a.x, a.x + a.nx);
        rec.m_rawY.assign(a.y, a.y + a.ny);
    }

    rec.m_overlayFiles = doc.m_overlayFiles;
    rec.m_parallelFiles = doc.m_parallelFiles;
    rec.m_nAnnotationCount = std::clamp(doc.m_nAnnotationCount, 0, 50);
    for (int i = 0; i < 50; ++i) {
        const CEcDoc::Annotation& a = doc.m_annotations[i];
        DataAnnotation& d = rec.m_annotations[i];
        d.kind = a.words[0];
        d.rotation = a.words[1];
        std::memcpy(&d.x, &a.words[2], 4);
        std::memcpy(&d.y, &a.words[3], 4);
        d.text = a.text;
    }

    // The circuit goes with impedance data once the user has placed an element.
    const int E = doc.m_nCircuitElementCount, W = doc.m_nCircuitWireCount;
    rec.m_bHasCircuit =
        rec.m_data.TechniqueId == TechniqueId::Impedance && E >= 3 && E <= 19 && W >= 0 && W <= 40;
    rec.m_elementRecords.clear();
    rec.m_wireRecords.clear();
    rec.m_nElementCount = rec.m_nWireCount = 0;
    if (rec.m_bHasCircuit) {
        rec.m_nElementCount = E;
        rec.m_nWireCount = W;
        rec.m_elementRecords.resize(size_t(E) * 276);
        rec.m_wireRecords.resize(size_t(W) * 180);
        for (int i = 0; i < E; ++i)
            std::memcpy(rec.m_elementRecords.data() + size_t(i) * 276,
                        doc.m_circuitElements[i + 1].words, 276);
        for (int i = 0; i < W; ++i)
            std::memcpy(rec.m_wireRecords.data() + size_t(i) * 180, &doc.m_circuitWires[i + 1],
                        180);
    }

    rec.m_bHasCvFit = rec.m_data.TechniqueId == TechniqueId::Cv && Disp::FittedData(rec.m_data);
    CopyCvFitConstants(doc, rec);
    rec.m_cvFitError = doc.m_cvFitError;

    rec.m_nGraphWordA = doc.m_nGraphWordA;
    // Data a technique chosen anew left shown keep their own display form.
    rec.m_nGraphWordB = whole ? Disp::DisplayForm(rec.m_data) : doc.m_nGraphWordB;
    rec.m_nGraphWordC = doc.m_nGraphWordC;
    rec.m_nGraphWordD = doc.m_nGraphWordD;
    rec.m_nGraphWordE = doc.m_nGraphWordE;
    rec.m_nFileWord1 = doc.m_nFileWord1;
    rec.m_nFileWord2 = doc.m_nFileWord2;
    rec.m_iImpFit_Be = doc.m_iImpFit_Be;
    rec.m_iImpFit_End = doc.m_iImpFit_End;
    rec.m_iVtkZplotType = doc.m_iVtkZplotType;
    rec.m_bVtkProjectionsOnly = doc.m_bVtkProjectionsOnly;
    rec.m_nRomVersion = doc.m_nRomVersion;
    rec.m_nProgVersion = doc.m_nProgVersion;
    std::fill(std::begin(rec.m_reserved), std::end(rec.m_reserved), 0);
}

namespace {
// The record's values, then zeros up to the capacity. When most of the array is to be
// cleared, a fresh cleared array takes its place: clearing by hand writes every page (seconds
// for a short file at the largest data length), the system's cleared pages cost nothing until
// they are used.
bool MostlyCleared(size_t values, int capacity) {
    const size_t n = std::min(values, size_t(capacity));
    return size_t(capacity) - n > size_t(capacity) / 2;
}
void FillInPlace(float* a, const std::vector<float>& from, int capacity) {
    const size_t n = std::min(from.size(), size_t(capacity));
    if (n) std::memcpy(a, from.data(), n * sizeof(float));
    std::fill(a + n, a + capacity, 0.0f);
}
void FillArray(DocArray& a, const std::vector<float>& from, int capacity) {
    if (!a || capacity <= 0) return;
    if (MostlyCleared(from.size(), capacity)) {
        if (DocArray fresh = AllocateClearedArray(size_t(capacity))) {
            const size_t n = std::min(from.size(), size_t(capacity));
            if (n) std::memcpy(fresh.get(), from.data(), n * sizeof(float));
            a = std::move(fresh);
            return;
        }
    }
    FillInPlace(a.get(), from, capacity);
}
// The stored arrays filled the same way: fresh ones for both when either is mostly cleared.
void FillStoredArrays(CEcDoc& doc, const std::vector<float>& x, const std::vector<float>& y) {
    const int cap = doc.m_nCapacity;
    if (cap <= 0) return;
    if (doc.AcqX() && doc.AcqY() &&
        (MostlyCleared(x.size(), cap) || MostlyCleared(y.size(), cap))) {
        DocArray fx = AllocateClearedArray(size_t(cap)), fy = AllocateClearedArray(size_t(cap));
        if (fx && fy) {
            const size_t nx = std::min(x.size(), size_t(cap)), ny = std::min(y.size(), size_t(cap));
            if (nx) std::memcpy(fx.get(), x.data(), nx * sizeof(float));
            if (ny) std::memcpy(fy.get(), y.data(), ny * sizeof(float));
            doc.TakeStoredArrays(std::move(fx), std::move(fy));
            return;
        }
    }
    const DocDataSet::StoredValues stored = doc.NewStoredValues();
    if (stored.x) FillInPlace(stored.x, x, cap);
    if (stored.y) FillInPlace(stored.y, y, cap);
}
}  // namespace

FileArrays::FileArrays(int capacity)
    : BlockHalves(capacity > 0 ? size_t(capacity) * sizeof(float) : 0) {}

namespace {
DocArray ViewArray(const BlockHalves& block, int which, size_t values) {
    float* view = block.ViewHalf(which, values);
    if (!view) return nullptr;
    DocArrayDeleter release;
    release.release = [](float* p, size_t n) { ReleaseView(p, n); };
    release.bytes = block.HalfBytes();
    return DocArray(view, release);
}
}  // namespace

void FileArrays::MoveInto(CEcDoc& doc, size_t nx, size_t ny) {
    DocArray ax = ViewArray(*this, 0, nx);
    DocArray ay = ViewArray(*this, 1, ny);
    DocArray dx = ViewArray(*this, 0, nx);
    DocArray dy = ViewArray(*this, 1, ny);
    if (ax && ay && dx && dy) {
        doc.TakeStoredArrays(std::move(ax), std::move(ay));
        doc.m_pDataX = std::move(dx);
        doc.m_pDataY = std::move(dy);
        return;
    }
    // No views to be had: the values are copied, as from any record.
    const DocDataSet::StoredValues stored = doc.NewStoredValues();
    if (stored.x) ReadHalf(0, stored.x, m_half);
    if (stored.y) ReadHalf(1, stored.y, m_half);
    if (doc.m_pDataX) ReadHalf(0, doc.m_pDataX.get(), m_half);
    if (doc.m_pDataY) ReadHalf(1, doc.m_pDataY.get(), m_half);
}

void CommitRecord(CEcDoc& doc, CDataFile& rec, const std::string& path) {
    for (const ParamField* f : DataParamFields())
        std::memcpy(
            reinterpret_cast<char*>(&doc.DataSetParams(DataSetWriter::FileOpened)) + f->offset,
            reinterpret_cast<const char*>(&rec.m_data) + f->offset, 4);
    doc.DataSetParams(DataSetWriter::FileOpened).FileVersion = DataFileLayout::kVersion;
    // A file read into arrays of its own has them in the document already (LoadBinaryData).
    if (!rec.m_pInto) {
        FillArray(doc.m_pDataX, rec.m_rawX, doc.m_nCapacity);
        FillArray(doc.m_pDataY, rec.m_rawY, doc.m_nCapacity);
        FillStoredArrays(doc, rec.m_rawX, rec.m_rawY);
    }

    doc.m_strDataTechShortName = rec.m_strTechShortName;
    doc.m_strDataTechLongName = rec.m_strTechLongName;
    doc.m_strDataHeader = rec.m_strHeader;
    doc.m_strDataNote = rec.m_strNote;
    doc.m_strDataGraphCaption1 = rec.m_strGraphCaption1;
    doc.m_strDataGraphCaption2 = rec.m_strGraphCaption2;
    doc.m_strDataGraphCaption3 = rec.m_strGraphCaption3;
    doc.m_strDataGraphCaption4 = rec.m_strGraphCaption4;
    doc.m_strDataSerialNumber = rec.m_strSerialNumber;
    doc.m_strDataGraphCaption5 = rec.m_strGraphCaption5;
    doc.m_overlayFiles = rec.m_overlayFiles;
    doc.m_parallelFiles = rec.m_parallelFiles;
    doc.m_nAnnotationCount = rec.m_nAnnotationCount;
    for (int i = 0; i < 50; ++i) {
        const DataAnnotation& d = rec.m_annotations[i];
        CEcDoc::Annotation& a = doc.m_annotations[i];
        a.words[0] = d.kind;
        a.words[1] = d.rotation;
        std::memcpy(&a.words[2], &d.x, 4);
        std::memcpy(&a.words[3], &d.y, 4);
        a.text = d.text;
    }
    doc.m_nGraphWordA = rec.m_nGraphWordA;
    doc.m_nGraphWordB = rec.m_nGraphWordB;
    doc.m_nGraphWordC = rec.m_nGraphWordC;
    doc.m_nGraphWordD = rec.m_nGraphWordD;
    doc.m_nGraphWordE = rec.m_nGraphWordE;
    doc.m_nFileWord1 = rec.m_nFileWord1;
    doc.m_nFileWord2 = rec.m_nFileWord2;
    doc.m_iImpFit_Be = rec.m_iImpFit_Be;
    doc.m_iImpFit_End = rec.m_iImpFit_End;
    doc.m_iVtkZplotType = rec.m_iVtkZplotType;
    doc.m_bVtkProjectionsOnly = rec.m_bVtkProjectionsOnly;
    doc.m_nRomVersion = rec.m_nRomVersion;
    doc.m_nProgVersion = rec.m_nProgVersion;

    if (rec.m_bHasCircuit) {
        for (CEcDoc::ElementRecord& e : doc.m_circuitElements) e = CEcDoc::ElementRecord{};
        for (CEcDoc::WireRecord& w : doc.m_circuitWires) w = CEcDoc::WireRecord{};
        doc.m_nCircuitElementCount = rec.m_nElementCount;
        doc.m_nCircuitWireCount = rec.m_nWireCount;
        for (int i = 0; i < rec.m_nElementCount; ++i)
            std::memcpy(doc.m_circuitElements[i + 1].words,
                        rec.m_elementRecords.data() + size_t(i) * 276, 276);
        for (int i = 0; i < rec.m_nWireCount; ++i)
            std::memcpy(&doc.m_circuitWires[i + 1], rec.m_wireRecords.data() + size_t(i) * 180,
                        180);
        doc.m_circuit->TakeStoredCircuit(rec.m_elementRecords.data(), rec.m_nElementCount,
                                         rec.m_wireRecords.data(), rec.m_nWireCount);
    }
    doc.m_fitResult = 0;
    doc.m_fitError = 1e38f;
    if (rec.m_bHasCvFit) {
        doc.m_fitResult = 1;
        doc.m_fitError = rec.m_fitError;
        doc.m_cvFitError = rec.m_cvFitError;
        doc.m_nSimMechCount2 = int(rec.m_nFitSteps);
        std::copy(std::begin(rec.m_fitKfKo), std::end(rec.m_fitKfKo), doc.m_fitKfKo);
        std::copy(std::begin(rec.m_fitKbEo), std::end(rec.m_fitKbEo), doc.m_fitKbEo);
        std::copy(std::begin(rec.m_fitAlpha), std::end(rec.m_fitAlpha), doc.m_fitAlpha);
        doc.m_fitCapacitance = rec.m_fitAlpha[13];
        std::memcpy(doc.m_nSimMatrix, rec.m_stepTexts, sizeof rec.m_stepTexts);
        doc.m_strMechanism = rec.m_strMechanism;
    }

    CParam26D snap;
    snap.m_iTechnique = doc.m_data.TechniqueId;
    snap.m_iSensitivity = doc.m_data.SensitivityIndex;
    snap.m_fSensitivity = doc.m_data.Sensitivity;
    snap.SnapSensitivity();
    doc.DataSetParams(DataSetWriter::FileOpened).SensitivityIndex = snap.m_iSensitivity;
    doc.DataSetParams(DataSetWriter::FileOpened).Sensitivity = snap.m_fSensitivity;

    // The four arrays were all filled from the record above, so the setup arrays already
    // equal the data arrays: copying them again would write every page of the capacity
    // (seconds for a short file at the largest data length).
    DocCopyDataToSetup(DataSetOf(doc), RunSettingsOf(doc), false);
    doc.ClearResultMarkers();
    // A fitted CV shows its constants and window again.
    if (CommitSteps().showFitResults) CommitSteps().showFitResults(doc);
    doc.NewDataWritten();
    doc.PrepareDisplayData();
    doc.m_strDataName = FileTitleOf(path);
    doc.SetTitle(NoteMarks::Title(FileNameOf(path), rec.m_strNote));
    doc.SetPathName(path);
    g_strDataFilePath = path;
    if (!FolderOf(path).empty()) g_strDataFolder = FolderOf(path);
    doc.m_bDataSaved = 1;
    g_nCurrentTechnique = doc.m_data.TechniqueId;
    // The derivation leaves the shown range in the setup set.
    if (Disp::ShownEnd(doc.m_setup) > Disp::FirstShownPoint(doc.m_setup)) {
        // The stored kind may be the 3-D plot.
        if (CommitSteps().applyStoredPlot) CommitSteps().applyStoredPlot(doc);
        doc.UpdateAllViews();
    } else
        doc.ShowError(DataFileErrors::kNoData);
}

int WriteRecord(CDataFile& rec, const std::string& path) {
    return WriteRecord(rec, ArraysOf(rec), path);
}

int WriteRecord(CDataFile& rec, const DataArrays& arrays, const std::string& path) {
    rec.m_bLoading = 0;
    if (!rec.m_file.Open(path, DataFileHandle::kWrite)) return 0;
    if (!WriteDataFile(rec, arrays, rec.m_file)) {
        rec.m_file.Abort();
        return 0;
    }
    return rec.m_file.Close();
}

}  // namespace DataFileDoc

using namespace DataFileDoc;

// ---- saving -------------------------------------------------------------------------------

namespace {
// Significant figures that give a stored value (a float) back exactly.
constexpr int kSavedTextFigures = 9;

// A name that holds a link, a folder or a pipe, or a file the user may not write, is never
// written over: the box names it and says what stands there. True when the name may take the
// file.
bool NameTakesAFile(const std::string& path) {
    const int planted = NotWritableAt(path);
    if (!planted) return true;
    ShowMessage(Format(DataFileTexts::kNotReplaced, path.c_str(), OwnFileError(planted).c_str()),
                DataFileTexts::kCaptionError, MB_OK | MB_ICONWARNING);
    return false;
}

// A data file that could not be written: the box names it and the system's reason (a full
// disk, a folder that takes no file), as a macro's log then shows it.
void SayNotWritten(CEcDoc& doc, const std::string& path, int error) {
    if (!doc.m_bShowErrors) return;
    MessageBeep(0);
    ShowMessage(Format(DataFileTexts::kNotWritten, path.c_str(), OwnFileError(error ? error : EIO).c_str()),
                DataFileTexts::kCaptionError, MB_OK | MB_ICONWARNING);
}
}  // namespace

int SaveDataAs(CEcDoc& doc) {
    // The data file takes the arrays from the document; only a text file needs a copy.
    CDataFile rec;
    BuildRecord(doc, rec, false);
    if (doc.m_nSaveMode == 1 || doc.m_nSaveMode == 2) {
        if (!NameTakesAFile(doc.m_strSavePath)) return 0;
        if (!WriteRecord(rec, DocArrays(doc), doc.m_strSavePath)) {
            SayNotWritten(doc, doc.m_strSavePath, rec.m_file.Error());
            return 0;
        }
        doc.m_bDataSaved = 1;
        return 1;
    }
    FileChoice choice;
    choice.title = "Save As";
    choice.filters = DataFileTexts::kSaveFilters;
    choice.defaultExt = "bin";
    choice.initialPath = g_strDataFolder;
    const FileAnswer answer = CurrentUi().ChooseFileToSave(choice);
    if (!answer.ok || answer.paths.empty() || answer.paths[0].empty()) return 0;
    std::string path = answer.paths[0];
    std::string ext = ExtensionOf(path);
    if (ext.empty()) {
        // No extension typed: the type chosen in the dialog decides the format.
        static const char* const kTypeExt[] = {".bin", ".txt", ".csv"};
        const int type = answer.filterIndex;
        ext = type >= 1 && type <= 3 ? kTypeExt[type - 1] : ".bin";
        path += ext;
    }
    if (!NameTakesAFile(path)) return 0;
    // A text file that could not be written has been reported: the data stay unsaved.
    if (ext == ".csv" || ext == ".txt") {
        BuildRecord(doc, rec);
        // The data saved as text open again as these data: each value is written with the
        // figures that read back as the same number (a listing of fewer moves a peak's
        // bounds and top by a point), whatever Convert to Text is set to show.
        const int separator = g_nTextSeparator, figures = g_nTextSigFigures;
        if (ext == ".csv") g_nTextSeparator = 0;
        g_nTextSigFigures = std::max(figures, kSavedTextFigures);
        const int written = WriteListing(doc, rec, path);
        g_nTextSeparator = separator;
        g_nTextSigFigures = figures;
        if (!written) return 0;
    } else {
        if (!WriteRecord(rec, DocArrays(doc), path)) {
            SayNotWritten(doc, path, rec.m_file.Error());
            return 0;
        }
        if (g_bSaveTextToo) {
            doc.m_strDataName = FileTitleOf(path);  // the copy names the file it accompanies
            doc.m_strTextPath = WithoutExtension(path) + ".txt";
            ListData(doc, 1);
        }
    }
    // The file keeps the stored data: a curve processed without "Override Present Data" is not
    // in it, and the user, who sees that curve, is told.
    if (ShowsUnstoredResult(doc))
        ShowMessage(Format(DataFileTexts::kStoredNotShown, path.c_str()),
                    DataFileTexts::kCaptionWarning, MB_OK | MB_ICONINFORMATION);
    doc.m_bDataSaved = 1;
    doc.m_strDataName = FileTitleOf(path);
    doc.SetTitle(NoteMarks::Title(FileNameOf(path), doc.m_strNote));
    doc.SetPathName(path);
    doc.m_bTitleShown = 0;
    g_strDataFilePath = path;
    if (!FolderOf(path).empty()) g_strDataFolder = FolderOf(path);
    // A file named in the dialog is one the user will look for again, as an opened one is.
    if (CEcApp* app = AfxGetApp()) app->RecentFiles().Add(path);
    return 1;
}

void OnFileSaveAs(CEcDoc& doc) {
    if (!RuleLetsAct(doc, AppIds::ID_FILE_SAVE_AS)) return;
    // A run whose line dropped before its first point leaves an empty data set: no file of
    // no points, as a macro's save refuses it.
    if (doc.HasNoData()) {
        doc.ShowError(DataFileErrors::kNoData);
        return;
    }
    doc.m_nSaveMode = 0;
    // The plot's "File: " line names the file now.
    if (SaveDataAs(doc)) doc.UpdateAllViews();
}

// ---- listing --------------------------------------------------------------------------------

namespace DataFileDoc {
// The listing's record of a data set: the text-format, reference-electrode and peak-report
// settings, the data set's parameters (the same fields the plot's parameter lines read) and
// the k x N values it stores, never the arrays' full length. The arrays are taken from the
// record, not copied: a 16M-point file would otherwise be held twice while it is listed.
int FillListRecord(CListData& l, CDataFile& rec, int setupModel) {
    if (!g_bTextCvSelectedSegments) {
        g_nTextSegmentFrom = 1;
        g_nTextSegmentTo = LastListedSegment(Disp::Segments(rec.m_data));
    }
    l.m_bMemo = g_bTextMemo, l.m_bParams = g_bTextParameters;
    l.m_bResults = g_bTextResults, l.m_bNumData = g_bTextNumericData;
    l.m_bNanoscope = g_bTextNanoscopeHeader, l.m_bDigiSim = g_bTextDigiSimFormat;
    l.m_bExcel3D = g_bTextExcel3D, l.m_b3ColImp = g_bTextImpedance3Col;
    l.m_bCharge = g_bTextCharge, l.m_bTime = g_bTextTime, l.m_bMottSchottky = g_bTextMottSchottky;
    l.m_bSegSeparator = g_bTextSegmentSeparator, l.m_bBattery = g_bTextBatteryCP;
    l.m_bChargeReset = g_bTextChargeResetPerSegment;
    l.m_iSeparator = g_nTextSeparator, l.m_nSigFigs = g_nTextSigFigures;
    l.m_iTextInt = g_nTextPointInterval, l.m_nCompare = g_nTextCompareLimit;
    l.m_iSegFrom = g_nTextSegmentFrom, l.m_iSegTo = g_nTextSegmentTo;
    l.m_bRefElectrode = GraphPrefs().eVsReference, l.m_strRefElectrode = GraphPrefs().refElectrode;
    l.m_iPolarity = g_bCathodicPositive;
    l.m_bRepPeakE = g_bReportPeakPotential, l.m_bRepHalfE = g_bReportHalfPeakPotential;
    l.m_bRepPeakI = g_bReportPeakCurrent, l.m_bRepArea = g_bReportPeakArea;

    const EcParamBlock& d = rec.m_data;
    l.m_bPolar = d.Polarographic, l.m_b4Electrode = d.FourElectrode;
    l.m_bExperiment = d.SourceExperiment, l.m_bIntDummy = d.SourceIntDummy;
    l.m_bSimulation = Disp::SimulatedData(d), l.m_bFit = Disp::FittedData(d);
    for (int i = 0; i < kProcessingStepCount; ++i) l.m_bProc[i] = d.*kProcessingHistory[i];
    l.m_nQuantityChain = d.*kChainWord;
    l.m_bStrip = d.StrippingMode, l.m_bDepositE = d.DepositionEOn, l.m_bRde = d.RdeRunOn;
    l.m_bPrecond = d.PrecondOn, l.m_bFinalE = d.FinalEOn, l.m_bImpFt = d.ImpFtMode;
    l.m_bSecondWE = Disp::SecondChannel(d), l.m_bExtVoltage = Disp::AuxSignalRecording(d),
    l.m_bQcmFreq = Disp::QcmFlag(d);
    l.m_bAutoSens = d.AutoSensitivity, l.m_bCenterE = d.InitEAtCenter;
    l.m_bAllPoints = Disp::ScanReversed(d);
    l.m_iTechnique = d.TechniqueId, l.m_iModel = setupModel;
    l.m_iModelNo = d.DataModel, l.m_iModelLetter = d.ModelLetter;
    l.m_iPeakShape = d.PeakShape, l.m_iPeakPolarity = Disp::PeakChoice2(d);
    // A spectrum's listing: which coefficients it holds, on which scale, in which unit.
    l.m_iFtKind = Disp::FourierExpression(d), l.m_bFtLog = Disp::FourierYScale(d) == 1;
    l.m_strFtUnit = SpectrumUnit(d.TechniqueId, ChainOf(d));
    l.m_iSens = d.SensitivityIndex, l.m_nPoints = std::max(0, d.PointCount);
    l.m_nStepPoints = Disp::PointsPerStep(d);
    l.m_iFirst = Disp::FirstShownPoint(d), l.m_iLast = Disp::ShownEnd(d);
    l.m_iYear = d.DateTime1, l.m_iMonth = d.DateTime2, l.m_iDay = d.DateTime3;
    l.m_iHour = d.DateTime4, l.m_iMinute = d.DateTime5, l.m_iSecond = d.DateTime6;
    l.m_iSwitchPolarity = d.CurrentSwitchingPolarity, l.m_iIrComp = d.IrCompMethod;
    l.m_iImpMode = d.ImpMode, l.m_iImpFit_Be = rec.m_iImpFit_Be, l.m_iImpFit_End = rec.m_iImpFit_End;
    l.m_fInitE = d.InitE, l.m_fFinalE = d.FinalE, l.m_fHighE = d.HighE, l.m_fLowE = d.LowE;
    l.m_fCenterE = d.CenterE, l.m_fScanRate = d.ScanRate, l.m_fIncrE = d.IncrE;
    l.m_fInitPN = d.InitPN, l.m_fSegments = Disp::Segments(d),
    l.m_fSampleInterval = d.SampleInterval;
    l.m_fSens = d.Sensitivity, l.m_fQuietTime = d.QuietTime, l.m_fPulseWidth = d.PulseWidth;
    l.m_fPulseWidth2 = d.PulseWidth2, l.m_fSampleWidth = d.SampleWidth,
    l.m_fRunTime = Disp::RunDuration(d);
    l.m_fPeriod = d.Period, l.m_fAmplitude = d.Amplitude, l.m_fFrequency = d.Frequency;
    l.m_fPhase = d.Phase, l.m_fEndCurrentRatio = d.EndCurrentRatio;
    l.m_fPreelecE = d.PreelectrolysisE, l.m_fPreelecTime = d.PreelectrolysisTime;
    l.m_fResidueI = d.ElectrolysisResult, l.m_fLowFreq = d.LowFreq, l.m_fHighFreq = d.HighFreq;
    l.m_fMeasTime = d.MeasTime;
    const float cycles[6] = {d.Cycles1, d.Cycles2, d.Cycles3, d.Cycles4, d.Cycles5, d.Cycles6};
    std::copy(std::begin(cycles), std::end(cycles), l.m_fCycles);
    l.m_fDepositE = d.DepositionE, l.m_fDepositTime = d.DepositionTime;
    l.m_fCompR = Disp::PositiveFeedbackR(d), l.m_fUcR = Disp::UncompensatedR(d);
    l.m_fRdeRate = d.RdeRate;
    l.m_fCurrent1 = Disp::InitialCurrent(d), l.m_fCurrent2 = Disp::FinalCurrent(d);
    l.m_fHoldTime1 = d.HighEHoldTime, l.m_fHoldTime2 = d.LowEHoldTime;
    l.m_fPrecondE[0] = d.PrecondE1, l.m_fPrecondE[1] = d.PrecondE2, l.m_fPrecondE[2] = d.PrecondE3;
    l.m_fPrecondT[0] = d.PrecondT1, l.m_fPrecondT[1] = d.PrecondT2, l.m_fPrecondT[2] = d.PrecondT3;
    l.m_fProbeE = d.ProbeE, l.m_fProbeEOn = d.ProbeEOnValue, l.m_fSubtE = d.SubtE;
    l.m_fSubtEOn = d.SubtEOnValue, l.m_fIncrDist = d.IncrDist, l.m_fIncrTime = d.IncrTime;
    l.m_fXDist = d.XDistance, l.m_fYDist = d.YDistance, l.m_fMaxIncr = d.MaxIncr;
    l.m_fWithdrawDist = d.WithdrawDist, l.m_fEndCurrentLevel = d.EndCurrentLevel;
    l.m_fTotalPoints = Disp::TotalDataPoints(d);
    l.m_fPeakRange = Disp::PeakSearchRange(d), l.m_fPeakWidthMax = Disp::PeakMaxHalfWidth(d);
    l.m_fPeakThreshold = Disp::PeakThreshold(d);

    l.m_strTechnique = rec.m_strTechLongName;
    l.m_strHeader = rec.m_strHeader, l.m_strNote = rec.m_strNote;
    l.m_bOverflow = NoteMarks::Has(rec.m_strNote, NoteMarks::kOverflowLead) ? 1 : 0;
    if (d.TechniqueId == TechniqueId::Cv && Disp::FittedData(d)) {
        l.m_fFitError = rec.m_fitError;
        l.m_nFitSteps = int(std::min<uint32_t>(rec.m_nFitSteps, 14));
        std::copy(std::begin(rec.m_fitKfKo), std::end(rec.m_fitKfKo), l.m_fFitKf);
        std::copy(std::begin(rec.m_fitKbEo), std::end(rec.m_fitKbEo), l.m_fFitKb);
        std::copy(std::begin(rec.m_fitAlpha), std::end(rec.m_fitAlpha), l.m_fFitAlpha);
        for (int k = 0; k < 14; ++k)
            for (int j = 0; j < 8; ++j) l.m_szFitStep[k][j] = char16_t(rec.m_stepTexts[k][j]);
    }
    // The values stored: X up to 3N, Y up to 4N, the resistance N.
    const size_t stored = size_t(StoredValuesPerArray(d));
    const size_t n = size_t(l.m_nPoints);
    try {
        auto take = [](std::vector<float>& to, std::vector<float>& from, size_t count) {
            to = std::move(from);
            from.clear();
            if (to.size() > count) to.resize(count);
        };
        take(l.m_pX, rec.m_rawX, stored);
        take(l.m_pY, rec.m_rawY, stored);
        take(l.m_pWork1, rec.m_rawAux, n);
    } catch (const std::bad_alloc&) {
        CListData::FreeBlock(l.m_pX);
        CListData::FreeBlock(l.m_pY);
        CListData::FreeBlock(l.m_pWork1);
        ShowMessage(AppTexts::kNotEnoughMemory, AppTexts::kCaptionError, MB_OK | MB_ICONWARNING);
        return 0;
    }
    l.m_bQcmRes = Disp::QcmFlag(d) && !l.m_pWork1.empty();
    return 1;
}
}  // namespace DataFileDoc

namespace DataFileDoc {
bool SpectrumShownUnstored(const CEcDoc& d) {
    return Disp::SpectrumDisplay(d.m_data) && !Disp::SpectrumDisplay(d.m_setup);
}

bool ShowsUnstoredResult(const CEcDoc& d) {
    return !SameProcessingHistory(d.m_setup, d.m_data) || SpectrumShownUnstored(d);
}
}  // namespace DataFileDoc

namespace {
// The currents of the first signal, and of the second when it is a second electrode's or a CV
// fit's curve, per cm^2 of electrode, as the display shows them.
void DivideListedByArea(std::vector<float>& y, const EcParamBlock& d, bool fitted,
                        const AreaShown& area) {
    const size_t n = size_t(std::max(0, d.PointCount));
    const size_t end = std::min(y.size(), Disp::SecondChannel(d) || fitted ? 2 * n : n);
    for (size_t i = 0; i < end; ++i) y[i] = area.Shown(y[i]);
}

// The name after the last folder separator.
std::string NameOnly(const std::string& path) {
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// The screen listing of a further file an overlay draws, in the units it is drawn in (per cm^2
// as its place on the overlay says); empty when it cannot be read now.
std::string OverlaidFileListing(const CEcDoc& doc, const std::string& path) {
    CDataFile rec;
    if (CurrentRecordReader().ReadRecord(path, rec) == 0) return "";
    EcParamBlock listed = rec.m_data;
    Disp::DisplayForm(listed) = kFirstForm;
    const AreaShown area = ShownQuantityOf(listed, OverlayOn(doc.m_setup)).area;
    const bool fitted = rec.m_data.TechniqueId == TechniqueId::Cv && Disp::FittedData(rec.m_data);
    if (area.SignalPerArea()) DivideListedByArea(rec.m_rawY, listed, fitted, area);
    CListData list(doc);
    if (!FillListRecord(list, rec, doc.m_setup.InstrumentModel)) return "";
    list.m_bPerArea = area.SignalPerArea();
    list.m_strDataFile = NameOnly(path);
    return list.BuildScreenListing();
}
}  // namespace

int ListData(const CEcDoc& doc, int mode) {
    CDataFile rec;
    // The data set as shown, with the parameters the data were made with: a derivation or a
    // result kept out of the stored data may have changed the data set's (an interpolation's
    // sample interval), and the next run's never enter.
    rec.m_data = FileParamBlock(doc.m_data, doc.DataParams());
    // The values listed are the stored ones: their DataProc history is the setup set's (the
    // data set's names a result the plot may show without storing it).
    CopyProcessingHistory(doc.m_setup, rec.m_data);
    // Data a technique chosen anew left behind are listed as their file would be.
    if (doc.DataParamsWhole()) rec.m_data = doc.DataParams();
    // So is a spectrum shown without the override: the arrays keep the measured points, which
    // the setup set still counts (its spectrum flag lasts until the spectrum's one paint).
    else if (SpectrumShownUnstored(doc)) {
        EcParamBlock& d = rec.m_data;
        d.PointCount = doc.m_setup.PointCount;
        Disp::FirstShownPoint(d) = Disp::FirstShownPoint(doc.m_setup);
        Disp::ShownEnd(d) = Disp::ShownEnd(doc.m_setup);
        Disp::FourierXScale(d) = Disp::FourierXScale(doc.m_setup);
        Disp::FourierYScale(d) = Disp::FourierYScale(doc.m_setup);
        Disp::FourierExpression(d) = Disp::FourierExpression(doc.m_setup);
        Disp::SpectrumDisplay(d) = 0;
    }
    rec.m_strTechShortName = doc.m_strDataTechShortName;
    rec.m_strTechLongName = doc.m_strDataTechLongName;
    rec.m_strHeader = doc.m_strDataHeader;
    rec.m_strNote = doc.m_strDataNote;
    rec.m_bHasCvFit = doc.m_data.TechniqueId == TechniqueId::Cv && Disp::FittedData(doc.m_data);
    CopyCvFitConstants(doc, rec);
    rec.m_iImpFit_Be = doc.m_iImpFit_Be;
    rec.m_iImpFit_End = doc.m_iImpFit_End;
    const size_t n =
        size_t(std::max(0L, std::min<long>(StoredValuesPerArray(rec.m_data), doc.m_nCapacity)));
    // The listing's columns are made from the values the data file stores, as Convert to
    // Text makes them: the display arrays hold the shown form (log |i|, times, Bode or
    // Nyquist values, a selected range) and would land under the wrong captions.
    const float* x = doc.AcqX();
    const float* y = doc.AcqY();
    try {
        if (x) rec.m_rawX.assign(x, x + n);
        if (y) rec.m_rawY.assign(y, y + n);
    } catch (const std::bad_alloc&) {
        ShowMessage(AppTexts::kNotEnoughMemory, AppTexts::kCaptionError, MB_OK | MB_ICONWARNING);
        return 0;
    }
    // Current density is the one display scale a listing keeps: its captions say per cm^2.
    // Asked of the values listed (a spectrum shown unstored is not what the listing holds),
    // which are the stored quantity whatever form the window shows it in (a charge or a
    // logarithm drawn from a stored current).
    EcParamBlock listed = rec.m_data;
    Disp::DisplayForm(listed) = kFirstForm;
    const bool perArea = ShownQuantityOf(listed).area.SignalPerArea();
    if (perArea) DivideListedByArea(rec.m_rawY, listed, rec.m_bHasCvFit != 0, ShownQuantityOf(listed).area);
    CListData list(doc);
    if (!FillListRecord(list, rec, doc.m_setup.InstrumentModel)) return 0;
    list.m_bPerArea = perArea;
    list.m_bOverflow = doc.DataOverflowed();
    // A probe image lives only in the open document (data files have no place for it).
    if (doc.m_data.TechniqueId == TechniqueId::ProbeImage && !doc.m_probe.image.empty()) {
        list.m_pImageA = doc.m_probe.image;
        list.m_pImageB = doc.m_probe.image2;
        list.m_iProbeMode = doc.m_data.ControlMode;
        list.m_iLongMove = doc.m_data.LongMove;
        const auto count = [&](float distance) {
            const float v = std::fabs(distance) / doc.m_data.IncrDist + 0.001f;
            return std::isfinite(v) && v >= 0 && v <= 512 ? int(v) : 0;
        };
        list.m_nLines = count(doc.m_data.YDistance);
        list.m_nLinePoints = count(doc.m_data.XDistance);
    }
    // The listing holds its own copy now.
    std::vector<float>().swap(rec.m_rawX);
    std::vector<float>().swap(rec.m_rawY);
    list.m_strDataFile = doc.m_strDataName;
    if (mode == 0) {
        list.m_bScreen = 1;
        // An overlay on screen: every file it draws, each under its name.
        const std::vector<std::string> overlaid =
            OverlaidFilesHook() ? OverlaidFilesHook()(doc) : std::vector<std::string>{};
        if (!overlaid.empty()) {
            std::string shown = Format(DataFileTexts::kListedFileHeading,
                                       doc.m_strDataName.c_str()) + "\r\n";
            shown += list.BuildScreenListing();
            for (const std::string& path : overlaid) {
                const std::string text = OverlaidFileListing(doc, path);
                if (text.empty()) continue;
                shown += "\r\n" + Format(DataFileTexts::kListedFileHeading,
                                          NameOnly(path).c_str()) + "\r\n" + text;
            }
            list.m_strPrepared = shown;
        }
        list.DoModal();
        return 1;
    }
    list.m_bScreen = 0;
    list.m_strTextFile = doc.m_strTextPath;
    // Data saved as text are written as Save As writes them: each value reads back the same.
    if (mode == 2) list.m_nSigFigs = std::max(list.m_nSigFigs, kSavedTextFigures);
    return list.WriteTextFile();
}

int DataFileDoc::WriteListing(const CEcDoc& doc, CDataFile& rec, const std::string& textPath,
                              const std::function<bool(size_t)>& keepGoing) {
    CurrentUi().SetCursor(CursorKind::Wait);
    CListData list(doc);
    int written = 0;
    if (FillListRecord(list, rec, doc.m_setup.InstrumentModel)) {
        // A converted file names the model of the document that converts it.
        list.m_iModelNo = doc.m_data.DataModel;
        list.m_iModelLetter = doc.m_data.ModelLetter;
        list.m_bScreen = 0;
        list.m_strTextFile = textPath;
        list.m_strDataFile = textPath;
        list.m_keepGoing = keepGoing;
        written = list.WriteTextFile();
    }
    CurrentUi().SetCursor(CursorKind::Arrow);
    return written;
}

void WriteTextFile(const CEcDoc& doc, CDataFile& rec, const std::string& textPath) {
    WriteListing(doc, rec, textPath);
}

// ---- opening --------------------------------------------------------------------------------

int OnOpenDocument(CEcDoc& doc, const std::string& path) {
    if (const char* why = WhyNoFileOpens()) {
        ShowMessage(why, AppTexts::kCaptionWarning, MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    TracePoint("open", path);
    const std::string ext = ExtensionOf(path);
    if (ext == ".txt" || ext == ".csv") return ImportTextFile(doc, path);
    return LoadBinaryData(doc, path);
}

std::string DataFileDoc::OpenFailureText(const std::string& path) {
    RegularFile file;
    const FileOpenStatus status = file.Open(path, DataFileLayout::kMaxTextFileBytes);
    const bool refused = status == FileOpenStatus::CannotOpen ||
                         (status == FileOpenStatus::NotRegular && file.Error() == EISDIR);
    if (!refused) return "";
    return DataFileTexts::kCannotOpenFile + path + "\n" + std::strerror(file.Error());
}

int LoadBinaryData(CEcDoc& doc, const std::string& path) {
    // A missing file or a folder is not a damaged data file: say what the system says.
    const std::string failure = DataFileDoc::OpenFailureText(path);
    if (!failure.empty()) {
        if (doc.m_bShowErrors) {
            MessageBeep(0);
            ShowMessage(failure, DataFileTexts::kCaptionError, MB_OK | MB_ICONWARNING);
        }
        return 0;
    }
    CDataFile rec;
    rec.m_bLoading = 1;
    rec.m_nSignature = g_nFileSignature;
    rec.m_nCapacity = doc.m_nCapacity;
    rec.m_bShowErrors = doc.m_bShowErrors;
    FileArrays arrays(doc.m_nCapacity);
    if (arrays.ok()) rec.m_pInto = &arrays;
    rec.m_file.Open(path, DataFileHandle::kRead);
    if (!rec.SerializeBin()) return 0;
    if (rec.m_pInto) arrays.MoveInto(doc, rec.m_nPlacedX, rec.m_nPlacedY);
    CommitRecord(doc, rec, path);
    return 1;
}

void OnFileOpenData() {
    AfxGetApp()->OnFileOpen();
}

void OnFileImporttextfile(CEcDoc& doc) {
    if (!RuleLetsAct(doc, AppIds::ID_FILE_IMPORTTEXTFILE)) return;
    FileChoice choice;
    choice.title = "Import Text File";
    choice.filters = DataFileTexts::kTextFilters;
    choice.defaultExt = "txt";
    choice.initialPath = g_strDataFolder;
    const FileAnswer answer = CurrentUi().ChooseFileToOpen(choice);
    if (!answer.ok || answer.paths.empty()) return;
    // A new document, as File/Open makes one: the present data are never overwritten.
    AfxGetApp()->OpenDocumentFile(answer.paths[0]);
}

// ---- other file commands --------------------------------------------------------------------

int DataFileDoc::ReadRecord(const std::string& path, CDataFile& rec, int showErrors) {
    rec.m_bLoading = 1;
    rec.m_nSignature = g_nFileSignature;
    rec.m_bShowErrors = showErrors;
    rec.m_file.Open(path, DataFileHandle::kRead);
    return rec.SerializeBin();
}

void OnFileListdatafile(CEcDoc& doc) {
    if (!RuleLetsAct(doc, AppIds::ID_FILE_LISTDATAFILE)) return;
    FileChoice choice;
    choice.title = "List Data File";
    choice.filters = DataFileTexts::kOpenFilters;
    choice.defaultExt = "bin";
    choice.initialPath = g_strDataFolder;
    const FileAnswer answer = CurrentUi().ChooseFileToOpen(choice);
    if (!answer.ok || answer.paths.empty()) return;
    const std::string& path = answer.paths[0];
    if (ExtensionOf(path) != ".bin") {
        doc.ShowError(DataFileErrors::kNotBinary);
        return;
    }
    CDataFile rec;
    if (!ReadRecord(path, rec, doc.m_bShowErrors)) return;
    doc.m_strDataFile = FileNameOf(path);
    CListData list(doc);
    if (!FillListRecord(list, rec, doc.m_setup.InstrumentModel)) return;
    list.m_strDataFile = doc.m_strDataFile;
    list.m_bScreen = 1;
    list.DoModal();
}

void OnFileConverttotext(CEcDoc& doc) {
    if (!RuleLetsAct(doc, AppIds::ID_FILE_CONVERTTOTEXT)) return;
    const SelectionKept kept(doc);
    doc.m_strFileFilter = DataFileTexts::kOpenFilters;
    doc.m_strFileDialogTitle = "Convert to Text";
    if (!doc.SelectMultipleFiles()) return;
    std::vector<std::string> paths;
    for (int i = 0; i < doc.m_nSeriesFiles && !doc.m_strSeriesRest.empty(); ++i) {
        doc.ParseSelectedFiles();
        paths.push_back(doc.m_strWorkPath);
    }
    int existing = 0;
    for (const std::string& p : paths)
        if (access((WithoutExtension(p) + ".txt").c_str(), F_OK) == 0) ++existing;
    if (existing > 0) {
        const std::string q = Format(DataFileTexts::kTextFilesExist, existing);
        if (AfxMessageBox(q, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
    }
    // A large file takes seconds: the window shows how far it is and takes Stop or Esc.
    CConvertProgress progress;
    for (const std::string& p : paths) {
        CDataFile rec;
        if (!ReadRecord(p, rec, doc.m_bShowErrors)) continue;
        const std::string text = WithoutExtension(p) + ".txt";
        bool begun = false;
        auto keepGoing = [&](size_t done) {
            // The listing has a row a point: the file's point count, whatever arrays it stores.
            if (!begun) progress.Begin(FileNameOf(text), size_t(std::max(rec.m_data.PointCount, 1)));
            begun = true;
            return progress.KeepGoing(done);
        };
        WriteListing(doc, rec, text, keepGoing);
        if (progress.Stopped()) {
            progress.Close();
            AfxMessageBox(Format(DataFileTexts::kConvertStopped, text.c_str()), MB_OK | MB_ICONINFORMATION);
            return;
        }
    }
}

void OnFileTextfileformat(CEcDoc& doc) {
    if (!RuleLetsAct(doc, AppIds::ID_FILE_TEXTFILEFORMAT)) return;
    CTextForm dlg;
    dlg.m_bMemo = g_bTextMemo, dlg.m_bNumData = g_bTextNumericData;
    dlg.m_bParams = g_bTextParameters, dlg.m_bResults = g_bTextResults;
    dlg.m_nSigFigs = g_nTextSigFigures, dlg.m_bNanoscope = g_bTextNanoscopeHeader;
    dlg.m_bExcel3D = g_bTextExcel3D, dlg.m_iTextInt = g_nTextPointInterval;
    dlg.m_iSeparator = g_nTextSeparator, dlg.m_bDigiSim = g_bTextDigiSimFormat;
    dlg.m_b3ColImp = g_bTextImpedance3Col, dlg.m_bCharge = g_bTextCharge;
    dlg.m_bSegSeparator = g_bTextSegmentSeparator, dlg.m_bTime = g_bTextTime;
    dlg.m_bBattery = g_bTextBatteryCP, dlg.m_bChargeReset = g_bTextChargeResetPerSegment;
    dlg.m_nCompare = g_nTextCompareLimit, dlg.m_iSegFrom = g_nTextSegmentFrom;
    dlg.m_iSegTo = g_nTextSegmentTo, dlg.m_bCvSelected = g_bTextCvSelectedSegments;
    dlg.m_bMottSchottky = g_bTextMottSchottky, dlg.m_fSegments = Disp::Segments(doc.m_setup);
    if (dlg.DoModal() == IDCANCEL) return;
    g_bTextMemo = dlg.m_bMemo, g_bTextNumericData = dlg.m_bNumData;
    g_bTextParameters = dlg.m_bParams, g_bTextResults = dlg.m_bResults;
    g_nTextSigFigures = dlg.m_nSigFigs, g_bTextNanoscopeHeader = dlg.m_bNanoscope;
    g_bTextExcel3D = dlg.m_bExcel3D, g_nTextPointInterval = dlg.m_iTextInt;
    g_nTextSeparator = dlg.m_iSeparator, g_bTextDigiSimFormat = dlg.m_bDigiSim;
    g_bTextImpedance3Col = dlg.m_b3ColImp, g_bTextCharge = dlg.m_bCharge;
    g_bTextSegmentSeparator = dlg.m_bSegSeparator, g_bTextTime = dlg.m_bTime;
    g_bTextBatteryCP = dlg.m_bBattery, g_bTextChargeResetPerSegment = dlg.m_bChargeReset;
    g_nTextCompareLimit = dlg.m_nCompare, g_nTextSegmentFrom = dlg.m_iSegFrom;
    g_nTextSegmentTo = dlg.m_iSegTo, g_bTextCvSelectedSegments = dlg.m_bCvSelected;
    g_bTextMottSchottky = dlg.m_bMottSchottky;
    if (doc.m_setup.TechniqueId != TechniqueId::ImpedancePotential) g_bTextMottSchottky = 0;
    if (g_bTextBatteryCP && g_nTextPointInterval > 1) {
        g_nTextPointInterval = 1;
        doc.ShowError(DataFileErrors::kBatteryInterval);
    }
    doc.WriteConfigFile(0);
}

void OnFileDelete(CEcDoc& doc) {
    if (!RuleLetsAct(doc, AppIds::ID_FILE_DELETE)) return;
    const SelectionKept kept(doc);
    doc.m_strFileFilter = DataFileTexts::kOpenFilters;
    doc.m_strFileDialogTitle = "Delete";
    if (!doc.SelectMultipleFiles()) return;
    std::vector<std::string> paths;
    for (int i = 0; i < doc.m_nSeriesFiles && !doc.m_strSeriesRest.empty(); ++i) {
        doc.ParseSelectedFiles();
        if (ExtensionOf(doc.m_strWorkPath) == ".bin") paths.push_back(doc.m_strWorkPath);
    }
    if (paths.empty()) return;
    const std::string q = Format(DataFileTexts::kDeleteQuestion, int(paths.size()));
    if (AfxMessageBox(q, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    std::string failed;
    for (const std::string& p : paths) {
        // The data file an open document shows stays; one no window holds goes, even the
        // last one saved or opened.
        bool open = doc.GetPathName() == p;
        for (int i = 0; i < AfxGetApp()->GetDocumentCount(); ++i) {
            CEcDoc* d = AfxGetApp()->GetDocument(i);
            if (d && d->GetPathName() == p) open = true;
        }
        if (open) {
            failed += "\n" + Format(DataFileTexts::kDeleteFailedReason, p.c_str(),
                                    DataFileTexts::kDeleteOpenInWindow);
        } else if (unlink(p.c_str()) != 0) {
            failed += "\n" + Format(DataFileTexts::kDeleteFailedReason, p.c_str(), std::strerror(errno));
        } else if (g_strDataFilePath == p) {
            g_strDataFilePath.clear();  // it names no file now
        }
    }
    if (!failed.empty()) AfxMessageBox(std::string(DataFileTexts::kDeleteFailed) + failed);
}

void OnFileUpdateinstrumentprogram(CEcDoc& doc) {
    if (!RuleLetsAct(doc, AppIds::ID_FILE_UPDATEINSTRUMENTPROGRAM)) return;
    CDownld dlg;
    dlg.m_strPath = g_strFirmwarePath;
    dlg.m_hArrowCursor = CursorKind::Arrow;
    dlg.m_hWaitCursor = CursorKind::Wait;
    dlg.m_nModel = doc.m_setup.InstrumentModel;
    dlg.DoModal();
    g_strFirmwarePath = dlg.m_strPath;
}

void OnUpdateFileSendMail(CommandState& s) {
    s.Refuse(RuleTexts::kNoMail);
}

void AddFileCommands(CEcDoc& doc) {
    using namespace AppIds;
    auto on = [&doc](int id, std::function<void()> h) {
        if (CommandEntry* e = doc.Commands().Find(id)) e->handler = std::move(h);
    };
    on(ID_VIEW_DATALISTING, [&doc] { OnViewDatalisting(doc); });
    on(ID_VIEW_DATAINFORMATION, [&doc] { doc.Call(&CEcDoc::OnViewDatainformation); });
    on(ID_FILE_RETRIEVE, [&doc] { OnFileRetrieve(doc); });
    on(ID_FILE_OPEN_DATA, [] { OnFileOpenData(); });
    on(ID_FILE_SAVE, [&doc] { OnFileSaveAs(doc); });
    on(ID_FILE_SAVE_AS, [&doc] { OnFileSaveAs(doc); });
    on(ID_FILE_LISTDATAFILE, [&doc] { OnFileListdatafile(doc); });
    on(ID_FILE_CONVERTTOTEXT, [&doc] { OnFileConverttotext(doc); });
    on(ID_FILE_TEXTFILEFORMAT, [&doc] { OnFileTextfileformat(doc); });
    on(ID_FILE_DELETE, [&doc] { OnFileDelete(doc); });
    on(ID_FILE_PRINTMULTIPLEFILES, [&doc] { OnFilePrintmultiplefiles(doc); });
    on(ID_FILE_UPDATEINSTRUMENTPROGRAM, [&doc] { OnFileUpdateinstrumentprogram(doc); });
    on(ID_FILE_IMPORTTEXTFILE, [&doc] { OnFileImporttextfile(doc); });
    if (CommandEntry* e = doc.Commands().Find(ID_FILE_SEND_MAIL))
        e->update = [&doc](CommandState& s) { OnUpdateFileSendMail(s); };
}
