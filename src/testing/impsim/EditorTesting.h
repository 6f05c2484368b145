#pragma once
// The circuit editor's test bed: an A.C. impedance document whose view is an off-screen
// surface painted the way the view's editor branch paints, and the view's mouse and key
// handlers as the editor expects them (flags and points stored, then a repaint).
#include <complex>
#include <memory>

#include "app/AppIds.h"
#include "app/DisplayFields.h"
#include "testing/DocTestFixture.h"
#include "impsim/ImpSimTesting.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ViewSurface.h"
#include "impsim/CircuitCommands.h"

// Routes the editor's Exit to the document, as the main window's command routing does.
class RoutingFrameLink : public HeadlessFrameLink {
public:
    CEcDoc* doc = nullptr;
    void SendCommand(int id) override {
        HeadlessFrameLink::SendCommand(id);
        if (doc && id == AppIds::ID_CIRCUIT_EXIT) doc->Commands().Invoke(id);
    }
};

class EditorFixture : public DocFixture {
protected:
    // A 1000 x 1000 view: circuit (X, Y) is client (X / 10, (10000 - Y) / 10).
    static constexpr int kSize = 1000;

    void SetUp() override {
        DocFixture::SetUp();
        host.frame = &routing;
        doc = &NewDoc();
        routing.doc = doc;
        c = doc->m_circuit.get();
        surface = std::make_unique<OffscreenViewSurface>(kSize, kSize);
        surface->SetPaintHandler([this](DrawContext& dc) {
            c->m_rcWindow = RECT{0, 0, surface->Width(), surface->Height()};
            c->m_bPrinting = 0;
            c->Draw(dc);
            StoreImpedanceSimResult(*doc);
        });
        doc->AddView(surface.get());
        doc->NextRunParams(SetupWriter::TestBed).TechniqueId =
            doc->DataSetParams(DataSetWriter::TestBed).TechniqueId = 14;
        g_nCurrentTechnique = 14;
    }
    void TearDown() override {
        SetPumpHook({});
        doc->RemoveView(surface.get());
        DrainPostedCalls();
        DocFixture::TearDown();
    }

    // Sim/Mechanism, as the menu sends it.
    void OpenEditor() {
        doc->Commands().Invoke(AppIds::ID_SIM_MECHANISM);
        DrainPostedCalls();
    }
    void Command(int id) {
        doc->Commands().Invoke(id);
        DrainPostedCalls();
    }
    bool Enabled(int id) {
        CommandState s;
        doc->Commands().QueryState(id, s);
        DrainPostedCalls();
        return s.enabled;
    }
    void Repaint() {
        doc->UpdateAllViews();
        DrainPostedCalls();
    }
    // The primitives of the last pass.
    std::vector<RecordingDrawContext::Primitive> LastPass() {
        const auto& all = surface->Recording().Primitives();
        return {all.begin() + long(surface->LastPassStart()), all.end()};
    }
    bool LastPassHasText(const std::string& text) {
        for (const auto& p : LastPass())
            if (p.kind == RecordingDrawContext::Kind::Text && p.text == text) return true;
        return false;
    }
    const RecordingDrawContext::Primitive* LastText(const std::string& text) {
        const RecordingDrawContext::Primitive* found = nullptr;
        for (const auto& p : surface->Recording().Primitives())
            if (p.kind == RecordingDrawContext::Kind::Text && p.text == text) found = &p;
        return found;
    }

    // The view's handlers, in circuit coordinates.
    static int Cx(int X) { return X / 10; }
    static int Cy(int Y) { return (10000 - Y) / 10; }
    void Move(int X, int Y) {
        c->m_bMouseMoved = 1;
        c->m_ptMouseMove = {Cx(X), Cy(Y)};
        Repaint();
    }
    void Down(int X, int Y) {
        if (CImpCircuit::IsFitOnStack()) return;
        c->m_bButtonUp = 0;
        c->m_bButtonDown = 1;
        c->m_ptButtonDown = {Cx(X), Cy(Y)};
        if (c->OnLButtonDown()) Repaint();
    }
    void Up(int X, int Y) {
        c->m_bButtonUp = 1;
        c->m_ptButtonUp = {Cx(X), Cy(Y)};
        Repaint();
    }
    void DoubleClick(int X, int Y) {
        c->m_ptDoubleClick = {Cx(X), Cy(Y)};
        c->m_bEditRequest = 1;
        Repaint();
    }
    void Key(int code) {
        c->m_nPendingKey = code;
        Repaint();
    }
    // Places an element with its toolbar button and a click; its left connector lands at
    // (X, Y).
    int Place(int command, int X, int Y) {
        Command(command);
        Move(X + 200, Y + 100);
        Down(X + 200, Y + 100);
        Up(X + 200, Y + 100);
        return c->m_nElementCount;
    }
    // A rubber band from one connector point to another.
    void Wire(int X0, int Y0, int X1, int Y1) {
        Move(X0, Y0);
        Down(X0, Y0);
        Move(X1, Y1);
        Up(X1, Y1);
    }
    static int RightX(const ImpElement& e) { return e.x + 400; }

    // Loads a spectrum as the measured A.C. impedance data set.
    void LoadSpectrum(const impsim_test::Spectrum& s) {
        const int n = int(s.f.size());
        for (int i = 0; i < n; ++i) {
            doc->NewStoredValues().x[size_t(i)] = s.f[size_t(i)];
            doc->NewStoredValues().y[size_t(i)] = s.re[size_t(i)];
            doc->NewStoredValues().y[size_t(n + i)] = s.im[size_t(i)];
        }
        for (EcParamBlock* b : {&doc->NextRunParams(SetupWriter::TestBed),
                                &doc->DataSetParams(DataSetWriter::TestBed)}) {
            b->PointCount = n;
            b->HighFreq = s.f.front();
            b->LowFreq = s.f.back();
            b->FreqWord = 10;
            b->DateTime1 = 2024, b->DateTime2 = 3, b->DateTime3 = 4;
            b->DateTime4 = 5, b->DateTime5 = 6, b->DateTime6 = 7;
            Disp::SimulatedData(*b) = Disp::FittedData(*b) = 0;
        }
    }

    RoutingFrameLink routing;
    CEcDoc* doc = nullptr;
    CImpCircuit* c = nullptr;
    std::unique_ptr<OffscreenViewSurface> surface;
};
