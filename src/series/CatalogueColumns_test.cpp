// The eight-channel series' own per-technique facts, read from the catalogue rows: how the
// run log lays out the points and which segments the baseline dialogs offer. The groups are
// written out by name here, so a row that moves a technique to another group shows up.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "catalogue/TechniqueCatalogue.h"
#include "series/BaselineDialogs.h"
#include "series/MultiChannelRetrieve.h"
#include "series/SeriesTexts.h"

namespace {

namespace Id = TechniqueId;

const int kOutside[] = {-1, Id::kCount, 1000, -2147483647 - 1};

TEST(CatalogueColumnsTest, RunLogLayoutOfEveryTechnique) {
    using mclog::Family;
    const std::map<int, Family> grouped = {
        {Id::Swv, Family::ThreeSection},
        {Id::Acv, Family::ThreeSection},
        {Id::SecondHarmonicAcv, Family::ThreeSection},
        {Id::Dpa, Family::TwoSection},
        {Id::Pitt, Family::TwoSection},
        {Id::AmperometricIt, Family::Averaged},
        {Id::Cp, Family::Averaged},
        {Id::Psa, Family::Averaged},
        {Id::Tpa, Family::Averaged},
        {Id::CpCurrentRamp, Family::Averaged},
        {Id::Ocpt, Family::Averaged},
        {Id::MultiCurrentStep, Family::Averaged},
        {Id::Ipad, Family::Averaged},
        {Id::CpChargeDischarge, Family::Averaged},
        {Id::Gitt, Family::Averaged},
    };
    for (int id = 0; id < Id::kCount; ++id) {
        const auto it = grouped.find(id);
        const Family expected = it == grouped.end() ? Family::Plain : it->second;
        EXPECT_EQ(mclog::FamilyOf(id), expected) << id;
        EXPECT_EQ(TechniqueCatalogue::Row(id).channelLog, expected) << id;
    }
    // A log names its technique itself: a number outside the table reads as plain points.
    for (int id : kOutside) EXPECT_EQ(mclog::FamilyOf(id), Family::Plain) << id;
}

TEST(CatalogueColumnsTest, BaselineSegmentsOfEveryTechnique) {
    struct Case {
        int id;
        int segments;  // the count passed in
        int kept;      // the count after the call
        std::vector<std::string> items;
    };
    const std::vector<std::string> sweepStep(SeriesText::kSweepStepSegments,
                                             SeriesText::kSweepStepSegments + 12);
    const Case cases[] = {
        {Id::Cv, 3, 3, {"1", "2", "3"}},
        {Id::Cv, 14, 10, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
        {Id::Cv, 0, 0, {}},
        {Id::Swv, 5, 5, {"Difference", "Forward", "Reverse"}},
        {Id::Dpa, 5, 5, {"Forward", "Reverse"}},
        {Id::SweepStep, 14, 14, sweepStep},
    };
    std::map<int, bool> listed;
    for (const Case& c : cases) {
        int segments = c.segments;
        EXPECT_EQ(BaselineSegmentItems(c.id, segments), c.items) << c.id;
        EXPECT_EQ(segments, c.kept) << c.id;
        listed[c.id] = true;
    }
    // Every other technique, and numbers outside the table, offer no segment and keep the count.
    std::vector<int> others(std::begin(kOutside), std::end(kOutside));
    for (int id = 0; id < Id::kCount; ++id)
        if (!listed.count(id)) others.push_back(id);
    for (int id : others) {
        int segments = 14;
        EXPECT_TRUE(BaselineSegmentItems(id, segments).empty()) << id;
        EXPECT_EQ(segments, 14) << id;
    }
}

}  // namespace
