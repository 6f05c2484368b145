#pragma once
#include <map>
#include <string>

#include "datafile/DataFile.h"
#include "datafile/RecordReader.h"

// A record reader over files held in memory by path; a path it does not hold does not read.
class MapReader : public RecordReader {
public:
    int ReadRecord(const std::string& path, CDataFile& out) override {
        auto it = files.find(path);
        if (it == files.end()) return 0;
        out = it->second;
        return 1;
    }
    std::map<std::string, CDataFile> files;
};
