// The further loops are reached by direct calls only: every way a user brings a technique
// into a document still turns their ids away.
#include <gtest/gtest.h>

#include "run/RunDispatch.h"
#include "techniques/M2360.h"
#include "techniques/TechniqueName.h"
#include "catalogue/TechniqueCatalogue.h"

namespace {

TEST(TechniqueGate, FurtherVoltammetryIdsStayBehindTheGate)
{
    for (int id : {2, 6, 7, 8, 9, 10, 13, 22, 38, 40, 41}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(TechniqueCatalogue::IsOffered(id));
        EXPECT_LT(TechniqueCatalogue::Row(id).listPosition, 0);
        // The selection list and the gate every file, macro and Retrieve path asks.
        CM2360 gate;
        gate.m_nTechnique = id;
        EXPECT_EQ(gate.IsListedTechnique(), 0);
        for (int p = 0; p < TechniqueCatalogue::kOfferedCount; ++p) EXPECT_NE(TechniqueCatalogue::OfferedAt(p), id);
        // A typed short name of the id is no way in either.
        CTechniqueName name;
        name.m_nTechnique = id;
        name.LoadNames();
        if (!name.m_strShortName.empty()) {
            CTechniqueName typed;
            typed.m_strShortName = name.m_strShortName;
            if (typed.ParseShortName()) {
                CM2360 again;
                again.m_nTechnique = typed.m_nTechnique;
                EXPECT_EQ(again.IsListedTechnique(), 0);
            }
        }
    }
}

}  // namespace
