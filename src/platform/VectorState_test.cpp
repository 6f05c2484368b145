/*
 * Spoils the upper vector halves, then expects one call to clean them; asserting them dirty first
 * keeps the final check meaningful.
 */
#include "platform/VectorState.h"

#include <gtest/gtest.h>

#include "platform/testing/VectorStateProbe.h"

namespace {

TEST(VectorState, ClearingPutsSpoiledUpperHalvesBack) {
    if (!vector_state::CanProbe()) GTEST_SKIP() << "no AVX state to probe here";
    vector_state::SpoilUpper();
    ASSERT_TRUE(vector_state::UpperDirty());
    ClearUpperVectorState();
    EXPECT_FALSE(vector_state::UpperDirty());
}

}  // namespace
