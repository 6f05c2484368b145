/*
 * Takes a snapshot of a document and compares two of them. The parameter sets are copied whole so
 * that a difference can be reported with its old and new values, the arrays are reduced to one
 * hash each, and the rest is flattened into strings. Of is called before and after the action
 * under test, and Differences on the earlier digest with the later one as its argument.
 */
#include "testing/walk/WalkDigest.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "datafile/DataFileFormat.h"

namespace Walk {

namespace {

// Each byte is mixed in before the multiplication, so the order of the values counts as well as
// their content. It works on raw bits: 0.0 and -0.0 hash differently, while the parameter
// comparison below takes them as equal.
uint64_t Fnv(const void* p, size_t n, uint64_t h = 1469598103934665603ull) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

const std::set<std::string> kAxisLimits = {"AuxAxisMinX", "AuxAxisMaxX", "AuxAxisMinY",
                                           "AuxAxisMaxY"};

std::string FieldsDiffering(const char* set, const EcParamBlock& a, const EcParamBlock& b) {
    std::string out;
    for (const ParamField& f : ParamFieldTable()) {
        if (kAxisLimits.count(f.name)) continue;
        const double x = GetParamValue(a, f), y = GetParamValue(b, f);
        // NaN never equals itself, so without the second test a field that stays NaN would be
        // reported as changed.
        if (!(x == y || (std::isnan(x) && std::isnan(y))))
            out += std::string(" ") + set + "." + f.name + " " + std::to_string(x) + " -> " +
                   std::to_string(y);
    }
    return out;
}

}  // namespace

DocDigest DocDigest::Of(const CEcDoc& d) {
    DocDigest s;
    s.setup = d.m_setup, s.data = d.m_data;
    for (const std::string* t :
         {&d.m_strTechShortName, &d.m_strTechLongName, &d.m_strHeader, &d.m_strNote,
          &d.m_strDataTechShortName, &d.m_strDataTechLongName, &d.m_strDataHeader,
          &d.m_strDataNote, &d.m_strDataName})
        s.texts += *t + "|";
    s.texts += d.GetTitle();
    const float* a[6] = {d.AcqX(), d.AcqY(), d.m_pDataX.get(), d.m_pDataY.get(),
                         d.m_pAuxX.get(), d.m_pAuxY.get()};
    // The values the data use and a margin past them (a paint writing past its points shows
    // there); the rest of a large allocation is never touched.
    const long used = std::max(StoredValuesPerArray(d.m_setup), StoredValuesPerArray(d.m_data));
    // The count is in floats and is held to the capacity, so the hash stays inside the arrays:
    // 1000 used values give 3064. A null array leaves its hash at 0.
    const size_t n = size_t(std::clamp<long>(3 * used + 64, 0, d.m_nCapacity));
    for (int k = 0; k < 6; ++k)
        if (a[k]) s.arrays[k] = Fnv(a[k], n * sizeof(float));
    const int plot[] = {d.m_nDisplayMode, d.m_bAutoRange, d.m_bZoomMode, d.m_bZoomed,
                        d.m_bXYPlot, d.m_bSemilogPlot, d.m_bSpecialPlot, d.m_b3DPlot,
                        d.m_nGraphWordA, d.m_nGraphWordB, d.m_nGraphWordC, d.m_nGraphWordD,
                        d.m_nGraphWordE, d.m_graphView.xReversed, d.m_graphView.yReversed,
                        d.m_bDataSaved, d.IsModified()};
    // The commas keep neighbouring values apart, so 1 then 11 does not read like 11 then 1.
    for (int v : plot) s.plot += std::to_string(v) + ",";
    for (const std::string& f : d.m_overlayFiles) s.lists += f + "|";
    // Marks where the overlays end, so a file moved from one list to the other shows as a change.
    s.lists += "/";
    for (const std::string& f : d.m_parallelFiles) s.lists += f + "|";
    s.lists += "/" + d.m_strSeriesList + "/" + d.m_strWorkPath;
    return s;
}

std::string DocDigest::Differences(const DocDigest& b) const {
    std::string out = FieldsDiffering("setup", setup, b.setup) + FieldsDiffering("data", data, b.data);
    if (texts != b.texts) out += " texts \"" + texts + "\" -> \"" + b.texts + "\"";
    // Same order as the pointers hashed in Of; a change in one must be made in the other.
    const char* names[6] = {"stored X", "stored Y", "shown X", "shown Y", "aux X", "aux Y"};
    for (int k = 0; k < 6; ++k)
        if (arrays[k] != b.arrays[k]) out += std::string(" ") + names[k] + " array";
    if (plot != b.plot) out += " plot state " + plot + " -> " + b.plot;
    if (lists != b.lists) out += " file lists";
    return out;
}

}  // namespace Walk
