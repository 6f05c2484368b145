// The document's parameter defaults, copies and configuration file, on real documents.
#include <cstring>

#include "app/ConfigFile.h"
#include "app/DisplayFields.h"
#include "testing/DocTestFixture.h"
#include "platform/BinaryFile.h"

namespace {

using DocParamsTest = DocFixture;

TEST_F(DocParamsTest, NewDocumentHoldsDefaultsAndWritesTheConfigurationFile) {
    // Set before NewDoc, because creating the document writes the configuration file whose exact
    // size is checked below.
    g_strMacroText.assign(579, 'm');  // the start-up macro text has 579 characters
    CEcDoc& doc = NewDoc();
    // Both blocks must start out alike, so one list of expectations runs over pointers to the two
    // of them.
    for (const EcParamBlock* b :
         {&doc.NextRunParams(SetupWriter::TestBed), &doc.DataSetParams(DataSetWriter::TestBed)}) {
        EXPECT_EQ(b->TechniqueId, 0);
        EXPECT_FLOAT_EQ(Disp::Segments(*b), 2);
        EXPECT_FLOAT_EQ(b->ScanRate, 0.1f);
        EXPECT_FLOAT_EQ(b->IncrE, 0.004f);
        EXPECT_FLOAT_EQ(b->Sensitivity, 1e-6f);
        EXPECT_EQ(b->SensitivityIndex, 5);
        EXPECT_FLOAT_EQ(b->QuietTime, 2);
    }
    EXPECT_FLOAT_EQ(doc.m_setup.SampleInterval, 0.001f);
    EXPECT_EQ(doc.m_setup.InstrumentModel, 2304);
    EXPECT_EQ(doc.m_nGraphWordA, 1);
    EXPECT_EQ(doc.m_nGraphWordD, 1);
    EXPECT_EQ(doc.m_strDataName, "Empty");
    EXPECT_EQ(doc.m_nSecmGridStyle, 2);
    EXPECT_EQ(doc.m_nSecmPlotSetting, 1);
    EXPECT_EQ(g_crBackground, 0xFFFFFFu);
    EXPECT_EQ(g_lfAxisLabel.faceName, "Arial Narrow");

    std::vector<uint8_t> cfg;
    // Fatal on failure, because the code below takes iterators eight bytes into the buffer, which
    // would be invalid if nothing had been read.
    ASSERT_EQ(ReadWholeFile(Home() + "/" + Locations::ExecutableName() + ".cfg", cfg), 1);
    EXPECT_EQ(cfg.size(), 2960u + 68u);  // the layout, then the 68-byte extension block
    // Compared as raw bytes, so a change of field order or byte order at the head of the file
    // fails here even when the size still fits.
    EXPECT_EQ(std::vector<uint8_t>(cfg.begin(), cfg.begin() + 8),
              (std::vector<uint8_t>{0x80, 0xF2, 0x00, 0x00, 0x2A, 0x00, 0x00, 0x00}));
}

TEST_F(DocParamsTest, DefaultsResetTheDocumentSettingsThatGoWithThem) {
    CEcDoc& doc = NewDoc();
    // Every field is first given a value that differs from its default, so the checks after
    // SetDefaultParameters can tell a reset field from one that was left alone.
    doc.m_bUseOcpAsInitE = doc.m_bLowEAtOcp = doc.m_bFinalEAtOcp = 1;
    doc.m_nIrCompMethod = 2;
    doc.m_nIrCompCellRc = 3;
    doc.m_bStabCapAuto = 0;
    doc.m_nImpSensitivity[5] = 4;
    doc.m_nGraphWordC = 1;
    doc.m_fSimFitValue1 = 1;
    doc.NextRunParams(SetupWriter::TestBed).PeakWordSetup = 5;
    doc.NextRunParams(SetupWriter::TestBed).SpecialAnalysisWord = 3;
    // Must be set before the defaults are asked for, since some of them depend on the technique:
    // m_nGraphWordA is 1 in a new document but becomes 0 here.
    doc.NextRunParams(SetupWriter::TestBed).TechniqueId = 12;
    doc.DataSetParams(DataSetWriter::TestBed).IrCompMethod = 2;
    doc.m_strDataName = "x.bin";
    doc.SetDefaultParameters();
    EXPECT_EQ(doc.m_bUseOcpAsInitE, 0);
    EXPECT_EQ(doc.m_bLowEAtOcp, 0);
    // Not reset, unlike the two flags set together with it; PeakWordSetup likewise keeps its 5
    // while SpecialAnalysisWord goes to 0.
    EXPECT_EQ(doc.m_bFinalEAtOcp, 1);
    EXPECT_EQ(doc.m_nIrCompMethod, 0);
    EXPECT_EQ(doc.m_data.IrCompMethod, 0);
    EXPECT_EQ(doc.m_nIrCompCellRc, 6);
    EXPECT_EQ(doc.m_bStabCapAuto, 1);
    EXPECT_EQ(doc.m_bStabCapOn, 1);  // bulk electrolysis
    EXPECT_EQ(doc.m_nImpSensitivity[5], 0);
    EXPECT_EQ(doc.m_nGraphWordA, 0);
    EXPECT_EQ(doc.m_nGraphWordC, 0);
    EXPECT_FLOAT_EQ(doc.m_fSimFitValue1, 5.0f);
    EXPECT_EQ(doc.m_setup.PeakWordSetup, 5);
    EXPECT_EQ(doc.m_setup.SpecialAnalysisWord, 0);
    EXPECT_EQ(doc.m_strDataName, "Empty");
}

TEST_F(DocParamsTest, CopiesMoveTextsFlagsAndArraysWithinTheDocumentsCapacity) {
    CEcDoc& doc = NewDoc();
    // Guards the index Capacity() - 1 used below, which would be negative for a document without
    // arrays.
    ASSERT_GT(doc.Capacity(), 0);
    doc.m_strHeader = "header";
    doc.m_strSerialNumber = "SN 7";
    GraphPrefs().refElectrode = "fifth";
    doc.NextRunParams(SetupWriter::TestBed).HighEHoldTime = 3;
    doc.m_bIrCompAuto = 0;
    g_bRotateRun = 1;
    doc.NewStoredValues().x[0] = 1.5f;
    // The last element is used so that a copy stopping one value short is noticed.
    doc.NewStoredValues().y[doc.Capacity() - 1] = -2.5f;
    // A longer process data length (a later document's) must not overrun this one's arrays.
    g_nDataLength = doc.Capacity() * 2;
    // Gathers the data set's side from several places: the document's own members, the shared
    // graph preferences and the process-wide rotation flag all end up in the data block and its
    // texts.
    doc.CopySetupToData();
    EXPECT_EQ(doc.m_strDataHeader, "header");
    EXPECT_EQ(doc.m_strDataSerialNumber, "SN 7");
    EXPECT_EQ(doc.m_strDataGraphCaption5, "fifth");
    EXPECT_FLOAT_EQ(doc.m_data.HighEHoldTime, 3);
    EXPECT_EQ(doc.m_data.IrCompAuto, 0);
    EXPECT_EQ(doc.m_data.RdeRunOn, 1);
    EXPECT_FLOAT_EQ(doc.m_pDataX[0], 1.5f);
    EXPECT_FLOAT_EQ(doc.m_pDataY[doc.Capacity() - 1], -2.5f);

    // And back, as after a data file was loaded.
    doc.m_strDataNote = "loaded";
    doc.m_strDataGraphCaption5 = "from file";
    // These values are the opposite of what the first copy left, IrCompAuto going from 0 to 1 and
    // RdeRunOn from 1 to 0, so a field the way back misses keeps its old value and fails.
    doc.DataSetParams(DataSetWriter::TestBed).IrCompAuto = 1;
    doc.DataSetParams(DataSetWriter::TestBed).IrCompMethod = 2;
    doc.DataSetParams(DataSetWriter::TestBed).RdeRunOn = 0;
    Disp::SecondPartPointCount(doc.DataSetParams(DataSetWriter::TestBed)) = 40;
    doc.m_pDataX[1] = 7;
    doc.CopyDataToSetup();
    EXPECT_EQ(doc.m_strNote, "loaded");
    EXPECT_EQ(GraphPrefs().refElectrode, "from file");
    EXPECT_EQ(doc.m_bIrCompAuto, 1);
    EXPECT_EQ(doc.m_nIrCompMethod, 2);
    // The copy back also writes process-wide state, so loading one document's data changes the
    // rotation flag and the graph preferences for the whole program.
    EXPECT_EQ(g_bRotateRun, 0);
    EXPECT_EQ(Disp::SecondPartPointCount(doc.m_setup), 40);
    EXPECT_FLOAT_EQ(doc.AcqX()[1], 7);
}

TEST_F(DocParamsTest, EveryNewDocumentReloadsTheSettingsTheFileHolds) {
    CEcDoc& first = NewDoc();
    g_nComPort = 5;
    g_bFourElectrodeMode = 1;
    g_lfAxisTitle.faceName = "Liberation Serif";
    first.m_nCvSimMode = 3;
    // Writes the values set above to disk; what is changed after this call exists only in memory
    // and must be lost when the next document is created.
    ASSERT_EQ(first.WriteConfigFile(0), 1);

    // Unsaved changes give way to the file's values at the next construction.
    g_nComPort = 2;
    g_bTextTime = 1;
    CEcDoc& second = NewDoc();
    EXPECT_EQ(g_nComPort, 5);
    // This was 1 when the file was written and is still 0 afterwards, so the setting does not
    // carry over to a new document the way the port number does.
    EXPECT_EQ(g_bFourElectrodeMode, 0);
    EXPECT_EQ(g_bTextTime, 0);
    EXPECT_EQ(g_lfAxisTitle.faceName, "Liberation Serif");
    // Set on the first document only, so the second can have it from nowhere but the file.
    EXPECT_EQ(second.m_nCvSimMode, 3);
    EXPECT_EQ(second.m_cfgStatus.fullPath, ConfigFilePath());
}

}  // namespace
