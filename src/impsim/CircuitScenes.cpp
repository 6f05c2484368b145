/*
 * Builds named example circuits and paints them on a context the caller supplies. DrawCircuitScene
 * looks the name up in CircuitScenes, prepares a fresh CImpCircuit and paints it through Page, or
 * through Draw for the scene that runs a fit. The circuit is local to the call, but the fit mode
 * and the stop flag are global, so both are noted at the start and put back at the end.
 */
#include "impsim/CircuitScenes.h"

#include <cmath>
#include <complex>
#include <memory>

#include "impsim/ImpCircuit.h"

using namespace impsim;

namespace {
constexpr int kW = 1600, kH = 1000;

int Element(CImpCircuit& c, int kind, int x, int y) {
    // The count is raised first, making the new record the last one; the position is written after
    // InitElement so that it stands whatever that call sets.
    const int i = ++c.m_nElementCount;
    c.InitElement(kind);
    c.m_elements[i].x = x;
    c.m_elements[i].y = y;
    return i;
}

// R(C|(R(C|R)W)) as a user might draw it, a little untidy.
void HandDrawn(CImpCircuit& c) {
    const int r1 = Element(c, kResistor, 1300, 5000);
    const int c1 = Element(c, kCapacitor, 4000, 2500);
    const int r2 = Element(c, kResistor, 3000, 7000);
    const int c2 = Element(c, kCapacitor, 5200, 8200);
    const int r3 = Element(c, kResistor, 5200, 6200);
    const int w = Element(c, kWarburg, 7500, 7000);
    // A pair joins the right connector of its first element to the left connector of its second:
    // {r1, -c1} runs from the right of r1 to the left of c1.
    for (auto [a, b] : {std::pair{1, -r1}, {r1, -c1}, {r1, -r2}, {r2, -c2}, {r2, -r3}, {c2, -w},
                        {r3, -w}, {w, -2}, {c1, -2}})
        c.Connect(a, b);
    c.SnapshotLayout(0);
}

void Page(CImpCircuit& c, DrawContext& dc, int left, int width) {
    c.m_rcWindow = RECT{0, 0, width, kH};
    c.BeginPage(dc);
    // Set after BeginPage, so that nothing done there replaces it. The origin lies on the bottom
    // edge at the strip's left side, which lets two pages share one context.
    dc.SetViewportOrg(left, kH);
    c.RunMode(dc);
}

// Model 1's spectrum for Rs 20, Rct 500, Cdl 20 µF, Y0 0.001, 0.1 Hz to 100 kHz.
void RandlesSpectrum(CImpCircuit& c) {
    const int n = 61;
    for (int i = 0; i < n; ++i) {
        // Ten points per decade, falling: i = 0 gives 100 kHz, i = 10 gives 10 kHz and i = 60
        // gives 0.1 Hz.
        const double f = 1e5 * std::pow(10.0, -i / 10.0), w = double(kTwoPiFit) * f;
        // Equals 1 / (Y0 * sqrt(jw)), since 1 / sqrt(j) is (1 - j) / sqrt(2).
        const std::complex<double> zw = std::complex<double>(1, -1) / (0.001 * std::sqrt(2 * w));
        const std::complex<double> z = 20.0 + 1.0 / (std::complex<double>(0, w * 2e-5) + 1.0 / (500.0 + zw));
        c.m_f[i] = float(f);
        c.m_zRe[i] = float(z.real());
        c.m_zIm[i] = float(z.imag());
    }
    c.m_nMeasuredCount = c.m_nPointCount = c.m_nEndPoint = c.m_nWindowCount = n;
    c.m_nFirstPoint = 0;
}
}  // namespace

const std::vector<PlotScene>& CircuitScenes() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<PlotScene> scenes = [] {
        std::vector<PlotScene> v;
        for (int k = 1; k <= 10; ++k) v.push_back({"circuit-model-" + std::to_string(k), kW, kH, false});
        for (const char* name : {"circuit-ladder", "circuit-fit", "circuit-hand-drawn",
                                 "circuit-hand-ladder", "circuit-label-fixed", "circuit-shorted",
                                 "circuit-fit-status"})
            v.push_back({name, kW, kH, false});
        return v;
    }();
    return scenes;
}

std::vector<std::string> CircuitGoldenScenes() {
    std::vector<std::string> names;
    // Both halves of circuit-ladder have full-width scenes of their own in the list,
    // circuit-hand-drawn and circuit-hand-ladder.
    for (const PlotScene& s : CircuitScenes())
        if (s.name != "circuit-fit" && s.name != "circuit-ladder") names.push_back(s.name);
    return names;
}

int DrawCircuitScene(const std::string& name, DrawContext& dc) {
    bool known = false;
    for (const PlotScene& s : CircuitScenes()) known |= s.name == name;
    if (!known) return 0;
    const int running = Modes().Is(Mode::CircuitFit), stop = g_bImpFitStop;
    auto c = std::make_unique<CImpCircuit>();
    const std::string model = "circuit-model-";
    // True when the name starts with the prefix. The rest is a number from 1 to 10, because the
    // name has already been found in the list.
    if (name.rfind(model, 0) == 0) {
        c->LoadModel(std::stoi(name.substr(model.size())));
        Page(*c, dc, 0, kW);
    } else if (name == "circuit-hand-drawn" || name == "circuit-hand-ladder") {
        HandDrawn(*c);
        if (name == "circuit-hand-ladder") {
            c->m_nRearrangement = 1;
            c->ReArrange();
        }
        Page(*c, dc, 0, kW);
    } else if (name == "circuit-ladder") {
        HandDrawn(*c);
        Page(*c, dc, 0, kW / 2);
        // Rearranged between the two paints, so the left half shows the circuit as drawn and the
        // right half its ladder.
        c->m_nRearrangement = 1;
        c->ReArrange();
        Page(*c, dc, kW / 2, kW / 2);
    } else if (name == "circuit-label-fixed") {
        const int q = Element(*c, kCpe, 4000, 5000);
        c->m_elements[q].param[0] = 2.5e-5f;
        c->Connect(1, -q);
        c->Connect(q, -2);
        Page(*c, dc, 0, kW);
    } else if (name == "circuit-shorted") {
        const int a = Element(*c, kResistor, 3000, 5000);
        const int b = Element(*c, kCapacitor, 6000, 5000);
        c->Connect(1, -a);
        c->Connect(a, -b);
        c->Connect(b, -2);
        // Links the capacitor's right connector to its own left one, which is the short this scene
        // shows.
        c->Connect(b, -b);
        Page(*c, dc, 0, kW);
    } else if (name == "circuit-fit-status") {
        c->LoadModel(2);
        for (int i = 3; i <= c->m_nElementCount; ++i) {
            // freeCount and fixed[0] are set together so that they agree; records 1 and 2 are the
            // terminals and are skipped.
            c->m_elements[i].freeCount = 0;
            c->m_elements[i].fixed[0] = 1;
        }
        c->m_bShowFitStatus = 1;
        c->m_fError = 0.01027f;
        c->m_nElapsedMs = 2900;
        Page(*c, dc, 0, kW);
    } else if (name == "circuit-fit") {
        c->LoadModel(1);
        RandlesSpectrum(*c);
        c->m_nPendingMode = 15;  // armed: the next paint fits
        Modes().Enter(Mode::CircuitFit);
        c->m_rcWindow = RECT{0, 0, kW, kH};
        c->Draw(dc);
    }
    // The circuit-fit scene enters the mode itself, so the state found at the start is restored
    // here.
    if (running)
        Modes().Enter(Mode::CircuitFit);
    else
        Modes().Leave(Mode::CircuitFit);
    g_bImpFitStop = stop;
    return 1;
}
