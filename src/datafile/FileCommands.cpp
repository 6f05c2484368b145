// The File commands of the document: Save/Save As, Open, List Data File, Convert to Text,
// Text File Format, Delete, Print Multiple Files, Update Instrument Program, Import.
#include "datafile/FileCommands.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "app/AppIds.h"
#include "app/EcApp.h"
#include "app/EcDoc.h"
#include "app/Globals.h"
#include "datafile/DataFile.h"
#include "datafile/DataFileFormat.h"
#include "export/ListData.h"
#include "link/Downld.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "results/DataRecord.h"
#include "techniques/Param26D.h"

namespace DataFileDoc {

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

void BuildRecord(const CEcDoc& doc, CDataFile& rec) {
    rec.m_data = doc.m_setup;
    rec.m_data.IrCompAuto = doc.m_bIrCompAuto;
    rec.m_data.RdeRunOn = g_bRotateRun;
    rec.m_data.IrCompMethod = doc.m_nIrCompMethod;
    rec.m_strTechShortName = doc.m_strTechShortName;
    rec.m_strTechLongName = doc.m_strTechLongName;
    rec.m_strHeader = doc.m_strHeader;
    rec.m_strNote = doc.m_strNote;
    rec.m_strGraphCaption1 = doc.m_strGraphCaption1;
    rec.m_strGraphCaption2 = doc.m_strGraphCaption2;
    rec.m_strGraphCaption3 = doc.m_strGraphCaption3;
    rec.m_strGraphCaption4 = doc.m_strGraphCaption4;
    rec.m_strSerialNumber = doc.m_strSerialNumber;
    rec.m_strGraphCaption5 = g_strGraphCaption5;

    const long n = std::min<long>(StoredValuesPerArray(doc.m_setup), doc.m_nCapacity);
    const size_t count = n > 0 ? size_t(n) : 0;
    rec.m_rawX.assign(doc.m_pAcqX.get(), doc.m_pAcqX.get() + (doc.m_pAcqX ? count : 0));
    rec.m_rawY.assign(doc.m_pAcqY.get(), doc.m_pAcqY.get() + (doc.m_pAcqY ? count : 0));
    rec.m_rawAux.clear();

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
    rec.m_bHasCircuit = doc.m_setup.TechniqueId == 14 && E >= 3 && E <= 19 && W >= 0 && W <= 40;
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

    rec.m_bHasCvFit = doc.m_setup.TechniqueId == 0 && doc.m_setup.SourceFit;
    rec.m_fitError = doc.m_fitError;
    rec.m_cvFitError = doc.m_cvFitError;
    rec.m_nFitSteps = uint32_t(std::clamp(doc.m_nSimMechCount2, 0, 14));
    std::copy(std::begin(doc.m_fitKfKo), std::end(doc.m_fitKfKo), rec.m_fitKfKo);
    std::copy(std::begin(doc.m_fitKbEo), std::end(doc.m_fitKbEo), rec.m_fitKbEo);
    std::copy(std::begin(doc.m_fitAlpha), std::end(doc.m_fitAlpha), rec.m_fitAlpha);
    rec.m_fitAlpha[13] = doc.m_fitCapacitance;
    std::memcpy(rec.m_stepTexts, doc.m_nSimMatrix, sizeof rec.m_stepTexts);
    rec.m_strMechanism = doc.m_strMechanism;

    rec.m_nGraphWordA = doc.m_nGraphWordA;
    rec.m_nGraphWordB = doc.m_nGraphWordB;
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
void FillArray(std::unique_ptr<float[]>& a, const std::vector<float>& from, int capacity) {
    if (!a || capacity <= 0) return;
    const size_t n = std::min(from.size(), size_t(capacity));
    if (n) std::memcpy(a.get(), from.data(), n * sizeof(float));
    std::fill(a.get() + n, a.get() + capacity, 0.0f);
}
}  // namespace

void CommitRecord(CEcDoc& doc, CDataFile& rec, const std::string& path) {
    for (const ParamField* f : DataParamFields())
        std::memcpy(reinterpret_cast<char*>(&doc.m_data) + f->offset,
                    reinterpret_cast<const char*>(&rec.m_data) + f->offset, 4);
    doc.m_data.FileVersion = DataFileLayout::kVersion;
    FillArray(doc.m_pDataX, rec.m_rawX, doc.m_nCapacity);
    FillArray(doc.m_pDataY, rec.m_rawY, doc.m_nCapacity);
    FillArray(doc.m_pAcqX, rec.m_rawX, doc.m_nCapacity);
    FillArray(doc.m_pAcqY, rec.m_rawY, doc.m_nCapacity);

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
    snap.TechniqueId = doc.m_data.TechniqueId;
    snap.SensitivityIndex = doc.m_data.SensitivityIndex;
    snap.Sensitivity = doc.m_data.Sensitivity;
    snap.SnapSensitivity();
    doc.m_data.SensitivityIndex = snap.SensitivityIndex;
    doc.m_data.Sensitivity = snap.Sensitivity;

    doc.CopyDataToSetup();
    doc.ClearResultMarkers();
    ++doc.m_nDataGeneration;
    doc.PrepareDisplayData();
    doc.m_strDataName = FileTitleOf(path);
    doc.SetTitle(FileNameOf(path));
    doc.SetPathName(path);
    g_strDataFilePath = path;
    if (!FolderOf(path).empty()) g_strDataFolder = FolderOf(path);
    doc.m_bDataSaved = 1;
    g_nCurrentTechnique = doc.m_data.TechniqueId;
    // The derivation leaves the shown range in the setup set.
    if (doc.m_setup.DisplayLastPoint > doc.m_setup.DisplayFirstPoint)
        doc.UpdateAllViews();
    else
        doc.ShowError(DataFileErrors::kNoData);
}

int WriteRecord(CDataFile& rec, const std::string& path) {
    rec.m_bLoading = 0;
    if (!rec.m_file.Open(path, DataFileHandle::kWrite)) return 0;
    if (!rec.SerializeBin()) {
        rec.m_file.Abort();
        return 0;
    }
    return rec.m_file.Close();
}

}  // namespace DataFileDoc

using namespace DataFileDoc;

// ---- saving -------------------------------------------------------------------------------

int CEcDoc::SaveDataAs() {
    CDataFile rec;
    BuildRecord(*this, rec);
    if (m_nSaveMode == 1 || m_nSaveMode == 2) {
        if (!WriteRecord(rec, m_strSavePath)) {
            ShowError(DataFileErrors::kCannotWrite);
            return 0;
        }
        m_bDataSaved = 1;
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
        path += ".bin";
        ext = ".bin";
    }
    if (ext == ".csv") {
        const int separator = g_nTextSeparator;
        g_nTextSeparator = 0;
        WriteTextFile(rec, path);
        g_nTextSeparator = separator;
    } else if (ext == ".txt") {
        WriteTextFile(rec, path);
    } else {
        if (!WriteRecord(rec, path)) {
            ShowError(DataFileErrors::kCannotWrite);
            return 0;
        }
        if (g_bSaveTextToo) {
            m_strTextPath = WithoutExtension(path) + ".txt";
            ListData(1);
        }
    }
    m_bDataSaved = 1;
    m_strDataName = FileTitleOf(path);
    SetTitle(FileNameOf(path));
    SetPathName(path);
    m_bTitleShown = 0;
    g_strDataFilePath = path;
    if (!FolderOf(path).empty()) g_strDataFolder = FolderOf(path);
    return 1;
}

void CEcDoc::OnFileSaveAs() {
    if (m_bRunning || g_bCircuitEditMode) return;
    m_nSaveMode = 0;
    SaveDataAs();
}

// ---- listing --------------------------------------------------------------------------------

namespace {
// The listing's record of a data set: the k x N values the listing reads, not the arrays.
void FillListRecord(CListData& list, const CDataFile& rec) {
    list.m_record.m_data = rec.m_data;
    list.m_record.m_strTechShortName = rec.m_strTechShortName;
    list.m_record.m_strTechLongName = rec.m_strTechLongName;
    list.m_record.m_strHeader = rec.m_strHeader;
    list.m_record.m_strNote = rec.m_strNote;
    list.m_record.m_bHasCvFit = rec.m_bHasCvFit;
    if (rec.m_data.TechniqueId == 0 && rec.m_data.SourceFit) {
        list.m_record.m_fitError = rec.m_fitError;
        std::copy(std::begin(rec.m_fitKfKo), std::end(rec.m_fitKfKo), list.m_record.m_fitKfKo);
        std::copy(std::begin(rec.m_fitKbEo), std::end(rec.m_fitKbEo), list.m_record.m_fitKbEo);
        std::copy(std::begin(rec.m_fitAlpha), std::end(rec.m_fitAlpha), list.m_record.m_fitAlpha);
        list.m_record.m_strMechanism = rec.m_strMechanism;
    }
    const size_t n = size_t(StoredValuesPerArray(rec.m_data));
    list.m_record.m_rawX.assign(rec.m_rawX.begin(), rec.m_rawX.begin() + std::min(n, rec.m_rawX.size()));
    list.m_record.m_rawY.assign(rec.m_rawY.begin(), rec.m_rawY.begin() + std::min(n, rec.m_rawY.size()));
    if (!g_bTextCvSelectedSegments) {
        g_nTextSegmentFrom = 1;
        g_nTextSegmentTo = int(rec.m_data.SweepSegments);
    }
}
}  // namespace

void CEcDoc::ListData(int mode) {
    CDataFile rec;
    rec.m_data = m_data;
    rec.m_strTechShortName = m_strDataTechShortName;
    rec.m_strTechLongName = m_strDataTechLongName;
    rec.m_strHeader = m_strDataHeader;
    rec.m_strNote = m_strDataNote;
    rec.m_bHasCvFit = m_data.TechniqueId == 0 && m_data.SourceFit;
    rec.m_fitError = m_fitError;
    std::copy(std::begin(m_fitKfKo), std::end(m_fitKfKo), rec.m_fitKfKo);
    std::copy(std::begin(m_fitKbEo), std::end(m_fitKbEo), rec.m_fitKbEo);
    std::copy(std::begin(m_fitAlpha), std::end(m_fitAlpha), rec.m_fitAlpha);
    rec.m_strMechanism = m_strMechanism;
    const size_t n = size_t(std::min<long>(StoredValuesPerArray(m_data), m_nCapacity));
    if (m_pDataX) rec.m_rawX.assign(m_pDataX.get(), m_pDataX.get() + n);
    if (m_pDataY) rec.m_rawY.assign(m_pDataY.get(), m_pDataY.get() + n);
    CListData list(*this);
    FillListRecord(list, rec);
    list.m_strDataFile = m_strDataName;
    if (mode == 0) {
        list.m_bScreen = 1;
        list.DoModal();
    } else {
        list.m_bScreen = 0;
        list.m_strTextFile = m_strTextPath;
        list.WriteTextFile();
    }
}

void CEcDoc::WriteTextFile(const CDataFile& rec, const std::string& textPath) {
    CurrentUi().SetCursor(CursorKind::Wait);
    CListData list(*this);
    FillListRecord(list, rec);
    list.m_record.m_data.DataModel = m_data.DataModel;
    list.m_record.m_data.ModelLetter = m_data.ModelLetter;
    list.m_bScreen = 0;
    list.m_strTextFile = textPath;
    list.m_strDataFile = textPath;
    list.WriteTextFile();
    CurrentUi().SetCursor(CursorKind::Arrow);
}

// ---- opening --------------------------------------------------------------------------------

int CEcDoc::OnOpenDocument(const std::string& path) {
    if (g_bCircuitEditMode || g_bBusy || g_bSimulationMode) return 0;
    const std::string ext = ExtensionOf(path);
    if (ext == ".txt" || ext == ".csv") return ImportTextFile(path);
    return LoadBinaryData(path);
}

int CEcDoc::LoadBinaryData(const std::string& path) {
    CDataFile rec;
    rec.m_bLoading = 1;
    rec.m_nSignature = g_nFileSignature;
    rec.m_nCapacity = m_nCapacity;
    rec.m_bShowErrors = m_bShowErrors;
    rec.m_file.Open(path, DataFileHandle::kRead);
    if (!rec.SerializeBin()) return 0;
    CommitRecord(*this, rec, path);
    return 1;
}

void CEcDoc::OnFileOpenData() {
    AfxGetApp()->OnFileOpen();
}

void CEcDoc::OnFileImporttextfile() {
    if (m_bRunning || g_bCircuitEditMode) return;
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

void CEcDoc::OnFileListdatafile() {
    if (m_bRunning || g_bCircuitEditMode) return;
    FileChoice choice;
    choice.title = "List Data File";
    choice.filters = DataFileTexts::kOpenFilters;
    choice.defaultExt = "bin";
    choice.initialPath = g_strDataFolder;
    const FileAnswer answer = CurrentUi().ChooseFileToOpen(choice);
    if (!answer.ok || answer.paths.empty()) return;
    const std::string& path = answer.paths[0];
    if (ExtensionOf(path) != ".bin") {
        ShowError(DataFileErrors::kNotBinary);
        return;
    }
    CDataFile rec;
    if (!ReadRecord(path, rec, m_bShowErrors)) return;
    m_strDataFile = FileNameOf(path);
    CListData list(*this);
    FillListRecord(list, rec);
    list.m_strDataFile = m_strDataFile;
    list.m_bScreen = 1;
    list.DoModal();
}

void CEcDoc::OnFileConverttotext() {
    if (m_bRunning || g_bCircuitEditMode) return;
    m_strFileFilter = DataFileTexts::kOpenFilters;
    m_strFileDialogTitle = "Convert to Text";
    if (!SelectMultipleFiles()) return;
    std::vector<std::string> paths;
    for (int i = 0; i < m_nSeriesFiles && !m_strSeriesRest.empty(); ++i) {
        ParseSelectedFiles();
        paths.push_back(m_strWorkPath);
    }
    int existing = 0;
    for (const std::string& p : paths)
        if (access((WithoutExtension(p) + ".txt").c_str(), F_OK) == 0) ++existing;
    if (existing > 0) {
        const std::string q = Format(DataFileTexts::kTextFilesExist, existing);
        if (AfxMessageBox(q, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
    }
    for (const std::string& p : paths) {
        CDataFile rec;
        if (!ReadRecord(p, rec, m_bShowErrors)) continue;
        WriteTextFile(rec, WithoutExtension(p) + ".txt");
    }
}

void CEcDoc::OnFileTextfileformat() {
    if (m_bRunning || g_bCircuitEditMode) return;
    // The Text File Format dialog belongs to the text export; its store rules are these.
    if (m_setup.TechniqueId != 28) g_bTextMottSchottky = 0;
    if (g_bTextBatteryCP && g_nTextPointInterval > 1) {
        g_nTextPointInterval = 1;
        ShowError(DataFileErrors::kBatteryInterval);
    }
}

void CEcDoc::OnFileDelete() {
    if (m_bRunning || g_bCircuitEditMode) return;
    m_strFileFilter = DataFileTexts::kOpenFilters;
    m_strFileDialogTitle = "Delete";
    if (!SelectMultipleFiles()) return;
    std::vector<std::string> paths;
    for (int i = 0; i < m_nSeriesFiles && !m_strSeriesRest.empty(); ++i) {
        ParseSelectedFiles();
        if (ExtensionOf(m_strWorkPath) == ".bin") paths.push_back(m_strWorkPath);
    }
    if (paths.empty()) return;
    const std::string q = Format(DataFileTexts::kDeleteQuestion, int(paths.size()));
    if (AfxMessageBox(q, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    std::string failed;
    for (const std::string& p : paths) {
        // The data file an open document shows stays.
        bool open = false;
        for (int i = 0; i < AfxGetApp()->GetDocumentCount(); ++i) {
            CEcDoc* d = AfxGetApp()->GetDocument(i);
            if (d && d->GetPathName() == p) open = true;
        }
        if (GetPathName() == p || g_strDataFilePath == p) open = true;
        if (open || unlink(p.c_str()) != 0) failed += "\n" + p;
    }
    if (!failed.empty()) AfxMessageBox(std::string(DataFileTexts::kDeleteFailed) + failed);
}

void CEcDoc::OnFileUpdateinstrumentprogram() {
    if (m_bRunning || g_bCircuitEditMode) return;
    CDownld dlg;
    dlg.m_strPath = g_strFirmwarePath;
    dlg.m_hArrowCursor = CursorKind::Arrow;
    dlg.m_hWaitCursor = CursorKind::Wait;
    dlg.m_nModel = m_setup.InstrumentModel;
    dlg.DoModal();
    g_strFirmwarePath = dlg.m_strPath;
}

void CEcDoc::OnUpdateFileSendMail(CommandState& s) {
    s.Enable(false);  // no mail service
}

void CEcDoc::AddFileCommands() {
    using namespace AppIds;
    auto on = [this](int id, std::function<void()> h) {
        if (CommandEntry* e = m_commands.Find(id)) e->handler = std::move(h);
    };
    on(ID_FILE_OPEN_DATA, [this] { OnFileOpenData(); });
    on(ID_FILE_SAVE, [this] { OnFileSaveAs(); });
    on(ID_FILE_SAVE_AS, [this] { OnFileSaveAs(); });
    on(ID_FILE_LISTDATAFILE, [this] { OnFileListdatafile(); });
    on(ID_FILE_CONVERTTOTEXT, [this] { OnFileConverttotext(); });
    on(ID_FILE_TEXTFILEFORMAT, [this] { OnFileTextfileformat(); });
    on(ID_FILE_DELETE, [this] { OnFileDelete(); });
    on(ID_FILE_PRINTMULTIPLEFILES, [this] { OnFilePrintmultiplefiles(); });
    on(ID_FILE_UPDATEINSTRUMENTPROGRAM, [this] { OnFileUpdateinstrumentprogram(); });
    on(ID_FILE_IMPORTTEXTFILE, [this] { OnFileImporttextfile(); });
    if (CommandEntry* e = m_commands.Find(ID_FILE_SEND_MAIL))
        e->update = [this](CommandState& s) { OnUpdateFileSendMail(s); };
}
