/*
 * Identifies a peak search by a key and keeps what it left in the work object, one entry per pass.
 * The key is made first, Take is tried with it, and after a miss the search runs and Keep stores
 * its outcome under that same key. The key has to be made before the search, because the search
 * can change m_search, which the key copies.
 */
#include "plot/PanelSearchCache.h"

#include <algorithm>
#include <atomic>

#include "datafile/Crc32c.h"

namespace {

std::atomic<long> g_searches{0};

}  // namespace

PanelSearchKey MakePanelSearchKey(const CDataProc& proc, const float* x, const float* y,
                                  long stored, int generation, int first, int end, bool byWidth) {
    PanelSearchKey k;
    k.x = x, k.y = y, k.stored = stored, k.generation = generation;
    k.first = first, k.end = end;
    // An empty or reversed stretch gives 0 bytes, so x and y are not read and both sums are 0.
    const size_t bytes = end > first ? size_t(end - first) * sizeof(float) : 0;
    k.sumX = bytes ? Crc32c(x + first, bytes) : 0;
    k.sumY = bytes ? Crc32c(y + first, bytes) : 0;
    k.byWidth = byWidth;
    k.inputs = proc.m_search;
    return k;
}

bool PanelSearchCache::Take(size_t pass, const PanelSearchKey& key, CDataProc& proc) const {
    if (pass >= m_entries.size() || !(m_entries[pass].key == key)) return false;
    proc.Found() = m_entries[pass].result.found;
    proc.m_search = m_entries[pass].result.inputs;
    return true;
}

void PanelSearchCache::Keep(size_t pass, const PanelSearchKey& key, const CDataProc& proc) {
    if (m_entries.size() <= pass) m_entries.resize(pass + 1);
    m_entries[pass].key = key;
    m_entries[pass].result = {proc.Found(), proc.m_search};
}

void PanelSearchCache::KeepOnly(size_t passes) {
    if (m_entries.size() > passes) m_entries.resize(passes);
}

long PanelSearchCache::Searches() { return g_searches.load(); }

void PanelSearchCache::CountSearch() { ++g_searches; }
