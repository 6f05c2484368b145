#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A multiplexer channel set: 64 channels with their selection and run parameters, and the
// "Group Param" flag. Stored as ".mpl" files of exactly 1284 bytes, 20 per channel.
struct MplChannelSet {
    static constexpr int kChannels = 64;
    static constexpr size_t kFileBytes = 1284;
    static constexpr int kSensitivities = 7;  // 1e-3 .. 1e-9 A/V

    int channel[kChannels] = {};
    int electrodeOn[kChannels] = {};
    int scan[kChannels] = {};
    int sensIndex[kChannels] = {};
    float potential[kChannels] = {};
    int groupParam = 0;
};

std::vector<uint8_t> EncodeMpl(const MplChannelSet& set);
// Fills `out` only from a well-formed file: exactly 1284 bytes, flags 0 or 1, sensitivity
// index within the list, finite potentials. Returns false and leaves `out` alone otherwise.
bool DecodeMpl(const std::vector<uint8_t>& bytes, MplChannelSet& out);
// Writes through a temporary file, so a failed write never leaves a mixed file; 1 on success.
int SaveMplFile(const std::string& path, const MplChannelSet& set);
// 1 read and decoded, 0 the file cannot be read, -1 it is no channel-set file.
int LoadMplFile(const std::string& path, MplChannelSet& out);
