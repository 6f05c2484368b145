/*
 * Picks a parser by the text's prefix and works on a local copy that is stored only after parsing
 * succeeds, which is what keeps a refused text from changing the choice.
 */
#include "CellText.h"

namespace emu {

namespace {

constexpr const char kDiffusion[] = "diffusion:";
constexpr const char kRandles[] = "randles:";

bool Starts(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

bool ApplyCellText(const std::string& text, CellChoice* cell, std::string* error)
{
    if (Starts(text, kRandles)) {
        RandlesParams p;
        // sizeof counts the closing NUL, so one less is the prefix length.
        if (!ParseRandlesCircuit(text.substr(sizeof kRandles - 1), &p, error)) return false;
        cell->randles = p;
        return true;
    }
    if (Starts(text, kDiffusion)) {
        // Starting from the present values lets "diffusion:n=2" keep a concentration set by an
        // earlier text.
        CellParams p = cell->diffusion;
        if (!ParseDiffusionCell(text.substr(sizeof kDiffusion - 1), &p, error)) return false;
        cell->diffusion = p;
        cell->randles.reset();
        return true;
    }
    if (error) *error = "--cell takes randles:... or diffusion:...";
    return false;
}

std::vector<std::string> DiffusionTextNames(const std::string& text)
{
    std::vector<std::string> names;
    if (!Starts(text, kDiffusion)) return names;
    const std::string list = text.substr(sizeof kDiffusion - 1);
    size_t at = 0;
    // In "C=2,k0=0.01" the last item finds no comma and ends at 11, so the next start, 12, stops
    // the loop.
    while (!list.empty() && at <= list.size()) {
        size_t comma = list.find(',', at);
        if (comma == std::string::npos) comma = list.size();
        const std::string item = list.substr(at, comma - at);
        const size_t eq = item.find('=');
        if (eq != std::string::npos && eq > 0) names.push_back(item.substr(0, eq));
        at = comma + 1;
    }
    return names;
}

}  // namespace emu
