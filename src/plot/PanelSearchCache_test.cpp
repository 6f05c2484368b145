// The result panel's kept peak searches are known by the one value the search reads its inputs
// from: a change of any input misses, a change of anything else in the work object does not,
// and what the search finds depends on nothing outside that value and the points.
#include "plot/PanelSearchCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "catalogue/TechniqueId.h"

namespace {

constexpr int kPoints = 1001;

// Two peaks and a dip on a sloping baseline over -0.5 .. 0.5 V in 1 mV steps.
struct Curve {
    std::vector<float> x, y;
    Curve() : x(kPoints), y(kPoints) {
        auto g = [](double v, double at, double h, double w) {
            const double u = (v - at) / w;
            return h * std::exp(-u * u);
        };
        for (int i = 0; i < kPoints; ++i) {
            const double v = -0.5 + 0.001 * i;
            x[size_t(i)] = float(v);
            y[size_t(i)] = float(2e-7 * v + g(v, -0.2, 4e-6, 0.03) + g(v, 0.15, 2e-6, 0.02) -
                                 g(v, 0.35, 1e-6, 0.02));
        }
    }
};

void Inputs(CDataProc& p) {
    PeakSearchInputs& in = p.m_search;
    in.technique = TechniqueId::Cv;
    in.interval = 0.001f;
    in.polarity = 1;
    in.shape = 0;
    in.widthPolarity = 0;
    in.direction = 0;
    in.minHeight = 1e-9f;
    in.minWidth = 0.01f;
    in.maxWidth = 0.2f;
    in.sense = 0;
}

PanelSearchKey KeyOf(const CDataProc& p, const Curve& c, bool byWidth) {
    return MakePanelSearchKey(p, c.x.data(), c.y.data(), kPoints, 7, 0, kPoints, byWidth);
}

void Search(CDataProc& p, bool byWidth) {
    if (byWidth)
        p.FindPeaksByWidth(0, kPoints);
    else
        p.FindPeaks(0, kPoints);
}

// What a search leaves, compared whole.
std::vector<float> Found(const CDataProc& p) {
    std::vector<float> v{float(p.m_nPeaks), float(p.m_search.sense), p.m_fInterval};
    for (int k = 0; k < CDataProc::kMaxPeaks; ++k)
        v.insert(v.end(), {p.m_fPeakX[k], p.m_fPeakHeight[k], p.m_fHalfWidth[k], p.m_fPeakArea[k],
                           p.m_fBaseStartX[k], p.m_fBaseEndX[k]});
    return v;
}

}  // namespace

// A field added to the inputs gets a row in the table below.
static_assert(sizeof(PeakSearchInputs) == 10 * sizeof(int));

TEST(PanelSearchCache, AChangeOfAnySearchInputMissesTheKeptSearch) {
    const struct Row {
        const char* input;
        std::function<void(PeakSearchInputs&)> change;
    } rows[] = {
        {"technique", [](PeakSearchInputs& in) { in.technique = TechniqueId::Psa; }},
        {"X step", [](PeakSearchInputs& in) { in.interval = 0.002f; }},
        {"polarity", [](PeakSearchInputs& in) { in.polarity = 0; }},
        {"shape", [](PeakSearchInputs& in) { in.shape = 1; }},
        {"width selector", [](PeakSearchInputs& in) { in.widthPolarity = 1; }},
        {"direction", [](PeakSearchInputs& in) { in.direction = 1; }},
        {"smallest height", [](PeakSearchInputs& in) { in.minHeight = 3e-6f; }},
        {"smallest width", [](PeakSearchInputs& in) { in.minWidth = 0.04f; }},
        {"largest width", [](PeakSearchInputs& in) { in.maxWidth = 0.03f; }},
        {"sense left by the last search", [](PeakSearchInputs& in) { in.sense = 1; }},
    };
    Curve c;
    for (bool byWidth : {false, true}) {
        CDataProc kept(c.x.data(), c.y.data(), kPoints);
        Inputs(kept);
        const PanelSearchKey key = KeyOf(kept, c, byWidth);
        Search(kept, byWidth);
        PanelSearchCache cache;
        cache.Keep(0, key, kept);
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.input) + (byWidth ? " by width" : " automatic"));
            CDataProc p(c.x.data(), c.y.data(), kPoints);
            Inputs(p);
            r.change(p.m_search);
            EXPECT_FALSE(cache.Take(0, KeyOf(p, c, byWidth), p));
        }
        // The same inputs take the kept search, whatever else the work object holds, and
        // leave it as the search itself would.
        CDataProc same(c.x.data(), c.y.data(), kPoints);
        Inputs(same);
        same.m_fPeakRef = 0.5f, same.m_nWindow = 31, same.m_iOrder = 3, same.m_fScanRate = 9;
        ASSERT_TRUE(cache.Take(0, KeyOf(same, c, byWidth), same));
        EXPECT_EQ(Found(same), Found(kept));
        EXPECT_GT(same.m_nPeaks, 0);
        // Another stretch of values, or the searched stretch elsewhere, misses.
        Curve other;
        other.y[500] += 1e-6f;
        EXPECT_FALSE(cache.Take(0, KeyOf(same, other, byWidth), same));
        EXPECT_FALSE(cache.Take(
            0, MakePanelSearchKey(same, c.x.data(), c.y.data(), kPoints, 7, 1, kPoints, byWidth),
            same));
        EXPECT_FALSE(cache.Take(0, KeyOf(same, c, !byWidth), same));
    }
}

// What the search finds is made of its inputs and the points alone: the work object's other
// settings, left anywhere, find the same peaks.
TEST(PanelSearchCache, TheSearchReadsNothingBesideItsInputs) {
    Curve c;
    for (bool byWidth : {false, true}) {
        for (int shape : {0, 1, 2}) {
            SCOPED_TRACE(shape);
            CDataProc plain(c.x.data(), c.y.data(), kPoints);
            Inputs(plain);
            plain.m_search.shape = shape;
            Search(plain, byWidth);
            CDataProc odd(c.x.data(), c.y.data(), kPoints);
            Inputs(odd);
            odd.m_search.shape = shape;
            odd.m_fPeakRef = -1, odd.m_nWindow = 49, odd.m_iOrder = 4, odd.m_fScanRate = 7;
            odd.m_fStepTime = 3, odd.m_nSmoothPoints = 25, odd.m_iDerivOrder = 3;
            odd.m_fCutoff = 1, odd.m_fOperand = 5, odd.m_nFitPoints = 9;
            Search(odd, byWidth);
            EXPECT_GT(plain.m_nPeaks, 0);
            EXPECT_EQ(Found(odd), Found(plain));
        }
    }
}
