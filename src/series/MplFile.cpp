/*
 * Turns a channel set into its fixed binary form and back: 64 records of four 32-bit integers and
 * a float, 64 * 20 = 1280 bytes, then the group flag. Encoding and decoding must go through the
 * fields in the same order. Values are checked on decoding only; encoding writes what it is given.
 */
#include "series/MplFile.h"

#include <cmath>

#include "platform/BinaryFile.h"
#include "platform/RegularFile.h"

std::vector<uint8_t> EncodeMpl(const MplChannelSet& set) {
    BinaryWriter w;
    w.Reserve(MplChannelSet::kFileBytes);
    for (int c = 0; c < MplChannelSet::kChannels; ++c) {
        w.I32(set.channel[c]);
        w.I32(set.electrodeOn[c]);
        w.I32(set.scan[c]);
        w.I32(set.sensIndex[c]);
        w.F32(set.potential[c]);
    }
    w.I32(set.groupParam);
    return w.Data();
}

bool DecodeMpl(const std::vector<uint8_t>& bytes, MplChannelSet& out) {
    if (bytes.size() != MplChannelSet::kFileBytes) return false;
    BinaryReader r(bytes);
    // Filled in place of the caller's set, so a bad value as late as channel 63 still leaves that
    // set unchanged.
    MplChannelSet s;
    const auto flag = [](int v) { return v == 0 || v == 1; };
    for (int c = 0; c < MplChannelSet::kChannels; ++c) {
        s.channel[c] = r.I32();
        s.electrodeOn[c] = r.I32();
        s.scan[c] = r.I32();
        s.sensIndex[c] = r.I32();
        s.potential[c] = r.F32();
        if (!flag(s.channel[c]) || !flag(s.electrodeOn[c]) || !flag(s.scan[c]) ||
            s.sensIndex[c] < 0 || s.sensIndex[c] >= MplChannelSet::kSensitivities ||
            !std::isfinite(s.potential[c]))
            return false;
    }
    s.groupParam = r.I32();
    if (!r.ok() || !flag(s.groupParam)) return false;
    out = s;
    return true;
}

int SaveMplFile(const std::string& path, const MplChannelSet& set) {
    BinaryWriter w;
    w.Data() = EncodeMpl(set);
    return w.Save(path);
}

int LoadMplFile(const std::string& path, MplChannelSet& out) {
    std::vector<uint8_t> bytes;
    FileOpenStatus why = FileOpenStatus::Ok;
    if (!ReadRegularFile(path, MplChannelSet::kFileBytes, bytes, &why))
        return why == FileOpenStatus::TooLarge ? -1 : 0;  // larger than a channel set: not one
    // A file that is too short passes the read limit and is refused here by its size.
    return DecodeMpl(bytes, out) ? 1 : -1;
}
