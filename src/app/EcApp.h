#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/DocHost.h"
#include "app/ProfileSection.h"
#include "app/RecentFileList.h"
#include "platform/Commands.h"
#include "platform/InstanceLock.h"

class CEcDoc;
class FrameLink;

// The application object: start-up, the "CEcApp" settings, the documents and their one
// template, File/New, File/Open, the recent-file list, help, and the services other parts
// call on the application.
class CEcApp : public DocHost {
public:
    static constexpr int kRecentFileCount = 8;
    enum HelpType { HelpHtml = 0, HelpWinHelp = 1 };

    // Becomes the current application (AfxGetApp) and the documents' host until destroyed.
    CEcApp();
    ~CEcApp() override;
    CEcApp(const CEcApp&) = delete;
    CEcApp& operator=(const CEcApp&) = delete;

    // The main window; the application does not own it. Set before InitInstance.
    void SetFrameLink(FrameLink* frame) { m_pFrame = frame; }
    FrameLink* Frame() override { return m_pFrame; }

    // args: the command line without the program name. 1 when the program may go on.
    int InitInstance(const std::vector<std::string>& args);
    // Writes the settings back; returns the program's exit code.
    int ExitInstance();

    // Profile routing (every setting lives in the INI file beside the program).
    int WriteProfileString(const std::string& section, const char* entry, const char* value);
    std::string GetProfileString(const std::string& section, const std::string& entry,
                                 const std::string& def = "");
    int GetProfileInt(const std::string& section, const std::string& entry, int def);
    int WriteProfileInt(const std::string& section, const std::string& entry, int value);
    // Letter pairs 'A'..'P', low nibble first; empty, absent or malformed values fail (0).
    int GetProfileBinary(const std::string& section, const std::string& entry,
                         std::vector<uint8_t>& out);

    // Help.
    void WinHelp(int data, int command);
    int GetUseOldHelp() const { return m_bUseOldHelp; }
    std::string GetHelpFilePath() const { return m_strHelpFilePath; }
    HelpType GetHelpType() const { return m_nHelpType; }

    // Services.
    int IsAutoscanOnStartup() override { return !m_bAutoscanDisabled; }
    void SetAutoscanOnStartup(int enable);
    void DisableAutoscanOnStartup() { SetAutoscanOnStartup(0); }
    int IsStartupComplete() override { return m_bStartupComplete; }
    // One idle pass: the idle status hook of the active document, then the bars' states.
    void RunIdlePass() override;
    std::string GetRunStateFilePath() const;  // the run log, "<program>.tmp"
    void ReconnectInstrument(int a, int b);
    int ReopenComPort();
    CEcDoc* GetActiveDocument() const;
    // Reads (save = 0) or writes (save = 1) "InstrumentModel" and "InstrumentModelExt".
    void LoadSaveInstrumentModel(int save);

    // Documents.
    // The framework's new-document command: 0 when no document could be made.
    CEcDoc* NewDocument();
    // Opens a file as a document; an open document of that path is activated instead.
    CEcDoc* OpenDocumentFile(const std::string& path);
    // Closes one document when its own close check allows it; 1 when it was closed.
    int CloseDocument(CEcDoc* doc);
    // Closes every document whose close check allows it; 1 when none is left.
    int CloseAllDocuments();
    int GetDocumentCount() const { return int(m_docs.size()); }
    CEcDoc* GetDocument(int index) const;

    // Commands of the application.
    void OnFileNew();
    void OnFileOpen();
    void OnOpenRecentFile(int index);
    void OnAppAbout();
    void OnHelpOldHelp();
    const CommandTable& Commands() const { return m_commands; }
    CRecentFileList& RecentFiles() { return m_recentFiles; }

    // File/Open: paths as chosen, with the extension rule for names that do not exist.
    static std::vector<std::string> CompleteOpenPaths(const std::vector<std::string>& chosen,
                                                      int filterIndex);
    static const char* DefaultMacroText();

    // The log of a macro started with the program: the messages that would have waited for a
    // click, one dated line each.
    static std::string GetMacroLogPath();
    static void LogMacroMessage(const std::string& text, const std::string& caption);
    // A message of an unattended start on the status bar (held until the window stands).
    static void SayUnattended(const std::string& text);
    // The process is asked to terminate: macros and runs stop, and closing asks nothing.
    void OnTerminateRequest();

    // Members of the application, in this order.
    int m_bUseOldHelp = 0;
    int m_bVersionChanged = 1;
    int m_bModelChanged = 1;
    int m_bHideWin8PinTip = 0;
    int m_bStartupComplete = 0;
    int m_bAutoscanDisabled = 0;
    int m_bBarsReset = 1;
    std::string m_strModulePath;
    std::string m_strStartMacro;
    std::unique_ptr<CProfileSection> m_pSection;

private:
    struct Fallback {};
    explicit CEcApp(Fallback);
    friend CEcApp* AfxGetApp();
    void SetUpProfile();
    void ChooseHelpFile(bool reportMissing);
    void StartAction(bool fileNamed);
    // 0 when another program holds the settings: said in a box, or on the standard error of an
    // unattended start, never in the holder's macro log.
    int TakeInstanceLock(bool unattended);
    // A lock taken with trouble to tell once the start's messages have their place.
    struct LockTrouble {
        std::vector<std::string> folders;
        bool unlocked = false;
    };
    std::optional<LockTrouble> m_lockTrouble;
    void TellFolderTrouble(const std::vector<std::string>& folders, bool unlocked);
    void BuildCommands();
    CEcDoc* CreateDocument(const std::string* path);
    bool Holds(const CEcDoc* doc) const;  // still one of the open documents
    void Discard(const CEcDoc* doc);

    FrameLink* m_pFrame = nullptr;
    bool m_bWindowShown = false;
    std::string m_strUnattendedStatus;  // the latest message of an unattended start
    CEcApp* m_pPrevious = nullptr;
    std::string m_strHelpFilePath;
    HelpType m_nHelpType = HelpHtml;
    CRecentFileList m_recentFiles{kRecentFileCount};
    CommandTable m_commands;
    std::vector<std::unique_ptr<CEcDoc>> m_docs;
    // Held until the documents have written their settings (they go in the destructor).
    InstanceLock m_instanceLock;
    bool m_bInstanceRefused = false;
};

// The current application object: the one constructed last and still alive, else a
// process-wide default (never null).
CEcApp* AfxGetApp();

// TRUE when the path names an existing file.
int FileExists(const std::string& path);

// Diagnostics go to a console window that this program never opens: formats and drops.
void DebugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
