#include "cvsim/CvFitEngine.h"

int g_nCvFitDepth = 0;

void CCvFitEngine::DrawFitReport(DrawContext&, int) {}
void CCvFitEngine::DrawElapsedTime(DrawContext&, int) {}
void CCvFitEngine::DrawFitWindow(DrawContext&) {}

int CCvFitEngine::TrimTrailingZeros(std::string& text) {
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0') text.pop_back();
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
    return int(text.size());
}
