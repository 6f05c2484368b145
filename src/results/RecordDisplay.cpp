// Derivation of a further data file held in a record: the document's rules applied in place
// on the record's display arrays, with the record's own parameters.
#include "app/DocDataSet.h"
#include "app/DisplayFields.h"
#include "app/DocPlotState.h"
#include "results/Derive.h"
#include "results/DocTarget.h"
#include "results/PerArea.h"
#include "results/RecordArrays.h"
#include "results/RecordForView.h"

DeriveTarget RecordTarget(const DocDataSet& set, const RecordArrays& record) {
    DeriveTarget t;
    t.setup = record.params;
    t.data = record.params;
    t.docSetup = &set.m_setup;
    const bool vectors = record.x && record.y;
    const long stored = vectors ? long(std::min(record.x->size(), record.y->size()))
                                : (record.xValues && record.yValues ? record.values : 0);
    t.srcX = t.x = !stored ? nullptr : vectors ? record.x->data() : record.xValues;
    t.srcY = t.y = !stored ? nullptr : vectors ? record.y->data() : record.yValues;
    t.stored = stored;
    t.plotMode = record.plotMode;
    t.record = true;
    t.dataSet = &set;
    t.run = set.m_derivation.run;
    t.analysis = set.m_derivation.analysis;
    t.identity = record.identity;
    return t;
}

// The document's own data set derived in place (the result panel uses the record rules on it).
DeriveTarget DataSetTarget(DocDataSet& set) {
    DeriveTarget t;
    t.setup = &set.DataSetParams(DataSetWriter::Derivation);
    t.data = &set.DataSetParams(DataSetWriter::Derivation);
    t.docSetup = &set.m_setup;
    t.srcX = t.x = set.m_pDataX.get();
    t.srcY = t.y = set.m_pDataY.get();
    t.third = set.m_pAuxY.get();
    t.stored = t.x && t.y && t.third ? std::max(set.m_nCapacity, 0) : 0;
    BindDerivationParts(t, set);
    t.record = true;
    t.identity = "dataset";
    return t;
}

namespace Derive {

void OverlayConversion(const DeriveTarget& t, long from, long to) {
    if (!t.record || !t.plotMode) return;
    // The one rule the record's titles, read-outs and results follow too.
    if (const AreaShown area = AreaOf(t); area.PerArea()) ShowPerArea(t, from, to, area);
}

}  // namespace Derive

RecordInputs RecordInputs::Of(const DocDataSet& set) {
    const EcParamBlock& s = set.m_setup;
    RecordInputs in;
    in.plotMode = set.m_derivation.plot ? set.m_derivation.plot->m_nDisplayMode : 0;
    in.perAreaAsked = PerAreaAsked(s);
    in.applyToOverlay = OverlayOn(s).applyToOverlay;
    in.dataChoice = Disp::DataChoice(s);
    return in;
}

void Derive::PrepareRecord(DocDataSet& set, const RecordArrays& record) {
    PrepareRecord(set, RecordInputs::Of(set), record);
}

namespace {

// `analysis` takes the zero-current potential, or null; `messagesShown` is the memory of the
// messages told, or null to tell none.
void PrepareRecordInto(const DocDataSet& set, const RecordInputs& in, const RecordArrays& record,
                       DocAnalysis* analysis, DerivationMessages* messagesShown) {
    if (record.x && record.y) {
        const std::vector<float>& rawX = *record.rawX;
        const std::vector<float>& rawY = *record.rawY;
        const size_t stored = std::min(rawX.size(), rawY.size());
        // Raw arrays that are the display arrays themselves are derived in place.
        if (record.rawX != record.x) record.x->assign(rawX.begin(), rawX.begin() + long(stored));
        if (record.rawY != record.y) record.y->assign(rawY.begin(), rawY.begin() + long(stored));
        record.x->resize(stored);
        record.y->resize(stored);
    }
    *record.plotMode = in.plotMode;
    // The document's setup set as the derivation may read it: the inputs' fields, nothing else.
    EcParamBlock docSetup{};
    docSetup.CurrentDensity = in.perAreaAsked ? 1 : 0;
    Disp::DataChoice(docSetup) = in.dataChoice;
    DeriveTarget t = RecordTarget(set, record);
    t.analysis = analysis;
    t.messagesShown = messagesShown;
    t.docSetup = &docSetup;
    t.applyToOverlay = in.applyToOverlay;
    if (Disp::SpectrumDisplay(*t.data)) return;  // drawn as loaded
    Derive::SetShown(t, 0, Derive::PointsOf(t));
    if (t.stored == 0) return;
    Derive::DeriveTechnique(t);
}

}  // namespace

void Derive::PrepareRecord(DocDataSet& set, const RecordInputs& in, const RecordArrays& record) {
    PrepareRecordInto(set, in, record, set.m_derivation.analysis, &set.m_derivationMessagesShown);
}

void Derive::PrepareRecordForView(const DocDataSet& set, const RecordInputs& in,
                                  const RecordArrays& record,
                                  DerivationMessages& messagesShown) {
    PrepareRecordInto(set, in, record, nullptr, &messagesShown);
}
