#include "run/BatchReport.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "app/EcDoc.h"
#include "app/Globals.h"
#include "datafile/DataFile.h"
#include "datafile/RecordReader.h"
#include "dataproc/DataProc.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "run/DocRunTexts.h"
#include "run/RepetitiveRunDialogs.h"

namespace {

const char* const kMonths[12] = {"Jan. ", "Feb. ", "Mar. ", "Apr. ", "May ",   "June ",
                                 "July ", "Aug. ", "Sept. ", "Oct. ", "Nov. ", "Dec. "};

std::string DateField(const EcParamBlock& d) {
    const int month = d.DateTime2;
    if (month >= 1 && month <= 12)
        return Format("%s%i, %d", kMonths[month - 1], d.DateTime3, d.DateTime1);
    return Format("%i%d", d.DateTime3, d.DateTime1);
}

// Slope, intercept and correlation of the points of [from, to) whose transformed X is finite.
void RegressionSet(const std::vector<float>& xs, const std::vector<float>& ys, std::string& out) {
    const int n = int(xs.size());
    CDataProc proc(n > 0 ? n : 1);
    int k = 0;
    for (int j = 0; j < n; ++j) {
        if (!std::isfinite(xs[size_t(j)]) || !std::isfinite(ys[size_t(j)])) continue;
        proc.m_pX[k] = xs[size_t(j)];
        proc.m_pY[k] = ys[size_t(j)];
        ++k;
    }
    proc.LinearRegression(0, k);
    out += Format("Slp = %.3e\t", double(proc.m_fSlope));
    out += Format("Int = %.3e\t", double(proc.m_fIntercept));
    out += Format("Cor = %.5f\t", double(proc.m_fCorrCoef));
}

void StepResults(const CDataFile& rec, std::string& out) {
    const EcParamBlock& d = rec.m_data;
    const bool ca = d.TechniqueId == 4;
    const long stored = long(std::min(rec.m_rawX.size(), rec.m_rawY.size()));
    const long count = std::min<long>(d.PointCount, stored);
    const long m = d.RunCountWord;
    if (m <= 0) return;
    const std::vector<float>& t = rec.m_rawX;
    const std::vector<float>& y = rec.m_rawY;
    auto firstStep = [&](long from, long to, std::vector<float>& xs, std::vector<float>& ys) {
        for (long j = from; j < std::min(to, count); ++j) {
            const double tj = t[size_t(j)];
            xs.push_back(float(ca ? 1.0 / std::sqrt(tj) : std::sqrt(tj)));
            ys.push_back(y[size_t(j)]);
        }
    };
    std::vector<float> xs, ys;
    firstStep(m * 2 / 10, m, xs, ys);
    RegressionSet(xs, ys, out);
    if (d.SweepSegments < 1.1f || d.SweepSegments < 1.999f || m > count) return;
    const double tau = t[size_t(m - 1)];
    const double yTau = y[size_t(m - 1)];
    xs.clear();
    ys.clear();
    for (long j = m * 2 / 10 + m; j < std::min(2 * m, count); ++j) {
        const double tj = t[size_t(j)];
        if (ca) {
            xs.push_back(float(1.0 / std::sqrt(tj - tau) - 1.0 / std::sqrt(tj)));
            ys.push_back(y[size_t(j)]);
        } else {
            xs.push_back(float(std::sqrt(tau) + std::sqrt(tj - tau) - std::sqrt(tj)));
            ys.push_back(float(y[size_t(j)] - yTau));
        }
    }
    RegressionSet(xs, ys, out);
}

void ElectrolysisResults(const CDataFile& rec, std::string& out) {
    const EcParamBlock& d = rec.m_data;
    const long n = d.PointCount;
    const long stored = long(std::min(rec.m_rawX.size(), rec.m_rawY.size()));
    if (n <= 0 || 2 * n > stored) return;
    const std::vector<float>& x = rec.m_rawX;
    const std::vector<float>& y = rec.m_rawY;
    const double total = y[size_t(n - 1)];
    out += Format("Total Q (C) = %.3e\t", total);
    if (d.PreelectrolysisTime < 0.00001f) {
        const double endI = y[size_t(2 * n - 1)];
        out += Format("End i (A) = %.3e\t", endI);
        out += Format("Net Q (C) = %.3e\t", total - double(x[size_t(2 * n - 1)]) * endI);
    } else {
        out += Format("Residue i (A) = %.3e\t", double(d.ElectrolysisResult));
        out += Format("Net Q (C) = %.3e\t",
                      total - double(d.ElectrolysisResult) * double(x[size_t(2 * n - 1)]));
    }
}

}  // namespace

std::string BatchReportLine(const CDataFile& rec, const std::string& fileField) {
    const EcParamBlock& d = rec.m_data;
    std::string line = fileField + "\t";
    line += DateField(d) + "\t";
    line += Format("%2.2d:%2.2d:%2.2d\t", d.DateTime4, d.DateTime5, d.DateTime6);
    switch (d.TechniqueId) {
    case 4:
    case 5:
        StepResults(rec, line);
        break;
    case 12:
        ElectrolysisResults(rec, line);
        break;
    default:
        // The peak search of the other techniques is not available: their lines carry the
        // file, date and time.
        break;
    }
    return line;
}

void WriteBatchReport(CEcDoc& doc, const std::string& baseName, int runs) {
    const std::string reportName = baseName + "Rep.txt";
    doc.m_strSavePath = reportName;
    FILE* f = std::fopen(reportName.c_str(), "wb");
    if (!f) {
        ShowMessage(DocRunText::kCannotOpenReport, DocRunText::kCaptionError, MB_OK);
        return;
    }
    for (int k = 1; k <= runs; ++k) {
        const std::string name = baseName + std::to_string(k) + ".bin";
        doc.m_strSavePath = name;
        CDataFile rec;
        if (!CurrentRecordReader().ReadRecord(name, rec)) break;
        const std::string line =
            BatchReportLine(rec, Format("%s%d.bin", baseName.c_str(), k)) + "\r\n";
        std::fwrite(line.data(), 1, line.size(), f);
    }
    std::fclose(f);
}
