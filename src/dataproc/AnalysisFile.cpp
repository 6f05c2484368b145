/*
 * Moves the fields of a settings file between memory and disk, and picks the path such a file is
 * saved under. An AnalysisTransfer holds either a reader or a writer, and each call follows the
 * one that is set, so one sequence of calls serves both directions. A failed read leaves the
 * caller's value as it was.
 */
#include "dataproc/AnalysisFile.h"

#include <cctype>

#include "dataproc/AnalysisTable.h"
#include "platform/Locations.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"

void AnalysisTransfer::Int(int& v) {
    if (m_reader) {
        const int32_t read = m_reader->I32();
        if (m_reader->ok()) v = read;
    } else {
        m_writer->I32(v);
    }
}

void AnalysisTransfer::Float(float& v) {
    if (m_reader) {
        const float read = m_reader->F32();
        if (m_reader->ok()) v = read;
    } else {
        m_writer->F32(v);
    }
}

void AnalysisTransfer::Text(std::string& s) {
    if (!m_reader) {
        const std::u16string units = LimitedUnits(s);
        m_writer->I32(int32_t(units.size()));
        for (char16_t u : units) m_writer->U16(uint16_t(u));
        return;
    }
    const int32_t count = m_reader->I32();
    if (!m_reader->ok()) return;
    // The count is checked before it sizes the read: 255 units ask for 510 bytes, while -1 or 256
    // fails the reader and so ends the transfer.
    if (count < 0 || count > AnalysisText::kMaxTextUnits) {
        m_reader->Fail();
        return;
    }
    std::string text;
    if (m_reader->Utf16String(text, size_t(count) * 2)) s = std::move(text);
}

void AnalysisTransfer::ReservedGroup(int& word) {
    for (int k = 0; k < 5; ++k) Int(word);
}

void AnalysisTransfer::ReservedTexts(const std::string& note) {
    for (int k = 0; k < 5; ++k) {
        // Text overwrites its argument when reading, so each slot works on its own copy of the
        // note.
        std::string slot = note;
        Text(slot);
    }
}

std::u16string LimitedUnits(const std::string& utf8) {
    std::u16string units = Utf8ToUtf16(utf8);
    if (units.size() > size_t(AnalysisText::kMaxTextUnits)) {
        units.resize(AnalysisText::kMaxTextUnits);
        // A high surrogate in the last place has lost its partner to the cut, so it goes too and
        // 254 units remain.
        const char16_t last = units.back();
        if (last >= 0xD800 && last <= 0xDBFF) units.pop_back();
    }
    return units;
}

std::string PathExtension(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.find_last_of('.');
    // A dot before the last component belongs to a folder: "/data.v2/run" has no extension.
    if (dot == std::string::npos || dot < start) return "";
    return path.substr(dot + 1);
}

bool SameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string ChooseSettingsFileToSave(const char* filter, const std::string& initialDir, const char* extension,
                                     const std::function<void()>& wrongExtension) {
    using namespace AnalysisText;
    FileChoice choice;
    choice.filters = filter;
    choice.initialPath = initialDir;
    const FileAnswer answer = CurrentUi().ChooseFileToSave(choice);
    if (!answer.ok || answer.paths.empty()) return "";
    std::string path = answer.paths.front();
    if (PathExtension(path).empty()) {
        // A bare "run" becomes "run.cal" here, a path the user did not type, so an existing file
        // of that name needs its own question.
        path += std::string(".") + extension;
        if (Locations::FileExists(path)) {
            MessageBeep(0);
            if (ShowMessage(kFileExists, kSaveAs, MB_OKCANCEL | MB_ICONWARNING) != IDOK) return "";
        }
    } else if (!SameNoCase(PathExtension(path), extension)) {
        wrongExtension();
        return "";
    }
    return path;
}
