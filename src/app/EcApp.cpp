#include "app/EcApp.h"
#include "app/NoteMarks.h"

#include "app/AskRule.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/AboutDlg.h"
#include "app/AppIds.h"
#include "app/AppTexts.h"
#include "app/CloseQuestion.h"
#include "app/ConfigRepair.h"
#include "app/DataStatus.h"
#include "app/CommandLineInfo.h"
#include "app/DocHooks.h"
#include "app/EcDoc.h"
#include "app/FrameLink.h"
#include "app/MacroLog.h"
#include "app/ActivityFlags.h"
#include "app/Globals.h"
#include "app/RunGates.h"
#include "app/ProfileKeys.h"
#include "app/ProfileRepair.h"
#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "platform/Locations.h"
#include "platform/OwnFile.h"
#include "platform/Profile.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"

namespace {

// Section, keys and texts of the application.
constexpr const char* kSection = ProfileKeys::kAppSection;
constexpr const char* kKeyProgramVersion = ProfileKeys::kProgramVersion;
constexpr const char* kKeyUseOldHelp = ProfileKeys::kUseOldHelp;
constexpr const char* kKeyAutoscanDisabled = ProfileKeys::kAutoscanDisabled;
constexpr const char* kKeyInstrumentModel = ProfileKeys::kInstrumentModel;
constexpr const char* kKeyInstrumentModelExt = ProfileKeys::kInstrumentModelExt;
constexpr const char* kKeyHideWin8PinTip = ProfileKeys::kHideWin8PinTip;

constexpr const char kIniNotWritable[] = "Warning - Program INI file could not be written in Unicode.";
constexpr const char kWinHelpCalled[] = "Error - CEcApp::WinHelp called directly";
constexpr const char kHelpNotFoundCaption[] = "Error: File Not Found";
constexpr const char kOpenTitle[] = "Open";
constexpr const char kOpenFilters[] =
    "QEL binary data files (*.bin)|*.bin|Text files (*.txt)|*.txt|"
    "Excel Comma Separated Values (*.csv)|*.csv|All Files (*.*)|*.*||";
constexpr const char kUntitled[] = "Untitled";
constexpr const char kRecentFileEmpty[] = "Recent File";
constexpr const char kRecentFileNone[] = "No file was opened yet.";

// The instrument model check reads with these defaults to tell an absent key from a value.
constexpr int kAbsentProbe1 = 30359;
constexpr int kAbsentProbe2 = 30360;

constexpr int kHelpContents = 11;  // the help command that opens the contents
constexpr int kHelpIndex = 3;

constexpr const char kDefaultMacroText[] =
    "# Welcome to Macro Command!\r\n#\r\n# Use this dialog box to execute a series of commands.\r\n"
    "# This is analogous to batch files in Windows or shell scripts in Unix/Linux.\r\n"
    "# Click the 'Help' button for more information.\r\n# -------------------------\r\n\r\n"
    "# Beep three times.\r\nfor: 3       ; comments following ';' are also ignored\r\n"
    "  beep\r\n  delay: 1\r\nnext         # end of 'for...next' loop\r\n\r\n"
    "# Run a CV with internal dummy cell (resistor).\r\n"
    "dummyon      # Control > Cell > Test with Internal Dummy Cell\r\ntech: cv\r\nei: 0.1\r\n"
    "eh: 0.1\r\nel: -0.1\r\nqt: 0        # Quiet Time\r\nrun\r\ndummyoff\r\n";

CEcApp* g_pCurrentApp = nullptr;

std::string FullPath(const std::string& path) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(path, ec);
    if (ec) return path;
    return p.lexically_normal().string();
}

}  // namespace

CEcApp* AfxGetApp() {
    if (g_pCurrentApp) return g_pCurrentApp;
    // Code running without a started application (core tests) gets the settings' defaults.
    static CEcApp fallback{CEcApp::Fallback{}};
    return &fallback;
}

int FileExists(const std::string& path) { return Locations::FileExists(path) ? 1 : 0; }

void DebugPrintf(const char* format, ...) {
    // There is no debug console; the text goes to the debug log when one is named.
    if (!DebugLogEnabled()) return;
    va_list args;
    va_start(args, format);
    const std::string text = FormatV(format, args);
    va_end(args);
    AppendDebugLog(text);
}

const char* CEcApp::DefaultMacroText() { return kDefaultMacroText; }

std::string CEcApp::GetMacroLogPath() { return Locations::InFolder("macro.log"); }

namespace {
bool g_bUnattended = false;
std::string g_lastUnattended;  // the latest message of the unattended start

// One dated line of the macro log.
std::string MacroLogEntry(const std::string& caption, const std::string& line) {
    const LocalDateTime t = GetLocalDateTime();
    return Format("%04d-%02d-%02d %02d:%02d:%02d %s: %s\n", t.year, t.month, t.day, t.hour,
                  t.minute, t.second, caption.c_str(), line.c_str());
}
}  // namespace

bool IsUnattendedStart() { return g_bUnattended; }

std::string LastUnattendedMessage() {
    return g_bUnattended ? g_lastUnattended : std::string();
}

namespace {
// A line of the log's own: the debug output stays the macro's ("disp" and its messages).
void AppendMacroLogLine(const std::string& caption, const std::string& line) {
    const std::string entry = MacroLogEntry(caption, line);
    const std::string path = CEcApp::GetMacroLogPath();
    const int fd = OpenOwnFile(path, OwnFileMode::Append);
    if (fd < 0) return;  // the first message of the start says so
    WriteAllBytes(fd, entry.data(), entry.size());
    ::close(fd);
}
}  // namespace

void LogMacroStart(const std::string& macroPath) {
    AppendMacroLogLine(AppTexts::kMacroLogStartCaption,
                       Format(AppTexts::kMacroLogStart, macroPath.c_str(), int(::getpid())));
}

void LogMacroEnd(const std::string& text, const std::string& caption) {
    std::string line = text;
    std::replace(line.begin(), line.end(), '\n', ' ');
    line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
    AppendMacroLogLine(caption, line);
}

void CEcApp::LogMacroMessage(const std::string& text, const std::string& caption) {
    std::string line = text;
    std::replace(line.begin(), line.end(), '\n', ' ');
    const std::string entry = MacroLogEntry(caption, line);
    DebugPrintf("%s", entry.c_str());
    // Nobody reads the log while the macro runs: each message stays on the status bar too, so
    // a failure is seen in the window even when the log cannot be written.
    SayUnattended(caption + ": " + line);
    // Never through a link or into a pipe planted at the log's name (see OwnFile.h).
    const std::string path = GetMacroLogPath();
    const int fd = OpenOwnFile(path, OwnFileMode::Append);
    const bool written = fd >= 0 && WriteAllBytes(fd, entry.data(), entry.size());
    const int error = fd < 0 || !written ? (errno ? errno : EIO) : 0;
    if (fd >= 0) ::close(fd);
    if (!error) return;
    std::string warning = Format(AppTexts::kMacroLogNotWritten, path.c_str(),
                                 OwnFileError(error).c_str(), line.c_str());
    // Once, in a box that does not hold up the macro; the message itself is on the status bar.
    ShowWarningOnce("macro log", warning);
}

void CEcApp::SayUnattended(const std::string& text) {
    CEcApp* app = g_pCurrentApp;
    if (!app) return;
    // Before the window stands its status bar is not yet made: the text waits for it.
    app->m_strUnattendedStatus = text;
    g_lastUnattended = text;
    if (!app->m_bWindowShown) return;
    // What a macro says is about the data it left in the window (a run that ended early, a
    // file not saved): it goes, as the run's own word does, once other data are shown.
    if (CEcDoc* doc = app->GetActiveDocument()) {
        ShowDataStatus(*doc, text);
        return;
    }
    if (FrameLink* frame = CurrentDocHost().Frame()) frame->SetStatusPaneText(0, text);
    ForgetDataStatus();
}

void CEcApp::OnTerminateRequest() {
    g_bTerminateRequest = 1;
    if (Modes().Is(Mode::Macro)) g_bMacroStopRequest = 1;
    g_bStopRun = 1;  // a CV simulation polls it too
    if (auto stop = TheRunHooks().stop)
        for (const auto& d : m_docs) stop(*d);
}

CEcApp::CEcApp()
    : m_strModulePath(Locations::ExecutablePath()),
      m_pSection(std::make_unique<CProfileSection>(kSection)) {
    m_pPrevious = g_pCurrentApp;
    g_pCurrentApp = this;
    SetDocHost(this);
    BuildCommands();
}

CEcApp::CEcApp(Fallback)
    : m_strModulePath(Locations::ExecutablePath()),
      m_pSection(std::make_unique<CProfileSection>(kSection)) {}

CEcApp::~CEcApp() {
    // Documents still open go with the application (each writes the configuration file).
    while (!m_docs.empty()) {
        if (m_pFrame) m_pFrame->DestroyDocumentWindow(*m_docs.back());
        m_docs.pop_back();
    }
    if (g_pCurrentApp != this) return;  // the fallback, or an application already replaced
    g_pCurrentApp = m_pPrevious;
    SetDocHost(g_pCurrentApp);
}

// ---- start-up -----------------------------------------------------------------------------

int CEcApp::InitInstance(const std::vector<std::string>& args) {
    g_strProgramPathNoExt = Locations::ProgramStem();

    CCommandLineInfoQEL cmdInfo;
    cmdInfo.ParseCommandLine(args);
    const bool fileNamed = cmdInfo.m_nShellCommand == CCommandLineInfoQEL::FileOpen;
    // A start with a macro runs unattended: up to the macro's end, a message that only
    // informs goes to the macro log instead of waiting for a click.
    const bool unattended = !fileNamed && cmdInfo.m_bRunMacro;
    // Before the macro log is opened: a refused start's lines would go to the holder's log.
    if (!TakeInstanceLock(unattended)) return 0;
    struct SinkScope {
        explicit SinkScope(bool on) {
            if (on) SetMessageSink(LogMacroMessage);
            g_bUnattended = on;
        }
        ~SinkScope() {
            SetMessageSink({});
            g_bUnattended = false;
            g_lastUnattended.clear();
        }
    } sink(unattended);
    // Every start appends to the same log: its first line says whose lines follow.
    if (unattended) LogMacroStart(cmdInfo.m_strMacroFile);
    // Said once the start's messages have their place (the macro log of an unattended start).
    if (m_lockTrouble) TellFolderTrouble(m_lockTrouble->folders, m_lockTrouble->unlocked);

    SetUpProfile();
    m_bAutoscanDisabled = m_pSection->GetInt(kKeyAutoscanDisabled, 0);
    m_recentFiles.ReadList();

    if (!m_pFrame || !m_pFrame->CreateMainFrame()) return 0;

    g_strMacroText = kDefaultMacroText;

    if (unattended) m_strStartMacro = cmdInfo.m_strMacroFile;

    if (fileNamed) {
        // A refused file leaves the program open with an empty document.
        if (!OpenDocumentFile(cmdInfo.m_strFileName) && !NewDocument()) return 0;
    } else {
        if (!NewDocument()) return 0;
    }

    LoadSaveInstrumentModel(0);
    // Every setting of the INI file has been read, and nothing has written it yet.
    const std::string damagedSettings = KeepDamagedProfile();
    if (!m_bModelChanged) m_pFrame->RestoreBarState();

    m_pFrame->ShowMainWindow();
    m_bWindowShown = true;
    if (!m_strUnattendedStatus.empty()) m_pFrame->SetStatusPaneText(0, m_strUnattendedStatus);
    CurrentUi().SetDefaultPrinterLandscape();
    const std::string repaired = TakeConfigRepairNotice();
    if (!repaired.empty()) {
        MessageBeep(MB_ICONWARNING);
        ShowMessage(repaired, AppTexts::kCaptionWarning, MB_OK | MB_ICONWARNING);
    }
    if (!damagedSettings.empty()) {
        MessageBeep(MB_ICONWARNING);
        ShowMessage(damagedSettings, AppTexts::kCaptionWarning, MB_OK | MB_ICONWARNING);
    }

    StartAction(fileNamed);
    m_bStartupComplete = 1;
    return 1;
}

int CEcApp::TakeInstanceLock(bool unattended) {
    const std::vector<std::string> folders = {Locations::SettingsFolder(), Locations::ProgramFolder()};
    const InstanceLock::Result result =
        m_instanceLock.Take(folders, Locations::ExecutableName() + ".lock");
    if (result != InstanceLock::Result::Held) {
        m_lockTrouble = {folders, result == InstanceLock::Result::NoLock};
        return 1;
    }
    // Nothing of this start may reach the other program's files: no settings are read or
    // written, and the exit writes nothing.
    m_bInstanceRefused = true;
    const std::string process =
        m_instanceLock.HolderPid() > 0 ? Format(AppTexts::kHolderProcess, int(m_instanceLock.HolderPid())) : "";
    const std::string text =
        Format(AppTexts::kAlreadyRunning, m_instanceLock.HolderFolder().c_str(), process.c_str());
    // Nobody is there to click a box of an unattended start: it would wait for ever.
    if (unattended) {
        std::fprintf(stderr, "%s\n", text.c_str());
        return 0;
    }
    MessageBeep(MB_ICONWARNING);
    ShowMessage(text, AppTexts::kCaptionError, MB_OK | MB_ICONWARNING);
    return 0;
}

// A folder the program cannot write, or a lock file it cannot use, is said at start: the
// user would otherwise find lost settings at the next start, or two programs on one run log.
void CEcApp::TellFolderTrouble(const std::vector<std::string>& folders, bool unlocked) {
    std::vector<std::string> notes, readOnly;
    for (const std::string& folder : folders) {
        const bool named = std::find(readOnly.begin(), readOnly.end(), folder) != readOnly.end();
        if (folder.empty() || named || ::access(folder.c_str(), W_OK | X_OK) == 0) continue;
        readOnly.push_back(folder);
        notes.push_back(Format(AppTexts::kFolderNotWritable, folder.c_str(), std::strerror(errno)));
    }
    for (const InstanceLock::Problem& p : m_instanceLock.Problems()) {
        // A folder that takes no file has been named already.
        if (std::find(readOnly.begin(), readOnly.end(), p.folder) != readOnly.end()) continue;
        notes.push_back(
            Format(AppTexts::kLockFileUnusable, p.path.c_str(), OwnFileError(p.error).c_str()));
    }
    if (unlocked) notes.push_back(AppTexts::kSecondInstanceNotKept);
    if (notes.empty()) return;
    std::string text;
    for (const std::string& note : notes) text += (text.empty() ? "" : "\n\n") + note;
    MessageBeep(MB_ICONWARNING);
    ShowMessage(text, AppTexts::kCaptionWarning, MB_OK | MB_ICONWARNING);
}

void CEcApp::SetUpProfile() {
    // The INI file holds every setting; created empty when missing. Something other than a
    // plain file at its name is never replaced by one: the settings are then not written.
    const std::string ini = Locations::SettingsStem() + ".ini";
    const int made = Profile::SetFile(ini);
    ProfileKeys::TakeDamaged();  // what reads of another file found is not this file's
    if (const int planted = Profile::NotPlainError())
        ShowMessage(Format(AppTexts::kIniNotPlain, ini.c_str(), OwnFileError(planted).c_str()),
                    AppTexts::kCaptionWarning, MB_OK | MB_ICONWARNING);
    else if (!made)
        AfxMessageBox(kIniNotWritable, MB_OK | MB_ICONWARNING);

    const int stored = m_pSection->GetInt(kKeyProgramVersion, 0);
    m_bVersionChanged = stored != g_nProgramVersion;
    m_bBarsReset = m_bVersionChanged;
    m_bUseOldHelp = m_pSection->GetInt(kKeyUseOldHelp, 0);
    ChooseHelpFile(false);
    // Nothing shows the tip here, but the user's choice survives the write at exit.
    m_bHideWin8PinTip = m_pSection->GetInt(kKeyHideWin8PinTip, 0);

    if (auto load = TheTechniqueHooks().loadDialogSettings) load();
    if (auto load = TheMacroHooks().loadSettings) load();
}

void CEcApp::ChooseHelpFile(bool reportMissing) {
    const std::string stem = Locations::ProgramStem();
    const std::string chm = stem + ".chm";
    const std::string hlp = stem + ".hlp";
    if (!FileExists(hlp)) {
        if (reportMissing && m_bUseOldHelp) ShowMessage(hlp, kHelpNotFoundCaption, MB_OK);
        m_bUseOldHelp = 0;
    }
    m_strHelpFilePath = m_bUseOldHelp ? hlp : chm;
    m_nHelpType = m_bUseOldHelp ? HelpWinHelp : HelpHtml;
}

void CEcApp::LoadSaveInstrumentModel(int save) {
    if (save) {
        m_pSection->WriteInt(kKeyInstrumentModel, g_nInstrumentModel);
        m_pSection->WriteInt(kKeyInstrumentModelExt, g_nModelLetter);
        return;
    }
    m_bModelChanged = 1;
    int model = m_pSection->GetInt(kKeyInstrumentModel, kAbsentProbe1);
    if (model == kAbsentProbe1 && m_pSection->GetInt(kKeyInstrumentModel, kAbsentProbe2) == kAbsentProbe2)
        return;
    int ext = m_pSection->GetInt(kKeyInstrumentModelExt, kAbsentProbe1);
    if (ext == kAbsentProbe1 && m_pSection->GetInt(kKeyInstrumentModelExt, kAbsentProbe2) == kAbsentProbe2)
        return;
    m_bModelChanged = model != g_nInstrumentModel || ext != g_nModelLetter;
}

void CEcApp::StartAction(bool fileNamed) {
    CEcDoc* doc = GetActiveDocument();
    if (!doc || fileNamed) return;
    const TechniqueHooks& techniques = TheTechniqueHooks();
    if (!m_strStartMacro.empty()) {
        if (auto run = TheMacroHooks().runFile) run(*doc, m_strStartMacro);
    } else if (techniques.dialogOnStartup && techniques.dialogOnStartup())
        doc->Commands().Invoke(AppIds::ID_SETUP_TECHNIQUE);
    PumpMessages();
}

int CEcApp::ExitInstance() {
    if (m_bInstanceRefused) return 1;
    m_pSection->WriteInt(kKeyUseOldHelp, m_bUseOldHelp);
    m_pSection->WriteInt(kKeyProgramVersion, g_nProgramVersion);
    LoadSaveInstrumentModel(1);
    m_pSection->WriteInt(kKeyHideWin8PinTip, m_bHideWin8PinTip);
    m_pSection->WriteInt(kKeyAutoscanDisabled, m_bAutoscanDisabled);
    if (auto save = TheTechniqueHooks().saveDialogSettings) save();
    if (auto save = TheMacroHooks().saveSettings) save();
    m_recentFiles.WriteList();
    return 0;
}

// ---- profile ------------------------------------------------------------------------------

int CEcApp::WriteProfileString(const std::string& section, const char* entry, const char* value) {
    return Profile::WriteProfileString(section, entry, value);
}

std::string CEcApp::GetProfileString(const std::string& section, const std::string& entry,
                                     const std::string& def) {
    return Profile::GetProfileString(section, entry, def);
}

int CEcApp::GetProfileInt(const std::string& section, const std::string& entry, int def) {
    return Profile::GetProfileInt(section, entry, def);
}

int CEcApp::WriteProfileInt(const std::string& section, const std::string& entry, int value) {
    return Profile::WriteProfileInt(section, entry, value);
}

int CEcApp::GetProfileBinary(const std::string& section, const std::string& entry,
                             std::vector<uint8_t>& out) {
    out.clear();
    if (Profile::GetProfileString(section, entry, "").empty()) return 0;
    if (!Profile::GetProfileBinary(section, entry, out)) {
        out.clear();
        return 0;
    }
    return 1;
}

// ---- help ---------------------------------------------------------------------------------

void CEcApp::WinHelp(int data, int command) {
    AfxMessageBox(kWinHelpCalled, MB_OK);
    const int context = (command == kHelpContents || command == kHelpIndex) ? 0 : data;
    CurrentUi().ShowHelp(m_strHelpFilePath, context);
}

void CEcApp::OnHelpOldHelp() {
    m_bUseOldHelp = !m_bUseOldHelp;
    ChooseHelpFile(true);
}

void CEcApp::OnAppAbout() {
    CAboutDlg dlg;
    dlg.DoModal();
}

// ---- services -----------------------------------------------------------------------------

void CEcApp::SetAutoscanOnStartup(int enable) {
    m_bAutoscanDisabled = enable ? 0 : 1;
    m_pSection->WriteInt(kKeyAutoscanDisabled, m_bAutoscanDisabled);
}

std::string CEcApp::GetRunStateFilePath() const { return Locations::ProgramStem() + ".tmp"; }

void CEcApp::ReconnectInstrument(int a, int b) {
    CEcDoc* doc = GetActiveDocument();
    if (!doc) return;
    const int remembered = IsAutoscanOnStartup();
    SetAutoscanOnStartup(1);
    if (auto redetect = ThePortHooks().redetect) redetect(*doc, a, b);
    SetAutoscanOnStartup(remembered);
}

int CEcApp::ReopenComPort() {
    CEcDoc* doc = GetActiveDocument();
    const auto open = ThePortHooks().open;
    return doc && open && open(*doc) ? 1 : 0;
}

CEcDoc* CEcApp::GetActiveDocument() const {
    if (!m_pFrame) return nullptr;
    CEcDoc* doc = m_pFrame->ActiveDocument();
    // Only documents of this application count.
    for (const auto& d : m_docs)
        if (d.get() == doc) return doc;
    return nullptr;
}

void CEcApp::RunIdlePass() {
    // The idle status hook is the state handler of Present Data Plot.
    if (CEcDoc* doc = GetActiveDocument()) {
        CommandState state;
        doc->Commands().QueryState(AppIds::ID_GRAPHICS_PRESENTDATAPLOT, state);
    }
    if (m_pFrame) m_pFrame->RefreshCommandUI();
}

// ---- documents ----------------------------------------------------------------------------

CEcDoc* CEcApp::GetDocument(int index) const {
    if (index < 0 || index >= GetDocumentCount()) return nullptr;
    return m_docs[size_t(index)].get();
}

CEcDoc* CEcApp::CreateDocument(const std::string* path) {
    auto doc = std::make_unique<CEcDoc>();
    if (!doc->Initialize()) return nullptr;  // reported by the document
    if (!m_pFrame) return nullptr;
    CEcDoc* raw = doc.get();
    m_docs.push_back(std::move(doc));
    // The file is read before the document gets a window: a file that is refused leaves no
    // empty window behind, not even while its message is shown.
    const auto openDocument = TheDocDataHooks().openDocument;
    const int ok = path ? (openDocument ? openDocument(*raw, *path) : 0) : raw->OnNewDocument();
    // A box shown while the file was read runs a loop in which the program may have closed
    // its documents (a request to end): this one is then gone, and nothing is left to undo.
    if (!Holds(raw)) return nullptr;
    if (!ok) {
        Discard(raw);
        return nullptr;
    }
    if (path) {
        raw->SetPathName(*path);
        // The file's name, and what its run's marks say of it (a run that ended early).
        raw->SetTitle(NoteMarks::Title(std::filesystem::path(*path).filename().string(), raw->m_strDataNote));
    } else {
        raw->SetTitle(kUntitled);
    }
    if (!m_pFrame->CreateDocumentWindow(*raw)) {
        if (Holds(raw)) Discard(raw);
        return nullptr;
    }
    if (!Holds(raw)) return nullptr;
    if (path) m_recentFiles.Add(*path);
    return raw;
}

bool CEcApp::Holds(const CEcDoc* doc) const {
    return std::any_of(m_docs.begin(), m_docs.end(),
                       [doc](const std::unique_ptr<CEcDoc>& d) { return d.get() == doc; });
}

void CEcApp::Discard(const CEcDoc* doc) {
    std::erase_if(m_docs, [doc](const std::unique_ptr<CEcDoc>& d) { return d.get() == doc; });
}

CEcDoc* CEcApp::NewDocument() { return CreateDocument(nullptr); }

CEcDoc* CEcApp::OpenDocumentFile(const std::string& path) {
    if (path.empty()) return nullptr;
    const std::string full = FullPath(path);
    for (const auto& d : m_docs) {
        // A window showing its file among further files (overlay or parallel plots) does not
        // show the file the user asks for: that file gets a window of its own.
        const bool amongOthers = d->m_nDisplayMode == 1 || d->m_nDisplayMode == 2;
        if (d->GetPathName() == full && !amongOthers) {
            if (m_pFrame) m_pFrame->ActivateDocumentWindow(*d);
            return d.get();
        }
    }
    return CreateDocument(&full);
}

namespace {

// The document's window and the document go; 0 when it is not one of `docs`.
int DropDocument(std::vector<std::unique_ptr<CEcDoc>>& docs, FrameLink* frame, CEcDoc* doc) {
    auto it = std::find_if(docs.begin(), docs.end(),
                           [doc](const std::unique_ptr<CEcDoc>& d) { return d.get() == doc; });
    if (it == docs.end()) return 0;
    ForgetDocumentStatus(*doc);
    if (frame) frame->DestroyDocumentWindow(*doc);
    std::unique_ptr<CEcDoc> closing = std::move(*it);
    docs.erase(it);
    return 1;
}

}  // namespace

int CEcApp::CloseDocument(CEcDoc* doc) {
    const bool open = std::any_of(m_docs.begin(), m_docs.end(),
                                  [doc](const std::unique_ptr<CEcDoc>& d) { return d.get() == doc; });
    if (!open || !doc->OnCloseDocument()) return 0;
    return DropDocument(m_docs, m_pFrame, doc);
}

int CEcApp::CloseAllDocuments() {
    // Every question first, newest first, and only then a window closed: Cancel stops the
    // whole closing with every window as it was; No keeps that one document open.
    std::vector<CEcDoc*> closing;
    for (int i = GetDocumentCount() - 1; i >= 0; --i) {
        CEcDoc* doc = m_docs[size_t(i)].get();
        const int answer = CloseQuestion(*doc);
        if (answer == IDCANCEL) return 0;
        if (answer == IDYES) closing.push_back(doc);
    }
    for (CEcDoc* doc : closing) DropDocument(m_docs, m_pFrame, doc);
    return m_docs.empty() ? 1 : 0;
}

// ---- commands -----------------------------------------------------------------------------

void CEcApp::OnFileNew() {
    if (!NewDocument()) return;
    const auto onNew = TheTechniqueHooks().dialogOnNewDocument;
    if (m_bStartupComplete && onNew && onNew()) {
        if (CEcDoc* doc = GetActiveDocument()) doc->Commands().Invoke(AppIds::ID_SETUP_TECHNIQUE);
    }
}

std::vector<std::string> CEcApp::CompleteOpenPaths(const std::vector<std::string>& chosen,
                                                   int filterIndex) {
    static const char* const kFilterExt[] = {".bin", ".txt", ".csv", ""};
    const char* ext = (filterIndex >= 1 && filterIndex <= 4) ? kFilterExt[filterIndex - 1] : "";
    if (!*ext) ext = ".bin";
    std::vector<std::string> paths;
    for (const std::string& p : chosen) {
        if (p.empty()) continue;
        paths.push_back(FileExists(p) ? p : p + ext);
    }
    return paths;
}

void CEcApp::OnFileOpen() {
    FileChoice choice;
    choice.title = kOpenTitle;
    choice.filters = kOpenFilters;
    choice.filterIndex = 1;
    choice.multiple = true;
    // Where Save As, a macro's folder and the last file opened or saved left off, as every
    // other file dialog of the program starts.
    choice.initialPath = g_strDataFolder;
    FileAnswer answer = CurrentUi().ChooseFileToOpen(choice);
    if (!answer.ok) return;
    for (const std::string& path : CompleteOpenPaths(answer.paths, answer.filterIndex))
        OpenDocumentFile(path);
}

void CEcApp::OnOpenRecentFile(int index) {
    const std::string path = m_recentFiles.Get(index);
    if (path.empty()) return;
    // The command's rule, asked again for a road past the menu: the file stays listed. A
    // file that failed to open for what it is leaves the list.
    if (const char* why = WhyNoFileOpens()) {
        ShowMessage(why, AppTexts::kCaptionWarning, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (!OpenDocumentFile(path)) m_recentFiles.Remove(index);
}

void CEcApp::BuildCommands() {
    m_commands.On(AppIds::ID_FILE_NEW, [this] { OnFileNew(); },
                  [](CommandState& s) { s.Enable(true); });
    // No window opens while a run is on (a new window's first pass would run inside it).
    m_commands.On(AppIds::ID_FILE_OPEN, [this] { OnFileOpen(); },
                  [](CommandState& s) {
                      if (const char* why = WhyNoFileOpens()) s.Refuse(why);
                  });
    m_commands.On(AppIds::ID_APP_ABOUT, [this] { OnAppAbout(); });
    m_commands.On(AppIds::ID_HELP_OLDHELP, [this] { OnHelpOldHelp(); },
                  [this](CommandState& s) { s.SetCheck(m_bUseOldHelp ? 1 : 0); });
    for (int i = 0; i < kRecentFileCount; ++i) {
        m_commands.On(AppIds::ID_FILE_MRU_FILE1 + i, [this, i] { OnOpenRecentFile(i); },
                      [this, i](CommandState& s) {
                          const std::string path = m_recentFiles.Get(i);
                          if (path.empty()) {
                              s.Refuse(kRecentFileNone);
                              if (i == 0) s.SetText(kRecentFileEmpty);
                              return;
                          }
                          if (const char* why = WhyNoFileOpens()) s.Refuse(why);
                          s.SetText("&" + std::to_string(i + 1) + " " + path);
                      });
    }
}
