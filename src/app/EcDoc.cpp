/*
 * Builds a document in two stages and supplies its command table, data arrays, view list and
 * closing question. The constructor fills the command table and enters the document in the live
 * list; Initialize then sets defaults, reads or creates the configuration file, opens the port,
 * allocates the arrays and copies the setup set to the data set. That order matters, because later
 * steps read or overwrite what earlier ones left. A static count marks the first document of the
 * process, which alone fixes the data length shared by those after it. Registrars must be added
 * before a document is constructed, since the constructor runs their list once.
 */
#include "app/EcDoc.h"

#include <algorithm>
#include <iterator>
#include <cstdlib>

#include "app/AppIds.h"
#include "app/AppTexts.h"
#include "app/CloseQuestion.h"
#include "app/ConfigFile.h"
#include "app/ConfigRepair.h"
#include "app/DisplayFields.h"
#include "app/WordFields.h"
#include "app/DocParamSets.h"
#include "app/NoteMarks.h"
#include "app/RunGates.h"
#include "app/DocHooks.h"
#include "app/DocHost.h"
#include "app/Globals.h"
#include "platform/Clock.h"
#include "platform/Locations.h"
#include "platform/Ui.h"
#include "platform/ViewSurface.h"
#include "catalogue/TechniqueId.h"

namespace {
// Documents made in this process: the first one scans for the port and fixes the data length.
int s_nDocumentsCreated = 0;
// Tests: the number of arrays allocated before an allocation is refused (-1: never).
int s_nAllocationsBeforeFailure = -1;
size_t s_nLargestAllocation = 0;  // 0: no limit

constexpr int kInstrumentModel = 2304;
constexpr int kModelLetter = 6;
constexpr int kFileVersion = 29;

// A name missing from the field table is passed over silently, so a misspelt name leaves its field
// at the old value.
void SetField(EcParamBlock& b, const char* name, double value) {
    if (const ParamField* f = FindParamField(name)) SetParamValue(b, *f, value);
}

// Both test limits are checked before the counter falls, so an array refused for its size uses up
// none of the allowance. With the counter at 2, two arrays succeed and every later one is refused,
// because the counter then stays at 0.
DocArray AllocateCleared(size_t n) {
    if (s_nAllocationsBeforeFailure == 0) return nullptr;
    if (s_nLargestAllocation && n > s_nLargestAllocation) return nullptr;
    if (s_nAllocationsBeforeFailure > 0) --s_nAllocationsBeforeFailure;
    return AllocateClearedArray(n);
}

// The list is built on first use, so a registrar can be added even while other files' statics are
// still being constructed.
std::vector<DocRegistrar>& Registrars() {
    static std::vector<DocRegistrar> registrars;
    return registrars;
}
}  // namespace

// A length of 0 still asks for one float, because calloc may answer null for nothing and null here
// must mean failure. The deleter carries its own release function, since memory from calloc has to
// go back through free and not through delete.
DocArray AllocateClearedArray(size_t n) {
    void* p = std::calloc(n ? n : 1, sizeof(float));
    if (!p) return nullptr;
    DocArrayDeleter release;
    release.release = [](float* q, size_t) { std::free(q); };
    return DocArray(static_cast<float*>(p), release);
}

// Duplicates are kept and would run twice per document. Documents constructed earlier do not get
// the new registrar's commands.
void CEcDoc::AddRegistrar(DocRegistrar registrar) {
    Registrars().push_back(registrar);
}

void CEcDoc::ClearRegistrars() {
    Registrars().clear();
}

// Each setting doubles the one before: 0 gives 131072 points, 1 gives 262144 and 7 gives 16777216.
// A setting outside 0 to 7 keeps the current length, which also keeps the shift within the range
// of an int.
int DataLengthForSetting(int setting, int current) {
    if (setting < 0 || setting > 7) return current;
    return 0x20000 << setting;
}

// ---- construction ------------------------------------------------------------------------

std::vector<CEcDoc*>& LiveDocuments() {
    // The pointers are not owned: the constructor adds each document and the destructor takes it
    // out.
    static std::vector<CEcDoc*> docs;
    return docs;
}

CEcDoc::CEcDoc() {
    m_derivation = {this, this, this};
    // Nothing waits to be handed to the views: only a run's end clears this, until its last
    // step hands its data over.
    m_bAutoRange = 1;
    // The registrars run inside this call, so they see a document that has no arrays and none of
    // the defaults that Initialize sets.
    BuildCommandTable();
    LiveDocuments().push_back(this);
}

CEcDoc::~CEcDoc() {
    // The document leaves the list before anything else is undone, so code that walks the list
    // from here on does not meet one that is being destroyed.
    std::erase(LiveDocuments(), this);
    // The last state of the process-wide settings goes back to the configuration file.
    if (m_bConfigReady) WriteConfigFile(0);
    ReleaseZplotSource();
}

// Returns 1 at once for a document that is already initialized. A failed one stays uninitialized
// and has no arrays, yet it is counted, so the next document is no longer the first.
int CEcDoc::Initialize() {
    EcParamBlock& setup = NextRunParams(SetupWriter::Defaults);
    if (m_bInitialized) return 1;
    // Read once here, because the count rises before the function returns and several later steps
    // need the same answer.
    const bool first = s_nDocumentsCreated == 0;

    // 1. Members are constructed.
    m_nStepFunction = 0;
    m_bAltDialogs = 0;

    // 2. Configuration paths: only the per-user settings folder is used on this system.
    const std::string folder = Locations::SettingsFolder();
    m_strCfgPath = Locations::SettingsStem() + ".cfg";
    m_strLegacyCfgPath.clear();
    m_strSecmCfgPath = folder + "/secm.cfg";
    m_strLegacySecmCfgPath.clear();
    m_strFitLabel = "old";

    // 3. Model and CV simulation settings.
    setup.InstrumentModel = kInstrumentModel;
    m_bSimShowProfile = 1;
    m_bSimEquilibrium = 0;
    m_bSimDimensionless = 0;
    m_nCvSimMode = 1;
    m_nSimSystem = 0;
    m_nSimMechCount1 = 2;
    m_nSimMechCount2 = 1;
    m_fSimTemperature = 25.0f;
    m_fSimResistance = 0.0f;
    m_fSimCapacitance = 1.0f;
    for (int i = 0; i < 14; ++i) {
        m_fSimTableA[i] = 0.0f;
        m_fSimTableB[i] = 0.0f;
        m_fSimTableC[i] = 0.5f;
    }
    for (int i = 0; i < 10; ++i) {
        m_fSimTableD[i] = 0.0f;
        m_fSimTableE[i] = 1e-5f;
    }
    m_fSimTableD[1] = 0.001f;
    std::fill(std::begin(m_nSimCodes), std::end(m_nSimCodes), int16_t(0));
    std::fill(std::begin(m_nSimMatrix), std::end(m_nSimMatrix), int16_t(0));
    m_simSet2 = SimParamSet{};
    // These copies must follow the loops above and the single 0.001 in table D, so that the second
    // set starts with the same C, D and E tables. Tables A and B of that set keep what SimParamSet
    // gives them.
    std::copy(std::begin(m_fSimTableC), std::end(m_fSimTableC), m_simSet2.tableC);
    std::copy(std::begin(m_fSimTableD), std::end(m_fSimTableD), m_simSet2.tableD);
    std::copy(std::begin(m_fSimTableE), std::end(m_fSimTableE), m_simSet2.tableE);
    g_nScalesDuringRun = 1;

    // 4.-5. Plot defaults and texts.
    SetDefaultColors();
    SetDefaultFonts();
    g_strDataFolder.clear();
    GraphPrefs().refElectrode.clear();
    g_strFirmwarePath.clear();
    m_strMechanism.clear();

    // 6. Mode flags of the setup set.
    for (const ParamField& f : ParamFieldTable())
        if (f.group == 1 && f.inSetup) SetParamValue(setup, f, 0);
    // The switches are turned on after the loop that zeroes the group 1 setup fields; placed
    // before it, any of them in that group would be cleared again.
    setup.ImpFtMode = 1;
    setup.Electrode1On = 1;
    Disp::NewDocDisplaySwitch(setup) = 1;
    Disp::MeasuredDisplaySwitch(setup) = 1;
    setup.SpareFlag10 = 1;
    m_bShowErrors = 1;
    m_nSimToolbarMode = 0;
    m_bZeroCorrValid = 0;
    Disp::XFreeze(DataSetParams(DataSetWriter::Defaults)) =
        Disp::YFreeze(DataSetParams(DataSetWriter::Defaults)) =
            Disp::ZFreeze(DataSetParams(DataSetWriter::Defaults)) = 0;

    // 7. Technique 0 and its names.
    setup.TechniqueId = DataSetParams(DataSetWriter::Defaults).TechniqueId = 0;
    {
        // The names hook is optional. Without it both strings stay empty, and the document's
        // technique names are emptied with them.
        std::string shortName, longName;
        if (auto names = TheTechniqueHooks().names)
            names(0, setup.Polarographic, setup.StrippingMode, shortName, longName);
        m_strTechShortName = shortName;
        m_strTechLongName = longName;
    }

    // 8. Header words and values of both sets.
    setup.DataModel = DataSetParams(DataSetWriter::Defaults).DataModel = setup.InstrumentModel;
    g_nModelLetter = kModelLetter;
    setup.ModelLetter = DataSetParams(DataSetWriter::Defaults).ModelLetter = kModelLetter;
    setup.FileVersion = DataSetParams(DataSetWriter::Defaults).FileVersion = kFileVersion;
    Disp::XLongDivisions(setup) = Disp::XShortTicks(setup) = 0;
    Disp::YLongDivisions(setup) = Disp::YShortTicks(setup) = 0;
    m_nMuxChannelWord = m_nMuxChannelWord2 = 0;
    setup.RdeRate = DataSetParams(DataSetWriter::Defaults).RdeRate = 0;
    DataSetParams(DataSetWriter::Defaults).RdeRunOn = 0;
    // Both sets get the same starting values, so the data set already has axis ranges of non-zero
    // width, such as -0.1 to 0.1 in x, before any data exist.
    for (EcParamBlock* b : {&setup, &DataSetParams(DataSetWriter::Defaults)}) {
        for (const char* name :
             {"PrecondE1", "PrecondE2", "PrecondE3", "PrecondT1", "PrecondT2", "PrecondT3"})
            SetField(*b, name, 0);
        Disp::PeakSearchRange(*b) = 0.5f;
        Disp::PeakMaxHalfWidth(*b) = 100.0f;
        Disp::PeakThreshold(*b) = 1e-9f;
        Disp::Intensity(*b) = 1.0f;
        Disp::ElectrodeArea(*b) = 1.0f;
        Disp::DepositionCharge(*b) = 0.0f;
        Disp::XMin(*b) = -0.1f;
        Disp::XMax(*b) = 0.1f;
        Disp::YMin(*b) = -1e-6f;
        Disp::YMax(*b) = 1e-6f;
        b->AuxAxisMinY2 = -1e-6f;
        b->AuxAxisMaxY2 = 1e-6f;
    }
    Disp::QcmF0(setup) = 8e6f;
    setup.G3Word2 = 0;

    // 9. Technique defaults.
    SetDefaultParameters();

    // 10.-11. Texts, file names, annotations.
    m_strHeader.clear();
    m_strNote.clear();
    m_strGraphCaption1.clear();
    m_strGraphCaption2.clear();
    m_strGraphCaption3.clear();
    m_strGraphCaption4.clear();
    m_strSerialNumber.clear();
    m_strDataTechShortName.clear();
    m_strDataTechLongName.clear();
    m_strDataHeader.clear();
    m_strDataNote.clear();
    m_strDataGraphCaption1.clear();
    m_strDataGraphCaption2.clear();
    m_strDataGraphCaption3.clear();
    m_strDataGraphCaption4.clear();
    m_strDataSerialNumber.clear();
    m_strDataGraphCaption5.clear();
    m_strMacroWork.clear();
    m_strSavePath.clear();
    m_strWorkFileName.clear();
    m_strBaseName.clear();
    m_strMacroFile.clear();
    m_strTextPath.clear();
    m_strTextPath2.clear();
    m_strTextPath3.clear();
    setup.PointsPerDecade10M = 12;
    m_nAnnotationCount = 0;
    for (Annotation& a : m_annotations) a = Annotation{};

    // 12. Configuration file: read it when it is there, else create it with these values.
    m_cfgStatus.fullPath = m_strCfgPath;
    // This result is only recorded in the status; whether the file is read or created is decided
    // by the separate test below.
    m_cfgStatus.exists = Locations::FileExists(m_strCfgPath);
    // Anything at the name is read, or set aside when it cannot be: a pipe or a link to
    // nowhere must not be taken for a missing file and replaced.
    if (SomethingAt(m_strCfgPath))
        ReadConfigFile();
    else
        WriteConfigFile(1);
    // From here on the destructor writes the configuration file. A document destroyed before this
    // point leaves the file alone, while one whose arrays cannot be allocated below still writes
    // it.
    m_bConfigReady = true;

    // 13.-14. Cursors are the Ui's; the first document looks for the instrument.
    const PortHooks& port = ThePortHooks();
    // Each port hook may be absent, so every call tests its pointer first and a process without
    // port hooks passes through this step unchanged.
    if (first) {
        if (CurrentDocHost().IsAutoscanOnStartup()) {
            if (port.detect) port.detect(*this);
        } else if (port.open) {
            port.open(*this);
        }
    }
    if (port.open) port.open(*this);
    if (first && port.settle && g_bLinkOK) port.settle(*this);

    // 15. The first document fixes the data length for the process: arrays of documents
    // made later have the same size, so no copy between documents can overrun.
    if (first) g_nDataLength = DataLengthForSetting(g_nDataLengthSetting, g_nDataLength);

    // 17. Arrays (16, the busy-wait calibration, is not needed: short waits use PreciseDelay).
    if (!AllocateArrays(g_nDataLength)) {
        // The message appears before the retry, so the user sees it even when the smaller length
        // then succeeds.
        MessageBeep(0);
        ShowMessage(AppTexts::kNotEnoughMemory, AppTexts::kCaptionError, MB_OK | MB_ICONWARNING);
        // The first document may still fix the smallest data length for the process, so a
        // setting this machine cannot hold never keeps the program from starting.
        const int smallest = DataLengthForSetting(0, g_nDataLength);
        // Only the first document may retry: later ones must keep the length already fixed. For
        // example, setting 7 fails at 16777216 points and 131072 is tried instead. There is no
        // retry when the length that failed was already the smallest.
        if (!first || g_nDataLength == smallest || !AllocateArrays(smallest)) {
            ++s_nDocumentsCreated;
            return 0;
        }
        // The length and its setting change only after the smaller arrays exist, and they change
        // together, so setting 0 again matches 131072 points.
        g_nDataLength = smallest;
        g_nDataLengthSetting = 0;
    }

    // 18. Zero-correction table.
    if (auto load = TheDocDataHooks().loadZeroCorrectionTable) load(*this);

    // 19.-20. The arrays were just taken cleared, so the data set's already equal the setup
    // set's: copying them would only make every page of four arrays (seconds at the largest
    // data length, where the cleared arrays otherwise cost nothing until used).
    DocCopySetupToData(*this, *this, false);
    // Repeats the defaults after the configuration file has been read, so the fields this call
    // sets lose whatever step 12 put in them. It must stay ahead of the retrieve hook, whose
    // values would otherwise be overwritten.
    SetDefaultParameters();
    if (g_bSaveRetrieve) {
        if (auto retrieve = TheDocDataHooks().retrieve) retrieve(*this);
    }

    // 21.-22.
    m_nFileWord1 = 2;
    m_nFileWord2 = 0;
    // All slots are reset, not just those within the current counts. A wire record's head returns
    // to 2, 1, 0 and not to zeros.
    for (ElementRecord& e : m_circuitElements) e = ElementRecord{};
    for (WireRecord& w : m_circuitWires) w = WireRecord{};
    ReleaseZplotSource();
    CurrentUi().SetCursor(CursorKind::Arrow);

    ++s_nDocumentsCreated;
    m_bInitialized = true;
    return 1;
}

// All or nothing: it takes ten arrays, six of the given capacity and four of the fixed zero-table
// length. The capacity is set to 0 first and raised only when all ten exist, so a non-zero
// capacity means that every array is there.
int CEcDoc::AllocateArrays(int capacity) {
    m_nCapacity = 0;
    if (capacity <= 0) return 0;
    const size_t n = size_t(capacity);
    TakeStoredArrays(AllocateCleared(n), AllocateCleared(n));
    m_pDataX = AllocateCleared(n);
    m_pDataY = AllocateCleared(n);
    m_pAuxX = AllocateCleared(n);
    m_pAuxY = AllocateCleared(n);
    m_pZeroTable1 = AllocateCleared(kZeroTableLength);
    m_pZeroTable2 = AllocateCleared(kZeroTableLength);
    m_pZeroTable3 = AllocateCleared(kZeroTableLength);
    m_pZeroTable4 = AllocateCleared(kZeroTableLength);
    // One test after all the requests is enough, because a refused allocation only leaves an empty
    // array behind.
    if (!AcqX() || !AcqY() || !m_pDataX || !m_pDataY || !m_pAuxX || !m_pAuxY || !m_pZeroTable1 ||
        !m_pZeroTable2 || !m_pZeroTable3 || !m_pZeroTable4) {
        // The arrays that did succeed are given back, so a retry with a smaller length has their
        // memory available.
        TakeStoredArrays(nullptr, nullptr);
        for (auto* p : {&m_pDataX, &m_pDataY, &m_pAuxX, &m_pAuxY, &m_pZeroTable1, &m_pZeroTable2,
                        &m_pZeroTable3, &m_pZeroTable4})
            p->reset();
        return 0;
    }
    m_nCapacity = capacity;
    return 1;
}

// The buffer holds two arrays of pointCount values, one after the other. Returns 0 and leaves the
// tables and storedCount untouched when the technique is not impedance, the count is not positive
// or the buffer is too short. Both tables must have room for the smaller of pointCount and
// kZeroTableLength.
int FillZeroTables(int techniqueId, int pointCount, const std::vector<float>& points, float* table3,
                   float* table4, int& storedCount) {
    if (techniqueId != TechniqueId::Impedance || pointCount <= 0) return 0;
    const size_t n = size_t(pointCount);
    // The second array follows the first: the buffer must really hold both.
    if (points.size() < 2 * n) return 0;
    // Longer data are cut to the table length, but the second array is still found at n, not at k.
    // With 3 points, table4 starts at points[3].
    const int k = std::min(pointCount, CEcDoc::kZeroTableLength);
    for (int i = 0; i < k; ++i) {
        table3[i] = points[size_t(i)];
        table4[i] = points[n + size_t(i)];
    }
    storedCount = k;
    return 1;
}

void DocPlotState::ReleaseZplotSource() {
    m_zplotSource.Release();
}

// Makes the next document count as the first, so it recomputes the data length from the setting.
// Registrars and the live list are left as they are.
void CEcDoc::ResetProcessStateForTests() {
    s_nDocumentsCreated = 0;
    s_nAllocationsBeforeFailure = -1;
    s_nLargestAllocation = 0;
    TakeConfigRepairNotice();
    ResetWarningsOnceForTests();
}

// An array of exactly this many points is still allowed. The limit applies to each array
// separately, not to their sum.
void CEcDoc::LimitAllocationForTests(int points) {
    s_nLargestAllocation = points > 0 ? size_t(points) : 0;
}

int CEcDoc::DocumentsCreated() {
    return s_nDocumentsCreated;
}

// 0 refuses the very next array and a negative number turns refusal off. As one document takes ten
// arrays, 9 makes the last of them fail and 10 lets the document through.
void CEcDoc::FailAllocationForTests(int afterArrays) {
    s_nAllocationsBeforeFailure = afterArrays;
}

// ---- parameter sets -------------------------------------------------------------------------

void CEcDoc::SetDefaultParameters() {
    m_nPacMode = 0;
    m_nSimFitMode = 0;
    m_fSimFitValue1 = 5.0f;
    m_fSimFitValue2 = 1e-9f;
    DocSetDefaultParameters(*this, *this, *this, *this);
}
// The data set is one part of the document, so it goes through the whole document to reach the run
// settings, which are another part.
void DocDataSet::CopySetupToData() { DocCopySetupToData(*this, RunSettingsOf(DocOf(*this))); }
void DocDataSet::CopyDataToSetup() { DocCopyDataToSetup(*this, RunSettingsOf(DocOf(*this))); }

// ---- framework side -----------------------------------------------------------------------

int CEcDoc::OnNewDocument() {
    return Modes().Is(Mode::CircuitEditor) ? 0 : 1;
}

// Returns IDYES without asking when warnings are off, the data are saved or the program is
// terminating. Otherwise the result is the user's answer, with No and Cancel kept apart for
// callers that treat them differently.
int CloseQuestion(const CEcDoc& doc) {
    // Terminating, nobody answers: the run log keeps the last run.
    if (!g_bOverrideWarning || doc.m_bDataSaved || g_bTerminateRequest) return IDYES;
    MessageBeep(0);
    // Exit asks once per document: the question names the one it is about.
    const std::string& title = doc.GetTitle();
    const std::string text =
        title.empty() ? AppTexts::kCloseUnsaved : title + "\n" + AppTexts::kCloseUnsaved;
    // The second button, No, is the default, so pressing Enter without reading does not discard
    // the data.
    const int answer = ShowMessage(text, AppTexts::kCloseUnsavedCaption,
                                   MB_YESNOCANCEL | MB_ICONERROR | MB_DEFBUTTON2);
    // Any other result, such as 0 from a message box that could not be shown, counts as Cancel and
    // so keeps the data.
    return answer == IDYES || answer == IDNO ? answer : IDCANCEL;
}

// Only Yes lets the document close; No and Cancel both keep it open here.
int CEcDoc::OnCloseDocument() {
    return CloseQuestion(*this) == IDYES;
}

// Null and repeated views are ignored, so a view is invalidated once per update. The list does not
// own its views: each must be removed before it is destroyed, or the next update calls through a
// dead pointer.
void DocViews::AddView(ViewSurface* view) {
    if (view && std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
}

void DocViews::RemoveView(ViewSurface* view) {
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

// Invalidate must not add or remove views of this document, because changing the vector would
// break the loop over it.
void DocViews::UpdateAllViews() {
    for (ViewSurface* v : m_views) v->Invalidate();
}

// ---- command table ---------------------------------------------------------------------------

void CEcDoc::BuildCommandTable() {
    using namespace AppIds;
    // Entries are made first because handlers and rules can only be attached to an id that is
    // already in the table. When an id occurs twice, its first entry is kept.
    for (const DocCommandInfo& info : kDocCommands) {
        if (m_commands.Find(info.id)) continue;
        CommandEntry e;
        e.id = info.id;
        e.menuPath = info.menuPath;
        e.prompt = info.prompt;
        m_commands.Add(std::move(e));
    }
    // An id without an entry is skipped silently, and a later call for the same id replaces the
    // earlier handler. The handlers keep a plain pointer to this document, which works because
    // documents cannot be copied.
    auto on = [this](int id, std::function<void()> h) {
        if (CommandEntry* e = m_commands.Find(id)) e->handler = std::move(h);
    };
    auto upd = [this](int id, void (CEcDoc::*rule)(CommandState&)) {
        if (CommandEntry* e = m_commands.Find(id))
            e->update = [this, rule](CommandState& s) { (this->*rule)(s); };
    };

    // Command-state rules.
    upd(ID_FILE_SAVE_AS, &CEcDoc::OnUpdateFileSaveAs);
    upd(ID_FILE_PRINT, &CEcDoc::OnUpdateFilePrint);
    upd(ID_FILE_RETRIEVE, &CEcDoc::OnUpdateFileRetrieve);
    for (int id : {ID_FILE_UPDATEINSTRUMENTPROGRAM,
                   ID_FILE_IMPORTTEXTFILE,
                   ID_SETUP_HARDWARETEST,
                   ID_CONTROL_MULTIPLEXER,
                   ID_CONTROL_PRECONDITIONING,
                   ID_SETUP_TECHNIQUE,
                   ID_SETUP_PARAMETERS,
                   ID_CONTROL_REPETITIVERUNS,
                   ID_CONTROL_RUNSTATUS,
                   ID_CONTROL_OPENCIRCUITPOTENTIAL,
                   ID_CONTROL_CELL,
                   ID_GRAPHICS_XYPLOT,
                   ID_GRAPHICS_PEAKPARAMETERPLOT,
                   ID_GRAPHICS_GRAPHOPTIONS,
                   ID_GRAPHICS_COLORANDLEGEND,
                   ID_GRAPHICS_FONT,
                   ID_VIEW_EQUATIONS,
                   ID_VIEW_CLOCK,
                   ID_FILE_LISTDATAFILE,
                   ID_FILE_CONVERTTOTEXT,
                   ID_FILE_TEXTFILEFORMAT,
                   ID_CONTROL_STEPFUNCTIONS,
                   ID_FILE_DELETE,
                   ID_FILE_PRINTMULTIPLEFILES,
                   ID_ANALYSIS_CALIBRATIONCURVE,
                   ID_ANALYSIS_STANDARDADDITION,
                   ID_ANALYSIS_DATAFILEREPORT,
                   ID_ANALYSIS_TIMEDEPENDENCE,
                   ID_FILE_CLOSE,
                   ID_FILE_PRINT_PREVIEW,
                   ID_WINDOW_NEW,
                   ID_APP_EXIT})
        upd(id, &CEcDoc::OnUpdateDisabledWhileRunning);
    upd(ID_SETUP_SYSTEM, &CEcDoc::OnUpdateSetupSystem);
    upd(ID_CONTROL_PAUSERESUME, &CEcDoc::OnUpdateControlPauseResume);
    upd(ID_CONTROL_STOPRUN, &CEcDoc::OnUpdateControlStopRun);
    upd(ID_CONTROL_REVERSESCAN, &CEcDoc::OnUpdateControlReverseScan);
    upd(ID_CONTROL_ZEROCURRENT, &CEcDoc::OnUpdateControlZeroCurrent);
    upd(ID_CONTROL_ZEROTIME, &CEcDoc::OnUpdateControlZeroTime);
    upd(ID_CONTROL_IRCOMPENSATION, &CEcDoc::OnUpdateControlIrCompensation);
    upd(ID_CONTROL_FILTERSETTING, &CEcDoc::OnUpdateControlFilterSetting);
    upd(ID_CONTROL_ROTATINGDISKELECTRODE, &CEcDoc::OnUpdateControlRotatingDisk);
    upd(ID_CONTROL_OTHER, &CEcDoc::OnUpdateControlOther);
    upd(ID_CONTROL_STRIPPINGMODE, &CEcDoc::OnUpdateControlStrippingMode);
    // The channel ids must be consecutive: channel 3 is ID_CHANNEL_CH1 + 2. The number n is
    // captured by value, so each entry keeps its own channel after the loop has moved on.
    for (int n = 1; n <= 8; ++n) {
        if (CommandEntry* e = m_commands.Find(ID_CHANNEL_CH1 + n - 1)) {
            e->update = [this, n](CommandState& s) { OnUpdateChannel(n, s); };
            e->handler = [this, n] { OnChannelCh(n); };
        }
    }
    upd(ID_CHANNEL_ALLCH, &CEcDoc::OnUpdateChannelAllch);
    upd(ID_GRAPHICS_PRESENTDATAPLOT, &CEcDoc::OnUpdateGraphicsPresentdataplot);
    upd(ID_GRAPHICS_OVERLAYPLOTS, &CEcDoc::OnUpdateGraphicsOverlay);
    upd(ID_GRAPHICS_PARALLELPLOTS, &CEcDoc::OnUpdateGraphicsParallel);
    upd(ID_GRAPHICS_ADDDATATOOVERLAY, &CEcDoc::OnUpdateGraphicsAddOverlay);
    upd(ID_GRAPHICS_ADDDATATOPARALLEL, &CEcDoc::OnUpdateGraphicsAddParallel);
    upd(ID_GRAPHICS_REPLOTOVERLAY, &CEcDoc::OnUpdateGraphicsReplotOverlay);
    // Managing an overlay follows the same rule as replotting it, so a change to that rule affects
    // both commands; the parallel pair below works the same way.
    upd(ID_GRAPHICS_MANAGEOVERLAY, &CEcDoc::OnUpdateGraphicsReplotOverlay);
    upd(ID_GRAPHICS_REPLOTPARALLEL, &CEcDoc::OnUpdateGraphicsReplotParallel);
    upd(ID_GRAPHICS_MANAGEPARALLEL, &CEcDoc::OnUpdateGraphicsReplotParallel);
    upd(ID_GRAPHICS_ZOOMIN, &CEcDoc::OnUpdateGraphicsZoomIn);
    upd(ID_GRAPHICS_MANUALRESULTS, &CEcDoc::OnUpdateGraphicsManualResults);
    upd(ID_GRAPHICS_PEAKDEFINITION, &CEcDoc::OnUpdateGraphicsPeakDefinition);
    upd(ID_GRAPHICS_SEMILOGPLOT, &CEcDoc::OnUpdateGraphicsSemilogPlot);
    upd(ID_GRAPHICS_SPECIALPLOTS, &CEcDoc::OnUpdateGraphicsSpecialPlots);
    upd(ID_DATAPROC_SMOOTH, &CEcDoc::OnUpdateDataprocSmooth);
    upd(ID_DATAPROC_DERIVATIVES, &CEcDoc::OnUpdateDataprocDerivatives);
    upd(ID_DATAPROC_INTEGRATION, &CEcDoc::OnUpdateDataprocIntegration);
    upd(ID_DATAPROC_SEMIINTEG, &CEcDoc::OnUpdateDataprocIntegration);
    upd(ID_DATAPROC_INTERPOLATION, &CEcDoc::OnUpdateDataprocInterpolation);
    upd(ID_DATAPROC_BACKGROUNDSUBTRACTION, &CEcDoc::OnUpdateDataprocBackgroundSubtraction);
    upd(ID_DATAPROC_BASELINEFITTING, &CEcDoc::OnUpdateDataprocBaselineFitting);
    upd(ID_DATAPROC_LINEARBASELINE, &CEcDoc::OnUpdateDataprocLinearBaseline);
    upd(ID_DATAPROC_SIGNALAVERAGING, &CEcDoc::OnUpdateDataprocSignalAveraging);
    upd(ID_DATAPROC_POINTREMOVING, &CEcDoc::OnUpdateDataprocPointRemoving);
    upd(ID_DATAPROC_POINTMODIFYING, &CEcDoc::OnUpdateDataprocPointModifying);
    upd(ID_DATAPROC_MATHOPERATION, &CEcDoc::OnUpdateDataprocMathOperation);
    upd(ID_DATAPROC_FOURIERSPECTRUM, &CEcDoc::OnUpdateDataprocFourierSpectrum);
    upd(ID_ANALYSIS_SPECIALANALYSIS, &CEcDoc::OnUpdateAnalysisSpecialAnalysis);
    upd(ID_SIM_MECHANISM, &CEcDoc::OnUpdateSimMechanism);
    upd(ID_SIM_CVSIMULATE, &CEcDoc::OnUpdateSimCvSimulate);
    upd(ID_VIEW_DATALISTING, &CEcDoc::OnUpdateViewDatalisting);
    upd(ID_VIEW_DATAINFORMATION, &CEcDoc::OnUpdateViewDatainformation);
    upd(ID_VIEW_PROBESTATUS, &CEcDoc::OnUpdateViewProbeStatus);

    // Handlers built so far.
    on(ID_VIEW_CLOCK, [this] { OnViewClock(); });
    on(ID_VIEW_PROBESTATUS, [this] { OnViewProbeStatus(); });
    on(ID_CHANNEL_ALLCH, [this] { OnChannelAllch(); });
    // The folders above app: their handlers and rules, in the start list's order.
    for (DocRegistrar registrar : Registrars()) registrar(*this);
    // This comes last, when the registrars' handlers and rules are in place. A handler attached
    // afterwards would replace one the gate had already dealt with.
    GateCommandsDuringRuns(*this);
}

// The mark is tied to the time in the setup set, so call this after StampNewDataSet, which writes
// a new time and clears the flag.
void DocDataSet::MarkRunOverflow(bool overflowed) {
    m_bRunOverflowed = overflowed ? 1 : 0;
    m_overflowStamp = DataSetTimeOf(m_setup);
}

// The flag counts only while the data set carries the time of the marked run. Once data with
// another time are in place, the old flag no longer applies and the note alone decides.
bool DocDataSet::DataOverflowed() const {
    if (m_bRunOverflowed && DataSetTimeOf(m_data) == m_overflowStamp) return true;
    return NoteMarks::Has(m_strDataNote, NoteMarks::kOverflowLead);  // a run's data read back
}

// Writes the time and model to the setup set, not to the data set; they reach the data only when
// the setup is copied over.
void DocDataSet::StampNewDataSet() {
    CEcDoc& doc = DocOf(*this);
    EcParamBlock& s = NextRunParams(SetupWriter::DataDescribed);
    m_bRunOverflowed = 0;  // the new data set has its own readings
    // The clock is read once, so the six fields belong to one moment even when a minute or a day
    // turns over meanwhile.
    const LocalDateTime now = GetLocalDateTime();
    s.DateTime1 = now.year;
    s.DateTime2 = now.month;
    s.DateTime3 = now.day;
    s.DateTime4 = now.hour;
    s.DateTime5 = now.minute;
    s.DateTime6 = now.second;
    s.DataModel = s.InstrumentModel;
    s.ModelLetter = g_nModelLetter;
    m_nRomVersion = g_nRomVersion;
    m_nProgVersion = g_nProgramVersion;
    // A CV fit's results belong to the data they were computed from.
    m_fitResult = 0;
    // The error is set to a huge value and not to 0, so a cleared result cannot pass for a perfect
    // fit.
    m_fitError = 1e38f;
    m_cvFitError = 0;
    // The document keeps fit results outside the data set too. Both groups are cleared together,
    // or one would still describe the previous data.
    doc.m_bCvFitResult = 0;
    doc.m_fCvFitError = 1e38f;
    doc.m_cvFitResults.reactionCount = 0;
}
