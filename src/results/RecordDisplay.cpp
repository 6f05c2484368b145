// Derivation of a further data file held in a record: the document's rules applied in place
// on the record's display arrays, with the record's own parameters.
#include "app/EcDoc.h"
#include "results/DataRecord.h"
#include "results/Derive.h"

DeriveTarget RecordTarget(CEcDoc& doc, DataRecord& record) {
    DeriveTarget t;
    t.setup = &record.Params();
    t.data = &record.Params();
    t.docSetup = &doc.m_setup;
    const long stored = long(std::min(record.m_x.size(), record.m_y.size()));
    t.srcX = t.x = stored ? record.m_x.data() : nullptr;
    t.srcY = t.y = stored ? record.m_y.data() : nullptr;
    t.stored = stored;
    t.plotMode = &record.m_nPlotMode;
    t.record = true;
    t.doc = &doc;
    t.identity = "record:" + record.m_file.m_file.GetFilePath() + ":" + record.m_file.m_strHeader;
    return t;
}

// The document's own data set derived in place (the result panel uses the record rules on it).
DeriveTarget DataSetTarget(CEcDoc& doc) {
    DeriveTarget t;
    t.setup = &doc.m_data;
    t.data = &doc.m_data;
    t.docSetup = &doc.m_setup;
    t.srcX = t.x = doc.m_pDataX.get();
    t.srcY = t.y = doc.m_pDataY.get();
    t.third = doc.m_pAuxY.get();
    t.stored = t.x && t.y && t.third ? std::max(doc.m_nCapacity, 0) : 0;
    t.plotMode = &doc.m_nDisplayMode;
    t.record = true;
    t.doc = &doc;
    t.identity = "dataset";
    return t;
}

namespace Derive {

void OverlayConversion(const DeriveTarget& t, long from, long to) {
    if (!t.record || !t.plotMode || *t.plotMode != 1) return;
    const bool docDensity = Disp::CurrentDensity(*t.docSetup) != 0;
    const bool ownDensity = Disp::CurrentDensity(*t.data) != 0;
    const float area = Disp::ElectrodeArea(*t.data);
    if (docDensity == ownDensity || !AreaUsable(area)) return;
    from = std::clamp(from, 0L, t.stored);
    to = std::clamp(to, from, t.stored);
    for (long i = from; i < to; ++i) t.y[i] = docDensity ? t.y[i] / area : t.y[i] * area;
}

}  // namespace Derive

void CEcDoc::PrepareRecordDisplayData(DataRecord& record) {
    const CDataFile& f = record.m_file;
    const size_t stored = std::min(f.m_rawX.size(), f.m_rawY.size());
    record.m_x.assign(f.m_rawX.begin(), f.m_rawX.begin() + long(stored));
    record.m_y.assign(f.m_rawY.begin(), f.m_rawY.begin() + long(stored));
    record.m_nPlotMode = m_nDisplayMode;
    DeriveTarget t = RecordTarget(*this, record);
    if (Disp::SpectrumDisplay(*t.data)) return;  // drawn as loaded
    Derive::SetShown(t, 0, Derive::PointsOf(t));
    if (t.stored == 0) return;
    Derive::DeriveTechnique(t);
}
