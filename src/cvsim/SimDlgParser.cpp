/*
 * Turns the typed mechanism into numeric reaction records. ParseMechanism feeds the text line by
 * line to ParseLine, which checks the syntax, numbers the species letters in order of appearance
 * and stores a compact copy of the line in an eight-cell slot of m_reactionText. BuildReactions
 * then reads those slots and the letter table to fill m_reaction. The first failure goes to
 * ReportError, which takes the line number and text from m_line and m_lineText, and ends the parse
 * with 0.
 */
#include <algorithm>

#include "cvsim/CvKernel.h"
#include "cvsim/CvSimTexts.h"
#include "cvsim/SimDlg.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsOperator(char c) { return c == '+' || c == '-' || c == '='; }
bool IsElectron(char c) { return c == 'e' || c == 'E'; }

// 1 for an electron-transfer line, 2 for a chemical step, 0 for an empty line.
template <class Char>
int KindOfLine(const Char* line, size_t length) {
    int kind = 0;
    for (size_t k = 0; k < length && line[k] != 0; ++k) {
        const char c = char(line[k]);
        // The electron decides at once, overruling a 2 set by earlier letters: "A+e=B" gives 1,
        // "A=B" gives 2.
        if (IsElectron(c)) return 1;
        if (IsLetter(c) || IsOperator(c)) kind = 2;
    }
    return kind;
}

constexpr float kDefaultKfKo = 0, kDefaultKbEo = 0, kDefaultAlpha = 0.5f;

}  // namespace

void CSimDlg::TakeValueKinds() {
    for (int j = 1; j <= kSimMaxReactions; ++j) m_valueKind[j] = KindOfLine(m_reactionText + 8 * (j - 1), 8);
}

// Works on raw text, where a blank line still uses up its number and gets kind 0. Entries past the
// end of the text stay 0.
void CSimDlg::TakeValueKinds(const std::string& text) {
    std::fill(std::begin(m_valueKind), std::end(m_valueKind), 0);
    size_t start = 0;
    for (int j = 1; j <= kSimMaxReactions && start < text.size(); ++j) {
        size_t lf = text.find('\n', start);
        if (lf == std::string::npos) lf = text.size();
        m_valueKind[j] = KindOfLine(text.data() + start, lf - start);
        start = lf + 1;
    }
}

// m_line must be set before the call, and m_lineText too for the codes that quote the line.
int CSimDlg::ReportError(int code) {
    MessageBeep(0);
    std::string text;
    const char* reason = CvSimText::ErrorText(code);
    switch (code) {
    case 1: case 2: case 3: case 4: case 5: case 7: case 8:
        text = Format(CvSimText::kLineFormat, m_line, m_lineText.c_str()) + reason;
        break;
    case 13:
        // The pair check runs after the last line was read, so m_lineText no longer belongs to
        // m_line and only the number is shown.
        text = Format(CvSimText::kLineOnlyFormat, m_line) + reason;
        break;
    case 14: case 15:
        text = reason;
        text.replace(text.find("%i"), 2, std::to_string(m_line));
        break;
    default:
        text = reason;
        break;
    }
    return CurrentUi().MessageBox(text, CvSimText::kCaptionEditError, MB_OK | MB_ICONWARNING);
}

// Returns 0 for an unknown letter, which is also the mark of an empty place in the records. The
// bound is clamped because m_nSpecies keeps counting past the size of the letter table.
int CSimDlg::SpeciesIndex(int16_t letter) const {
    for (int p = 1; p <= std::min(m_nSpecies, kSimMaxSpecies); ++p)
        if (m_speciesLetter[p] == letter) return p;
    return 0;
}

// Consumes m_mechanismWork while reading, so it has to be filled again before each parse. The
// kinetic values are touched only after all checks have passed.
int CSimDlg::ParseMechanism() {
    m_line = 0;
    m_nElectronTransfers = 0;
    m_nSpecies = 0;
    m_extraLetters.clear();
    for (auto& l : m_speciesLetter) l = 0;
    for (auto& c : m_reactionText) c = 0;
    std::string& text = m_mechanismWork;
    // Blank lines after the last reaction are no reactions: the presets end in a line break,
    // and one more Enter must not make a syntax error of the empty line it leaves.
    if (const size_t end = text.find_last_not_of(" \t\r\n"); end != std::string::npos) {
        // "A + e = B\r\n\r\n" is cut to "A + e = B\r\n" here, and the two pops below leave "A + e
        // = B".
        if (const size_t lf = text.find('\n', end); lf != std::string::npos) text.resize(lf + 1);
    }
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (!text.empty() && text.back() == '\r') text.pop_back();
    for (;;) {
        ++m_line;
        const size_t lf = text.find('\n');
        if (lf != std::string::npos) {
            m_lineText = text.substr(0, lf);
            text.erase(0, lf + 1);
            if (!ParseLine()) return 0;
            continue;
        }
        // The last piece has no line feed. It is empty only when the whole text is, which gives
        // zero reactions and then error 6.
        m_nReactions = m_line;
        m_lineText = text;
        if (m_lineText.empty()) --m_nReactions;
        else if (!ParseLine()) return 0;
        break;
    }
    if (m_nElectronTransfers == 0) {
        ReportError(6);
        return 0;
    }
    // Must come before the loops below, which index m_reaction and m_valueKind up to m_nReactions.
    if (m_nReactions > kSimMaxReactions) {
        ReportError(17);
        return 0;
    }
    if (m_nSpecies > kSimMaxSpecies) {
        ReportError(9);
        return 0;
    }
    BuildReactions();
    auto same = [](int a, int b, int c, int d) { return (a == c && b == d) || (a == d && b == c); };
    for (int i = 1; i <= m_nReactions; ++i) {
        const int* r = m_reaction[i];
        // The code for +e is positive, so A+e on two lines also counts as a repeated pair.
        const bool twoReactants = r[2] > 0, twoProducts = r[4] > 0;
        for (int side = 0; side < 2; ++side) {
            if (side == 0 ? !twoReactants : !twoProducts) continue;
            const int a = side == 0 ? r[1] : r[3], b = side == 0 ? r[2] : r[4];
            for (int j = i + 1; j <= m_nReactions; ++j) {
                const int* s = m_reaction[j];
                if (same(a, b, s[1], s[2]) || same(a, b, s[3], s[4])) {
                    m_line = j;
                    ReportError(13);
                    return 0;
                }
            }
        }
    }
    for (int j = 1; j <= m_nReactions; ++j) {
        const int kind = KindOfLine(m_reactionText + 8 * (j - 1), 8);
        // m_kbEo is a potential for a transfer but a backward rate for a chemical step, so values
        // entered for the other kind are reset. A recorded kind of 0 leaves them alone.
        if (m_valueKind[j] != 0 && kind != m_valueKind[j]) {
            m_kfKo[j] = kDefaultKfKo;
            m_kbEo[j] = kDefaultKbEo;
            m_alpha[j] = kDefaultAlpha;
        }
        m_valueKind[j] = kind;
    }
    return 1;
}

// Letters and electrons are counted while compacting, before the line is judged, so a refused line
// has already changed those counts.
int CSimDlg::ParseLine() {
    std::string compact;
    int equals = 0, signs = 0, electrons = 0;
    for (char ch : m_lineText) {
        if (!IsLetter(ch) && !IsOperator(ch)) continue;  // blanks, digits, CR: dropped silently
        if (ch == '=') ++equals;
        if (ch == '+' || ch == '-') ++signs;
        if (IsElectron(ch)) {
            // Only the third kept character may be the electron: "A+e" reaches it with two stored,
            // "A+B+e" with four.
            if (compact.size() != 2) {
                ReportError(1);
                return 0;
            }
            ++electrons;
            ++m_nElectronTransfers;
        } else if (IsLetter(ch)) {
            const int16_t letter = int16_t(ch);
            if (SpeciesIndex(letter) == 0 && m_extraLetters.find(ch) == std::string::npos) {
                // Letters beyond nine are counted, not stored; the count is refused at the end.
                if (m_nSpecies < kSimMaxSpecies) m_speciesLetter[m_nSpecies + 1] = letter;
                else m_extraLetters += ch;
                ++m_nSpecies;
            }
        }
        compact += ch;
    }
    // At most seven cells are written, so the eighth keeps the 0 set by ParseMechanism. Lines past
    // the limit are still checked but not stored.
    if (m_line <= kSimMaxReactions)
        for (size_t k = 0; k < compact.size() && k < 7; ++k)
            m_reactionText[8 * (m_line - 1) + int(k)] = int16_t(compact[k]);
    const size_t n = compact.size();
    // Reading past the end yields 0, so the rules below can test a position before they test the
    // length.
    auto c = [&](size_t k) { return k < n ? compact[k] : '\0'; };
    // An empty first line gets its own message; a later one has no '=' and falls under code 1.
    int code = 0;
    if (n == 0 && m_line == 1) code = 4;
    else if (equals != 1) code = 1;
    else if (electrons > 1) code = 7;
    else if (electrons == 1 && signs > 1) code = 1;
    if (!code && c(1) == '=' && compact.find(c(0), 2) != std::string::npos) code = 8;
    // Both left-hand species are looked up behind the '='. In "A+B=C+A" the search from index 4
    // finds A at 6.
    if (!code && c(3) == '=' &&
        (compact.find(c(0), 4) != std::string::npos || compact.find(c(2), 4) != std::string::npos))
        code = 8;
    // Even positions must hold species and odd ones operators. One '=' is already certain, so
    // three characters can only mean "A=B", while "A+B=" has four and gets code 5.
    if (!code) {
        // The shape rules, in their order; 0 means valid.
        if (IsOperator(c(0))) code = 1;
        else if (n < 2) code = 5;
        else if (!IsOperator(c(1))) code = 2;
        else if (n < 3) code = 5;
        else if (IsOperator(c(2))) code = 1;
        else if (n == 3) code = 0;
        else if (c(3) == '+' && (c(1) == '+' || c(1) == '-')) code = 3;
        else if (c(3) != '+' && c(3) != '=') code = 2;
        else if (n < 5) code = 5;
        else if (IsOperator(c(4))) code = 1;
        else if (n == 5) code = 0;
        else if (c(5) != '+') code = 2;
        else if (IsElectron(c(2))) code = 1;
        else if (c(3) == '+') code = 3;
        else if (n == 6) code = 5;  // "A + B = C +": the fourth species is missing
        else if (c(6) == '+' || c(6) == '-' || c(6) == '=') code = 1;
        else if (n == 7) code = 0;
        else if (c(7) == '+' || c(7) == '-') code = 3;
        else if (c(7) == '=') code = 1;
        else code = 2;
    }
    // The electron stands only in "X+e=Y" or "X-e=Y" ("A = e" names no product).
    if (!code && electrons == 1 && !(n == 5 && c(3) == '=')) code = 1;
    if (code) {
        ReportError(code);
        return 0;
    }
    return 1;
}

// Needs the slots and letter table left by a parse. Fields 1 and 2 hold the reactants, 3 and 4 the
// products, and 0 marks an empty place.
void CSimDlg::BuildReactions() {
    for (auto& r : m_reaction)
        for (int& f : r) f = 0;
    const int count = std::min(m_nReactions, kSimMaxReactions);
    for (int k = 1; k <= count; ++k) {
        const int16_t* slot = m_reactionText + 8 * (k - 1);
        if (slot[0] == 0) break;
        int length = 0, equalsAt = -1;
        bool electron = false;
        for (int i = 0; i < 8; ++i) {
            if (slot[i] != 0 && length == i) ++length;
            if (slot[i] == '=') equalsAt = i;
            if (slot[i] == 'e' || slot[i] == 'E') electron = true;
        }
        int* r = m_reaction[k];
        auto at = [&](int i) { return i < length ? SpeciesIndex(slot[i]) : 0; };
        if (electron) {
            r[1] = at(0);
            // The electron takes the second reactant place as a code, not a species index: "A-e=B"
            // becomes 1, kElectronMinus, 2, 0.
            r[2] = slot[1] == '-' ? kElectronMinus : kElectronPlus;
            r[3] = at(4);
        } else if (equalsAt == 1 && length == 3) {
            r[1] = at(0), r[3] = at(2);
        } else if (equalsAt == 1 && length == 5) {
            // "A=B+C" becomes 1, 0, 2, 3, with the second reactant left empty.
            r[1] = at(0), r[3] = at(2), r[4] = at(4);
        } else if (equalsAt == 3 && length == 5) {
            r[1] = at(0), r[2] = at(2), r[3] = at(4);
        } else if (equalsAt == 3 && length == 7) {
            r[1] = at(0), r[2] = at(2), r[3] = at(4), r[4] = at(6);
        }
    }
}
