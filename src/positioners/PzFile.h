#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Dialog;

// The piezo calibration file ".pz": two header integers (112, 122) and the X, Y and Z
// calibration records as the instrument keeps them (8 bytes each: the sensor readings at the
// low and the high end of the piezo range, 24 bits each, and the axis's full range in
// hundredths of a micrometre, 16 bits; all low byte first).
namespace pz {

inline constexpr size_t kFileBytes = 32;
inline constexpr int kRecordBytes = 8;
using Record = std::array<uint8_t, kRecordBytes>;

// What a panel keeps of one axis after a load.
struct Axis {
    Record record{};          // what the instrument stores
    uint32_t low = 0, high = 0;
    float rangeUm = 0;        // full range; 85 when the file's lies outside 50..150
};

// The file of three records, each with its axis's full range written into bytes 6 and 7.
std::vector<uint8_t> Encode(const std::array<Record, 3>& records, const std::array<float, 3>& rangesUm);

// Error codes of the panels' table: 20 "Not a piezo file.".
enum class Status { Ok, NotPiezo };
// Exactly 32 bytes with the two header integers, else NotPiezo and `out` untouched. A full
// range outside 50..150 um becomes 85 um, and the record the instrument receives carries that
// same 85 um, so panel and instrument agree.
Status Decode(const uint8_t* data, size_t size, std::array<Axis, 3>& out);

// The extension test, without regard to case.
bool HasPzExtension(const std::string& path);

// A save name: without an extension ".pz" is added, and an existing file of that name is
// refused (code 18); any other extension is refused (code 19); 0 and the path otherwise.
int SaveName(const std::string& chosen, std::string& path);

// Writes the file through a temporary name, so an older, longer file is replaced whole and a
// failed write leaves it as it was. 1 on success.
int Save(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace pz

namespace pz {
// Reads a file whole: Ok (decoded into `out`), NotPiezo (the wrong size or header, or no
// regular file: a folder, pipe or device, answered at once) or CannotOpen.
enum class ReadStatus { Ok, NotPiezo, CannotOpen };
ReadStatus Read(const std::string& path, std::array<Axis, 3>& out);

// The panels' save to disk: asks for a name, then writes the three records with their
// ranges. -1 when the user cancelled, a refused name's code (nothing written), else 0; a
// file that cannot be written is said in a box here.
int SaveChosen(const std::array<Record, 3>& records, const std::array<float, 3>& rangesUm);
// Asks for a ".pz" file and reads it into `out`: 0 when read, -1 when there is nothing more
// to do (the user cancelled, or the file could not be opened and the user was told), else
// the panels' error code of a file that is not a piezo calibration.
int ReadChosen(std::array<Axis, 3>& out);

// Shows a full range in its edit as "%.1f" while the edit keeps the exact value: a save that
// takes the edit untouched writes the range the file or the calibration gave, not its
// one-decimal rounding.
void ShowRange(Dialog& panel, int id, float um);
}  // namespace pz
