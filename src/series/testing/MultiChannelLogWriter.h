#pragma once
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

// A writer of the multi-channel run log, as the eight-channel run engine lays it out: the
// 185-word header (version 105, the point count 0), then whatever the test appends.
class LogWriter {
public:
    LogWriter(int technique, std::initializer_list<int> channels, int layout) {
        w.assign(185, 0);
        w[0] = 105;
        w[7] = technique;
        for (int c : channels) w[size_t(c == 1 ? 23 : 22 + c)] = 1;  // mode words 35, 36..42
        w[65] = layout;
        bytes.resize(185 * 4);
        std::memcpy(bytes.data(), w.data(), bytes.size());
    }
    // Header fields, written in place.
    void SetInt(int word, int32_t v) {
        w[size_t(word)] = v;
        std::memcpy(bytes.data() + 4 * word, &v, 4);
    }
    void SetReal(int word, float v) {
        std::memcpy(&w[size_t(word)], &v, 4);
        std::memcpy(bytes.data() + 4 * word, &v, 4);
    }
    void Ints(std::initializer_list<int32_t> v) {
        for (int32_t x : v) Put(&x);
    }
    void Record(std::initializer_list<float> v) {
        for (float x : v) Put(&x);
    }
    void Half() { bytes.resize(bytes.size() + 2, 0); }
    void Put(const void* p) {
        const auto* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + 4);
    }
    std::vector<int32_t> w;
    std::vector<uint8_t> bytes;
};
