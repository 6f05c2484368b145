// The circuit editor worked with the mouse in the real main window: Qt's mouse events on the
// view widget place the elements chosen on the Simulation toolbar, draw the wires by rubber
// band, open the element dialogs with a double click, and the circuit simulates.
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <complex>

#include "app/DisplayFields.h"
#include "gui/testing/RandlesWindowBed.h"
#include "gui/IdlePass.h"
#include "gui/MFCToolBarQEL.h"
#include "impsim/ImpSimTable.h"

using namespace AppIds;

namespace {

class CircuitByMouseOnQt : public RandlesWindowBed {
protected:
    void OpenEditor() {
        OpenRandles();
        ASSERT_TRUE(TriggerMenuCommand(ID_SIM_MECHANISM));
        Settle();
        ASSERT_TRUE(win->SimToolBar()->isVisible());
        circuit = doc->m_circuit.get();
        ASSERT_GT(circuit->m_fScaleX, 0.0f);
    }
    // The widget point of circuit point (X, Y) (y grows upwards in the circuit).
    QPoint At(int X, int Y) const {
        return {int(std::lround(X / circuit->m_fScaleX)),
                int(std::lround((10000 - Y) / circuit->m_fScaleY))};
    }
    // A pointer move (QTest moves a button-less pointer through the cursor, which the
    // offscreen platform does not always turn into an event).
    void MoveTo(int X, int Y, Qt::MouseButtons held = Qt::NoButton) {
        const QPoint p = At(X, Y);
        QMouseEvent e(QEvent::MouseMove, QPointF(p), widget->mapToGlobal(QPointF(p)),
                      Qt::NoButton, held, Qt::NoModifier);
        QApplication::sendEvent(widget, &e);
        Settle();
    }
    // An element from its toolbar button and a click; its left connector lands at (X, Y).
    void Place(int button, int X, int Y) {
        ASSERT_TRUE(Tool(button));
        MoveTo(X + 200, Y + 100);
        QTest::mouseClick(widget, Qt::LeftButton, {}, At(X + 200, Y + 100));
        Settle();
    }
    // A rubber band from the connector at (X0, Y0) to the one at (X1, Y1).
    void Wire(int X0, int Y0, int X1, int Y1) {
        MoveTo(X0, Y0);
        QTest::mousePress(widget, Qt::LeftButton, {}, At(X0, Y0));
        Settle();
        for (int k = 1; k <= 4; ++k)
            MoveTo(X0 + (X1 - X0) * k / 4, Y0 + (Y1 - Y0) * k / 4, Qt::LeftButton);
        QTest::mouseRelease(widget, Qt::LeftButton, {}, At(X1, Y1));
        Settle();
    }
    // A double click on the element body at (X, Y); its dialog gets `value` as its first
    // parameter and is confirmed.
    void SetValue(int X, int Y, const char* value) {
        hosted->shown.push_back([value](DialogHost& h) {
            auto* edit = qobject_cast<QLineEdit*>(h.ControlWidget(350));
            ASSERT_TRUE(edit);
            edit->selectAll();
            QTest::keyClicks(edit, QString::fromLatin1(value));
            auto* ok = qobject_cast<QPushButton*>(h.ControlWidget(IDOK));
            ASSERT_TRUE(ok);
            ok->click();
        });
        MoveTo(X, Y);
        QTest::mouseDClick(widget, Qt::LeftButton, {}, At(X, Y));
        Settle();
    }

    void Save(const char* name) {
        ASSERT_TRUE(win->grab().save(QString::fromStdString(EvidencePath(name))));
    }

    CImpCircuit* circuit = nullptr;
};

}  // namespace

TEST_F(CircuitByMouseOnQt, RandlesCircuitBuiltWithTheMouseSimulates) {
    OpenEditor();
    // Rs, then Rct above and Cdl below, each from its button and a click on the sheet.
    Place(ID_CIRCUIT_RESISTANCE, 1500, 5000);
    ASSERT_EQ(circuit->m_nElementCount, 3);
    Place(ID_CIRCUIT_RESISTANCE, 4000, 6500);
    Place(ID_CIRCUIT_CAPACITANCE, 4000, 3500);
    ASSERT_EQ(circuit->m_nElementCount, 5);
    EXPECT_EQ(circuit->m_elements[3].kind, 1);
    EXPECT_EQ(circuit->m_elements[5].kind, 2);
    // Each where it was clicked: at the click, or centred on it once the preview has run.
    const int clicked[3][2] = {{1500, 5000}, {4000, 6500}, {4000, 3500}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(circuit->m_elements[3 + i].x, clicked[i][0] + 100, 110) << i;
        EXPECT_NEAR(circuit->m_elements[3 + i].y, clicked[i][1] + 50, 60) << i;
    }
    Save("circuit-by-mouse-placed.png");

    // Terminal 1 to Rs, Rs to both branches, both branches to terminal 2.
    const int rs = circuit->m_elements[3].x, ry = circuit->m_elements[3].y;
    const ImpElement& rct = circuit->m_elements[4];
    const ImpElement& cdl = circuit->m_elements[5];
    Wire(400, 5000, rs, ry);
    Wire(rs + 400, ry, rct.x, rct.y);
    Wire(rs + 400, ry, cdl.x, cdl.y);
    Wire(rct.x + 400, rct.y, 9650, 5000);
    Wire(cdl.x + 400, cdl.y, 9650, 5000);
    ASSERT_EQ(circuit->m_nWireCount, 5);
    EXPECT_EQ(circuit->m_elements[3].rightCount, 2);
    EXPECT_EQ(circuit->m_elements[2].leftCount, 2);
    EXPECT_TRUE(circuit->CircuitTest());

    // The double clicks open the elements' own dialogs, not the plot's.
    const size_t asked = ui->dialogs.size();
    SetValue(rs + 200, ry, "20");
    SetValue(rct.x + 200, rct.y, "500");
    SetValue(cdl.x + 200, cdl.y, "2e-05");
    ASSERT_EQ(ui->dialogs.size(), asked + 3);
    EXPECT_EQ(ui->dialogs[asked], "Resistor");
    EXPECT_EQ(ui->dialogs[asked + 1], "Resistor");
    EXPECT_EQ(ui->dialogs[asked + 2], "Capacitor");
    EXPECT_FLOAT_EQ(circuit->m_elements[3].param[0], 20.0f);
    EXPECT_FLOAT_EQ(circuit->m_elements[4].param[0], 500.0f);
    EXPECT_FLOAT_EQ(circuit->m_elements[5].param[0], 2e-5f);
    Save("circuit-by-mouse-randles.png");

    ASSERT_TRUE(Tool(ID_CIRCUIT_SIMULATE));
    Settle();
    EXPECT_FALSE(win->SimToolBar()->isVisible());  // a simulation closes the editor
    EXPECT_EQ(Disp::SimulatedData(doc->m_setup), 1);
    const int n = doc->m_setup.PointCount;
    ASSERT_GT(n, 20);
    const float* X = doc->AcqX();
    const float* Y = doc->AcqY();
    const std::complex<double> j(0, 1);
    for (int i = 0; i < n; ++i) {
        const double w = double(impsim::kTwoPiSim) * X[i];
        const std::complex<double> z = 20.0 + 1.0 / (j * w * 2e-5 + 1.0 / 500.0);
        EXPECT_NEAR(Y[i], z.real(), 2e-6 * std::abs(z)) << i;
        EXPECT_NEAR(Y[n + i], z.imag(), 2e-6 * std::abs(z)) << i;
    }
}
