#pragma once
#include <string>
#include <vector>

#include "platform/DrawContext.h"

// Records every primitive with its logical and device coordinates and the state in force.
// Font metrics are synthetic and deterministic. A recording can be replayed onto another
// context (headless drawings rendered to PNG by the GUI's context).
class RecordingDrawContext : public DrawContext {
public:
    enum class Kind { Line, Polyline, Polygon, Rectangle, FillRect, Ellipse, Arc, Pixel, Text, Image };
    struct Primitive {
        Kind kind;
        std::vector<POINT> logical;  // the points as given
        std::vector<POINT> device;   // the same mapped to device units
        std::string text;            // Text only
        COLORREF color = 0;          // FillRect / Pixel colour
        int imageWidth = 0, imageHeight = 0;  // Image: its size and the checksum of its
        uint32_t imageChecksum = 0;           // pixels (ImageChecksum), not the pixels
        LogPen pen;
        LogBrush brush;
        LogFont font;
        COLORREF textColor = 0, bkColor = 0;
        int bkMode = 0, textAlign = 0, rop2 = 0, fillMode = 0;
        Mapping mapping;
    };

    explicit RecordingDrawContext(int deviceWidth = 640, int deviceHeight = 480,
                                  bool printer = false);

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

    const std::vector<Primitive>& Primitives() const { return m_prims; }
    void Clear() { m_prims.clear(); }
    void Resize(int deviceWidth, int deviceHeight);
    // Queries for tests.
    std::vector<std::string> Texts() const;  // every TextOut string in order
    bool HasText(const std::string& text) const;
    size_t Count(Kind kind) const;
    // Draws the recording onto another context, state and mapping included (images, of
    // which only the checksum is kept, are left out).
    void Replay(DrawContext& target) const;

protected:
    void DoLine(POINT from, POINT to) override;

private:
    Primitive Make(Kind kind, std::vector<POINT> pts) const;
    std::vector<Primitive> m_prims;
    int m_width, m_height;
    bool m_printer;
};

// FNV-1a over the pixels: tells two images apart in a recording.
uint32_t ImageChecksum(const PixelImage& image);

// A context that draws nothing (a render pass requested while its surface is held).
class DiscardDrawContext : public DrawContext {
public:
    DiscardDrawContext(int w, int h) : m_w(w), m_h(h) {}
    void Polyline(const POINT*, int) override {}
    void Polygon(const POINT*, int) override {}
    void Rectangle(int, int, int, int) override {}
    void FillRect(const RECT&, COLORREF) override {}
    void Ellipse(int, int, int, int) override {}
    void Arc(int, int, int, int, int, int, int, int) override {}
    void SetPixel(int, int, COLORREF) override {}
    void TextOut(int, int, const std::string&) override {}
    void DrawImage(const RECT&, const PixelImage&) override {}
    TextMetrics GetTextMetrics() override { return SyntheticTextMetrics(m_font); }
    SIZE GetTextExtent(const std::string& t) override { return SyntheticTextExtent(m_font, t); }
    int GetDeviceCaps(int index) const override;

protected:
    void DoLine(POINT, POINT) override {}

private:
    int m_w, m_h;
};
