/*
 * One test that passes unconditionally, showing that the test program starts.
 */
#include <gtest/gtest.h>
TEST(Build, Runs) { SUCCEED(); }
