// The data columns per technique and channel variant, the caption line built from them, and
// the CV fit table that stands before it.
#include <algorithm>
#include <string>

#include "export/ExportTable.h"
#include "export/ListColumns.h"
#include "export/ListData.h"
#include "platform/TextFormat.h"
#include "techniques/catalogue/TechniqueId.h"
#include "techniques/catalogue/TechniqueCatalogue.h"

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

// What the DataProc commands made of the first signal, by the precedence the plot's Y title
// follows: an integral without derivatives, the highest derivative without an integral, a
// semi-integral or semi-derivative alone.
struct Processing {
    enum Kind { None, Derivative, Integral, SemiIntegral, SemiDerivative } kind = None;
    int order = 0;  // of a derivative
};

Processing ProcessingOf(const CListData& r) {
    const int* p = r.m_bProc;
    int order = 0;
    for (int k = 1; k <= 5; ++k)
        if (p[k]) order = k;
    const bool integral = p[6], semiIntegral = p[7], semiDerivative = p[8];
    if (integral && !order && !semiDerivative) return {Processing::Integral, 0};
    if (order && !integral && !semiIntegral) return {Processing::Derivative, order};
    if (semiIntegral && !order && !integral && !semiDerivative) return {Processing::SemiIntegral, 0};
    if (semiDerivative && !order && !integral && !semiIntegral) return {Processing::SemiDerivative, 0};
    return {};
}

// The unit of the step the commands process over: time for the sweeps (sample interval over
// scan rate) and the time-based techniques, potential for the Tafel plot. Empty where the
// listing keeps the stored captions (impedance lists its stored spectrum, and the techniques
// this build does not offer).
const char* StepUnit(int technique) {
    return TechniqueCatalogue::Row(technique).listStepUnit;
}

// A unit as a base ("A", "C", "V"), per cm^2 or not, times a power of the step unit counted
// in halves.
struct ListUnit {
    std::string base;
    bool perArea = false;
    int halves = 0;
    std::string step;

    static std::string Power(const std::string& u, int halves) {
        const int a = halves < 0 ? -halves : halves;
        if (a == 2) return u;
        return u + (a % 2 ? "^" + std::to_string(a) + "/2" : "^" + std::to_string(a / 2));
    }
    std::string Text() const {
        std::string b = base;
        int h = halves;
        if (b == "A" && step == "s" && h >= 2) b = "C", h -= 2;  // ampere seconds are coulombs
        std::string num = b;
        if (h > 0) num += " " + Power(step, h);
        std::vector<std::string> den;
        if (perArea) den.push_back("cm^2");
        if (h < 0) den.push_back(Power(step, h));
        if (den.empty()) return num;
        if (den.size() == 1) return num + "/" + den[0];
        return num + "/(" + den[0] + " " + den[1] + ")";
    }
};

// "Name/unit" with a compound unit in brackets, so the caption still splits at its first "/".
std::string Caption(const std::string& title, const std::string& unit) {
    const bool compound = unit.find_first_of("/ ") != std::string::npos;
    return title + "/" + (compound ? "(" + unit + ")" : unit);
}

constexpr const char* kOrdinals[6] = {"", "", "2nd ", "3rd ", "4th ", "5th "};

// What the DataProc commands made of a signal called `name` in `u`: the title and unit of the
// processed quantity (both unchanged when the signal is as measured).
void Processed(const CListData& r, std::string& name, ListUnit& u) {
    const Processing p = ProcessingOf(r);
    u.step = StepUnit(r.m_iTechnique);
    if (p.kind == Processing::None || u.step.empty()) return;
    // The plot's titles; a channel's own name (i1, i2) stays in front of them.
    const bool named = name != "Current" && name != "Charge" && name != "Potential";
    std::string title;
    switch (p.kind) {
    case Processing::Derivative:
        title = std::string(kOrdinals[p.order]) + "Derivative";
        u.halves = -2 * p.order;
        break;
    case Processing::Integral:
        title = u.base == "A" && u.step == "s" ? "Charge" : "Integral";
        u.halves = 2;
        break;
    case Processing::SemiIntegral:
        title = "Semi Integral";
        u.halves = 1;
        break;
    case Processing::SemiDerivative:
        title = "Semi Derivative";
        u.halves = -1;
        break;
    case Processing::None: break;
    }
    name = named ? name + " " + title : title;
}

bool SignalColumn(const CListData& r, const Column& c) {
    const int id = r.m_iTechnique;
    if (c.value == ColValue::Y) return true;
    // A second working electrode's current is processed and divided with the first.
    return c.value == ColValue::Y2 && VariantOf(r) == Variant::SecondWE &&
           (id == TechniqueId::Cv || id == TechniqueId::Lsv || id == TechniqueId::Ca);
}

}  // namespace

bool ProcessedSignal(const CListData& r) {
    return ProcessingOf(r).kind != Processing::None && *StepUnit(r.m_iTechnique) != '\0';
}

std::vector<Column> DataColumns(const CListData& r) {
    std::vector<Column> c = TechniqueColumns(r);
    if (ProcessedSignal(r))
        c.erase(std::remove_if(c.begin(), c.end(), [](const Column& k) { return k.value == ColValue::Charge; }),
                c.end());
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
    if (!signal && !(c.value == ColValue::Charge && perArea)) return stored;
    const size_t slash = stored.find('/');
    if (slash == std::string::npos) return stored;
    std::string name = stored.substr(0, slash);
    ListUnit u;
    u.base = stored.substr(slash + 1);
    if (perArea && (u.base == "A" || u.base == "C")) {
        u.perArea = true;
        if (name == "Current" || name == "Charge") name += " Density";
    }
    if (signal) {
        // The density title gives way to the processed quantity's, as on the plot.
        std::string plain = name == "Current Density" ? "Current" : name == "Charge Density" ? "Charge" : name;
        ListUnit processed = u;
        Processed(r, plain, processed);
        if (ProcessedSignal(r)) name = plain, u = processed;
    }
    if (!u.perArea && u.halves == 0) return stored;
    return Caption(name, u.Text());
}

PeakUnits SweepPeakUnits(const CListData& r) {
    std::string name = "Current";
    ListUnit u;
    u.base = "A";
    u.perArea = r.m_bPerArea != 0;
    Processed(r, name, u);
    u.step = "s";  // the area over the scan rate is an area over time
    PeakUnits out;
    out.height = u.Text();
    u.halves += 2;
    out.area = u.Text();
    return out;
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
