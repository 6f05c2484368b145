#pragma once

// Codes of the document's error table that the derivation shows.
namespace ResultTexts {
inline constexpr unsigned kErrInvalidPotentialWindow = 23;  // "Invalid potential window."
inline constexpr unsigned kErrZeroCurrentNotFound = 25;     // "Potential at zero current not found."
}  // namespace ResultTexts
