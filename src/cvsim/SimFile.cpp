/*
 * Stores the simulation parameters in a ".sim" file and loads them again. One walk over the fields
 * serves both directions, so its order is the file layout, and m_bReading decides which way the
 * data goes. Loading fills a scratch dialog first and copies its fields over once they have passed
 * the range check; saving takes the mechanism and the screen values before it writes. The
 * mechanism text travels as Windows-1252 bytes behind the fixed fields.
 */
#include <cmath>
#include <cstring>
#include <sys/stat.h>

#include "cvsim/CvKernel.h"
#include "cvsim/CvSimTexts.h"
#include "cvsim/SimDlg.h"
#include "platform/BinaryFile.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"

namespace {

// The walk adds up to this: 7 words (14) + 13 floats (52) + 14 * 3 floats (168) + 10 * 2 floats
// (80) + 5 letters (10) + 56 reaction characters (112) + the length word (2) = 438. A field added
// to the walk changes this number.
constexpr size_t kFixedBytes = 438;
constexpr size_t kMaxText = 198;

// One field of the walk, read or written as the file holds it.
struct FieldIo {
    BinaryReader* in;
    BinaryWriter* out;
    void Word(int& v) {  // 16 bits: the low half of the member, widened without sign
        if (in) v = in->U16();
        else out->U16(uint16_t(v));
    }
    // Here the sign survives: 0xFFFF comes back as -1, where the int version gives 65535.
    void Word(int16_t& v) {
        if (in) v = int16_t(in->U16());
        else out->U16(uint16_t(v));
    }
    void Single(float& v) {
        if (in) v = in->F32();
        else out->F32(v);
    }
};

std::string Extension(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot inside a folder name does not count: "/a.b/run" has no extension. A name ending in a
    // dot gives an empty one too.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return path.substr(dot + 1);
}

// A ".sim" file is the fixed fields and at most 198 bytes of text; an older, longer file
// overwritten in place may leave bytes after them, but nothing near this size.
constexpr uint64_t kMaxFileBytes = 1 << 20;

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

}  // namespace

// The flag picks the direction, not the arguments, so it must be set before the call and the
// matching pointer must not be null.
int CSimDlg::ReadWrite(BinaryReader* reader, BinaryWriter* writer) {
    FieldIo io{m_bReading ? reader : nullptr, m_bReading ? nullptr : writer};
    for (int* w : {&m_bShowProfile, &m_bDimensionless, &m_mechanismIndex, &m_system, &m_nSpecies,
                   &m_nReactions, &m_sensIndex})
        io.Word(*w);
    for (float* f : {&m_temperature, &m_area, &m_resistance, &m_capacitance, &m_initE, &m_highE,
                     &m_lowE, &m_sweepSegments, &m_polarity, &m_scanRate, &m_quietTime,
                     &m_sensitivity, &m_sampleInterval})
        io.Single(*f);
    for (int k = 0; k < 14; ++k) {
        io.Single(m_kfKo[k]);
        io.Single(m_kbEo[k]);
        io.Single(m_alpha[k]);
    }
    for (int p = 0; p < 10; ++p) {
        io.Single(m_conc[p]);
        io.Single(m_diffCoef[p]);
    }
    for (int p = 0; p < 5; ++p) io.Word(m_speciesLetter[p]);
    for (int c = 0; c < 56; ++c) io.Word(m_reactionText[c]);
    int length = int(m_fileText.size());
    io.Word(length);
    if (!m_bReading) {
        writer->Bytes(m_fileText.data(), m_fileText.size());
        return 1;
    }
    // The length is checked against the limit and the bytes left before the text is resized. By
    // now the other members are already overwritten, which is why a caller reads into a scratch
    // object.
    if (!reader->ok() || size_t(length) > kMaxText || reader->Remaining() < size_t(length)) return 0;
    m_fileText.assign(size_t(length), '\0');
    return reader->Bytes(m_fileText.data(), size_t(length)) ? 1 : 0;
}

int CSimDlg::ReadSimFile(const std::string& path) {
    BinaryReader reader;
    if (!reader.Open(path, kMaxFileBytes) || reader.Size() < kFixedBytes) return 0;
    // Read into a scratch dialog first, so a damaged file changes nothing here.
    CSimDlg scratch;
    scratch.m_bReading = 1;
    if (!scratch.ReadWrite(&reader, nullptr) || scratch.OutOfRangeValue() != nullptr) return 0;
    // Writing the accepted fields to memory and reading them back copies exactly what the file
    // stores, and leaves the members outside the walk as they were.
    BinaryWriter fields;
    scratch.m_bReading = 0;
    scratch.ReadWrite(nullptr, &fields);
    BinaryReader again(fields.Data());
    m_bReading = 1;
    ReadWrite(&again, nullptr);
    m_bReading = 0;
    m_mechanism = DecodeWindows1252(m_fileText);
    TakeValueKinds(m_mechanism);  // the file's values belong to the file's mechanism
    return 1;
}

int CSimDlg::WriteSimFile(const std::string& path, const std::string& text) {
    std::u16string units = Utf8ToUtf16(text);
    // The text is cut before encoding and the bytes once more after it, so the length never
    // exceeds what the reader accepts.
    if (units.size() > kMaxText) units.resize(kMaxText);
    m_fileText = EncodeWindows1252(Utf16ToUtf8(units));
    if (m_fileText.size() > kMaxText) m_fileText.resize(kMaxText);
    BinaryWriter writer;
    m_bReading = 0;
    ReadWrite(nullptr, &writer);
    return writer.Save(path);
}

void CSimDlg::OnSave() {
    if (!TakeMechanismText()) return;
    FileChoice choice;
    choice.filters = CvSimText::kFileFilter;
    choice.initialPath = m_simFolder;
    const FileAnswer answer = CurrentUi().ChooseFileToSave(choice);
    if (!answer.ok || answer.paths.empty()) return;
    std::string path = answer.paths.front();
    const std::string extension = Extension(path);
    if (extension.empty()) {
        path += std::string(".") + CvSimText::kFileExtension;
        // The name was completed here, after the user chose it, so an existing file under the new
        // name is refused instead of overwritten.
        if (Exists(path)) {
            ReportError(11);
            return;
        }
    } else if (extension != CvSimText::kFileExtension) {
        // The comparison is case-sensitive: "x.SIM" ends here.
        ReportError(12);
        return;
    }
    // What the user sees is what is saved: the check boxes and edits first.
    if (!UpdateData(true)) return;
    if (!WriteSimFile(path, GetDlgItemText(CvSimId::kMechanismEdit))) {
        MessageBeep(0);
        CurrentUi().MessageBox(CvSimText::kCannotWrite, CvSimText::kCaptionEditError, MB_OK | MB_ICONWARNING);
    }
}

void CSimDlg::OnOpen() {
    FileChoice choice;
    choice.filters = CvSimText::kFileFilter;
    choice.initialPath = m_simFolder;
    const FileAnswer answer = CurrentUi().ChooseFileToOpen(choice);
    if (!answer.ok || answer.paths.empty()) return;
    const std::string& path = answer.paths.front();
    // The extension is tested first, so a file with another one is not even opened. Both failures
    // give the same message and leave the screen as it was.
    if (Extension(path) != CvSimText::kFileExtension || !ReadSimFile(path)) {
        ReportError(10);
        return;
    }
    RefreshFromMembers();
}
