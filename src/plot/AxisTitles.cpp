// Axis titles and units of the graph drawer: the vocabulary of plotted quantities.
#include "app/Globals.h"
#include "plot/GraphDraw.h"

namespace {

struct Titles {
    std::string& xt;
    std::string& xu;
    std::string& yt;
    std::string& yu;
    void X(const char* t, const std::string& u) { xt = t, xu = u; }
    void Y(const char* t, const std::string& u) { yt = t, yu = u; }
};

}  // namespace

void CGraphDraw::SetAxisTitles() {
    Titles t{m_strXTitle, m_strXUnit, m_strYTitle, m_strYUnit};
    const int tech = m_iTechnique, dsp = m_iDspData;
    const bool density = m_bCurrentDensity, auxV = m_bAuxVoltage;
    // Potentials against the reference electrode carry its name in the unit.
    const std::string volt =
        m_bEVsRef && !m_strRefElectrode.empty() ? "V vs " + m_strRefElectrode : "V";
    const std::string ohmD = density ? "ohm cm^2" : "ohm";
    const char* current = m_bInvertCurrent ? "-Current" : "Current";

    t.X("Potential", volt);
    if ((tech == 0 || tech == 1) && g_bCvTimeDisplay && !m_bLivePlot) t.X("Time", "sec");
    if (density) t.Y("Current Density", "(A/cm^2)");
    else t.Y("Current", "A");

    const bool qcm = m_bQcm;
    if (m_iPanel == 3) {
        // The auxiliary-signal panel: its own rules and no processing rule.
        switch (tech) {
        case 0:
        case 1:
            if (dsp == 2 && auxV) t.Y("Voltage", "V");
            if (dsp == 5 && !qcm) t.Y("Charge", "C");
            if (dsp == 6 && qcm) t.Y("Delta Mass", "g");
            if (dsp == 7) qcm ? t.Y("Delta Mass", "g") : t.Y("Charge", "C");
            if (dsp == 9) qcm ? t.Y("Resistance", "ohm") : t.Y("Delta Freq", "Hz");
            break;
        case 4:
            t.X("Time", "sec");
            if (dsp == 3 && auxV) t.Y("Voltage", "V");
            if (dsp == 5 && qcm) t.Y("Delta Mass", "g");
            if (dsp == 7) qcm ? t.Y("Resistance", "ohm") : t.Y("Delta Freq", "Hz");
            break;
        case 14:
            t.X("log (Freq/Hz)", "");
            if (dsp == 0) t.Y(density ? "log (Z/ohm cm^2)" : "log (Z/ohm)", "");
            if (dsp == 1) t.Y("-Phase", "deg");
            break;
        case 26:
            t.X("Time", "sec");
            t.Y("Potential", "V");
            if (dsp == 5 && qcm) t.Y("Delta Freq", "Hz");
            if (dsp == 6 && qcm) t.Y("Delta Mass", "g");
            if (dsp == 8) qcm ? t.Y("Resistance", "ohm") : t.Y("Delta Freq", "Hz");
            break;
        case 11:
        case 38:
        case 44:
            t.X("Time", "sec");
            if (dsp == 1 && qcm) t.Y("Charge", "C");
            if (dsp == 2 && auxV) t.Y("Voltage", "V");
            if (dsp == 5 && !qcm) t.Y("Charge", "C");
            if (dsp == 6 && qcm) t.Y("Delta Mass", "g");
            if (dsp == 7) qcm ? t.Y("Delta Mass", "g") : t.Y("Charge", "C");
            if (dsp == 9) qcm ? t.Y("Resistance", "ohm") : t.Y("Delta Freq", "Hz");
            break;
        case 29:
            t.X("Time", "sec");
            if (dsp == 2) auxV ? t.Y("Voltage", "V") : t.Y("Current", "A");
            break;
        case 37:
            t.X("Time", "sec");
            if (dsp == 0 || dsp == 3) t.Y("Current", "A");
            if (dsp == 1 || dsp == 4) t.Y("Potential", "V");
            if (dsp == 5) t.Y("Z", "ohm");
            break;
        case 15:
        case 43:
            t.X("Time", "sec");
            t.Y("Potential", "V");
            if (dsp == 7) {
                if (!m_bAuxCurrent && !auxV) t.Y("Potential", "V");
                if (m_bAuxCurrent) t.Y("Current", "A");
                if (auxV) t.Y("Voltage", "V");
            }
            if (dsp == 8 && qcm) t.Y("Delta Frequency", "Hz");
            if (dsp == 9 && qcm) t.Y("Delta Mass", "g");
            if (dsp == 10) {
                if (m_bAuxCurrent) t.Y("Current", "A");
                if (qcm) t.Y("Delta Resistance", "ohm");
            }
            if (dsp == 11) {
                if (m_bAuxCurrent) t.Y("Current", "A");
                if (qcm && m_bQcmResistance) t.Y("Resistance", "ohm");
            }
            break;
        case 32:
            t.X("Time", "sec");
            if (dsp == 4) auxV ? t.Y("Voltage", "V") : t.Y("Potential", "V");
            break;
        case 30:
            t.X("Time", "sec");
            if (dsp == 3) qcm ? t.Y("Resistance", "ohm") : t.Y("Delta Freq", "Hz");
            break;
        case 46:
            t.X("Time", "sec");
            t.Y("Current", "A");
            if (dsp == 1) t.Y("Potential", "V");
            break;
        default:
            break;
        }
        return;
    }

    switch (tech) {
    case 0:
    case 1:
        if (qcm) m_bAuxCurrent = 0;
        if (m_bAuxCurrent) break;
        switch (dsp) {
        case 1:
            if (auxV) t.Y("Voltage", "V");
            else if (qcm) t.Y("Charge", "C");
            break;
        case 2: if (qcm) t.Y("Delta Freq", "Hz"); break;
        case 3: if (qcm) t.Y("Delta Mass", "g"); break;
        case 8: t.Y("Resistance", "ohm"); break;
        case 20: qcm ? t.Y("Delta Freq", "Hz") : t.Y("Current", "A"); break;
        case 21: auxV ? t.Y("Voltage", "V") : t.Y("Current", "A"); break;
        default: break;
        }
        break;
    case 3:
        if (dsp == 0) t.Y(density ? "log(Current Density)" : "log(Current/A)", "");
        if (dsp == 1) {
            t.X(density ? "log(Current Density)" : "log(Current/A)", "");
            t.Y("Potential", volt);
        }
        if (dsp == 2) density ? t.Y("Current Density", "(A/cm^2)") : t.Y("Current", "A");
        break;
    case 4:
        t.X("Time", "sec");
        switch (dsp) {
        case 1: t.X("1/Sqrt(time/sec)", ""); break;
        case 2:
            if (!qcm && !auxV && !m_bAuxCurrent) t.Y("Log Current", "");
            if (qcm) t.Y("Delta Freq", "Hz");
            if (auxV) t.Y("Voltage", "V");
            break;
        case 3: if (qcm) t.Y("Delta Mass", "g"); break;
        case 6: t.Y("Resistance", "ohm"); break;
        case 20: qcm ? t.Y("Delta Freq", "Hz") : t.Y("Current", "A"); break;
        case 21: auxV ? t.Y("Voltage", "V") : t.Y("Current", "A"); break;
        default: break;
        }
        break;
    case 5:
        t.Y("Charge", "C");
        if (dsp == 0) t.X("Time", "sec");
        if (dsp == 1) t.X("Sqrt(time/sec)", "");
        break;
    case 12:
        t.X("Time", "sec");
        if (dsp == 0) t.Y("Charge", "C");
        if (dsp == 2) t.Y("log(Current/A)", "");
        if (dsp == 20) t.Y("Relative Current", "");
        break;
    case 14:
        t.X("log (Freq/Hz)", "");
        switch (dsp) {
        case 0: t.X("Z'", ohmD), t.Y("-Z\"", ohmD); break;
        case 1:
        case 2: t.Y(density ? "log (Z/ohm cm^2)" : "log (Z/ohm)", ""); break;
        case 3: t.Y("-Phase", "deg"); break;
        case 5: t.Y("log (Z\" & Z')", ""); break;
        case 6: t.Y("log (Y)", ""); break;
        case 7: t.X("Y'", ""), t.Y("-Y\"", ""); break;
        case 8: t.X("1 / Sqrt (w)", ""), t.Y("Z\" & Z'", "ohm"); break;
        case 9: t.X("w Z\"", ""), t.Y("Z'", "ohm"); break;
        case 10: t.X("Z\" / w", ""), t.Y("Z'", "ohm"); break;
        case 11: t.X("Sqrt (w)", ""), t.Y("cot (Phase)", ""); break;
        case 12: t.X("1 / w Z'", ""), t.Y("-1 / w Z\"", ""); break;
        case 13: t.X("Y' / w", ""), t.Y("-Y\" / w", ""); break;
        case 50: t.Y("Z' / ohm", ""); break;
        case 51: t.Y("-Z \"/ ohm", ""); break;
        default: break;
        }
        break;
    case 17:
    case 28: {
        const bool vsTime = tech == 17;
        vsTime ? t.X("Time", "sec") : t.X("Potential", "V");
        switch (dsp) {
        case 0:
            // Technique 28's density title has no closing parenthesis: the system's text.
            t.Y(!density ? "log (Z/ohm)" : vsTime ? "log (Z/ohm cm^2)" : "log (Z/ohm cm^2", "");
            break;
        case 1: t.Y("-Phase", "deg"); break;
        case 2: t.Y("Z", ohmD); break;
        case 3: t.Y("Z'", ohmD); break;
        case 4: t.Y("Z\"", ohmD); break;
        case 5: t.Y("Z\" & Z'", ohmD); break;
        case 6: t.Y("log (Z\" & Z')", ""); break;
        case 7: t.Y("log (Y/mho)", ""); break;
        case 8: t.Y("Y", "mho"); break;
        case 9: t.Y("Y'", "mho"); break;
        case 10: t.Y("Y\"", "mho"); break;
        case 11: t.Y("Y\" & Y'", "mho"); break;
        case 12: t.Y("log (Y\" & Y')", ""); break;
        case 13: t.Y("Rs", vsTime ? "ohm" : ohmD); break;
        case 14: t.Y("Cs", "F"); break;
        case 15: t.Y("Rp", vsTime ? "ohm" : ohmD); break;
        case 16: t.Y("Cp", "F"); break;
        case 17: if (!vsTime) t.Y("1/(Cs*Cs)", "F^-2"); break;
        case 18: if (!vsTime) t.Y("1/(Cp*Cp)", "F^-2"); break;
        case 50:
            if (vsTime) t.Y("Z' / ohm", "");
            else t.Y(density ? "log Z' / ohm cm^2" : "log Z'/ohm", "");
            break;
        case 51:
            if (vsTime) t.Y("-Z \"/ ohm", "");
            else t.Y(density ? "log -Z\" / ohm cm^2" : "log -Z\"/ohm", "");
            break;
        default: break;
        }
        break;
    }
    case 26:
        t.X("Time", "sec");
        t.Y("Potential", "V");
        switch (dsp) {
        case 0: t.yu = volt; break;
        case 1: t.Y("dE/dt (V/s)", ""); break;
        case 2: t.Y("dt/dE (s/V)", ""), t.X("Potential", volt); break;
        case 3: if (qcm) t.Y("Delta Freq", "Hz"); break;
        case 4: if (qcm) t.Y("Delta Mass", "g"); break;
        case 7: t.Y("Resistance", "ohm"); break;
        case 20:
            t.X("Time", "sec");
            qcm ? t.Y("Delta Freq", "Hz") : t.Y("Potential", "V");
            break;
        case 21: auxV ? t.Y("Voltage", "V") : t.Y("Potential", "V"); break;
        default: break;
        }
        break;

    // The techniques below are not offered by this build; their rules stay for data that
    // carries their ids.
    case 9: {
        auto acCurrent = [&] {
            density ? t.Y("AC Current Density", "(A/cm^2)") : t.Y("AC Current", "A");
        };
        switch (dsp) {
        case 0:
        case 1: acCurrent(); break;
        case 2: t.Y("Phase", "Degree"); break;
        case 3: t.Y("Capacitance", "F"); break;
        case 4: t.Y("Resistance", " ohm"); break;
        case 5: t.Y("Delta Freq", "Hz"); break;
        case 6: t.Y("QCM Resistance", "Ohm"); break;
        case 7: qcm ? t.Y("Delta Freq", "Hz") : acCurrent(); break;
        case 20:
            acCurrent();
            if (qcm) t.Y("Delta Freq", "Hz");
            break;
        default: break;
        }
        break;
    }
    case 11:
    case 44:
        t.X("Time", "sec");
        if (m_bAuxCurrent) break;
        switch (dsp) {
        case 1:
            if (qcm || !auxV) t.Y("Charge", "C");
            if (auxV) t.Y("Voltage", "V");
            break;
        case 2: if (qcm) t.Y("Delta Freq", "Hz"); break;
        case 3: if (qcm) t.Y("Delta Mass", "g"); break;
        case 8: if (qcm) t.Y("Resistance", "ohm"); break;
        case 20: qcm ? t.Y("Delta Freq", "Hz") : t.Y("Current", "A"); break;
        case 21: auxV ? t.Y("Voltage", "V") : t.Y("Current", "A"); break;
        default: break;
        }
        break;
    case 15:
    case 43:
        t.X("Time", "sec");
        t.Y("Potential", "V");
        switch (dsp) {
        case 0:
        case 5: t.yu = volt; break;
        case 1: t.Y("dE/dt (V/s)", ""); break;
        case 2: t.Y("dt/dE (s/V)", ""), t.X("Potential", volt); break;
        case 3:
        case 4:
            density ? t.X("Charge Density", "(Q/cm^2)") : t.X("Capacity", "mAh");
            t.Y("Potential", "V");
            break;
        case 6:
            if (auxV) t.Y("Voltage", "V");
            if (qcm) t.Y("Delta Freq", "Hz");
            if (m_bAuxCurrent2) t.Y("Current", "A");
            if (m_bAuxCurrent) t.Y("Current", "A");
            break;
        case 7:
            if (qcm) t.Y("Delta Mass", "g");
            if (m_bAuxCurrent) t.Y("Current", "A");
            break;
        case 8: if (qcm) t.Y("Delta Freq", "Hz"); break;
        case 9: if (qcm) t.Y("Delta Mass", "g"); break;
        case 10:
        case 11:
            if (m_bAuxCurrent) t.Y("Current", "A");
            if (qcm) t.Y("Delta Resistance", "ohm");
            break;
        case 20:
            t.X("Time", "sec");
            qcm ? t.Y("Delta Freq", "Hz") : t.Y("Potential", "V");
            break;
        case 21:
            auxV ? t.Y("Voltage", "V") : t.Y("Potential", "V");
            if (m_bAuxCurrent) t.Y("Current", "A");
            break;
        case 22: t.Y("Current", "A"); break;
        default: break;
        }
        break;
    case 16:
    case 21:
    case 32:
    case 36:
    case 45:
        t.X("Time", "sec");
        t.Y("Potential", "V");
        switch (dsp) {
        case 0: t.yu = volt; break;
        case 1: t.Y("dE/dt (V/s)", ""); break;
        case 2: t.Y("dt/dE (s/V)", ""), t.X("Potential", volt); break;
        case 3:
            if (tech == 21) {
                density ? t.X("Current Density", "(A/cm^2)") : t.X("Current", "A");
                t.Y("Potential", volt);
            }
            if (tech == 32 && auxV) t.X("Time", "sec"), t.Y("Voltage", "V");
            break;
        case 4: if (tech == 21) t.X("Current", "A"), t.Y("Power", "Watt"); break;
        case 5: qcm ? t.Y("Delta Freq", "Hz") : t.Y("Current", "A"); break;
        case 6:
        case 8: if (qcm) t.Y("Delta Mass", "g"); break;
        case 9:
        case 21:
            auxV ? t.Y("Voltage", "V") : t.Y("Potential", "V");
            if (m_bAuxCurrent) t.Y("Current", "A");
            break;
        case 20:
            t.X("Time", "sec");
            qcm ? t.Y("Delta Freq", "Hz") : t.Y("Potential", "V");
            break;
        case 22: t.Y("Current", "A"); break;
        case 23: t.Y("Voltage", "V"); break;
        default: break;
        }
        break;
    case 18:
    case 20:
    case 31:
    case 33:
        t.X("Time", "sec");
        if (auxV) t.Y("Voltage", "V");
        break;
    case 19:
        t.X("Time", "sec");
        if (dsp == 1) t.X("Potential", "V");
        break;
    case 23:
        if (dsp == 0) t.X("Distance", "um"), t.Y("Current", "A");
        if (dsp == 3) t.X("Distance", "um"), t.Y("Impedance", "Ohm");
        break;
    case 24:
        t.X("Distance", "um");
        t.Y(current, "A");
        break;
    case 25:
        t.X("Distance", "um");
        switch (m_iImageQuantity) {
        case 0: t.Y(current, "A"); break;
        case 1: t.Y("Potential", "V"); break;
        case 2: t.Y("Height", "um"); break;
        case 3:
            switch (dsp) {
            case 0: t.Y("log (Z/ohm)", ""); break;
            case 1: t.Y("-Phase", "deg"); break;
            case 2: t.Y("Z", "ohm"); break;
            case 3: t.Y("Z'", "ohm"); break;
            case 4: t.Y("Z\"", "ohm"); break;
            case 5: t.Y("Z\" & Z'", "ohm"); break;
            case 6: t.Y("log (Z\" & Z')", ""); break;
            default: break;
            }
            break;
        case 4:
            if (dsp == 0) t.Y("Height", "um");
            if (dsp == 1) t.Y(current, "A");
            break;
        default: break;
        }
        break;
    case 27:
        if (m_iAuxSignal == 1) t.Y("Voltage", "V");
        switch (dsp) {
        case 1: case 3: case 5: case 7: case 9: case 11: case 13: case 14:
            t.X("Time", "sec");
            break;
        default: break;
        }
        break;
    case 29:
        t.X("Time", "sec");
        if (dsp == 1) t.Y("Voltage", "V");
        break;
    case 30:
        t.X("Time", "sec");
        t.Y("Delta Freq", "Hz");
        if (dsp == 1) t.Y("Delta Mass", "g");
        if (dsp == 2) t.Y("Resistance", "ohm");
        break;
    case 37:
        t.X("Time", "sec");
        if (m_iTechniqueMode == 0) {
            if (dsp == 0) t.Y("Current", "A");
            if (dsp == 1) t.X("log Freq", "Hz"), t.Y("log i", "A");
        } else if (m_iTechniqueMode == 1) {
            if (dsp == 0) t.Y("Potential", "V");
            if (dsp == 1) t.X("log Freq", "Hz"), t.Y("log E", "V");
        } else if (m_iTechniqueMode == 2) {
            if (dsp == 0) t.Y("Current", "A");
            if (dsp == 1) t.Y("Potential", "V");
            if (dsp == 3) t.X("log Freq", "Hz"), t.Y("log i", "A");
            if (dsp == 4) t.X("log Freq", "Hz"), t.Y("log E", "V");
            if (dsp == 5) t.X("log Freq", "Hz"), t.Y("log Z", "ohm");
        }
        break;
    case 38:
        t.X("Time", "sec");
        break;
    case 39:
        if (dsp == 0) t.X("Potential", "V");
        if (dsp == 1) t.X("Time", "sec");
        break;
    case 40:
        t.X("Time", "sec");
        t.Y("Distance", "um");
        if (dsp == 1) t.Y("Voltage", "V");
        break;
    case 41:
        if (dsp == 11) t.X("Frequency", "Hz"), t.Y("FT Coefficient", "A");
        break;
    case 42:
        t.X("Time", "sec");
        if (dsp == 0) t.Y("Current", "A");
        if (dsp == 1) t.Y("Distance", "um");
        break;
    case 46:
        t.X("Time", "sec");
        t.Y("Current", "A");
        if (dsp == 1) t.Y("Potential", "V");
        if (dsp == 3) t.Y("Log (Current)", "");
        break;
    default:  // 2, 6, 7, 8, 10, 13, 22, 34, 35 and unknown ids keep the defaults
        break;
    }

    // Processing of the data.
    const bool anyDerivative = m_bDerivative || m_b2ndDerivative || m_b3rdDerivative ||
                               m_b4thDerivative || m_b5thDerivative;
    if (tech == 1 && dsp == 10)
        density ? t.Y("Power Density", "(W/cm^2)") : t.Y("Power", "W");
    if (tech == 1 && dsp == 11) {
        t.X(density ? "Log (i/cm^2)" : "Log (i)", "");
        t.Y("Potential", "V");
    }
    const bool chargeTech = tech == 0 || tech == 1 || tech == 4 || tech == 11;
    const bool voltTech = tech == 2 || (tech >= 6 && tech <= 10) || tech == 22;
    if (m_bIntegral && !anyDerivative && !m_bSemiDerivative) {
        if (chargeTech) t.Y("Charge", "C");
        else if (voltTech) t.Y("Charge", "VA");
        else if (tech == 16) t.Y("Time", "s");
        else t.Y("Integral", "");
    }
    // A derivative of semi-integrated data is titled as a derivative.
    if (m_bDerivative && !m_bIntegral)
        t.Y("Derivative", chargeTech ? "A/s" : voltTech ? "A/V" : "");
    const int higher[4] = {m_b2ndDerivative, m_b3rdDerivative, m_b4thDerivative,
                           m_b5thDerivative};
    static const char* const kHigher[4] = {"2nd Derivative", "3rd Derivative",
                                           "4th Derivative", "5th Derivative"};
    for (int i = 0; i < 4; ++i)
        if (higher[i] && !m_bIntegral) t.Y(kHigher[i], "");
    if (m_bSemiIntegral && !anyDerivative && !m_bIntegral && !m_bSemiDerivative)
        t.Y("Semi Integral", "");
    if (m_bSemiDerivative && !anyDerivative && !m_bIntegral && !m_bSemiIntegral)
        t.Y("Semi Derivative", "");
    if (m_bFourier) {
        switch (m_iFtXAxis) {
        case 0: t.X("FT Component", ""); break;
        case 1: t.X("Frequency", "Hz"); break;
        case 2: t.X("FT Component", "(1/V)"); break;
        default: break;
        }
        static const char* const kPart[2][3] = {
            {"FT Coefficient", "FT Real Coefficient", "FT Imag Coefficient"},
            {"log (FT Coefficient)", "log (FT Real Coefficient)", "log (FT Imag Coefficient)"}};
        const int part = m_iFtPart == 1 || m_iFtPart == 2 ? m_iFtPart : 0;
        if (m_iFtYAxis == 0 || m_iFtYAxis == 1) t.Y(kPart[m_iFtYAxis][part], "");
    }
    if (m_bDimensionless) t.Y("Dimensionless Current", "");
    if ((tech == 24 || tech == 25) && m_bDimensionless) {
        t.X("Dimensionless Distance", "");
        t.Y("Dimensionless Current", "");
    }
    if (m_bConcentrationProfile) {
        t.X("Relative Distance", "");
        t.Y("Relative Concentration", "");
    }
}
