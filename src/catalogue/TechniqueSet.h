#pragma once

// A set of techniques, one bit per id, for the code that asks "is this one of those
// techniques". The sets that mean something (which techniques sweep, which store sections)
// are named in TechniqueSets.h; a consumer writes its own set only from TechniqueId names.
// Ids outside 0..kCount-1 share one flag, so that the complement of a set ("every other
// technique") also takes an unknown id, while a set written from names never does.

#include <cstdint>
#include <initializer_list>

#include "catalogue/TechniqueId.h"

class TechniqueSet {
public:
    constexpr TechniqueSet() = default;
    constexpr TechniqueSet(std::initializer_list<int> ids) {
        for (int id : ids) {
            if (TechniqueId::IsKnown(id)) m_bits |= Bit(id);
            else m_others = true;
        }
    }
    // Every id, known or not.
    static constexpr TechniqueSet All() { return ~TechniqueSet(); }

    constexpr bool Has(int id) const { return TechniqueId::IsKnown(id) ? (m_bits & Bit(id)) != 0 : m_others; }

    constexpr TechniqueSet operator~() const {
        TechniqueSet s;
        s.m_bits = ~m_bits & kKnown;
        s.m_others = !m_others;
        return s;
    }
    constexpr TechniqueSet operator|(TechniqueSet o) const {
        TechniqueSet s;
        s.m_bits = m_bits | o.m_bits;
        s.m_others = m_others || o.m_others;
        return s;
    }
    constexpr TechniqueSet operator&(TechniqueSet o) const {
        TechniqueSet s;
        s.m_bits = m_bits & o.m_bits;
        s.m_others = m_others && o.m_others;
        return s;
    }
    constexpr bool operator==(const TechniqueSet&) const = default;

private:
    static_assert(TechniqueId::kCount <= 64);
    static constexpr std::uint64_t Bit(int id) { return std::uint64_t{1} << id; }
    static constexpr std::uint64_t kKnown =
        TechniqueId::kCount == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << TechniqueId::kCount) - 1;
    std::uint64_t m_bits = 0;
    bool m_others = false;
};
