#include "plot/LegendLines.h"

#include <cstring>

#include "platform/DrawContext.h"

namespace {

// The end of the UTF-8 character that starts at `at`.
size_t NextCharacter(const std::string& s, size_t at) {
    ++at;
    while (at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) ++at;
    return at;
}

}  // namespace

std::vector<std::string> LegendLines(DrawContext& dc, const std::string& text, int width) {
    std::vector<std::string> lines;
    size_t from = 0;
    while (from < text.size()) {
        if (dc.GetTextExtent(text.substr(from)).cx <= width) {
            lines.push_back(text.substr(from));
            break;
        }
        // The longest run of whole characters from `from` that fits (one at least).
        size_t end = NextCharacter(text, from);
        for (size_t next = end; next < text.size();) {
            next = NextCharacter(text, next);
            if (dc.GetTextExtent(text.substr(from, next - from)).cx > width) break;
            end = next;
        }
        if (end < text.size()) {
            for (size_t k = end; k > from + 1; --k)
                if (text[k - 1] != '\0' && std::strchr(" -_,", text[k - 1])) {
                    end = k;
                    break;
                }
        }
        lines.push_back(text.substr(from, end - from));
        from = end;
    }
    return lines;
}
