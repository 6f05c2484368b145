#include "techniques/TechniqueName.h"

#include <strings.h>

#include <cstddef>

#include "catalogue/TechniqueCatalogue.h"

namespace {

// The names a macro may give, from the catalogue rows: every accepted name is distinct, so a
// single whole-string lookup gives the same answer as trying them in turn. Techniques without
// a macro name in their row ("spc", "lvdt", the stripping "csv") are deliberately not accepted.
bool Matches(const std::string& typed, const char* name) {
    if (!name || strcasecmp(typed.c_str(), name) != 0) return false;
    // A name with an embedded NUL must not match on its prefix.
    return typed.size() == std::char_traits<char>::length(name);
}

}  // namespace

void CTechniqueName::LoadNames() {
    if (m_nTechnique < 0 || m_nTechnique >= kCount) return;
    const TechniqueRow& r = TechniqueCatalogue::Row(m_nTechnique);
    const char* s = r.shortName;
    const char* l = r.longName;
    if (r.variants == NameVariants::PolarographicFirst && m_bPolarographic) {
        s = r.polShort;
        l = r.polLong;
    } else if (r.variants != NameVariants::None && m_bStripping) {
        s = r.stripShort;
        l = r.stripLong;
    }
    m_strShortName = s;
    m_strLongName = l;
}

int CTechniqueName::ParseShortName() {
    m_bPolarographic = 0;
    m_bStripping = 0;
    for (int id = 0; id < kCount; ++id) {
        const TechniqueRow& r = TechniqueCatalogue::Row(id);
        if (Matches(m_strShortName, r.macroName) || Matches(m_strShortName, r.macroAlias)) {
            m_nTechnique = id;
            return 1;
        }
        if (Matches(m_strShortName, r.macroPolName)) {
            m_nTechnique = id;
            m_bPolarographic = 1;
            return 1;
        }
        if (Matches(m_strShortName, r.macroStripName)) {
            m_nTechnique = id;
            m_bStripping = 1;
            return 1;
        }
    }
    return 0;
}
