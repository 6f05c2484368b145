#include "CellText.h"

#include <gtest/gtest.h>

// The texts build on one another as qel-emu and qel-runcheck take them in order: a couple's
// values add up, a circuit replaces the couple until a diffusion text brings it back, and a
// refused text leaves the cell as it was.
TEST(CellText, TextsApplyInOrderAndARefusalChangesNothing)
{
    emu::CellChoice cell;
    std::string why;
    ASSERT_TRUE(emu::ApplyCellText("diffusion:C=2,E0=0.1", &cell, &why)) << why;
    ASSERT_TRUE(emu::ApplyCellText("diffusion:n=2", &cell, &why)) << why;
    EXPECT_DOUBLE_EQ(cell.diffusion.oxidised, 2e-6);
    EXPECT_DOUBLE_EQ(cell.diffusion.formalPotential, 0.1);
    EXPECT_EQ(cell.diffusion.electrons, 2);
    EXPECT_FALSE(cell.randles);

    ASSERT_TRUE(emu::ApplyCellText("randles:Rs=10,Rct=100,Cdl=1e-6", &cell, &why)) << why;
    ASSERT_TRUE(cell.randles);
    EXPECT_DOUBLE_EQ(cell.randles->rct, 100);
    ASSERT_TRUE(emu::ApplyCellText("diffusion:D=5e-6", &cell, &why)) << why;
    EXPECT_FALSE(cell.randles);
    EXPECT_DOUBLE_EQ(cell.diffusion.diffusion, 5e-6);
    EXPECT_EQ(cell.diffusion.electrons, 2);

    for (const char* bad : {"diffusion:C=-1", "randles:Rs=10", "dilution:C=1", "C=1", ""}) {
        const emu::CellChoice before = cell;
        why.clear();
        EXPECT_FALSE(emu::ApplyCellText(bad, &cell, &why)) << bad;
        EXPECT_FALSE(why.empty()) << bad;
        EXPECT_EQ(cell.diffusion.oxidised, before.diffusion.oxidised) << bad;
        EXPECT_EQ(cell.randles.has_value(), before.randles.has_value()) << bad;
    }

    EXPECT_EQ(emu::DiffusionTextNames("diffusion:C=2,k0=0.01,alpha=0.4"),
              (std::vector<std::string>{"C", "k0", "alpha"}));
    EXPECT_TRUE(emu::DiffusionTextNames("randles:Rs=10,Rct=100,Cdl=1e-6").empty());
    EXPECT_TRUE(emu::DiffusionTextNames("diffusion:").empty());
}
