// Macro files: ".mcr" (a 32-bit little-endian length, then the text) and ".txt" (the text),
// Windows-1252 on disk.
#include <algorithm>
#include <cstring>

#include "macro/Macro.h"
#include "macro/MacroFileCodec.h"
#include "macro/MacroTexts.h"
#include "platform/Locations.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"

namespace {
// At most this many bytes of text are taken from a file, and written to one.
constexpr size_t kMaxText = 0x3FFFF;

// The extension after the last "." of the file name, without the dot; empty when none.
std::string ExtensionOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return path.substr(dot + 1);
}

bool IsMacroExtension(const std::string& ext) {
    return EqualsNoCase(ext, "mcr") || EqualsNoCase(ext, "txt");
}
}  // namespace

bool CMacro::IsMcrPath(const std::string& path) {
    return path.size() >= 3 && EqualsNoCase(path.substr(path.size() - 3), "mcr");
}

int CMacro::ReadMacroFile(const std::string& path, const std::string& extension, int toEditor) {
    using namespace MacroTexts;
    using macrofile::ReadError;
    // A macro is run whole or not at all: a text cut at the buffer's end or at a zero byte
    // would run the part before the cut (a save's name cut short, a loop without its end).
    macrofile::ReadRules rules;
    rules.limit = kMaxText;
    rules.refuseZeroByte = true;
    rules.exactCount = true;
    const auto report = [&](ReadError e, size_t zeroAt) {
        switch (e) {
        case ReadError::NotAFile: ReportError(kErrNotMacroFile); break;
        case ReadError::BadCount: ShowMessage(Format(kFileShort, path.c_str()), kCaptionError, MB_OK); break;
        case ReadError::TooLong: ShowMessage(Format(kFileTooLong, path.c_str()), kCaptionError, MB_OK); break;
        case ReadError::ZeroByte:
            ShowMessage(Format(kFileZeroByte, path.c_str(), zeroAt), kCaptionError, MB_OK);
            break;
        default:
            // Read into the editor the user has just chosen the file; a file named elsewhere
            // (on the command line) is named in the message.
            ShowMessage(toEditor ? std::string(kCannotRead) : Format(kCannotReadFile, path.c_str()),
                        kCaptionError, MB_OK);
            break;
        }
    };
    const std::optional<std::string> text = macrofile::Read(path, EqualsNoCase(extension, "mcr"), rules, report);
    if (!text) return 0;
    if (toEditor)
        SetDlgItemText(MacroIds::kEditor, *text);
    else
        m_strText = *text;
    return 1;
}

int CMacro::WriteMacroFile(const std::string& path, const std::string& extension,
                           const std::string& text) {
    if (macrofile::EncodedSize(text) > kMaxText) {
        ShowMessage(MacroTexts::kTextTooLong, MacroTexts::kCaptionError, MB_OK);
        return 0;
    }
    // A temporary name renamed into place: a failed save leaves the old file as it was.
    if (macrofile::Write(path, EqualsNoCase(extension, "mcr"), text, kMaxText)) return 1;
    ShowMessage(MacroTexts::kCannotWrite, MacroTexts::kCaptionError, MB_OK);
    return 0;
}

void CMacro::OnRead() {
    FileChoice choice;
    choice.title = "Open";
    choice.filters = MacroTexts::kFilter;
    choice.initialPath = m_strFolder;
    const FileAnswer answer = CurrentUi().ChooseFileToOpen(choice);
    if (!answer.ok || answer.paths.empty()) return;
    const std::string& path = answer.paths[0];
    const std::string ext = ExtensionOf(path);
    if (!IsMacroExtension(ext)) {
        ReportError(MacroTexts::kErrNotMacroFile);
        return;
    }
    ReadMacroFile(path, ext, 1);
}

void CMacro::OnSave() {
    const std::string text = GetDlgItemText(MacroIds::kEditor);
    FileChoice choice;
    choice.title = "Save As";
    choice.filters = MacroTexts::kFilter;
    choice.initialPath = m_strFolder;
    const FileAnswer answer = CurrentUi().ChooseFileToSave(choice);
    if (!answer.ok || answer.paths.empty() || answer.paths[0].empty()) return;
    std::string path = answer.paths[0];
    std::string ext = ExtensionOf(path);
    if (ext.empty()) {
        ext = answer.filterIndex == 2 ? "txt" : "mcr";
        path += "." + ext;
        if (Locations::FileExists(path)) {
            ReportError(MacroTexts::kErrPickFromList);
            return;
        }
    }
    if (!IsMacroExtension(ext)) {
        ReportError(MacroTexts::kErrExtension);
        return;
    }
    WriteMacroFile(path, ext, text);
}
