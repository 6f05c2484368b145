#pragma once
#include <string>

class CDataFile;
class CEcDoc;

// What the report's peak search takes from the batch dialog, System Setup and the setup set.
struct BatchReportSettings {
    int peakShape = 0;  // 0 "Default", 1 "Gaussian", 2 "Diffusive", 3 "Sigmoidal"
    int dataType = 0;   // 0 "Original", 1 "Semi-derivative", 2 "derivative"
    int polarity = 1;   // cathodic currents positive
    int peakChoice2 = 0;
    float peakWidth = 0.5f, peakMaxHalfWidth = 100.0f, peakThreshold = 1e-9f;

    static BatchReportSettings Of(const CEcDoc& doc);
};

// The result report of a repetitive batch: base name + "Rep.txt", one tab-separated CR LF
// line per saved run (base name + 1 .. runs + ".bin"), read back from the files.
void WriteBatchReport(CEcDoc& doc, const std::string& baseName, int runs);
// One report line of a run file read into `rec` (without the line end).
std::string BatchReportLine(const CDataFile& rec, const std::string& fileField,
                            const BatchReportSettings& settings = {});
