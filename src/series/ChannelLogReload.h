#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A per-channel run log of the eight-channel configuration ("_1.tmp" .. "_8.tmp"), parsed
// into a temporary: the caller commits it only after the technique gate.
namespace chlog {

inline constexpr int kMaxTextBytes = 198;  // the identity text's buffer holds 200 bytes
inline constexpr size_t kFixedHeaderBytes = 344;
inline constexpr int kParams = 41;

struct Channel {
    std::string instrumentId;
    bool hasId = false;
    int date[6] = {};
    int romVersion = 0, programVersion = 0;
    int technique = 0, sensIndex = 0, polarity = 0;
    float param[kParams] = {};
    bool hold = false;  // the marked technique's hold sections are read apart
    std::vector<float> x, y;
    std::vector<int> mark;  // the marked technique only
    int points = 0;   // main section (or all) points, from element 0
    int points2 = 0;  // hold-section points, moved to follow the main ones
};

enum class Status {
    Ok,
    Corrupt,  // a text length outside 0..198, or a header cut short: nothing to commit
};

// The hold test: a hold that lasts at least one sample interval of its section; a zero or
// unusable interval means no hold.
bool HoldSet(const float param[kParams]);

// Parses a log for arrays of `capacity` points per channel.
Status ParseChannelLog(const uint8_t* data, size_t size, long capacity, Channel& out);

}  // namespace chlog

class CEcDoc;

// Reads channel c's (0..7) run log into the document's channel store; a missing or damaged
// log, or a technique the gate refuses, changes nothing.
void ReloadChannelFile(CEcDoc& doc, int c);
// Every channel log present, then channel 1 shown.
void ReloadChannelFiles(CEcDoc& doc);
