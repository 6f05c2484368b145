// Every technique's catalogue row against the code that reads it: the names, the macro names,
// the technique list's gate and categories, the processing titles of the plot, and the
// columns of the text listing. A row is the only place a technique's facts are written, so a
// consumer that keeps its own list again shows up here.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "export/ListColumns.h"
#include "export/ListData.h"
#include "macro/testing/MacroTestFixture.h"
#include "plot/GraphDraw.h"
#include "techniques/M2360.h"
#include "techniques/TechniqueName.h"
#include "techniques/catalogue/TechniqueCatalogue.h"

namespace {

// Ids past both ends, and far away: a neutral row, never a read outside the table.
const int kOutside[] = {-1, TechniqueId::kCount, 1000, -2147483647 - 1};

std::string Str(const char* s) {
    return s ? s : "";
}

TEST(TechniqueCatalogueTest, TheTenOfferedTechniquesAreExactlyTheGatesInListOrder) {
    namespace T = TechniqueId;
    const std::vector<int> offered = {T::Cv,        T::Lsv,           T::Tafel,
                                      T::Ca,        T::Cc,            T::Be,
                                      T::Impedance, T::ImpedanceTime, T::ImpedancePotential,
                                      T::Ocpt};
    ASSERT_EQ(int(offered.size()), TechniqueCatalogue::kOfferedCount);
    for (int r = 0; r < TechniqueCatalogue::kOfferedCount; ++r) {
        EXPECT_EQ(TechniqueCatalogue::OfferedAt(r), offered[size_t(r)]) << r;
        CM2360 list;
        list.m_nRow = r;
        list.IndexToTechnique();
        EXPECT_EQ(list.m_nTechnique, offered[size_t(r)]) << r;
    }
    const std::set<int> offeredSet(offered.begin(), offered.end());
    for (int id = 0; id < T::kCount; ++id) {
        const bool listed = offeredSet.count(id) != 0;
        EXPECT_EQ(TechniqueCatalogue::IsOffered(id), listed) << id;
        CM2360 gate;
        gate.m_nTechnique = id;
        EXPECT_EQ(gate.IsListedTechnique() != 0, listed) << id;
        EXPECT_EQ(CM2360::GetCategoryItem(id), int(TechniqueCatalogue::Row(id).family)) << id;
    }
    for (int id : kOutside) {
        EXPECT_FALSE(TechniqueCatalogue::IsOffered(id)) << id;
        EXPECT_EQ(TechniqueCatalogue::Row(id).shortName, nullptr) << id;
        EXPECT_EQ(TechniqueCatalogue::Row(id).family, TechniqueFamily::Other) << id;
        CM2360 gate;
        gate.m_nTechnique = id;
        EXPECT_EQ(gate.IsListedTechnique(), 0) << id;
    }
    EXPECT_EQ(TechniqueCatalogue::OfferedAt(-1), -1);
    EXPECT_EQ(TechniqueCatalogue::OfferedAt(TechniqueCatalogue::kOfferedCount), -1);
}

TEST(TechniqueCatalogueTest, NamesAndMacroNamesComeFromTheRow) {
    std::set<std::string> macroNames;
    for (int id = 0; id < TechniqueId::kCount; ++id) {
        const TechniqueRow& row = TechniqueCatalogue::Row(id);
        ASSERT_NE(row.shortName, nullptr) << id;
        // The plain names, then each variant the row has.
        struct Case {
            int pol, strip;
            const char *shortName, *longName;
        };
        const bool polFirst = row.variants == NameVariants::PolarographicFirst;
        const bool hasStrip = row.variants != NameVariants::None;
        const Case cases[] = {
            {0, 0, row.shortName, row.longName},
            {1, 0, polFirst ? row.polShort : row.shortName, polFirst ? row.polLong : row.longName},
            {0, 1, hasStrip ? row.stripShort : row.shortName,
             hasStrip ? row.stripLong : row.longName},
            {1, 1, polFirst ? row.polShort : hasStrip ? row.stripShort : row.shortName,
             polFirst ? row.polLong : hasStrip ? row.stripLong : row.longName},
        };
        for (const Case& c : cases) {
            CTechniqueName name;
            name.m_nTechnique = id;
            name.m_bPolarographic = c.pol;
            name.m_bStripping = c.strip;
            name.LoadNames();
            EXPECT_EQ(name.m_strShortName, Str(c.shortName)) << id << " " << c.pol << c.strip;
            EXPECT_EQ(name.m_strLongName, Str(c.longName)) << id << " " << c.pol << c.strip;
        }
        // Every name a macro may give finds this row with its flag, in any letter case.
        struct Macro {
            const char* name;
            int pol, strip;
        };
        for (const Macro& m : {Macro{row.macroName, 0, 0}, Macro{row.macroAlias, 0, 0},
                               Macro{row.macroPolName, 1, 0}, Macro{row.macroStripName, 0, 1}}) {
            if (!m.name) continue;
            EXPECT_TRUE(macroNames.insert(m.name).second) << "two rows accept " << m.name;
            std::string upper = m.name;
            for (char& ch : upper) ch = char(toupper(static_cast<unsigned char>(ch)));
            for (const std::string& typed : {std::string(m.name), upper}) {
                CTechniqueName name;
                name.m_strShortName = typed;
                ASSERT_EQ(name.ParseShortName(), 1) << typed;
                EXPECT_EQ(name.m_nTechnique, id) << typed;
                EXPECT_EQ(name.m_bPolarographic, m.pol) << typed;
                EXPECT_EQ(name.m_bStripping, m.strip) << typed;
            }
        }
    }
    // A row without a macro name is not reachable from a macro, and its display name is not
    // taken for one.
    for (const std::string& typed : {std::string("spc"), std::string("lvdt"), std::string("CSV"),
                                     std::string("cv\0x", 4), std::string()}) {
        CTechniqueName name;
        name.m_strShortName = typed;
        EXPECT_EQ(name.ParseShortName(), 0) << typed;
    }
    for (int id : kOutside) {
        CTechniqueName name;
        name.m_nTechnique = id;
        name.m_strShortName = "kept";
        name.LoadNames();
        EXPECT_EQ(name.m_strShortName, "kept") << id;
    }
}

// The integral and derivative titles of the plot's Y axis follow the row's signal units.
TEST(TechniqueCatalogueTest, ProcessingTitlesFollowTheRow) {
    struct Expect {
        SignalUnits signal;
        const char *integralTitle, *integralUnit, *derivativeUnit;
    };
    const Expect table[] = {
        {SignalUnits::ChargeCoulomb, "Charge", "C", "A/s"},
        {SignalUnits::ChargeVoltAmpere, "Charge", "VA", "A/V"},
        {SignalUnits::TimeSeconds, "Time", "s", ""},
        {SignalUnits::Other, "Integral", "", ""},
    };
    std::vector<int> ids;
    for (int id = 0; id < TechniqueId::kCount; ++id) ids.push_back(id);
    ids.insert(ids.end(), std::begin(kOutside), std::end(kOutside));
    for (int id : ids) {
        const SignalUnits signal = TechniqueCatalogue::Row(id).signal;
        const Expect* e = nullptr;
        for (const Expect& x : table)
            if (x.signal == signal) e = &x;
        ASSERT_NE(e, nullptr) << id;
        for (int panel : {0, 1}) {
            CGraphDraw g;
            g.m_iTechnique = id;
            g.m_iPanel = panel;
            g.m_bIntegral = 1;
            g.SetAxisTitles();
            EXPECT_EQ(g.m_strYTitle, e->integralTitle) << id;
            EXPECT_EQ(g.m_strYUnit, e->integralUnit) << id;
            CGraphDraw d;
            d.m_iTechnique = id;
            d.m_iPanel = panel;
            d.m_bDerivative = 1;
            d.SetAxisTitles();
            EXPECT_EQ(d.m_strYTitle, "Derivative") << id;
            EXPECT_EQ(d.m_strYUnit, e->derivativeUnit) << id;
        }
    }
}

// The listing's columns by the row's kind: the first captions of a plain record (one
// channel, no options), and whether a derivative renames the signal column.
TEST(TechniqueCatalogueTest, ListingColumnsFollowTheRow) {
    struct Expect {
        ListColumns kind;
        std::vector<std::string> first;
    };
    const Expect table[] = {
        {ListColumns::Sweep, {"Potential/V", "Current/A"}},
        {ListColumns::Tafel, {"Potential/V", "Current/A", "log(i/A)"}},
        {ListColumns::Chronoamperometry, {"Time/sec", "Current/A"}},
        {ListColumns::Chronocoulometry, {"Time/sec", "Charge/C"}},
        {ListColumns::BulkElectrolysis, {"Time/sec", "Charge/C", "Current/A"}},
        {ListColumns::ImpedanceFrequency, {"Freq/Hz"}},
        {ListColumns::ImpedanceTime, {"time/s"}},
        {ListColumns::ImpedancePotential, {"Potential/V"}},
        {ListColumns::OpenCircuit, {"Time/sec", "Potential/V"}},
    };
    for (int id = 0; id < TechniqueId::kCount; ++id) {
        const TechniqueRow& row = TechniqueCatalogue::Row(id);
        CListData r;
        r.m_iTechnique = id;
        const std::vector<Column> columns = DataColumns(r);
        if (row.listColumns == ListColumns::Other) {
            CListData other;
            other.m_iTechnique = id;
            const std::vector<Column> expected = OtherColumns(other);
            ASSERT_EQ(columns.size(), expected.size()) << id;
            for (size_t i = 0; i < columns.size(); ++i)
                EXPECT_EQ(Str(columns[i].caption), Str(expected[i].caption)) << id;
        } else {
            const Expect* e = nullptr;
            for (const Expect& x : table)
                if (x.kind == row.listColumns) e = &x;
            ASSERT_NE(e, nullptr) << id;
            ASSERT_GE(columns.size(), e->first.size()) << id;
            for (size_t i = 0; i < e->first.size(); ++i)
                EXPECT_EQ(Str(columns[i].caption), e->first[i]) << id << " column " << i;
        }
        // A first derivative is a processed signal only where the row names a step unit.
        r.m_bProc[1] = 1;
        EXPECT_EQ(ProcessedSignal(r), *row.listStepUnit != '\0') << id;
    }
}

// A macro's "tech" keyword takes every offered technique by each of its names and turns
// every other one away.
class TechniqueCatalogueMacroTest : public MacroFixture {};

TEST_F(TechniqueCatalogueMacroTest, TheTechKeywordTakesExactlyTheOfferedRows) {
    for (int id = 0; id < TechniqueId::kCount; ++id) {
        const TechniqueRow& row = TechniqueCatalogue::Row(id);
        for (const char* name : {row.macroName, row.macroAlias}) {
            if (!name) continue;
            doc->m_setup.TechniqueId = TechniqueId::Ca == id ? TechniqueId::Cv : TechniqueId::Ca;
            Run(std::string("tech: ") + name);
            EXPECT_EQ(doc->m_setup.TechniqueId, row.listPosition >= 0 ? id : 0) << name;
            Boxes();
        }
    }
}

}  // namespace
