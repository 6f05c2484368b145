// The keywords that display text or write files.
#include "app/EcApp.h"
#include "app/EcDoc.h"
#include "app/Globals.h"
#include "macro/MacroActions.h"
#include "macro/MacroSplit.h"
#include "macro/MacroTexts.h"
#include "platform/Locations.h"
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

std::string ResolveMacroPath(const std::string& path, const std::string& base) {
    if (!path.empty() && path.front() == '/') return path;
    const std::string folder = base.empty() ? Locations::ProgramFolder() : base;
    return path.empty() ? folder : folder + "/" + path;
}

int MacroDisp(CEcDoc& doc, const MacroLine& line, int) {
    DebugPrintf(MacroTexts::kLogDisp,
                (line.argument + MacroLoopSuffix(doc.m_macro, false)).c_str());
    return 1;
}

int MacroNote(CEcDoc& doc, const MacroLine& line, int) {
    doc.m_strNote = line.argument;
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

int MacroSave(CEcDoc& doc, const MacroLine& line, int extension) {
    MacroState& m = doc.m_macro;
    if (m.testFlag) return 1;
    const std::string argument = TrimLeadingAndTrailingBlanks(line.argument);
    const size_t dot = argument.find('.');
    std::string base = dot != std::string::npos && dot > 0 ? argument.substr(0, dot) : argument;
    if (!m.saveFolder.empty()) base = m.saveFolder + "/" + base;
    const std::string name = ResolveMacroPath(base, BaseFolder(doc)) + MacroLoopSuffix(m, true) +
                             kSaveExtensions[extension];
    doc.m_strSavePath = name;
    if (doc.m_setup.PointCount <= 0) return 1;
    const bool existed = Locations::FileExists(name);
    if (extension == 0) {
        doc.m_nSaveMode = 2;
        // The plot names the file only when it was written.
        if (doc.SaveDataAs() != 1) return 1;
        doc.m_strDataName = name;
    } else {
        doc.m_strTextPath = name;
        doc.ListData(1);
    }
    // Unattended re-runs overwrite their files; the log keeps a trace of each one.
    if (existed) DebugPrintf(MacroTexts::kLogOverwrite, name.c_str());
    return 1;
}

int MacroFileNo(CEcDoc& doc, const MacroLine& line, int slot) {
    doc.m_macro.fileOffset[slot] = TruncateMacroValue(line.value);
    return 1;
}

int MacroMbox(CEcDoc&, const MacroLine& line, int) {
    ShowMessage(line.argument, MacroTexts::kCaptionInform, MB_OK);
    return 1;
}

int MacroWbox(CEcDoc&, const MacroLine&, int) {
    return 1;
}
