#include "plot/PanelSearchCache.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <type_traits>

#include "datafile/Crc32c.h"

namespace {

std::atomic<long> g_searches{0};

// The fields the search leaves, in one list for both directions of the copy.
template <class Proc, class Result, class Copy>
void EachOutput(Proc& p, Result& r, Copy copy) {
    copy(p.m_iPeakSense, r.peakSense), copy(p.m_nPeaks, r.peaks);
    copy(p.m_nWindow, r.window), copy(p.m_iOrder, r.order);
    copy(p.m_iTop, r.top), copy(p.m_iHalfLeft, r.halfLeft), copy(p.m_iHalfRight, r.halfRight);
    copy(p.m_iBoundLeft, r.boundLeft), copy(p.m_iBoundRight, r.boundRight);
    copy(p.m_iWaveLeft, r.waveLeft), copy(p.m_iWaveRight, r.waveRight);
    copy(p.m_iPeakBoundLeft, r.peakBoundLeft), copy(p.m_iPeakBoundRight, r.peakBoundRight);
    copy(p.m_fInterval, r.interval), copy(p.m_fHeight, r.height);
    copy(p.m_fHalfValue, r.halfValue), copy(p.m_fArea, r.area), copy(p.m_fFoot, r.foot);
    copy(p.m_fBaseX1, r.baseX[0]), copy(p.m_fBaseX2, r.baseX[1]);
    copy(p.m_fBaseX3, r.baseX[2]), copy(p.m_fBaseX4, r.baseX[3]);
    copy(p.m_fBaseY1, r.baseY[0]), copy(p.m_fBaseY2, r.baseY[1]);
    copy(p.m_fBaseY3, r.baseY[2]), copy(p.m_fBaseY4, r.baseY[3]);
    copy(p.m_fPeakX, r.peakX), copy(p.m_fPeakHeight, r.peakHeight);
    copy(p.m_fHalfX, r.halfX), copy(p.m_fHalfWidth, r.halfWidth);
    copy(p.m_fPeakArea, r.peakArea);
    copy(p.m_fBaseStartX, r.baseStartX), copy(p.m_fBaseStartY, r.baseStartY);
    copy(p.m_fBaseEndX, r.baseEndX), copy(p.m_fBaseEndY, r.baseEndY);
    copy(p.m_fMarkTopX, r.markTopX), copy(p.m_fMarkTopY, r.markTopY);
    copy(p.m_fMarkFootX, r.markFootX), copy(p.m_fMarkFootY, r.markFootY);
    copy(p.m_fWaveMarkX, r.waveMarkX), copy(p.m_fWaveMarkY, r.waveMarkY);
    copy(p.m_fWaveEndX, r.waveEndX), copy(p.m_fWaveEndY, r.waveEndY);
}

struct ToResult {
    template <class T>
    void operator()(const T& from, T& to) const {
        if constexpr (std::is_array_v<T>) std::copy(std::begin(from), std::end(from), std::begin(to));
        else to = from;
    }
};

struct ToProc {
    template <class T>
    void operator()(T& to, const T& from) const {
        if constexpr (std::is_array_v<T>) std::copy(std::begin(from), std::end(from), std::begin(to));
        else to = from;
    }
};

}  // namespace

PanelSearchKey MakePanelSearchKey(const CDataProc& proc, const float* x, const float* y,
                                  long stored, int generation, int first, int end, bool byWidth) {
    PanelSearchKey k;
    k.x = x, k.y = y, k.stored = stored, k.generation = generation;
    k.first = first, k.end = end;
    const size_t bytes = end > first ? size_t(end - first) * sizeof(float) : 0;
    k.sumX = bytes ? Crc32c(x + first, bytes) : 0;
    k.sumY = bytes ? Crc32c(y + first, bytes) : 0;
    k.byWidth = byWidth;
    k.inputs = proc.m_search;
    return k;
}

bool PanelSearchCache::Take(size_t pass, const PanelSearchKey& key, CDataProc& proc) const {
    if (pass >= m_entries.size() || !(m_entries[pass].key == key)) return false;
    EachOutput(proc, m_entries[pass].result, ToProc{});
    return true;
}

void PanelSearchCache::Keep(size_t pass, const PanelSearchKey& key, const CDataProc& proc) {
    if (m_entries.size() <= pass) m_entries.resize(pass + 1);
    m_entries[pass].key = key;
    EachOutput(proc, m_entries[pass].result, ToResult{});
}

void PanelSearchCache::KeepOnly(size_t passes) {
    if (m_entries.size() > passes) m_entries.resize(passes);
}

long PanelSearchCache::Searches() { return g_searches.load(); }

void PanelSearchCache::CountSearch() { ++g_searches; }
