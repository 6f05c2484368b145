/*
 * Checks how a document reports trouble: ShowError() turns a code into a beep and a box,
 * ShowPiezoVoltageWarning() does the same for piezo codes, and ClearResultMarkers() resets the
 * plot state. Whether a message appears depends on the document's m_bShowErrors, on the host's
 * start-up flag and on the Macro mode. The tests read the outcome from the ui recorder, whose
 * lists grow with each call unless cleared.
 */
#include "testing/DocTestFixture.h"

namespace {
// Gives each test a fresh document and empty recorders. Clearing comes after NewDoc(), so anything
// creation shows or sounds is not counted in the tests.
class ErrorMessagesTest : public DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        doc = &NewDoc();
        ui->boxes.clear();
        ui->events.clear();
        ui->beeps.clear();
    }
    CEcDoc* doc = nullptr;
};

TEST_F(ErrorMessagesTest, ShowsTheTextOfTheCodeAfterABeep) {
    struct Case {
        unsigned code;
        const char* text;
    } cases[] = {
        {0, "Cannot divide by zero."},
        {1, "Cannot open com port.\n\nMake sure the instrument is connected and powered on."},
        {12, "Link failed."},
        {19, "Sigmoidal wave is not found in the given potential window."},
        {29, "No experimental data retrieved."},
        {37, "No data available."},
        {42, "Improper Instrument model."},
        {43, ""},
        {1000, ""},
    };
    // Codes 43 and 1000 have no text, yet they still beep and open an empty box rather than being
    // dropped.
    for (const Case& c : cases) {
        // Cleared on every pass, so that index 0 is the box of the current code.
        ui->boxes.clear();
        ui->events.clear();
        doc->ShowError(c.code);
        ASSERT_EQ(ui->boxes.size(), 1u) << c.code;
        EXPECT_EQ(ui->boxes[0].text, c.text);
        EXPECT_EQ(ui->boxes[0].caption, "Error");
        EXPECT_EQ(ui->boxes[0].type, MB_OK | MB_ICONWARNING);
        EXPECT_EQ(ui->events[0], "beep");
    }
}

TEST_F(ErrorMessagesTest, WorkFileCodesNameTheFile) {
    // Codes 10 and 11 put this name in front of their text, so it has to be set before the calls.
    doc->m_strWorkFileName = "a.bin";
    doc->ShowError(10);
    doc->ShowError(11);
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{"a.bin: different type of experiment.",
                                                     "a.bin: different data length."}));
}

TEST_F(ErrorMessagesTest, SilenceRules) {
    // With the flag at 0 neither box nor beep comes, even for 43, a code without text.
    doc->m_bShowErrors = 0;
    for (unsigned code : {0u, 1u, 3u, 37u, 43u}) doc->ShowError(code);
    EXPECT_TRUE(ui->boxes.empty());
    EXPECT_TRUE(ui->beeps.empty());

    // Before start-up completes the port-scan codes are quiet; code 3 is not.
    doc->m_bShowErrors = 1;
    host.startupComplete = 0;
    for (unsigned code : {1u, 2u, 21u, 22u}) doc->ShowError(code);
    EXPECT_TRUE(ui->boxes.empty());
    doc->ShowError(3);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "Cannot open the specified com port. It may be in use.");
    host.startupComplete = 1;
    // Code 1 was quiet a moment ago; after start-up it is shown, taking the count from 1 to 2.
    doc->ShowError(1);
    EXPECT_EQ(ui->boxes.size(), 2u);
}

TEST_F(ErrorMessagesTest, PiezoWarnings) {
    doc->ShowPiezoVoltageWarning(1);
    doc->ShowPiezoVoltageWarning(10);
    // Code 11 has no text but still opens a box and beeps, as unknown error codes do.
    doc->ShowPiezoVoltageWarning(11);
    ASSERT_EQ(ui->boxes.size(), 3u);
    EXPECT_EQ(ui->boxes[0].text,
              "X piezo voltage is greater than 115V for 10 minutes. Please move X piezo to lower "
              "position.");
    EXPECT_EQ(ui->boxes[1].text, "Current can not exceed 0.25A without Amp Booster.");
    EXPECT_EQ(ui->boxes[2].text, "");
    EXPECT_EQ(ui->boxes[0].caption, "Warning");
    EXPECT_EQ(ui->beeps.size(), 3u);

    // In Macro mode the warning is dropped entirely: code 10, shown above, now adds neither box
    // nor beep, and both counts stay at 3.
    Modes().Enter(Mode::Macro);
    doc->ShowPiezoVoltageWarning(10);
    EXPECT_EQ(ui->boxes.size(), 3u);
    EXPECT_EQ(ui->beeps.size(), 3u);
}

TEST_F(ErrorMessagesTest, ClearResultMarkersReturnsToThePlainPlot) {
    // Every marker starts out nonzero, so a field the reset forgets is caught by the loop below.
    doc->m_bZoomed = doc->m_nMarkState1 = doc->m_nMarkState2 = 1;
    doc->m_nManualResultsMode = doc->m_bManualResults = 1;
    doc->m_bXYPlot = doc->m_bCalibrationShown = doc->m_bStdAdditionShown = 1;
    doc->m_bTimeDependenceShown = doc->m_bPeakParamPlot = doc->m_bSemilogPlot = 1;
    doc->m_bSpecialPlot = doc->m_bSpecialAnalysis = 1;
    doc->m_nDisplayMode = 2;
    // Auto range runs the other way: the reset turns it on, from 0 to 1, while the markers go to
    // 0.
    doc->m_bAutoRange = 0;
    doc->m_bZoomMode = 1;
    doc->ClearResultMarkers();
    for (int v :
         {doc->m_bZoomed, doc->m_nMarkState1, doc->m_nMarkState2, doc->m_nManualResultsMode,
          doc->m_bManualResults, doc->m_bXYPlot, doc->m_bCalibrationShown, doc->m_bStdAdditionShown,
          doc->m_bTimeDependenceShown, doc->m_bPeakParamPlot, doc->m_bSemilogPlot,
          doc->m_bSpecialPlot, doc->m_bSpecialAnalysis, doc->m_nDisplayMode})
        EXPECT_EQ(v, 0);
    EXPECT_EQ(doc->m_bAutoRange, 1);
    EXPECT_EQ(doc->m_bZoomMode, 1);  // the zoom mode is the view's
}
}  // namespace
