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

void CCvFitEngine::TrimExponent(std::string& text) {
    for (size_t e = 0; e + 1 < text.size(); ++e) {
        if (text[e] != 'e' && text[e] != 'E') continue;
        size_t k = e + 1;
        const char sign = text[k];
        if (sign == '+' || sign == '-') ++k;
        if (k >= text.size() || text[k] < '0' || text[k] > '9') continue;
        size_t digitsEnd = k;
        while (digitsEnd < text.size() && text[digitsEnd] >= '0' && text[digitsEnd] <= '9')
            ++digitsEnd;
        size_t firstDigit = k;
        while (firstDigit < digitsEnd && text[firstDigit] == '0') ++firstDigit;
        if (firstDigit == digitsEnd) {
            text.erase(e, digitsEnd - e);  // a zero exponent goes with its e
        } else {
            std::string exp = (sign == '-' ? "-" : "") + text.substr(firstDigit, digitsEnd - firstDigit);
            text.replace(e + 1, digitsEnd - e - 1, exp);
        }
        return;
    }
}
