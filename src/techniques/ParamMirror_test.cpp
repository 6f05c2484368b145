/*
 * Checks the trip from document to record, through the dialog and back. OK with one edited box may
 * change that one setup field, and Cancel or a store without a dialog may change nothing.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "app/DisplayFields.h"
#include "testing/AppDocFixture.h"
#include "app/EcParamBlock.h"
#include "platform/HeadlessDialogHost.h"
#include "techniques/Param23F.h"

namespace {

class SetupRoundTrip : public AppDocFixture {
protected:
    static void NonDefaults(CEcDoc& doc) {
        EcParamBlock& s = doc.NextRunParams(SetupWriter::TestBed);
        s.TechniqueId = 0;
        s.InitE = 0.1f;
        s.HighE = 0.6f;
        s.LowE = -0.4f;
        s.FinalE = 0.05f;
        s.ScanRate = 0.05f;
        s.SampleInterval2 = 0.002f;
        s.QuietTime = 3;
        Disp::Segments(s) = s.SweepSegments2 = 4;
        s.InitPN = 1;
        // Index and value have to agree, 6 with 10^-7, because the edit derives the value from the
        // index and a mismatch would show up as a changed field.
        s.SensitivityIndex = 6;
        s.Sensitivity = 1e-7f;
        s.AutoSensitivity = 0;
        s.E2d = 0.3f;
        s.Electrode2DiffScan = 1;
        s.StepE2 = 0.7f;
        s.ImpMode = 1;
        // A trip through an integer would cut this to 2, so the fraction shows whether the value
        // stayed whole.
        s.Cycles3 = 2.5f;
        doc.m_nImpSensitivity[2] = 5;
    }
};

TEST_F(SetupRoundTrip, OkChangesOnlyTheEditedField) {
    CEcDoc& doc = NewDoc();
    NonDefaults(doc);
    // A copy, since the store below writes into the document's set.
    const EcParamBlock before = doc.m_setup;
    CParam23F rec;
    LoadParamRecord(doc, rec);
    ui->QueueDialog("Cyclic Voltammetry Parameters", [](HeadlessDialogHost& host) {
        host.SetText(134, "0.2");
        host.Press(IDOK);
    });
    ASSERT_EQ(rec.EditTechniqueParams(), 1);
    StoreParamRecord(rec, doc);

    for (const ParamField* f : SetupParamFields()) {
        const double was = GetParamValue(before, *f), now = GetParamValue(doc.m_setup, *f);
        if (std::strcmp(f->name, "InitE") == 0) {
            // This value went through text, so it is compared with a tolerance; the other fields
            // must come back exactly.
            EXPECT_FLOAT_EQ(float(now), 0.2f);
        } else {
            EXPECT_EQ(was, now) << f->name;
        }
    }
    EXPECT_EQ(doc.m_setup.E2d, 0.3f);
    EXPECT_EQ(doc.m_setup.Electrode2DiffScan, 1);
    EXPECT_EQ(doc.m_nImpSensitivity[2], 5);
}

TEST_F(SetupRoundTrip, CancelLeavesTheSetupSetUnchanged) {
    CEcDoc& doc = NewDoc();
    NonDefaults(doc);
    doc.NextRunParams(SetupWriter::TestBed).ScanRate =
        1;  // the auto-sensitivity rule would clear it on the record
    doc.NextRunParams(SetupWriter::TestBed).AutoSensitivity = 1;
    EcParamBlock before;
    // Copies the raw bytes, padding included. A plain assignment need not keep padding, and the
    // memcmp below could then fail on equal fields.
    std::memcpy(&before, &doc.m_setup, sizeof before);
    CParam23F rec;
    LoadParamRecord(doc, rec);
    ui->QueueDialogResult("Cyclic Voltammetry Parameters", IDCANCEL);
    ASSERT_EQ(rec.EditTechniqueParams(), 0);
    EXPECT_EQ(std::memcmp(&before, &doc.m_setup, sizeof before), 0);

    // A record stored back without a dialog changes nothing either.
    CParam23F again;
    // Loads a new record because the cancelled edit may already have changed the first one.
    LoadParamRecord(doc, again);
    StoreParamRecord(again, doc);
    EXPECT_EQ(std::memcmp(&before, &doc.m_setup, sizeof before), 0);
}

}  // namespace
