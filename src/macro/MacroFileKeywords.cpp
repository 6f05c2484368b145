// The keywords that display text or write files.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/DataStatus.h"
#include "app/EcApp.h"
#include "app/EcDoc.h"
#include "app/Globals.h"
#include "app/MacroLog.h"
#include "app/NoteMarks.h"
#include "datafile/FileCommands.h"
#include "macro/MacroActions.h"
#include "macro/MacroKeptCopy.h"
#include "macro/MacroSplit.h"
#include "macro/MacroTexts.h"
#include "platform/DebugLog.h"
#include "platform/Locations.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"

namespace {
std::string TrimLeadingAndTrailingBlanks(std::string s) {
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    while (s.size() > 1 && s.back() == ' ') s.pop_back();
    return s;
}

// Where relative names of this macro resolve.
const std::string& BaseFolder(const CEcDoc& doc) {
    return doc.m_macro.baseFolder;
}
}  // namespace

std::string NormaliseMacroFolder(const std::string& argument) {
    std::string folder = TrimLeadingAndTrailingBlanks(argument);
    if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    return folder;
}

std::string MacroSaveBase(const std::string& argument) {
    const size_t dot = argument.rfind('.');
    const size_t slash = argument.find_last_of("/\\");
    // A dot that starts the name (".bin") or a folder's dot is no extension.
    if (dot == std::string::npos || dot == 0 || (slash != std::string::npos && dot <= slash + 1))
        return argument;
    const std::string extension = argument.substr(dot);
    if (extension == ".") return argument.substr(0, dot);
    for (const char* known : kSaveExtensions)
        if (EqualsNoCase(extension, known)) return argument.substr(0, dot);
    return argument;
}

std::string ResolveMacroPath(const std::string& path, const std::string& base) {
    if (!path.empty() && path.front() == '/') return path;
    const std::string folder = base.empty() ? Locations::ProgramFolder() : base;
    return path.empty() ? folder : folder + "/" + path;
}

int MacroDisp(CEcDoc& doc, const MacroLine& line, int) {
    // The text goes only to the debug log: without one, nothing is worth building.
    if (!DebugLogEnabled()) return 1;
    DebugPrintf(MacroTexts::kLogDisp,
                (line.argument + MacroLoopSuffix(doc.m_macro, false)).c_str());
    return 1;
}

int MacroNote(CEcDoc& doc, const MacroLine& line, int) {
    // A control character in the file would let the text pass for a run's mark.
    doc.m_strNote = NoteMarks::UserText(line.argument);
    return 1;
}

int MacroHeader(CEcDoc& doc, const MacroLine& line, int) {
    doc.m_strHeader = line.argument;
    doc.m_strDataHeader = line.argument;
    doc.UpdateAllViews();
    return 1;
}

int MacroRdvers(CEcDoc&, const MacroLine&, int) {
    g_bIdentityRead = 0;
    return 1;
}

// An empty argument empties the save folder: later names resolve like names without one.
int MacroFolder(CEcDoc& doc, const MacroLine& line, int) {
    g_bIdentityRead = 0;
    const std::string folder = NormaliseMacroFolder(line.argument);
    doc.m_macro.saveFolder =
        folder.empty() ? std::string() : ResolveMacroPath(folder, BaseFolder(doc));
    return 1;
}

namespace {
// Why `path` cannot be written, or empty when its folder takes a new file (and an existing
// file there may be replaced).
std::string WhyNotWritable(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path p(path);
    const fs::path folder = p.has_parent_path() ? p.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, ec)) {
        const bool exists = fs::exists(folder, ec);
        return Format(exists ? "%s is not a folder" : "the folder %s does not exist",
                      folder.string().c_str());
    }
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
    if (p.filename().string().size() > NAME_MAX || path.size() >= PATH_MAX) return std::strerror(ENAMETOOLONG);
    if (fs::is_directory(p, ec)) return "a folder has that name";
    if (fs::exists(p, ec) && ::access(p.c_str(), W_OK) != 0) return std::strerror(errno);
    return {};
}

// The saved data's note marks readings out of the instrument's form: an unattended start
// logs how many with the file's name, an attended one says it on the status bar.
void SayMarkedReadings(const CEcDoc& doc, const std::string& name) {
    const std::string& note = doc.m_strNote;
    const size_t at = note.find(NoteMarks::kBadLead);
    if (at == std::string::npos) return;
    const long count = std::strtol(note.c_str() + at + std::strlen(NoteMarks::kBadLead), nullptr, 10);
    const std::string text = Format(MacroTexts::kSavedBadReadings, name.c_str(), int(count),
                                    int(doc.m_setup.PointCount));
    if (IsUnattendedStart()) ShowMessage(text, MacroTexts::kCaptionInform, MB_OK | MB_ICONINFORMATION);
    else ShowDataStatus(doc, text);
}

// A save that cannot be made ends the macro with a message (logged when unattended).
int RefuseSave(const std::string& text) {
    DebugPrintf(MacroTexts::kLogMessage, MacroTexts::kCaptionMacroError, text.c_str());
    ShowMacroError(text);
    return 0;
}

// The run's data are kept in the data folder, named for when it ran and what it was, when the
// name the macro gave cannot be written: nobody may be there to save them before the next run
// replaces them. Returns what to add to the message.
std::string KeepUnsaved(CEcDoc& doc) {
    using namespace MacroTexts;
    const EcParamBlock& d = doc.DataParamsWhole() ? doc.DataParams() : doc.m_setup;
    const std::string base =
        Locations::InFolder(Format(kUnsavedFileFormat, d.DateTime1, d.DateTime2, d.DateTime3, d.DateTime4,
                                   d.DateTime5, d.DateTime6, doc.m_strTechShortName.c_str()));
    bool keptBefore = false;
    const std::string name = KeptCopyName(base, keptBefore, [](const std::string&) { return false; });
    if (name.empty()) return kUnsavedNotKept;
    const std::string asked = doc.m_strSavePath;
    const int mode = doc.m_nSaveMode;
    doc.m_strSavePath = name;
    doc.m_nSaveMode = 2;
    const int saved = SaveDataAs(doc);
    doc.m_strSavePath = asked;
    doc.m_nSaveMode = mode;
    return saved == 1 ? Format(kUnsavedKeptAs, name.c_str()) : std::string(kUnsavedNotKept);
}
}  // namespace

int MacroSave(CEcDoc& doc, const MacroLine& line, int extension) {
    MacroState& m = doc.m_macro;
    if (m.testFlag) return 1;
    std::string base = MacroSaveBase(TrimLeadingAndTrailingBlanks(line.argument));
    if (!m.saveFolder.empty()) base = m.saveFolder + "/" + base;
    const std::string name = ResolveMacroPath(base, BaseFolder(doc)) + MacroLoopSuffix(m, true) +
                             kSaveExtensions[extension];
    doc.m_strSavePath = name;
    using namespace MacroTexts;
    // Data a technique chosen since left behind are described by their own parameters.
    const EcParamBlock& stored = doc.DataParamsWhole() ? doc.DataParams() : doc.m_setup;
    if (stored.PointCount <= 0) return RefuseSave(Format(kSaveNoData, name.c_str()));
    // The checker refuses existing names, but cannot see the loop suffixes: a second run of
    // the same macro must not replace the first run's files unless the macro says so.
    if (!m.overwrite && Locations::FileExists(name))
        return RefuseSave(Format(kSaveExists, name.c_str()));
    const std::string why = WhyNotWritable(name);
    if (!why.empty()) return RefuseSave(Format(kSaveNotWritable, name.c_str(), why.c_str()) + KeepUnsaved(doc));
    if (extension == 0) {
        doc.m_nSaveMode = 2;
        // The plot and the window name the file only when it was written, and as Save As
        // names it: by its name, not its folder.
        if (SaveDataAs(doc) != 1) return RefuseSave(Format(kSaveFailed, name.c_str()) + KeepUnsaved(doc));
        doc.m_strDataName = DataFileDoc::FileTitleOf(name);
        doc.SetTitle(DataFileDoc::FileNameOf(name));
        doc.SetPathName(name);
        doc.m_bTitlePending = 0;
        g_strDataFilePath = name;
        doc.UpdateAllViews();  // the plot's "File:" line names it now, as after File/Save As
    } else {
        doc.m_strTextPath = name;
        if (ListData(doc, 2) != 1) return RefuseSave(Format(kSaveFailed, name.c_str()) + KeepUnsaved(doc));
    }
    SayMarkedReadings(doc, name);
    return 1;
}

int MacroFileNo(CEcDoc& doc, const MacroLine& line, int slot) {
    doc.m_macro.fileOffset[slot] = TruncateMacroValue(line.value);
    return 1;
}

// The macro's own pause for the operator: asked even when the macro runs unattended.
int MacroMbox(CEcDoc&, const MacroLine& line, int) {
    CurrentUi().MessageBox(line.argument, MacroTexts::kCaptionInform, MB_OK);
    return 1;
}

int MacroWbox(CEcDoc&, const MacroLine&, int) {
    return 1;
}
