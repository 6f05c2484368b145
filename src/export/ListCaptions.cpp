// The data columns per technique and channel variant, the caption line built from them, and
// the CV fit table that stands before it.
#include <algorithm>
#include <string>

#include "export/ExportTable.h"
#include "export/ListColumns.h"
#include "export/ListData.h"
#include "platform/TextFormat.h"
#include "results/PerArea.h"
#include "catalogue/TechniqueId.h"
#include "catalogue/TechniqueCatalogue.h"

namespace {

using C = ColValue;

}  // namespace

ProcessingChain StepsOf(const CListData& r) {
    return ChainOf(r.m_nQuantityChain, r.m_bProc, r.m_bProc[ExportTexts::kProcYMath] != 0);
}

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
    if (r.m_iTechnique == TechniqueId::Cv && r.m_bFit)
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
    if (r.m_iTechnique == TechniqueId::ImpedancePotential && r.m_bMottSchottky) {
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

namespace {

std::vector<Column> TechniqueColumns(const CListData& r) {
    switch (TechniqueCatalogue::Row(r.m_iTechnique).listColumns) {
    case ListColumns::Sweep: return Sweep(r);
    case ListColumns::Tafel: {
        std::vector<Column> c{{"Potential/V", C::XFixed3}, {"Current/A", C::Y}, {"log(i/A)", C::LogCurrent}};
        if (r.m_bTime) c.push_back({"Time/s", C::Time});
        return c;
    }
    case ListColumns::Chronoamperometry: return Chronoamperometry(r, r.m_bCharge);
    case ListColumns::Chronocoulometry: return {{"Time/sec", C::XExp}, {"Charge/C", C::Y}};
    case ListColumns::BulkElectrolysis: return {{"Time/sec", C::XFixed3}, {"Charge/C", C::Y}, {"Current/A", C::Y2}};
    case ListColumns::ImpedanceFrequency: return Impedance(r, "Freq/Hz");
    case ListColumns::ImpedanceTime: return Impedance(r, "time/s");
    case ListColumns::OpenCircuit: return OpenCircuit(r);
    case ListColumns::ImpedancePotential: return Impedance(r, "Potential/V");
    case ListColumns::Other: break;
    }
    return OtherColumns(r);
}

// ---- what a processed or per-area column holds ----------------------------------------------


// The unit of the step the commands process over: time for the sweeps (sample interval over
// scan rate) and the time-based techniques, potential for the Tafel plot. Empty where the
// listing keeps the stored captions (impedance lists its stored spectrum, and the techniques
// this build does not offer).
const char* StepUnit(int technique) {
    return TechniqueCatalogue::Row(technique).listStepUnit;
}

// "Name/unit" with a compound unit in brackets, so the caption still splits at its first "/".
std::string Caption(const std::string& title, const std::string& unit) {
    const bool compound = unit.find_first_of("/ ") != std::string::npos;
    return title + "/" + (compound ? "(" + unit + ")" : unit);
}

bool ImpedanceSeries(int id) {
    return id == TechniqueId::ImpedanceTime || id == TechniqueId::ImpedancePotential;
}

bool SignalColumn(const CListData& r, const Column& c) {
    const int id = r.m_iTechnique;
    if (c.value == ColValue::Y) return true;
    // A second working electrode's current is processed and divided with the first; Z'' is
    // processed with Z'.
    return c.value == ColValue::Y2 &&
           ((VariantOf(r) == Variant::SecondWE &&
             (id == TechniqueId::Cv || id == TechniqueId::Lsv || id == TechniqueId::Ca)) ||
            ImpedanceSeries(id));
}

// A column worked out from the stored values as they were measured (a charge summed from the
// current, an impedance's magnitude, phase and capacitances from its two parts): of processed
// values it would stand under a caption that is no longer true.
bool MadeFromMeasured(const Column& c) {
    switch (c.value) {
    case ColValue::Charge:
    case ColValue::ImpMagnitude:
    case ColValue::ImpPhase:
    case ColValue::Cs:
    case ColValue::InvCs2:
    case ColValue::Cp:
    case ColValue::InvCp2: return true;
    default: return false;
    }
}

}  // namespace

bool ProcessedSignal(const CListData& r) {
    return QuantityOf("Current", "A", StepUnit(r.m_iTechnique), StepsOf(r), false).processed;
}

std::vector<Column> DataColumns(const CListData& r) {
    std::vector<Column> c = TechniqueColumns(r);
    if (ProcessedSignal(r)) c.erase(std::remove_if(c.begin(), c.end(), MadeFromMeasured), c.end());
    return c;
}

std::string ColumnCaption(const CListData& r, const Column& c) {
    // The phase-selective column names its phase; a closing separator has no caption.
    if (!c.caption) return c.value == ColValue::Harmonic ? Format("%.1f_deg(i/A)", double(r.m_fPhase)) : std::string();
    const std::string stored = c.caption;
    const bool perArea = r.m_bPerArea != 0;
    if (c.value == ColValue::LogCurrent) {
        if (!perArea && !ProcessedSignal(r)) return stored;
        // The logarithm of what the current column holds.
        std::string current = ColumnCaption(r, Column{"Current/A", ColValue::Y});
        if (current.rfind("Current/", 0) == 0) current = "i" + current.substr(7);
        if (current.rfind("Current Density/", 0) == 0) current = "i" + current.substr(15);
        return "log(" + current + ")";
    }
    const bool signal = SignalColumn(r, c);
    // The fitted current of a CV is shown, and listed, in the units of the measured one.
    const bool fit = c.value == ColValue::Y2 && r.m_iTechnique == TechniqueId::Cv && r.m_bFit &&
                     VariantOf(r) != Variant::SecondWE;
    if (!signal && !((c.value == ColValue::Charge || fit) && perArea)) return stored;
    const size_t slash = stored.find('/');
    if (slash == std::string::npos) return stored;
    const std::string name = stored.substr(0, slash), base = stored.substr(slash + 1);
    const QuantityName q = QuantityOf(name, base, signal ? StepUnit(r.m_iTechnique) : "",
                                       signal ? StepsOf(r) : ProcessingChain{}, perArea);
    if (q.title == name && q.unit == base) return stored;
    return Caption(q.title, q.unit);
}

PeakUnits SweepPeakUnits(const CListData& r) {
    return SweepPeakUnitsOf(StepsOf(r), r.m_bPerArea != 0);
}

std::string CListData::CaptionSeparator() const {
    return m_bScreen ? ExportTexts::kScreenSeparator : SeparatorText(m_iSeparator == 3 ? 0 : m_iSeparator);
}

std::string CListData::CaptionLine() {
    // Captions stay on one line even when the values stand one per line.
    const std::string sep = CaptionSeparator();
    if (m_iTechnique == TechniqueId::Cv) WriteFitTable();
    std::string line;
    bool first = true;
    for (const Column& c : DataColumns(*this)) {
        const std::string caption = ColumnCaption(*this, c);
        if (caption.empty()) continue;
        if (!first) line += sep;
        first = false;
        line += caption;
    }
    return line;
}

void CListData::WriteFitTable() {
    if (m_iTechnique != TechniqueId::Cv || !m_bFit) return;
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
