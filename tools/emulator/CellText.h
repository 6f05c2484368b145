#pragma once
#include <optional>
#include <string>
#include <vector>

#include "Cell.h"
#include "RandlesCell.h"

namespace emu {

// The cell behind the converters as a --cell text describes it: the diffusion cell's couple
// and electrode, and the equivalent circuit that replaces it when one is given.
struct CellChoice {
    CellParams diffusion;
    std::optional<RandlesParams> randles;
};

// One --cell text onto `cell`: "diffusion:NAME=VALUE,..." sets the values it names on top of
// the diffusion cell so far and takes a circuit out; "randles:Rs=..,Rct=..,Cdl=..[,...]" puts
// the equivalent circuit in. False with a reason on any other text or a value the cell's
// parsers refuse; `cell` is then left alone.
bool ApplyCellText(const std::string& text, CellChoice* cell, std::string* error);

// The value names a diffusion text gives ("C", "k0", ...) in their order; empty for a circuit
// or an unreadable text.
std::vector<std::string> DiffusionTextNames(const std::string& text);

}  // namespace emu
