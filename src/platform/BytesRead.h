#pragma once
// Test support: the bytes a process has read through system calls so far, from
// /proc/<pid>/io ("self": the test itself); -1 where that cannot be read. A refusal of a
// gigabyte file from its first bytes reads kilobytes, a read through it a gigabyte, at any
// speed the machine has.
#include <fstream>
#include <string>

inline long long BytesReadBy(const std::string& pid = "self") {
    std::ifstream in("/proc/" + pid + "/io");
    std::string key;
    long long value = 0;
    while (in >> key >> value)
        if (key == "rchar:") return value;
    return -1;
}

// Far below the gigabyte the large-file tests hand over, far above what a start-up and a
// look at a file's head read.
constexpr long long kFarLessThanAGigabyte = 256ll << 20;
