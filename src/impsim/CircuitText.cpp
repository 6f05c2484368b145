/*
 * Turns numbers into short texts for the circuit drawing and shortens exponents in place.
 * FormatValue and FormatInt return the same member buffer, so a result has to be used or copied
 * before the next call.
 */
#include <cmath>
#include <cstring>

#include "impsim/ImpCircuit.h"
#include "platform/TextFormat.h"

namespace {
void Keep(char (&buffer)[70], const std::string& text) {
    std::strncpy(buffer, text.c_str(), sizeof buffer - 1);
    buffer[sizeof buffer - 1] = 0;
}
}  // namespace

const char* CImpCircuit::FormatValue(float v) {
    if (std::fabs(v) < 9e-21f) {
        Keep(m_text, "0");
    } else if (std::fabs(v) > 9e21f) {
        Keep(m_text, "Great");
    } else {
        // The format pads to ten characters, and the leading blanks are then cut off: 2.5e-5 gives
        // "2.5e-05".
        const std::string s = Format("%10.4g", double(v));
        Keep(m_text, s.substr(std::min(s.find_first_not_of(' '), s.size())));
    }
    return m_text;
}

int CImpCircuit::CompactExponent(char* t) {
    const size_t len = std::strlen(t);
    if (len == 0) return 1;
    if (len == 1) return 2;
    int k = 2;
    while (k < 30) {
        const char c = t[k];
        if (c == 0) return k;
        if (c == 'e' || c == '-') {
            ++k;
            continue;
        }
        const bool drop = (c == '0' && t[k - 1] == '-' && t[k - 2] == 'e') ||
                          ((c == '+' || c == '0') && t[k - 1] == 'e');
        if (drop) {
            // The moved length takes in the terminator. k then steps back to test the character
            // that slid in: "1e+05" becomes "1e05", then "1e5".
            std::memmove(t + k, t + k + 1, std::strlen(t + k));
            --k;
        } else {
            ++k;
        }
    }
    return k;
}

const char* CImpCircuit::FormatInt(int v) {
    Keep(m_text, (v < -90000 || v > 90000) ? std::string("Great") : std::to_string(v));
    return m_text;
}
