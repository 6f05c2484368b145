#pragma once
#include <string>

#include "catalogue/TechniqueId.h"

// The vocabulary of techniques: an id 0..46 with its polarographic and stripping flags turns
// into a short name (titles, lists) and a long name; a typed short name turns back into an id.
// Constructed on the stack for one conversion.
class CTechniqueName {
public:
    int m_bPolarographic = 0;
    int m_bStripping = 0;
    int m_nTechnique = 0;
    std::string m_strShortName;
    std::string m_strLongName;

    // Fills both names from the id and flags; an unknown id leaves them as they were.
    void LoadNames();
    // Reads m_strShortName (case-insensitive, whole string); sets the id and flags.
    // Returns 1 when recognised; 0 leaves the id and clears both flags.
    int ParseShortName();

    static constexpr int kCount = TechniqueId::kCount;
};
