#pragma once
// The result panel's peak searches kept from one paint to the next. A search over a
// 16M-point curve takes a tenth of a second; a resize or an uncovered window paints the same
// data again, and then takes the peaks found before. A pass takes them only when everything
// its search reads is as it was: the searched stretch of the display arrays (where they are,
// the data set's generation and a checksum of the stretch's values) and the work object's
// search inputs, compared as the one value the search reads them from. The generation alone
// cannot tell: the search reads the display arrays, which the display settings derive again
// from unchanged stored values, and a processing result shown without replacing the stored
// values is written there with the generation left as it was.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kernels/DataProc.h"

// What one pass's search reads.
struct PanelSearchKey {
    const float* x = nullptr;
    const float* y = nullptr;
    long stored = 0;
    int generation = 0;
    int first = 0, end = 0;
    uint32_t sumX = 0, sumY = 0;  // CRC-32C of x and y over [first, end)
    int byWidth = 0;              // the width-limited search, else the automatic one
    PeakSearchInputs inputs;

    bool operator==(const PanelSearchKey&) const = default;
};

// Everything the search leaves in the work object, put back as it was left: its outputs and
// its inputs as it left them (the sense it reported, a PSA's X step).
struct PanelSearchResult {
    PeakSearchResults found;
    PeakSearchInputs inputs;
};

// The key of a search of the work object `proc` over the display stretch [first, end).
PanelSearchKey MakePanelSearchKey(const CDataProc& proc, const float* x, const float* y,
                                  long stored, int generation, int first, int end, bool byWidth);

class PanelSearchCache {
public:
    // Puts pass `pass`'s stored results into `proc` when they were found with `key`.
    bool Take(size_t pass, const PanelSearchKey& key, CDataProc& proc) const;
    // Keeps what the search just left in `proc` as pass `pass`'s results.
    void Keep(size_t pass, const PanelSearchKey& key, const CDataProc& proc);
    // Forgets the passes from `passes` on (a paint that made fewer).
    void KeepOnly(size_t passes);

    // Peak searches the result panel has run in this process (the tests read it).
    static long Searches();
    static void CountSearch();

private:
    struct Entry {
        PanelSearchKey key;
        PanelSearchResult result;
    };
    std::vector<Entry> m_entries;
};
