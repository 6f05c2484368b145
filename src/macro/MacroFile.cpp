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

int CMacro::ReadMacroFile(const std::string& path, const std::string& extension, int toEditor) {
    using namespace MacroTexts;
    BinaryReader in;
    if (!in.Open(path)) {
        // A pipe, a device or a folder is no macro file; a file that cannot be opened says so.
        if (in.OpenStatus() == FileOpenStatus::CannotOpen)
            ShowMessage(kCannotRead, kCaptionError, MB_OK);
        else
            ReportError(kErrNotMacroFile);
        return 0;
    }
    // A macro is run whole or not at all: a text cut at the buffer's end or at a zero byte
    // would run the part before the cut (a save's name cut short, a loop without its end).
    size_t n = in.Remaining();
    if (EqualsNoCase(extension, "mcr")) {
        const int32_t length = in.I32();
        if (!in.ok() || length < 0 || size_t(length) > in.Remaining()) {
            ShowMessage(Format(kFileShort, path.c_str()), kCaptionError, MB_OK);
            return 0;
        }
        n = size_t(length);
    }
    if (n > kMaxText) {
        ShowMessage(Format(kFileTooLong, path.c_str()), kCaptionError, MB_OK);
        return 0;
    }
    std::string bytes(n, '\0');
    if (n && !in.Bytes(bytes.data(), n)) {
        ShowMessage(kCannotRead, kCaptionError, MB_OK);
        return 0;
    }
    const size_t zero = bytes.find('\0');
    if (zero != std::string::npos) {
        ShowMessage(Format(kFileZeroByte, path.c_str(), zero), kCaptionError, MB_OK);
        return 0;
    }
    const std::string text = DecodeText8(bytes);
    if (toEditor)
        SetDlgItemText(MacroIds::kEditor, text);
    else
        m_strText = text;
    return 1;
}

int CMacro::WriteMacroFile(const std::string& path, const std::string& extension,
                           const std::string& text) {
    const std::string bytes = EncodeWindows1252(text);
    if (bytes.size() > kMaxText) {
        ShowMessage(MacroTexts::kTextTooLong, MacroTexts::kCaptionError, MB_OK);
        return 0;
    }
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
