#pragma once
#include <QFont>
#include <QPainter>
#include <memory>
#include <optional>

#include "gui/OneColourLines.h"
#include "platform/DrawContext.h"

class QPaintDevice;

// The drawing context over a QPainter on an image, a printer or a PDF writer. It maps
// coordinates itself (no scaling world transform), so glyphs keep their shape under the
// anisotropic mapping. The painter begins lazily on the first primitive and re-applies the
// context's state, so End() may be called between any two drawing calls (the message pump
// does so while a run draws).
class QPainterDrawContext : public DrawContext {
public:
    // A printer or PDF device draws R2_NOT in black and answers IS_PRINTER.
    explicit QPainterDrawContext(QPaintDevice* device = nullptr, bool printer = false);
    ~QPainterDrawContext() override;

    // Ends the painter and draws on another device from the next primitive on.
    void SetDevice(QPaintDevice* device);
    QPaintDevice* Device() const { return m_device; }
    // Draws what it holds and ends the painter.
    void End();
    bool Active() const;
    // Lines handed to the painter one by one as they come, none held back (a reference picture
    // to compare the held lines with).
    void DrawEveryLine(bool on);
    // The lines handed to the painter so far (each side of a polyline or polygon one).
    long LinesPainted() const { return m_linesPainted; }

    void Polyline(const POINT* pts, int n) override;
    void Polygon(const POINT* pts, int n) override;
    void Rectangle(int l, int t, int r, int b) override;
    void FillRect(const RECT& rc, COLORREF color) override;
    void Ellipse(int l, int t, int r, int b) override;
    void Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2) override;
    void SetPixel(int x, int y, COLORREF color) override;
    void TextOut(int x, int y, const std::string& text) override;
    void DrawImage(const RECT& rc, const PixelImage& image) override;
    TextMetrics GetTextMetrics() override;
    SIZE GetTextExtent(const std::string& text) override;
    int GetDeviceCaps(int index) const override;

    static QString MapFace(const std::string& face);

protected:
    void DoLine(POINT from, POINT to) override;
    void StateChanged() override;

private:
    QPainter* P();
    void Apply();
    // Lines of a solid 1-pixel pen that copies its colour onto an image are held, and drawn
    // together when anything else is about to be drawn (OneColourLines).
    bool Holdable() const;
    void DrawHeld(const OneColourLines::Line& l);
    void DrawHeldLines();
    QPen MakePen() const;
    QRect DeviceRect(int l, int t, int r, int b) const;
    bool Inverting() const { return m_rop2 == R2_NOT && !m_printer; }

    QPaintDevice* m_device;
    bool m_printer;
    std::unique_ptr<QPainter> m_painter;
    bool m_dirty = true;
    bool m_everyLine = false;
    bool m_holdable = false;      // the current state's lines may be held
    bool m_holding = false;       // lines are held, of m_heldColor
    bool m_heldPenSet = false;    // the painter's pen is that of the lines held now
    bool m_penNotState = false;   // the painter's pen is not the state's
    COLORREF m_heldColor = 0;
    OneColourLines m_held;
    int m_heldColumns = -1;       // the device width m_held was made for
    // The last line's end in logical and device units: a line usually starts there.
    bool m_haveEnd = false;
    POINT m_end{}, m_endDevice{};
    long m_linesPainted = 0;
    // What the Qt font is made from: the LOGFONT and the mapping's device units per logical
    // unit. The font is made from this value alone, so the one kept cannot miss a change.
    struct FontInputs {
        LogFont font;
        double scaleX = 0, scaleY = 0;
        bool operator==(const FontInputs&) const = default;
    };
    // The Qt font the inputs give (device pixel size).
    static QFont MakeFont(const FontInputs& in);
    // The Qt font of the current LOGFONT and scale, made again only when its inputs change.
    const QFont& CurrentFont();
    QFont m_qfont;
    std::optional<FontInputs> m_fontMadeFrom;
};
