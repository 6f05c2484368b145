// The data columns per technique and channel variant, the caption line built from them, and
// the CV fit table that stands before it.
#include "export/ExportTable.h"
#include "export/ListColumns.h"
#include "export/ListData.h"
#include "platform/TextFormat.h"

namespace {

using C = ColValue;

}  // namespace

Variant VariantOf(const CListData& r) {
    Variant v = Variant::None;
    if (r.m_bSecondWE) v = Variant::SecondWE;
    if (r.m_bExtVoltage) v = Variant::ExtVoltage;
    // The resistance column needs the stored resistance array; without it the frequency
    // alone is listed.
    const bool resistance = r.m_bQcmRes && !r.m_pWork1.empty();
    if (r.m_bQcmFreq && !resistance) v = Variant::Qcm;
    if (r.m_bQcmFreq && resistance) v = Variant::QcmRes;
    return v;
}

namespace {

std::vector<Column> Sweep(const CListData& r) {
    const Variant v = VariantOf(r);
    std::vector<Column> c = Channels(r, {"Potential/V", C::XSweep}, "Current/A");
    const bool charge = (r.m_bCharge || r.m_bChargeReset) && r.m_bCurrentCol;
    if (charge) c.push_back({v == Variant::SecondWE ? "Q1/C" : "Charge/C", C::Charge});
    if (r.m_iTechnique == 0 && r.m_bFit)
        c.push_back({charge && v == Variant::None ? "FitCurrent/A" : "Fitting Current/A", C::Y2});
    if (r.m_bTime) c.push_back({"Time/s", C::Time});
    return c;
}

}  // namespace

std::vector<Column> Chronoamperometry(const CListData& r, bool charge) {
    const Variant v = VariantOf(r);
    std::vector<Column> c{{"Time/sec", C::XExp}};
    if (r.m_bCurrentCol) c.push_back({v == Variant::None ? "Current/A" : "i1/A", C::Y});
    // clang-format off
    switch (v) {
    case Variant::None:       break;
    case Variant::SecondWE:   c.push_back({"i2/A", C::Y2}); break;
    case Variant::ExtVoltage: c.push_back({"Voltage/V", C::Y2}); break;
    case Variant::Qcm:        c.push_back({"Charge/C", C::Charge}); c.push_back({"Frequency/Hz", C::Y2}); break;
    case Variant::QcmRes:     c.push_back({"Charge/C", C::Charge}); c.push_back({"Frequency/Hz", C::Y2}); c.push_back({"Resistance/ohm", C::Resistance}); break;
    }
    // clang-format on
    if (charge) c.push_back({v == Variant::SecondWE ? "Q1/C" : "Charge/C", C::Charge});
    return c;
}

std::vector<Column> Impedance(const CListData& r, const char* xCaption) {
    std::vector<Column> c{{xCaption, C::XExp}, {ExportTexts::kZReal, C::Y}, {ExportTexts::kZImag, C::Y2}};
    if (r.m_b3ColImp) return c;
    c.push_back({"Z/ohm", C::ImpMagnitude});
    c.push_back({"Phase/deg", C::ImpPhase});
    if (r.m_iTechnique == 28 && r.m_bMottSchottky) {
        c.push_back({"Cs/F", C::Cs});
        c.push_back({"1/Cs*Cs", C::InvCs2});
        c.push_back({"Cp/F", C::Cp});
        c.push_back({"1/Cp*Cp", C::InvCp2});
    }
    return c;
}

namespace {

std::vector<Column> OpenCircuit(const CListData& r) {
    const Variant v = VariantOf(r);
    std::vector<Column> c{{"Time/sec", C::XExp}};
    if (r.m_bCurrentCol) c.push_back({"Potential/V", C::Y});
    if (v == Variant::Qcm || v == Variant::QcmRes) c.push_back({"Frequency/Hz", C::Y2});
    if (v == Variant::QcmRes) c.push_back({"Resistance/ohm", C::Resistance});
    return c;
}

}  // namespace

std::vector<Column> DataColumns(const CListData& r) {
    switch (r.m_iTechnique) {
    case 0:
    case 1: return Sweep(r);
    case 3: {
        std::vector<Column> c{{"Potential/V", C::XFixed3}, {"Current/A", C::Y}, {"log(i/A)", C::LogCurrent}};
        if (r.m_bTime) c.push_back({"Time/s", C::Time});
        return c;
    }
    case 4: return Chronoamperometry(r, r.m_bCharge);
    case 5: return {{"Time/sec", C::XExp}, {"Charge/C", C::Y}};
    case 12: return {{"Time/sec", C::XFixed3}, {"Charge/C", C::Y}, {"Current/A", C::Y2}};
    case 14: return Impedance(r, "Freq/Hz");
    case 17: return Impedance(r, "time/s");
    case 26: return OpenCircuit(r);
    case 28: return Impedance(r, "Potential/V");
    default: return OtherColumns(r);
    }
}

std::string CListData::CaptionSeparator() const {
    return m_bScreen ? ExportTexts::kScreenSeparator : SeparatorText(m_iSeparator == 3 ? 0 : m_iSeparator);
}

std::string CListData::CaptionLine() {
    // Captions stay on one line even when the values stand one per line.
    const std::string sep = CaptionSeparator();
    if (m_iTechnique == 0) WriteFitTable();
    std::string line;
    bool first = true;
    for (const Column& c : DataColumns(*this)) {
        // The phase-selective column names its phase; a closing separator has no caption.
        const std::string caption = c.caption ? std::string(c.caption)
                                    : c.value == ColValue::Harmonic ? Format("%.1f_deg(i/A)", double(m_fPhase))
                                                                    : std::string();
        if (caption.empty()) continue;
        if (!first) line += sep;
        first = false;
        line += caption;
    }
    return line;
}

void CListData::WriteFitTable() {
    if (m_iTechnique != 0 || !m_bFit) return;
    m_szLine = ExportTexts::kFitTableHead;
    EmitLine();
    for (int k = 0; k < std::min(m_nFitSteps, 14); ++k) {
        m_szLine = "    ";
        bool electron = false;
        for (int j = 0; j < 7; ++j) {
            const char16_t c = m_szFitStep[k][j];
            if (c == 0) {
                m_szLine += "    ";
                continue;
            }
            m_szLine += " " + Utf16ToUtf8(std::u16string(1, c)) + " ";
            electron |= c == u'E' || c == u'e';
        }
        m_szLine += "         " + Format("%.3f", double(m_fFitKf[k]));
        m_szLine += "       ";
        const float kb = m_fFitKb[k];
        m_szLine += kb > -1e-7f && kb < 1e-7f ? std::string("Decidek") : Format("%.3f", double(kb));
        if (electron) m_szLine += "       " + Format("%.3f", double(m_fFitAlpha[k]));
        EmitLine();
    }
    m_szLine = Format("        capacitance = %.6fuF", double(m_fFitAlpha[13]));
    EmitLine();
    m_szLine = Format("Fitting Error = %.4f", double(m_fFitError));
    EmitLine();
    m_szLine = " ";
    EmitLine();
}
