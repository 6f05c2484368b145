// Macro files: ".mcr" (a 32-bit little-endian length, then the text) and ".txt" (the text),
// Windows-1252 on disk.
#include <algorithm>
#include <cstring>

#include "macro/Macro.h"
#include "macro/MacroTexts.h"
#include "platform/BinaryFile.h"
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

void CMacro::ReadMacroFile(const std::string& path, const std::string& extension, int toEditor) {
    BinaryReader in;
    if (!in.Open(path)) {
        // A pipe, a device or a folder is no macro file; a file that cannot be opened says so.
        if (in.OpenStatus() == FileOpenStatus::CannotOpen)
            ShowMessage(MacroTexts::kCannotRead, MacroTexts::kCaptionError, MB_OK);
        else
            ReportError(MacroTexts::kErrNotMacroFile);
        return;
    }
    size_t n = std::min(in.Remaining(), kMaxText);
    if (EqualsNoCase(extension, "mcr")) {
        const int32_t length = in.I32();
        n = !in.ok() || length < 0 ? 0 : std::min({size_t(length), kMaxText, in.Remaining()});
    }
    std::string bytes(n, '\0');
    if (n && !in.Bytes(bytes.data(), n)) bytes.clear();
    bytes.resize(std::strlen(bytes.c_str()));  // the text ends at a zero byte
    const std::string text = DecodeText8(bytes);
    if (toEditor)
        SetDlgItemText(MacroIds::kEditor, text);
    else
        m_strText = text;
}

int CMacro::WriteMacroFile(const std::string& path, const std::string& extension,
                           const std::string& text) {
    std::string bytes = EncodeWindows1252(text);
    if (bytes.size() > kMaxText) bytes.resize(kMaxText);
    BinaryWriter out;
    if (EqualsNoCase(extension, "mcr")) out.I32(int32_t(bytes.size()));
    out.Bytes(bytes.data(), bytes.size());
    // A temporary name renamed into place: a failed save leaves the old file as it was.
    if (out.Save(path)) return 1;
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
