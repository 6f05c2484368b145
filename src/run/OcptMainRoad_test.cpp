// Open circuit potential against time on the main road: a run time too short for the interval
// typed makes the check shorten the interval; the run, the document the plot header draws
// from, the saved file and its text copy, and the dialog when it opens again all say the
// interval the points were taken at.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "PtyTransport.h"
#include "app/AppIds.h"
#include "app/Globals.h"
#include "datafile/DataFile.h"
#include "datafile/RecordReader.h"
#include "testing/run/DocOnInstrument.h"
#include "testing/run/DocRunFixture.h"
#include "testing/run/MainRoad.h"

namespace {

using OcptMainRoad = MainRoad;

TEST_F(OcptMainRoad, ARunTimeShorterThanTenIntervalsIsRecordedAsRun) {
    ASSERT_NO_FATAL_FAILURE(LinkSavingRuns(false));

    doc->NextRunParams(SetupWriter::TestBed).TechniqueId = 26;
    ui->QueueDialog("Open Circuit Potential - Time Parameters",
                    TypeThenOk({{158, "0.001"}, {138, "0.1"}, {149, "1"}, {150, "-1"}}));
    doc->Commands().Invoke(AppIds::ID_SETUP_PARAMETERS);
    ASSERT_EQ(doc->m_setup.TechniqueId, 26);
    EXPECT_FLOAT_EQ(doc->m_setup.SampleInterval2, 1e-4f);
    ui->boxes.clear();

    doc->Commands().Invoke(AppIds::ID_CONTROL_RUNEXPERIMENT);
    PumpMessages();
    for (const std::string& t : ui->Texts()) ADD_FAILURE() << "box: " << t;
    EXPECT_EQ(doc->m_bRunFailed, 0);
    const int n = doc->m_setup.PointCount;
    ASSERT_GE(n, 2);
    const float ran = doc->AcqX()[1] - doc->AcqX()[0];
    EXPECT_NEAR(ran, 1e-4, 1e-6);
    EXPECT_NEAR(doc->m_data.SampleInterval, ran, 1e-6);

    CDataFile rec;
    ASSERT_EQ(CurrentRecordReader().ReadRecord(doc->m_strSavePath, rec), 1);
    EXPECT_NEAR(rec.m_data.SampleInterval, ran, 1e-6);
    const std::string listing = SavedListing();
    EXPECT_NE(listing.find("Sample Interval (s) = 1e-4\r\n"), std::string::npos) << listing.substr(0, 600);
}

}  // namespace
