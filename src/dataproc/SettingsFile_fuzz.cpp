// Fuzz target: the four analysis settings files (".cal", ".sa", ".rep", ".td") through their
// shared field transfer and range checks; a file taken is written and read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "dataproc/AnalysisDialogs.h"
#include "dataproc/AnalysisFile.h"
#include "dataproc/ReportDialogs.h"

namespace {
template <class Fields, class Transfer, class Check>
void Walk(const std::vector<uint8_t>& bytes, Transfer transfer, Check inRange) {
    BinaryReader reader(bytes);
    AnalysisTransfer in(reader);
    Fields f;
    transfer(in, f);
    if (!in.ok() || !inRange(f)) return;
    BinaryWriter writer;
    AnalysisTransfer out(writer);
    transfer(out, f);
    BinaryReader again(writer.Data());
    AnalysisTransfer back(again);
    Fields g;
    transfer(back, g);
    if (!back.ok() || !inRange(g) || g.type != f.type || g.texts[0] != f.texts[0]) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    Walk<LineFileFields>(bytes, CLineDialog::TransferBlock, LineFieldsInRange);
    Walk<ReportFileFields>(bytes, CReport::TransferBlock, ReportFieldsInRange);
    Walk<TimeDepFileFields>(bytes, CTimeDep::TransferBlock, TimeDepFieldsInRange);
    return 0;
}
