// The two common choosers of QtUi: Qt's colour dialog, and a font dialog with the colour row
// that Qt's own font dialog lacks.
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "gui/QtUi.h"
#include "platform/DrawContext.h"

namespace {

// A packed colour keeps red in its lowest byte, then green, then blue, so 0x0000FF is pure red;
// bits above the third byte are dropped.
QColor ToQColor(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
uint32_t FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

// The sixteen colours the font chooser offers, as the system's font dialog lists them.
constexpr uint32_t kFontColors[16] = {
    RGB(0, 0, 0),     RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
    RGB(0, 0, 128),   RGB(128, 0, 128), RGB(0, 128, 128), RGB(128, 128, 128),
    RGB(192, 192, 192), RGB(255, 0, 0), RGB(0, 255, 0),   RGB(255, 255, 0),
    RGB(0, 0, 255),   RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};

// A 96-dpi screen: a record height of -h pixels is h * 72 / 96 points.
double PointsOf(const LogFont& lf) {
    // Either sign is read as a pixel size: -16 and 16 both give 12 points. A height of zero gives
    // 10 points.
    const int h = lf.height < 0 ? -lf.height : lf.height;
    return h > 0 ? h * 72.0 / 96.0 : 10.0;
}

QFont ToQFont(const LogFont& lf) {
    QFont f(QString::fromStdString(lf.faceName));
    f.setPointSizeF(PointsOf(lf));
    // A weight of zero or less counts as unset and becomes 400; other values are held between 100
    // and 900.
    f.setWeight(QFont::Weight(std::clamp(lf.weight > 0 ? lf.weight : 400, 100, 900)));
    f.setItalic(lf.italic);
    f.setUnderline(lf.underline);
    f.setStrikeOut(lf.strikeOut);
    return f;
}

void StoreQFont(const QFont& f, LogFont& lf, int& tenths) {
    // Qt reports a point size of -1 for a font that was sized in pixels, so the size is then
    // worked out from the pixels.
    const double points = f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize() * 72.0 / 96.0;
    lf.faceName = f.family().toStdString();
    lf.weight = f.weight();
    lf.italic = f.italic();
    lf.underline = f.underline();
    lf.strikeOut = f.strikeOut();
    // Whole pixels lose part of the size: 10 points become -13, which PointsOf reads back as 9.75.
    // The tenths come from the unrounded size and still say 100.
    lf.height = -int(std::lround(points * 96.0 / 72.0));
    lf.width = 0;
    tenths = int(std::lround(points * 10.0));
}

}  // namespace

bool QtUi::ChooseColor(uint32_t& color, uint32_t custom[16]) {
    // Qt keeps the custom colours once for the whole process, so the caller's sixteen are put in
    // before the dialog is built.
    for (int k = 0; k < 16; ++k) QColorDialog::setCustomColor(k, ToQColor(custom[k]));
    QColorDialog dlg(ToQColor(color), m_owner);
    dlg.setOption(QColorDialog::DontUseNativeDialog);
    dlg.setObjectName("qelColorChooser");
    const bool ok = dlg.exec() == QDialog::Accepted;
    // Custom slots are copied back after Cancel too; only the chosen colour depends on OK.
    for (int k = 0; k < 16; ++k) custom[k] = FromQColor(QColorDialog::customColor(k));
    if (ok) color = FromQColor(dlg.selectedColor());
    return ok;
}

bool QtUi::ChooseFont(LogFont& font, uint32_t& color, int& pointTenths) {
    QDialog dlg(m_owner);
    dlg.setObjectName("qelFontChooser");
    dlg.setWindowTitle(QObject::tr("Font"));
    auto* v = new QVBoxLayout(&dlg);
    auto* fonts = new QFontDialog(ToQFont(font));
    // Without its own buttons the font dialog serves as a plain panel; the outer dialog's OK and
    // Cancel decide.
    fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog |
                      QFontDialog::ScalableFonts);
    v->addWidget(fonts);
    auto* row = new QGridLayout;
    row->addWidget(new QLabel(QObject::tr("Color:")), 0, 0);
    // Clicks change this copy, so Cancel leaves the caller's colour alone, and a colour outside
    // the sixteen survives OK if no button is pressed.
    uint32_t chosen = color;
    auto* current = new QLabel;
    current->setFixedSize(44, 20);
    current->setAutoFillBackground(true);
    auto show = [current](uint32_t c) {
        QPalette p = current->palette();
        p.setColor(QPalette::Window, ToQColor(c));
        current->setPalette(p);
    };
    show(chosen);
    row->addWidget(current, 0, 1);
    for (int k = 0; k < 16; ++k) {
        auto* b = new QPushButton;
        b->setFixedSize(22, 22);
        b->setStyleSheet(QString("background-color: %1").arg(ToQColor(kFontColors[k]).name()));
        // The index is captured by value because the loop has moved on before a click comes.
        QObject::connect(b, &QPushButton::clicked, &dlg, [&chosen, show, k] {
            chosen = kFontColors[k];
            show(chosen);
        });
        row->addWidget(b, 0, 2 + k);
    }
    v->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    v->addWidget(buttons);
    // Nothing has been written to the caller's arguments up to here.
    if (dlg.exec() != QDialog::Accepted) return false;
    StoreQFont(fonts->currentFont(), font, pointTenths);
    color = chosen;
    return true;
}
