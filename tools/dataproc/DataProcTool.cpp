// qel-dataproc ROUTINE FILE [--name value ...]: reads X, Y (and a third column, ignored) from
// FILE, runs one routine of the numerical work object and prints its result columns with 9
// significant digits, so any data can be put through the routines and compared elsewhere.
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "kernels/DataProc.h"

namespace {

// --help asks for the usage on standard output and is answered with success.
int Usage(FILE* to = stderr) {
    std::fprintf(to,
                 "usage: qel-dataproc smooth|deriv|integrate|semi|fft|spectrum|lowpass|"
                 "interpolate|peaks|baseline|regress FILE [--name value ...]\n"
                 "  --points N --order N --mode N --cutoff F --technique N --scanrate F\n"
                 "  --factor N --type N --axis N --log 0|1 --shape N --dir F --polarity N\n"
                 "  --from X --to X (baseline: exclude from < x < to)\n");
    return to == stdout ? 0 : 2;
}

// A whole field as a number, nothing left over.
bool Number(const std::string& field, double& v) {
    char* end = nullptr;
    v = std::strtod(field.c_str(), &end);
    return !field.empty() && end && *end == '\0';
}

// X, Y and an optional third column, separated by commas, semicolons, tabs or blanks; lines
// that do not start with two numbers (titles, notes) are passed over. A line that starts with
// numbers but holds more than three, or a comma between digits beside another separator, is
// most likely written with decimal commas: read with commas as separators its numbers would
// be split apart and give wrong values, so it is refused by its number. Empty `why` and false:
// no line with numbers.
bool ReadColumns(const std::string& path, std::vector<float>& x, std::vector<float>& y, std::string& why) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    long number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        bool otherSeparator = false, commaInNumber = false;
        for (size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (c == ';' || c == '\t' || c == ' ') otherSeparator = true;
            if (c == ',' && i > 0 && i + 1 < line.size() && std::isdigit(static_cast<unsigned char>(line[i - 1])) &&
                std::isdigit(static_cast<unsigned char>(line[i + 1])))
                commaInNumber = true;
        }
        std::vector<std::string> fields;
        std::string field;
        for (const char c : line + " ") {
            if (c == ',' || c == ';' || c == '\t' || c == ' ') {
                if (!field.empty()) fields.push_back(field);
                field.clear();
            } else {
                field += c;
            }
        }
        double a, b;
        if (fields.size() < 2 || !Number(fields[0], a) || !Number(fields[1], b)) continue;
        size_t numbers = 0;
        for (const std::string& f : fields) {
            double v;
            if (!Number(f, v)) break;
            ++numbers;
        }
        if (numbers > 3 || (commaInNumber && otherSeparator)) {
            why = "line " + std::to_string(number) + " (\"" + line.substr(0, 60) +
                  "\") looks like numbers with decimal commas; write them with decimal points";
            return false;
        }
        x.push_back(float(a)), y.push_back(float(b));
    }
    return !x.empty();
}

// "%.9g %.9g" a line; to_chars gives printf's texts at a fraction of its time, which ruled
// the run of a long file.
void Print(const float* x, const float* y, long n) {
    std::vector<char> block;
    block.reserve(1 << 16);
    char line[64];
    for (long i = 0; i < n; ++i) {
        char* at = std::to_chars(line, line + 30, double(x[i]), std::chars_format::general, 9).ptr;
        *at++ = ' ';
        at = std::to_chars(at, line + 62, double(y[i]), std::chars_format::general, 9).ptr;
        *at++ = '\n';
        block.insert(block.end(), line, at);
        if (block.size() > (1 << 16) - 64 || i + 1 == n) {
            std::fwrite(block.data(), 1, block.size(), stdout);
            block.clear();
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--help") return Usage(stdout);
    if (argc < 3) return Usage();
    const std::string routine = argv[1];
    std::map<std::string, double> opt;
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name.rfind("--", 0) != 0) return Usage();
        opt[name.substr(2)] = std::strtod(argv[i + 1], nullptr);
    }
    auto get = [&](const char* k, double d) { return opt.count(k) ? opt[k] : d; };
    std::vector<float> x, y;
    std::string why;
    if (!ReadColumns(argv[2], x, y, why)) {
        if (!why.empty())
            std::fprintf(stderr, "qel-dataproc: %s: %s\n", argv[2], why.c_str());
        else
            std::fprintf(stderr, "qel-dataproc: no X Y columns read from %s\n", argv[2]);
        return 1;
    }
    const long n = long(x.size());
    const int factor = int(get("factor", 2));
    long size = 1;
    while (size < n) size <<= 1;
    // Interpolation and the transforms need room beyond the data; the semi-integral needs none,
    // and every array is cleared, so its pages would be resident for nothing.
    if (routine != "semi") size *= 4 * std::max(factor, 1);
    CDataProc p(size);
    if (!p.IsValid()) {
        std::fprintf(stderr, "qel-dataproc: not enough memory\n");
        return 1;
    }
    for (long i = 0; i < n; ++i) p.m_pX[i] = x[size_t(i)], p.m_pY[i] = y[size_t(i)];
    p.m_fInterval = n > 1 ? x[1] - x[0] : 1.0f;
    p.m_nSmoothPoints = p.m_nDerivPoints = int(get("points", 7));
    p.m_iDerivOrder = int(get("order", 1));
    p.m_iSmoothMode = routine == "lowpass" ? 1 : int(get("mode", 0));
    p.m_iSemiMode = int(get("mode", 1));
    p.m_fCutoff = float(get("cutoff", 30));
    p.m_iTechnique = int(get("technique", 4));
    p.m_fScanRate = float(get("scanrate", 0.1));
    p.m_iFourierType = int(get("type", 0));
    p.m_iFourierAxis = int(get("axis", 0));
    p.m_bFourierLog = int(get("log", 0));
    p.m_search.shape = int(get("shape", 0));
    p.m_search.direction = float(get("dir", 0));
    p.m_search.polarity = int(get("polarity", 1));
    const int N = int(n);
    if (routine == "smooth" || routine == "lowpass") p.Smooth(0, N);
    else if (routine == "deriv") p.Derivative(0, N);
    else if (routine == "integrate") p.Integrate(0, N);
    else if (routine == "semi") {
        if (!p.SemiIntegDeriv(0, N)) {
            std::fprintf(stderr, "qel-dataproc: the semi-derivative needs a nonzero dx\n");
            return 1;
        }
    }
    else if (routine == "interpolate") {
        p.FftInterpolate(0, N, factor);
        for (long q = 0; q < n * factor; ++q)
            p.m_pX[q] = x[size_t(q / factor)] + float(q % factor) * p.m_fInterval / float(factor);
        Print(p.m_pX, p.m_pY, n * factor);
        return 0;
    } else if (routine == "fft") {
        long m = 2;
        while (m < n) m <<= 1;
        for (long i = 0; i < m; ++i) p.m_pRe[i] = i < n ? y[size_t(i)] : 0.0f, p.m_pIm[i] = 0;
        p.Fft(m);
        for (long k = 0; k < m; ++k) std::printf("%ld %.9g %.9g\n", k, double(p.m_pRe[k]), double(p.m_pIm[k]));
        return 0;
    } else if (routine == "spectrum") {
        p.FourierSpectrum(0, N);
        const long m = p.m_nPoints;
        for (long k = 0; k < m; ++k) {
            std::printf("%.9g %.9g", double(p.m_pX[k]), double(p.m_pY[k]));
            if (p.m_iFourierType == 0 && m <= 32768) std::printf(" %.9g %.9g", double(p.m_pY[m + k]), double(p.m_pY[2 * m + k]));
            std::printf("\n");
        }
        return 0;
    } else if (routine == "peaks") {
        p.FindPeaks(0, N);
        for (int k = 0; k < p.m_nPeaks; ++k)
            std::printf("%.9g %.9g %.9g %.9g\n", double(p.m_fPeakX[k]), double(p.m_fPeakHeight[k]),
                        double(p.m_fHalfWidth[k]), double(p.m_fPeakArea[k]));
        return 0;
    } else if (routine == "baseline") {
        const double from = get("from", 0), to = get("to", 0);
        int kept = 0;
        for (long i = 0; i < n; ++i)
            if (!(from < x[size_t(i)] && x[size_t(i)] < to)) p.m_pRe[kept] = x[size_t(i)], p.m_pIm[kept++] = y[size_t(i)];
        p.m_nPoints = N;
        p.m_nFitPoints = kept;
        p.m_iOrder = int(get("order", 2));
        if (kept < p.m_iOrder + 1) {
            std::fprintf(stderr, "qel-dataproc: not enough points for the order\n");
            return 1;
        }
        if (int(get("mode", 0)) == 1) p.FitBaselineSampled();
        else p.FitBaselineOrthogonal(kept, p.m_iOrder);
        Print(p.m_pX, p.m_pExtra, n);
        return 0;
    } else if (routine == "regress") {
        if (!p.LinearRegression(0, N)) {
            std::fprintf(stderr, "qel-dataproc: no line: fewer than 3 points or every X the same\n");
            return 1;
        }
        std::printf("%.9g %.9g %.9g\n", double(p.m_fSlope), double(p.m_fIntercept), double(p.m_fCorrCoef));
        return 0;
    } else {
        return Usage();
    }
    Print(p.m_pX, p.m_pY, n);
    return 0;
}
