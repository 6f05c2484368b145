// An A.C. impedance run on the program's main road: parameters through Setup/Parameters, the
// run through Control/Run Experiment, the software instrument with a Randles cell behind a
// pseudo-terminal on a compressed clock. The document holds Z' and Z'' where its files and
// fits expect them, the automatic save reads back, and the zero correction is kept.
#include <stdlib.h>

#include <chrono>
#include <complex>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "AnalogFrontEnd.h"
#include "CellSignals.h"
#include "DcStreams.h"
#include "Instrument.h"
#include "PtyTransport.h"
#include "RandlesCell.h"
#include "app/AppIds.h"
#include "app/Globals.h"
#include "datafile/DataFile.h"
#include "datafile/RecordReader.h"
#include "link/CalibrationGlobals.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/TermiosSerialPort.h"
#include "testing/run/DocRunFixture.h"
#include "run/RunDispatch.h"
#include "testing/run/EmulatedCellRig.h"
#include "testing/run/DocOnInstrument.h"
#include "testing/run/MainRoad.h"
#include "datafile/TextImport.h"

namespace {

using ImpMainRoad = MainRoad;

TEST_F(ImpMainRoad, ScanLandsInTheDocumentAndItsFile) {
    ASSERT_NO_FATAL_FAILURE(LinkSavingRuns(true));

    doc->NextRunParams(SetupWriter::TestBed).TechniqueId = 14;
    doc->NextRunParams(SetupWriter::TestBed).ImpMode = 1;
    ui->QueueDialog("A.C. Impedance Parameters", ImpedanceScanAnswer("100", "4"));
    doc->Commands().Invoke(AppIds::ID_SETUP_PARAMETERS);
    for (const std::string& t : ui->Texts()) ADD_FAILURE() << "box: " << t;
    ASSERT_EQ(ui->PendingAnswers(), 0);
    ASSERT_EQ(doc->m_setup.TechniqueId, 14);
    ASSERT_FLOAT_EQ(doc->m_setup.HighFreq, 1e5f);
    ASSERT_FLOAT_EQ(doc->m_setup.LowFreq, 100);

    doc->Commands().Invoke(AppIds::ID_CONTROL_RUNEXPERIMENT);
    PumpMessages();
    for (const std::string& t : ui->Texts()) ADD_FAILURE() << "box: " << t;
    EXPECT_EQ(doc->m_bRunFailed, 0);
    EXPECT_EQ(doc->m_bRunning, 0);

    // 1e5 .. 100 Hz at 4 a decade: 13 points, Z' at [0, N), Z'' at [N, 2N).
    const int n = 13;
    ASSERT_GE(doc->m_setup.PointCount, n);
    float last = 0;
    for (int i = 0; i < n; ++i) {
        const double f = doc->AcqX()[i];
        const std::complex<double> want =
            100.0 + 1.0 / (std::complex<double>(0, 2 * M_PI * f * 1e-6) + 1e-3);
        const std::complex<double> got(doc->AcqY()[i], doc->AcqY()[n + i]);
        EXPECT_LE(std::abs(got - want), 0.01 * std::abs(want)) << "f " << f << " got " << got;
        last = doc->AcqX()[i];
    }
    EXPECT_NEAR(last, 100, 0.1);

    ASSERT_FALSE(doc->m_strSavePath.empty());
    ASSERT_TRUE(std::filesystem::exists(doc->m_strSavePath));
    CDataFile rec;
    ASSERT_EQ(CurrentRecordReader().ReadRecord(doc->m_strSavePath, rec), 1);
    EXPECT_EQ(rec.m_data.TechniqueId, 14);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(rec.m_rawX[size_t(i)], doc->AcqX()[i]) << i;
        EXPECT_EQ(rec.m_rawY[size_t(i)], doc->AcqY()[i]) << i;
        EXPECT_EQ(rec.m_rawY[size_t(n + i)], doc->AcqY()[n + i]) << i;
    }
    EXPECT_EQ(doc->m_bZeroCorrValid, 1);
    EXPECT_EQ(doc->m_fZeroCorrFrequency, last);

    // "Save Text File As Well": the listing beside the data file holds every point to the
    // printed precision (4 significant figures, the phase to 0.1 degree), not the derived
    // display form.
    const std::filesystem::path text = SavedTextPath();
    ASSERT_TRUE(std::filesystem::exists(text)) << text;
    int k = 0;
    for (const std::string& line :
         ListingDataLines(text.string(), "Freq/Hz, Z'/ohm, Z\"/ohm, Z/ohm, Phase/deg")) {
        double f = 0, zr = 0, zi = 0, zm = 0, ph = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%lf, %lf, %lf, %lf, %lf", &f, &zr, &zi, &zm, &ph), 5)
            << line;
        ASSERT_LT(k, n);
        const double wr = doc->AcqY()[k], wi = doc->AcqY()[n + k];
        EXPECT_NEAR(f, doc->AcqX()[k], 5e-4 * doc->AcqX()[k]) << k;
        EXPECT_NEAR(zr, wr, 5e-4 * std::fabs(wr) + 1e-9) << k;
        EXPECT_NEAR(zi, wi, 5e-4 * std::fabs(wi) + 1e-9) << k;
        EXPECT_NEAR(zm, std::hypot(wr, wi), 5e-4 * std::hypot(wr, wi)) << k;
        EXPECT_NEAR(ph, std::atan2(wi, wr) * 180 / M_PI, 0.051) << k;
        ++k;
    }
    EXPECT_EQ(k, n);
    ASSERT_EQ(ImportTextFile(*doc, text.string()), 1);
    EXPECT_EQ(doc->m_setup.TechniqueId, 14);
    EXPECT_EQ(doc->m_setup.PointCount, n);
    EXPECT_NEAR(doc->AcqX()[0], 1e5, 50);
    EXPECT_NEAR(doc->AcqY()[n - 1], 817.0, 1.0);
}

// A run records what it did: above 1 kHz the check raises the sample interval to 2 s (with its
// box); the points come 2 s apart, and the document the header draws from, the saved file and
// its text copy all say 2, not the 1 typed.
TEST_F(ImpMainRoad, TimeRunRecordsTheIntervalItSampledAt) {
    ASSERT_NO_FATAL_FAILURE(LinkSavingRuns(true));

    doc->NextRunParams(SetupWriter::TestBed).TechniqueId = 17;
    ui->QueueDialog("Impedance - Time Parameters",
                    TypeThenOk({{134, "0"}, {154, "0.005"}, {157, "2000"}, {156, "1"}, {158, "8"}, {465, "1"}, {139, "0"}}));
    doc->Commands().Invoke(AppIds::ID_SETUP_PARAMETERS);
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"When frequency above 1000 Hz, minimum sample interval is 2 sec."});
    ASSERT_EQ(doc->m_setup.TechniqueId, 17);
    ASSERT_FLOAT_EQ(doc->m_setup.SampleInterval2, 2);
    ui->boxes.clear();

    doc->Commands().Invoke(AppIds::ID_CONTROL_RUNEXPERIMENT);
    PumpMessages();
    for (const std::string& t : ui->Texts()) ADD_FAILURE() << "box: " << t;
    EXPECT_EQ(doc->m_bRunFailed, 0);
    const int n = doc->m_setup.PointCount;
    ASSERT_EQ(n, 4);  // 8 s at 2 s
    for (int i = 1; i < n; ++i) EXPECT_NEAR(doc->AcqX()[i] - doc->AcqX()[i - 1], 2, 0.5) << i;
    EXPECT_FLOAT_EQ(doc->m_data.SampleInterval, 2);

    ASSERT_TRUE(std::filesystem::exists(doc->m_strSavePath));
    CDataFile rec;
    ASSERT_EQ(CurrentRecordReader().ReadRecord(doc->m_strSavePath, rec), 1);
    EXPECT_FLOAT_EQ(rec.m_data.SampleInterval, 2);
    const std::string listing = SavedListing();
    EXPECT_NE(listing.find("Sample Interval (s) = 2\r\n"), std::string::npos) << listing.substr(0, 600);
}

}  // namespace
