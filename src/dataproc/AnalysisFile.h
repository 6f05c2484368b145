#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/BinaryFile.h"

// One routine per settings file walks its fields through an AnalysisTransfer, which writes
// them or reads them by its direction, so the writer and the reader share one sequence.
// Reading stops being ok() at a short read or a text count outside 0..255; callers read
// into a copy and keep it only when the whole sequence was read.
class AnalysisTransfer {
public:
    explicit AnalysisTransfer(BinaryReader& reader) : m_reader(&reader) {}
    explicit AnalysisTransfer(BinaryWriter& writer) : m_writer(&writer) {}

    bool Reading() const { return m_reader != nullptr; }
    bool ok() const { return !m_reader || m_reader->ok(); }

    void Int(int& v);
    void Float(float& v);
    // A counted UTF-16LE text; the writer keeps at most 255 code units, never half a pair.
    void Text(std::string& s);
    // A reserved group of five words: written as the held word, read back as the last one.
    void ReservedGroup(int& word);
    // Five reserved texts: written as copies of `note`, read and dropped.
    void ReservedTexts(const std::string& note);

private:
    BinaryReader* m_reader = nullptr;
    BinaryWriter* m_writer = nullptr;
};

// The first 255 UTF-16 code units of a text, cut before a surrogate pair rather than in it.
std::u16string LimitedUnits(const std::string& utf8);

// The Save button's choice of a settings file: a bare name gets ".<extension>" (and the
// replace question when that file exists); another extension is refused through
// `wrongExtension`. Empty when nothing is to be written.
std::string ChooseSettingsFileToSave(const char* filter, const std::string& initialDir, const char* extension,
                                     const std::function<void()>& wrongExtension);

// The extension of the last path component, without the dot ("" when there is none).
std::string PathExtension(const std::string& path);
bool SameNoCase(const std::string& a, const std::string& b);
