#pragma once
#include <string>

class CDataFile;
class CEcDoc;

// The result report of a repetitive batch: base name + "Rep.txt", one tab-separated CR LF
// line per saved run (base name + 1 .. runs + ".bin"), read back from the files.
void WriteBatchReport(CEcDoc& doc, const std::string& baseName, int runs);
// One report line of a run file read into `rec` (without the line end).
std::string BatchReportLine(const CDataFile& rec, const std::string& fileField);
