// The image listings of the scanning probe techniques this build does not offer: one line
// per grid point (optionally under a fixed microscope header), or a matrix for spreadsheets.
// Only a record filled by a test reaches them, since every caller passes the technique gate
// first.
#include <cmath>

#include "export/ExportTable.h"
#include "export/ListData.h"

namespace {

constexpr float kPi = 3.1415927410125732f;
constexpr long kRow = 512;  // values per stored image row


// Grid points along a scan distance; 0 when the stored values give none or more than an
// image row holds.
long GridCount(float distance, float step) {
    const float v = std::fabs(distance) / step + 0.001f;
    return std::isfinite(v) && v >= 0 && v <= float(kRow) ? long(v) : 0;
}

}  // namespace

void CListData::WriteProbeImages() {
    const long k = std::max(1, m_iTextInt);
    const int digits = m_nSigFigs - 1;
    const long w = GridCount(m_fXDist, m_fIncrDist);
    const long h = GridCount(m_fYDist, m_fIncrDist);
    const bool alongY = m_iLongMove == 1;
    const long lines = alongY ? h : std::max(0, m_nLines);
    const long points = alongY ? std::max(0, m_nLinePoints) : w;
    auto a = [&](long p, long r) { return At(m_pImageA, r * kRow + p); };
    auto b = [&](long p, long r) { return At(m_pImageB, r * kRow + p); };

    if (!m_bScreen && m_bExcel3D) {
        // Matrix rows are grid points, columns grid lines; TABs whatever the separator.
        auto matrix = [&](const std::vector<float>& image) {
            m_szLine.clear();
            for (long c = 0; c < lines; c += k) m_szLine += "\t" + FormatFixed(float(c) * m_fIncrDist, 4);
            EmitLine();
            for (long p = 0; p < points; p += k) {
                m_szLine = FormatFixed(float(p) * m_fIncrDist, 4);
                for (long c = 0; c < lines; c += k) m_szLine += "\t" + FormatExp(At(image, c * kRow + p), digits);
                EmitLine();
            }
        };
        matrix(m_pImageA);
        if (m_bSecondWE) {
            m_szLine.clear();
            EmitLine();
            m_szLine = "Channel 2:";
            EmitLine();
            m_szLine.clear();
            EmitLine();
            matrix(m_pImageB);
        }
        return;
    }

    if (m_bNanoscope && !m_bScreen)
        for (const char* text : ExportTexts::kNanoscopeHeader) m_szLine = text, EmitLine();
    std::vector<std::string> captions{"X/um", "Y/um"};
    // clang-format off
    switch (m_iProbeMode) {
    case 0:  captions.push_back("Current/A"); if (m_bSecondWE) captions.push_back("Current 2/A)"); break;
    case 1:  captions.push_back("Potential/V)"); break;
    case 2:  captions.insert(captions.end(), {"Height/um", "Z2"}); break;
    case 3:  captions.insert(captions.end(), {ExportTexts::kZReal, ExportTexts::kZImag});
             if (!m_b3ColImp) captions.insert(captions.end(), {"Z/ohm", "Phase/deg"});
             break;
    default: break;
    }
    // clang-format on
    m_szLine.clear();
    for (size_t c = 0; c < captions.size(); ++c) {
        if (c) AppendSeparator();
        m_szLine += captions[c];
    }
    EmitLine();
    m_szLine = " ";
    EmitLine();

    for (long r = 0; r < lines; r += k) {
        for (long p = 0; p < points; p += k) {
            m_szLine = FormatFixed(float(p) * m_fIncrDist, 4);
            auto value = [&](const std::string& v) {
                AppendSeparator();
                m_szLine += v;
            };
            value(FormatFixed(float(r) * m_fIncrDist, 4));
            value(FormatExp(a(p, r), digits));
            if (!alongY && m_iProbeMode == 3) {
                value(FormatExp(b(p, r), digits));
                if (!m_b3ColImp) {
                    value(FormatExp(std::sqrt(a(p, r) * a(p, r) + b(p, r) * b(p, r)), digits));
                    value(FormatFixed(std::atan2(b(p, r), a(p, r)) * 180.0f / kPi, 1));
                }
            } else if (m_bSecondWE) {
                value(FormatExp(b(p, r), digits));
            }
            EmitLine();
        }
    }
}
