// Fuzz target: the ".bin" reader twice (with the checksum, and without it so that mutations
// reach the structure), then the ".xy" reader, on the same bytes. A sweep the reader takes
// must show the same points in the window and in its listing: every segment drawn, every
// segment listed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "app/DisplayFields.h"
#include "app/Globals.h"
#include "datafile/DataFileFormat.h"
#include "datafile/FileCommands.h"
#include "export/ListData.h"
#include "export/TextForm.h"
#include "results/Derive.h"
#include "catalogue/TechniqueId.h"

namespace {

// The points the window draws of a record with every segment shown (the plain current).
long DrawnPoints(const CDataFile& file, int lastSegment) {
    CDataFile rec = file;
    EcParamBlock& d = rec.m_data;
    Disp::DataChoice(d) = 0;
    DeriveTarget t;
    t.setup = t.data = &d;
    t.docSetup = &d;
    t.srcX = t.x = rec.m_rawX.data();
    t.srcY = t.y = rec.m_rawY.data();
    t.stored = long(std::min(rec.m_rawX.size(), rec.m_rawY.size()));
    t.record = true;
    Derive::SelectSegments(t, 1, lastSegment);
    return long(Disp::ShownEnd(d)) - long(Disp::FirstShownPoint(d));
}

// The data lines of its listing with every segment listed, one a point.
long ListedPoints(CDataFile& rec) {
    g_bTextCvSelectedSegments = 0;
    g_bTextMemo = g_bTextParameters = g_bTextResults = 0;
    g_bTextNumericData = 1;
    g_nTextPointInterval = 1;
    g_bTextDigiSimFormat = 0;
    CListData list;
    if (!DataFileDoc::FillListRecord(list, rec, 2360)) return -1;
    const std::string& text = list.BuildScreenListing();
    long lines = 0;
    for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    return lines;
}

void ListedEqualsDrawn(CDataFile& rec) {
    const int id = rec.m_data.TechniqueId;
    if (id != TechniqueId::Cv && id != TechniqueId::Lsv && id != TechniqueId::Tafel) return;
    if (Disp::SpectrumDisplay(rec.m_data)) return;  // a spectrum lists its own columns
    const long drawn = DrawnPoints(rec, LastListedSegment(Disp::Segments(rec.m_data)));
    const long listed = ListedPoints(rec);
    if (listed >= 0 && listed != drawn) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DataReadOptions options;
    options.capacity = 4096;
    CDataFile rec;
    ReadDataFile(data, size, rec, options);
    options.checkCrc = false;
    options.capacity = 0;
    CDataFile loose;
    if (ReadDataFile(data, size, loose, options) == DataFileStatus::Ok) {
        DataFileBytes(loose);
        ListedEqualsDrawn(loose);
    }
    CDataFile xy;
    xy.m_file.OpenBytes(std::vector<uint8_t>(data, data + size));
    xy.ReadCompactXy("");
    return 0;
}
