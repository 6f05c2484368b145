/*
 * Stores the three axis records of a piezo in a small fixed-size file and reads them back, with
 * the dialogs and messages around it. Saving settles the file name first, then encodes two marker
 * integers and the three records, and writes them. Reading checks extension, size and markers
 * before any axis reaches the caller. The range lives inside each record as hundredths of a
 * micrometre, so a record and its float range must be kept in step.
 */
#include "positioners/PzFile.h"

#include <cmath>
#include <cstring>
#include <filesystem>

#include "platform/BinaryFile.h"
#include "platform/Dialog.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"

namespace pz {

namespace {
constexpr int32_t kMagic1 = 112, kMagic2 = 122;
constexpr float kFallbackRangeUm = 85;

// Rounded, not cut: a range read from a file (hundredths / 100 in a float, often a hair
// below) is written back as the same hundredths.
void PutRange(Record& r, float um) {
    const double hundredths = std::round(double(um) * 100);
    // The negated test also sends NaN to 0. 85 um gives 8500, stored low byte first as 0x34, 0x21.
    const int v = !(hundredths > 0) ? 0 : hundredths >= 65535 ? 65535 : int(hundredths);
    r[6] = uint8_t(v & 0xFF);
    r[7] = uint8_t(v >> 8);
}
// Lowest byte first: 01 02 03 gives 0x030201, or 197121.
uint32_t U24(const uint8_t* b) {
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16;
}
}  // namespace

std::vector<uint8_t> Encode(const std::array<Record, 3>& records, const std::array<float, 3>& rangesUm) {
    BinaryWriter w;
    w.I32(kMagic1);
    w.I32(kMagic2);
    for (int a = 0; a < 3; ++a) {
        // Works on a copy: the given range replaces bytes 6 and 7 in the file, not in the caller's
        // record.
        Record r = records[size_t(a)];
        PutRange(r, rangesUm[size_t(a)]);
        w.Bytes(r.data(), r.size());
    }
    return w.Data();
}

// Fills a local array and assigns it last, so a refused file leaves out untouched. The exact size
// check comes first because the fixed offsets below rely on it.
Status Decode(const uint8_t* data, size_t size, std::array<Axis, 3>& out) {
    if (!data || size != kFileBytes) return Status::NotPiezo;
    int32_t m1 = 0, m2 = 0;
    std::memcpy(&m1, data, 4);
    std::memcpy(&m2, data + 4, 4);
    if (m1 != kMagic1 || m2 != kMagic2) return Status::NotPiezo;
    std::array<Axis, 3> axes;
    for (size_t a = 0; a < 3; ++a) {
        Axis& x = axes[a];
        std::memcpy(x.record.data(), data + 8 + a * kRecordBytes, kRecordBytes);
        x.low = U24(&x.record[0]);
        x.high = U24(&x.record[3]);
        x.rangeUm = float(x.record[6] | x.record[7] << 8) / 100;
        // Both bounds are accepted. Outside them the record's bytes are rewritten too, so saving
        // the record again agrees with rangeUm.
        if (x.rangeUm < 50 || x.rangeUm > 150) {
            x.rangeUm = kFallbackRangeUm;
            PutRange(x.record, kFallbackRangeUm);
        }
    }
    out = axes;
    return Status::Ok;
}

bool HasPzExtension(const std::string& path) {
    const std::string ext = std::filesystem::path(path).extension().string();
    return ext.size() == 3 && ext[0] == '.' && (ext[1] == 'p' || ext[1] == 'P') && (ext[2] == 'z' || ext[2] == 'Z');
}

// Returns 0 when path may be written, 18 when the completed name already exists, 19 for a foreign
// extension. "scan" becomes "scan.pz"; "scan.v2" gives 19. The existence check covers only names
// completed here.
int SaveName(const std::string& chosen, std::string& path) {
    const std::filesystem::path p(chosen);
    if (!p.has_extension()) {
        path = chosen + ".pz";
        std::error_code ec;
        return std::filesystem::exists(path, ec) ? 18 : 0;
    }
    if (!HasPzExtension(chosen)) return 19;
    path = chosen;
    return 0;
}

int Save(const std::string& path, const std::vector<uint8_t>& bytes) {
    BinaryWriter w;
    w.Bytes(bytes.data(), bytes.size());
    return w.Save(path);
}

}  // namespace pz

namespace pz {
ReadStatus Read(const std::string& path, std::array<Axis, 3>& out) {
    // Only a regular file is read (a pipe or a device is never waited on), and one longer
    // than the format is refused before a byte is read.
    std::vector<uint8_t> bytes;
    FileOpenStatus why = FileOpenStatus::Ok;
    // The size is an upper limit here; a shorter file passes and is refused by Decode.
    if (!ReadRegularFile(path, kFileBytes, bytes, &why))
        return why == FileOpenStatus::CannotOpen ? ReadStatus::CannotOpen : ReadStatus::NotPiezo;
    return Decode(bytes.data(), bytes.size(), out) == Status::Ok ? ReadStatus::Ok : ReadStatus::NotPiezo;
}

// Returns -1 when no file was chosen, SaveName's code when the name is refused, and 0 once a write
// was attempted.
int SaveChosen(const std::array<Record, 3>& records, const std::array<float, 3>& rangesUm) {
    FileChoice choice;
    choice.filters = "Piezo Files (*.pz) |*.pz||";
    choice.defaultExt = "pz";
    const FileAnswer answer = CurrentUi().ChooseFileToSave(choice);
    if (!answer.ok || answer.paths.empty()) return -1;
    std::string path;
    // An existing file named without extension, or another extension: nothing is written.
    if (const int code = SaveName(answer.paths[0], path)) return code;
    if (!Save(path, Encode(records, rangesUm))) ShowMessage("Can not open file for write.", "Error", MB_OK);
    return 0;
}

// 20 means wrong extension or contents; -1 means nothing chosen or a failed open, already
// reported. out changes only on 0.
int ReadChosen(std::array<Axis, 3>& out) {
    FileChoice choice;
    choice.filters = "Piezso Files (*.pz) |*.pz||";
    choice.defaultExt = "pz";
    const FileAnswer answer = CurrentUi().ChooseFileToOpen(choice);
    if (!answer.ok || answer.paths.empty()) return -1;
    const std::string& path = answer.paths[0];
    if (!HasPzExtension(path)) return 20;
    const ReadStatus read = Read(path, out);
    if (read == ReadStatus::CannotOpen) {
        ShowMessage("Can not open file for read.", "Error", MB_OK);
        return -1;
    }
    return read == ReadStatus::Ok ? 0 : 20;
}

// Keeps the unrounded range beside its displayed text: 85.37 shows as 85.4 while loadedValue holds
// 85.37. The text is set first because loadedText is copied from it.
void ShowRange(Dialog& panel, int id, float um) {
    panel.SetDlgItemText(id, Format("%.1f", double(um)));
    ControlState& c = panel.Ctl(id);
    c.loadedText = c.text;
    c.loadedValue = um;
    c.loaded = true;
}
}  // namespace pz
