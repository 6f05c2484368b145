// The routines against independent numbers: tables in testdata/dataproc/reference/ made by
// numerical libraries from the fixtures beside them (each file's first line names the call).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kernels/DataProc.h"

namespace {

// Values are stored by column: columns[i][r] is the number at position i of data row r. A name
// resolves to the index of its word in the last comment line, so that line and the data must list
// the columns in the same order.
struct Table {
    std::vector<std::string> comments;  // the '#' lines without the '#', last one the column names
    std::vector<std::vector<double>> columns;

    const std::vector<double>& Column(const std::string& name) const {
        std::istringstream names(comments.back());
        std::string word;
        for (size_t i = 0; names >> word; ++i)
            if (word == name) return columns.at(i);
        // Static, because the function returns a reference that has to outlive the call. An
        // unknown name is recorded as a failure without ending the test.
        static const std::vector<double> none;
        ADD_FAILURE() << "no column " << name;
        return none;
    }
};

// Splits a whitespace-separated text file into comment lines and numeric columns. A file that
// cannot be opened records a failure and gives an empty table, on which the at() calls of the
// tests then throw.
Table Read(const std::string& name) {
    Table t;
    std::ifstream in(std::string(QEL_SOURCE_DIR) + "/testdata/dataproc/" + name);
    EXPECT_TRUE(in) << name;
    std::string line;
    while (std::getline(in, line)) {
        // The space belongs to the marker: substr(2) drops both characters, and a line with "#"
        // alone goes on to the number parser, which takes nothing from it.
        if (line.rfind("# ", 0) == 0) {
            t.comments.push_back(line.substr(2));
            continue;
        }
        std::istringstream row(line);
        double v;
        for (size_t i = 0; row >> v; ++i) {
            // The column count grows with the widest row seen. Values are appended per column, so
            // rows must be of equal length for index r to mean the same row in all columns.
            if (t.columns.size() <= i) t.columns.resize(i + 1);
            t.columns[i].push_back(v);
        }
    }
    return t;
}

// Spread between the largest and smallest value, used to scale tolerances to the data; v must not
// be empty.
double Range(const std::vector<double>& v) {
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    return *hi - *lo;
}

double LargestMagnitude(const std::vector<double>& v) {
    double m = 0;
    for (double x : v) m = std::max(m, std::fabs(x));
    return m;
}

// The fixture's ordinates in a work object of `length` points (at least the fixture's).
void Load(CDataProc& p, const Table& fixture) {
    // at() makes a fixture lacking either column throw instead of being read out of bounds.
    const std::vector<double>& x = fixture.columns.at(0);
    const std::vector<double>& y = fixture.columns.at(1);
    for (size_t i = 0; i < y.size(); ++i) p.m_pX[i] = float(x[i]), p.m_pY[i] = float(y[i]);
    // The step comes from the first two abscissae alone and is subtracted in double before
    // narrowing. Several tests replace it with 0.001f afterwards, so that assignment has to follow
    // Load.
    p.m_fInterval = float(x[1] - x[0]);
}

// The largest deviation of p.m_pY[0, want.size()) from want.
double WorstDeviation(const CDataProc& p, const std::vector<double>& want) {
    double worst = 0;
    // The length comes from want, so p needs at least that many points; for the interpolation case
    // that is more than the fixture holds.
    for (size_t i = 0; i < want.size(); ++i) worst = std::max(worst, std::fabs(p.m_pY[i] - want[i]));
    return worst;
}

TEST(ReferenceTest, LeastSquaresMatchesTheLibraryFilterForEveryWindowAndOrder) {
    const Table fixture = Read("noisy-1000.txt");
    const Table ref = Read("reference/savgol.txt");
    const int n = int(fixture.columns[1].size());
    for (int w : {5, 7, 25, 49})
        for (int s = 0; s <= 5; ++s) {
            // A window must hold more points than the polynomial order, taken here as at least 2.
            // Only window 5 with derivative 5 is skipped: max(2, 5) = 5 is not below 5.
            if (std::max(2, s) >= w) continue;
            const std::string name = "w" + std::to_string(w) + "_s" + std::to_string(s);
            CDataProc p(n);
            Load(p, fixture);
            p.m_fInterval = 0.001f;
            if (s == 0) {
                p.m_nSmoothPoints = w;
                p.Smooth(0, n);
            } else {
                p.m_nDerivPoints = w;
                p.m_iDerivOrder = s;
                p.Derivative(0, n);
            }
            const std::vector<double>& want = ref.Column(name);
            // Scaled by each column's own range, since derivatives of different orders differ
            // widely in size.
            EXPECT_LT(WorstDeviation(p, want), 1e-5 * Range(want)) << name;
        }
}

TEST(ReferenceTest, TransformOfARandomVector) {
    const Table ref = Read("reference/fft-1024.txt");
    CDataProc p(1024);
    // Columns 0 and 1 hold the real and imaginary input, columns 2 and 3 the expected spectrum.
    for (int i = 0; i < 1024; ++i) p.m_pRe[i] = float(ref.columns[0][size_t(i)]), p.m_pIm[i] = float(ref.columns[1][size_t(i)]);
    p.Fft(1024);
    double largest = 0, worst = 0;
    for (int k = 0; k < 1024; ++k) {
        const double re = ref.columns[2][size_t(k)], im = ref.columns[3][size_t(k)];
        largest = std::max(largest, std::hypot(re, im));
        // The error is the distance in the complex plane, judged against the largest bin; a limit
        // relative to each bin would be far too strict for bins near zero.
        worst = std::max(worst, std::hypot(p.m_pRe[k] - re, p.m_pIm[k] - im));
    }
    EXPECT_LT(worst, 1e-5 * largest);
}

TEST(ReferenceTest, LowPassNotchAndInterpolationFollowTheLibraryTransform) {
    const Table fixture = Read("hum-1000.txt");
    const Table filters = Read("reference/filters-hum.txt");
    const Table interpolated = Read("reference/interpolate-x4.txt");
    const int n = 1000;
    struct Case {
        const char* what;
        const std::vector<double>& want;
        // A plain function pointer suffices because the lambdas capture nothing; each gets a fresh
        // object, so switches set for one case do not reach the next.
        void (*call)(CDataProc&);
    } cases[] = {
        {"low-pass at 30 Hz", filters.Column("lowpass30"), [](CDataProc& p) { p.m_iSmoothMode = 1, p.Smooth(0, 1000); }},
        {"notch at 60 Hz and harmonics", filters.Column("notch60"), [](CDataProc& p) { p.m_bHarmonic2 = p.m_bHarmonic3 = 1, p.FftNotch(0, 1000); }},
        {"interpolation x4", interpolated.Column("y"), [](CDataProc& p) { p.FftInterpolate(0, 1000, 4); }},
    };
    for (const Case& c : cases) {
        // Four times the fixture's length, because interpolation by 4 turns 1,000 points into
        // 4,000.
        CDataProc p(4 * n);
        Load(p, fixture);
        p.m_iTechnique = 4;  // a time record: dt is the X step
        p.m_fCutoff = 30;
        p.m_iLineFreq = 60;
        p.m_fNotchWidth = 10;
        c.call(p);
        EXPECT_LT(WorstDeviation(p, c.want), 1e-5 * Range(c.want)) << c.what;
    }
}

TEST(ReferenceTest, TrapezoidMatchesTheLibraryCumulativeIntegral) {
    const Table fixture = Read("noisy-1000.txt");
    // Held by value: the table returned by Read is a temporary that dies at the end of this
    // statement, and a reference into it would dangle.
    const std::vector<double> want = Read("reference/cumtrapz.txt").columns.at(0);
    CDataProc p(1000);
    Load(p, fixture);
    p.m_fInterval = 0.001f;
    p.Integrate(0, 1000);
    EXPECT_LT(WorstDeviation(p, want), 1e-6 * LargestMagnitude(want));
}

TEST(ReferenceTest, SemiIntegralMatchesTheLibraryConvolutionOnBothPaths) {
    const Table fixture = Read("noisy-1000.txt");
    // Direct sums on 1,000 points.
    {
        const std::vector<double> want = Read("reference/semiintegral.txt").columns.at(0);
        CDataProc p(1000);
        Load(p, fixture);
        p.m_fInterval = 0.001f;
        p.SemiIntegral(0, 1000);
        EXPECT_LT(WorstDeviation(p, want), 2e-6 * Range(want));
    }
    // The same fixture repeated 70 times goes by transform.
    const Table ref = Read("reference/semiintegral-70000.txt");
    double lo = 0, hi = 0;
    // The second comment line carries the low and high ends of the full result after its first six
    // characters. They set the tolerance, as the table lists only selected points.
    std::istringstream(ref.comments.at(1).substr(6)) >> lo >> hi;
    const int n = 70000;
    // SemiIntegral switches to the transform only above this limit; raising the limit to 70,000 or
    // more would silently turn this into a second test of the direct sum.
    static_assert(n > CDataProc::kDirectSemiLimit);
    CDataProc p(n);
    const std::vector<double>& y = fixture.columns[1];
    // Only ordinates are filled, since the semi-integral uses the interval and never reads X.
    for (int i = 0; i < n; ++i) p.m_pY[i] = float(y[size_t(i) % y.size()]);
    p.m_fInterval = 0.001f;
    p.SemiIntegral(0, n);
    // Each row pairs a point index with the value expected there.
    for (size_t r = 0; r < ref.columns[0].size(); ++r) {
        const int i = int(ref.columns[0][r]);
        EXPECT_NEAR(p.m_pY[i], ref.columns[1][r], 2e-6 * (hi - lo)) << i;
    }
}

TEST(ReferenceTest, FourierSemiIntegralFollowsTheLibraryKernelSteps) {
    const Table fixture = Read("noisy-1000.txt");
    const Table ref = Read("reference/semiintegfft.txt");
    for (int mode : {1, 0}) {
        const std::vector<double>& want = ref.Column(mode == 1 ? "mode1" : "mode0");
        // SemiIntegFft pads 1,000 points to 1,024 and doubles that to 2,048. In a shorter object
        // it would return early and leave the data as loaded.
        CDataProc p(2048);
        Load(p, fixture);
        p.m_fInterval = 0.001f;
        // Mode 0 divides by the kernel's transform and by the root of the interval; mode 1
        // multiplies by both.
        p.m_iSemiMode = mode;
        p.SemiIntegFft(0, 1000);
        EXPECT_LT(WorstDeviation(p, want), 1e-5 * Range(want)) << mode;
    }
}

TEST(ReferenceTest, RegressionMatchesTheLibraryLineFit) {
    const Table fixture = Read("line-500.txt");
    const Table ref = Read("reference/linregress.txt");
    CDataProc p(500);
    Load(p, fixture);
    p.LinearRegression(0, 500);
    EXPECT_NEAR(p.m_fSlope, ref.Column("slope")[0], 1e-6 * std::fabs(ref.Column("slope")[0]));
    EXPECT_NEAR(p.m_fIntercept, ref.Column("intercept")[0], 1e-6 * std::fabs(ref.Column("intercept")[0]));
    // An absolute limit is enough here because a correlation coefficient lies between -1 and 1.
    EXPECT_NEAR(p.m_fCorrCoef, ref.Column("r")[0], 1e-6);
}

TEST(ReferenceTest, OrthogonalBaselineMatchesTheLibraryPolynomialFit) {
    const Table fixture = Read("noisy-1000.txt");
    const Table ref = Read("reference/polyfit.txt");
    const std::vector<double>& x = fixture.columns[0];
    const std::vector<double>& y = fixture.columns[1];
    const double range = Range(y);
    for (size_t row = 0; row < ref.columns[0].size(); ++row) {
        // Each row holds one fit: the order first, then the coefficients from the constant term
        // upwards.
        const int order = int(ref.columns[0][row]);
        CDataProc p(1000);
        Load(p, fixture);
        int kept = 0;
        for (size_t i = 0; i < x.size(); ++i) {
            const double xi = double(float(x[i]));
            // Points from -0.1 to 0.2 are left out of the fit. The others are packed from index 0,
            // X in m_pRe and Y in m_pIm; kept advances only after both are stored, and ends as the
            // count passed to the fit.
            if (xi < -0.1 || xi > 0.2) p.m_pRe[kept] = float(x[i]), p.m_pIm[kept++] = float(y[i]);
        }
        p.m_nPoints = 1000;
        p.FitBaselineOrthogonal(kept, order);
        double worst = 0;
        for (size_t i = 0; i < x.size(); ++i) {
            double want = 0, power = 1;
            // The expected polynomial is summed with a running power of the same float-rounded X.
            // At order 2 and X = 0.5 that is c0 + 0.5 c1 + 0.25 c2. The comparison covers all
            // points, including the gap the fit never saw.
            for (int j = 0; j <= order; ++j, power *= double(float(x[i]))) want += ref.columns[size_t(j) + 1][row] * power;
            worst = std::max(worst, std::fabs(p.m_pExtra[i] - want));
        }
        EXPECT_LT(worst, 1e-4 * range) << order;
    }
}

}  // namespace
