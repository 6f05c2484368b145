// Zero Current and Zero Time are offered only while an amperometric record samples slowly
// enough to serve them between readings.
#include "testing/AppDocFixture.h"

#include "catalogue/TechniqueId.h"

namespace {

class ZeroControls : public AppDocFixture {};

TEST_F(ZeroControls, OnlyAmperometricRecordsOfTwoMillisecondsOrMore)
{
    struct Case {
        int technique;
        float interval;
        int enabled;
    };
    // clang-format off
    const Case cases[] = {
        {TechniqueId::AmperometricIt, 0.002f,   1},
        {TechniqueId::AmperometricIt, 0.00199f, 0},
        {TechniqueId::AmperometricIt, 1.0f,     1},
        {TechniqueId::Ca,             0.01f,    0},
        {TechniqueId::Dpa,            0.01f,    0},
    };
    // clang-format on
    CEcDoc& doc = NewDoc();
    for (const Case& c : cases) {
        doc.NextRunParams(SetupWriter::TestBed).TechniqueId = c.technique;
        doc.NextRunParams(SetupWriter::TestBed).SampleInterval = c.interval;
        EXPECT_EQ(doc.CanZeroCurrent(), c.enabled) << c.technique << " " << c.interval;
        EXPECT_EQ(doc.CanZeroTime(), c.enabled) << c.technique << " " << c.interval;
    }
}

}  // namespace
