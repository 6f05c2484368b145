// Saving and opening data files through the document, refusals and failed saves.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/DisplayFields.h"
#include "app/WordFields.h"
#include "app/NoteMarks.h"
#include "app/AppIds.h"
#include "app/EcApp.h"
#include "plot/interact/InteractCommands.h"
#include "testing/DocTestFixture.h"
#include "datafile/Crc32c.h"
#include "datafile/DataFileFormat.h"
#include "datafile/DataFileTable.h"
#include "datafile/FileCommands.h"
#include "app/Globals.h"
#include "export/ListData.h"
#include "export/TextForm.h"
#include "impsim/ImpCircuit.h"
#include "platform/TextFormat.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/HostileFiles.h"
#include "platform/ViewSurface.h"
#include "platform/BinaryFile.h"
#include "techniques/Param23F.h"
#include "techniques/SweepPlan.h"
#include "testing/macro/MacroTestFixture.h"
#include "catalogue/TechniqueId.h"
#include "testing/FileBytes.h"

namespace fs = std::filesystem;

namespace {

std::string Text(const std::string& path) {
    const std::vector<uint8_t> b = FileBytes(path);
    return std::string(b.begin(), b.end());
}

std::string ToUpperAscii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return s;
}

// Temporary files of a save are hidden names beside the target.
int TempFilesIn(const std::string& folder) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().find(".tmp") != std::string::npos &&
            e.path().filename().string()[0] == '.')
            ++n;
    return n;
}

struct Variant {
    const char* name;
    int id;
    std::function<void(CEcDoc&)> edit;
};

void Fill(CEcDoc& doc, int n) {
    doc.NextRunParams(SetupWriter::TestBed).PointCount = n;
    Disp::FirstShownPoint(doc.NextRunParams(SetupWriter::TestBed)) = 0;
    Disp::ShownEnd(doc.NextRunParams(SetupWriter::TestBed)) = n;
    const long k = StoredValuesPerArray(doc.m_setup);
    for (long i = 0; i < k; ++i) {
        doc.NewStoredValues().x[size_t(i)] = 0.5f - 0.001f * float(i);
        doc.NewStoredValues().y[size_t(i)] = 1e-6f * std::sin(float(i));
    }
    // Odd floats among the values: a NaN payload, a negative zero, a denormal.
    const uint32_t nan = 0x7FC0BEEF;
    std::memcpy(&doc.NewStoredValues().y[3], &nan, 4);
    doc.NewStoredValues().y[4] = -0.0f;
    doc.NewStoredValues().x[5] = 1e-42f;
}

// The data lines of a listing: a line that starts with a number and holds a separator.
int DataRows(const std::string& text) {
    int rows = 0;
    for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) {
        const char c = at + 2 < text.size() ? text[at + 2] : 0;
        if ((c == '-' || std::isdigit(static_cast<unsigned char>(c))) &&
            text.find(", ", at + 2) < text.find("\r\n", at + 2))
            ++rows;
    }
    return rows;
}

}  // namespace

class FileCommandsTest : public DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
    }
    CEcDoc& Doc() {
        CEcDoc& d = NewDoc();
        ui->boxes.clear();
        return d;
    }
    CEcDoc& DocWith(int id, int n = 40) {
        CEcDoc& d = Doc();
        d.NextRunParams(SetupWriter::TestBed).TechniqueId = id;
        d.SetDefaultParameters();
        d.NextRunParams(SetupWriter::TestBed).HighE = 0.01f;  // a sweep window that holds points
        d.NextRunParams(SetupWriter::TestBed).LowE = -0.01f;
        d.NextRunParams(SetupWriter::TestBed).FinalE = 0.01f;
        d.m_strTechShortName = "T" + std::to_string(id);
        d.m_strTechLongName = "Technique " + std::to_string(id);
        Fill(d, n);
        // Segments enough for the points, as a run of these values would have swept.
        EcParamBlock& s = d.NextRunParams(SetupWriter::TestBed);
        const SweepPlan plan = PlanSweep(s.InitE, s.HighE, s.LowE, s.InitPN, s.SampleInterval);
        for (long end = 0; SweepSegmentEnd(plan, LastPlannedSegment(Disp::Segments(s)), end) && end < n;)
            Disp::Segments(s) = std::floor(Disp::Segments(s)) + 1;
        d.CopySetupToData();  // the data's parameters, as a run leaves them
        return d;
    }
    int Save(CEcDoc& d, const std::string& path) {
        d.m_nSaveMode = 1;
        d.m_strSavePath = path;
        return SaveDataAs(d);
    }
};

TEST_F(FileCommandsTest, RoundTripOfEveryOfferedTechnique) {
    const Variant variants[] = {
        {"CV", 0, [](CEcDoc&) {}},
        {"CV aux input", 0,
         [](CEcDoc& d) { Disp::AuxSignalRecording(d.NextRunParams(SetupWriter::TestBed)) = 1; }},
        {"CV fit", 0,
         [](CEcDoc& d) {
             Disp::FittedData(d.NextRunParams(SetupWriter::TestBed)) = 1;
             d.m_fitError = 0.125f;
             d.m_cvFitError = 0.25f;
             d.m_fitKfKo[0] = 3.5f;
             d.m_fitAlpha[2] = 0.5f;
             d.m_fitCapacitance = 12.0f;
             d.m_nSimMechCount2 = 2;
             d.m_nSimMatrix[9] = 65;
             d.m_strMechanism = "A + e = B";
         }},
        {"stripping LSV", 1,
         [](CEcDoc& d) { d.NextRunParams(SetupWriter::TestBed).StrippingMode = 1; }},
        {"Tafel", 3, [](CEcDoc&) {}},
        {"CA 3 steps", 4,
         [](CEcDoc& d) { Disp::Segments(d.NextRunParams(SetupWriter::TestBed)) = 3; }},
        {"CC", 5, [](CEcDoc&) {}},
        {"BE", 12, [](CEcDoc&) {}},
        {"IMP with circuit", 14,
         [](CEcDoc& d) {
             d.m_nCircuitElementCount = 5;
             d.m_nCircuitWireCount = 6;
             for (int i = 1; i <= 5; ++i) d.m_circuitElements[i].words[3] = i % 3 + 1;  // kind
             const float r47 = 47.0f;
             std::memcpy(&d.m_circuitElements[3].words[7], &r47, 4);  // parameter 0
             d.m_circuitElements[3].words[48] = 6;  // right link count: entries beyond the 4th
             for (int k = 1; k <= 6; ++k) d.m_circuitElements[3].words[49 + k] = (k % 2 ? 1 : -2);
             for (int w = 1; w <= 6; ++w) {
                 d.m_circuitWires[w].head[0] = 1;
                 d.m_circuitWires[w].head[1] = -2;
                 d.m_circuitWires[w].head[2] = w;
             }
             d.m_iImpFit_Be = 2;
             d.m_iImpFit_End = 30;
         }},
        {"IMPT", 17, [](CEcDoc&) {}},
        {"OCPT", 26, [](CEcDoc&) {}},
        {"IMPE", 28, [](CEcDoc&) {}},
        {"Fourier spectrum CV", 0,
         [](CEcDoc& d) { Disp::SpectrumDisplay(d.NextRunParams(SetupWriter::TestBed)) = 1; }},
        {"lists and texts", 0,
         [](CEcDoc& d) {
             d.m_overlayFiles = {"/d/a.bin", "/d/b.bin", "/e/c.bin"};
             d.m_parallelFiles = {"/p/1.bin", "/p/2.bin", "/p/3.bin"};
             d.m_nAnnotationCount = 4;
             for (int i = 0; i < 4; ++i) {
                 d.m_annotations[i].words[0] = i;
                 d.m_annotations[i].words[1] = 90 * i;
                 const float x = 0.1f * float(i);
                 std::memcpy(&d.m_annotations[i].words[2], &x, 4);
                 d.m_annotations[i].text = "Ä peak " + std::to_string(i) + " µA – ok";
             }
             d.m_strHeader = "Header ü";
             d.m_strNote = "Note";
             d.m_strGraphCaption3 = "cap3";
             d.m_strSerialNumber = "SN-1";
             GraphPrefs().refElectrode = "cap5";
             d.m_nGraphWordC = 1;
             d.m_nFileWord2 = 7;
             d.m_bIrCompAuto = 0;
             d.m_nIrCompMethod = 2;
         }},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        GraphPrefs().refElectrode.clear();
        CEcDoc& a = DocWith(v.id);
        v.edit(a);
        Fill(a, 40);
        a.CopySetupToData();
        a.PrepareDisplayData();  // as after a run
        ui->boxes.clear();
        const std::string path = Home() + "/" + std::to_string(v.id) + ".bin";
        ASSERT_EQ(Save(a, path), 1);
        EXPECT_EQ(a.m_bDataSaved, 1);
        const EcParamBlock savedSetup = a.m_setup;
        const std::string caption5 = GraphPrefs().refElectrode;
        GraphPrefs().refElectrode = "other";

        CEcDoc& b = Doc();
        ASSERT_EQ(OnOpenDocument(b, path), 1);
        for (const ParamField* f : SetupParamFields()) {
            if (!f->inData || f->copy == ParamCopy::None) continue;
            EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(&b.m_setup) + f->offset,
                                  reinterpret_cast<const char*>(&savedSetup) + f->offset, 4),
                      0)
                << f->name;
        }
        const long k = StoredValuesPerArray(savedSetup);
        EXPECT_EQ(std::memcmp(b.AcqX(), a.AcqX(), size_t(k) * 4), 0);
        EXPECT_EQ(std::memcmp(b.AcqY(), a.AcqY(), size_t(k) * 4), 0);
        EXPECT_EQ(b.AcqY()[size_t(k)], 0.0f);
        EXPECT_EQ(b.AcqX()[size_t(b.Capacity() - 1)], 0.0f);
        EXPECT_EQ(b.m_strTechLongName, a.m_strTechLongName);
        EXPECT_EQ(b.m_strHeader, a.m_strHeader);
        EXPECT_EQ(b.m_strSerialNumber, a.m_strSerialNumber);
        EXPECT_EQ(b.m_strGraphCaption3, a.m_strGraphCaption3);
        EXPECT_EQ(GraphPrefs().refElectrode, caption5);
        EXPECT_EQ(b.m_overlayFiles, a.m_overlayFiles);
        EXPECT_EQ(b.m_parallelFiles, a.m_parallelFiles);
        EXPECT_EQ(b.m_nAnnotationCount, a.m_nAnnotationCount);
        for (int i = 0; i < 50; ++i) {
            EXPECT_EQ(b.m_annotations[i].text, a.m_annotations[i].text);
            EXPECT_EQ(std::memcmp(b.m_annotations[i].words, a.m_annotations[i].words, 16), 0);
        }
        EXPECT_EQ(b.m_nGraphWordC, a.m_nGraphWordC);
        EXPECT_EQ(b.m_nFileWord2, a.m_nFileWord2);
        EXPECT_EQ(b.m_bIrCompAuto, a.m_bIrCompAuto);
        EXPECT_EQ(b.m_nIrCompMethod, a.m_nIrCompMethod);
        EXPECT_EQ(b.m_iImpFit_End, a.m_iImpFit_End);
        if (v.id == 14) {
            EXPECT_EQ(b.m_nCircuitElementCount, 5);
            EXPECT_EQ(b.m_nCircuitWireCount, 6);
            for (int i = 1; i <= 5; ++i)
                EXPECT_EQ(std::memcmp(b.m_circuitElements[i].words, a.m_circuitElements[i].words, 276), 0);
            for (int w = 1; w <= 6; ++w)
                EXPECT_EQ(std::memcmp(&b.m_circuitWires[w], &a.m_circuitWires[w], 180), 0);
            // The circuit itself takes the records, as a fresh history with fixed values.
            const CImpCircuit& c = *b.m_circuit;
            EXPECT_EQ(c.m_nElementCount, 5);
            EXPECT_EQ(c.m_nWireCount, 6);
            EXPECT_EQ(c.m_nHistoryLevel, 0);
            EXPECT_EQ(c.m_history[0].elementCount, 5);
            EXPECT_EQ(c.m_elements[3].param[0], 47.0f);
            EXPECT_EQ(c.m_fixedValues[3][0], 47.0f);
            EXPECT_EQ(c.m_elements[3].rightCount, 6);
            EXPECT_EQ(c.m_wires[6].n, 6);
        }
        if (Disp::FittedData(a.m_setup)) {
            EXPECT_EQ(b.m_fitResult, 1);
            EXPECT_EQ(b.m_fitError, a.m_fitError);
            EXPECT_EQ(b.m_cvFitError, a.m_cvFitError);
            EXPECT_EQ(b.m_fitKfKo[0], 3.5f);
            EXPECT_EQ(b.m_fitCapacitance, 12.0f);
            EXPECT_EQ(b.m_nSimMatrix[9], 65);
            EXPECT_EQ(b.m_strMechanism, a.m_strMechanism);
            // The fitted curve comes back beside the measured one, and the plot's constants
            // are those of the file.
            EXPECT_EQ(k, 80);
            EXPECT_EQ(b.m_bCvFitResult, 1);
            EXPECT_EQ(b.m_fCvFitError, 0.125f);
            EXPECT_EQ(b.m_cvFitResults.reactionCount, 2);
            EXPECT_EQ(b.m_cvFitResults.reactions[0].rate, 3.5f);
            EXPECT_EQ(b.m_cvFitResults.capacitance, 12.0f);
        } else {
            EXPECT_EQ(b.m_bCvFitResult, 0);
        }
        EXPECT_EQ(b.m_bDataSaved, 1);
        EXPECT_EQ(b.GetTitle(), std::to_string(v.id) + ".bin");
        EXPECT_EQ(b.m_strDataName, std::to_string(v.id));
        EXPECT_EQ(g_strDataFilePath, path);
        EXPECT_EQ(g_nCurrentTechnique, v.id);
        EXPECT_EQ(b.m_data.FileVersion, 29);
        // Saving the opened data gives the same bytes.
        const std::string again = Home() + "/again.bin";
        ASSERT_EQ(Save(b, again), 1);
        EXPECT_EQ(FileBytes(again), FileBytes(path));
        EXPECT_EQ(TempFilesIn(Home()), 0);
        EXPECT_EQ(ui->Texts(), std::vector<std::string>{});
        ui->boxes.clear();
    }
}

// A damaged or foreign file: one box with its text, result 0, the document as it was.
TEST_F(FileCommandsTest, RefusedFilesLeaveTheDocumentAlone) {
    CEcDoc& src = DocWith(0, 100);
    const std::string good = Home() + "/good.bin";
    ASSERT_EQ(Save(src, good), 1);
    const std::vector<uint8_t> g = FileBytes(good);

    CEcDoc& tooBig = DocWith(14, 40);
    tooBig.NextRunParams(SetupWriter::TestBed).PointCount =
        tooBig.Capacity() / 4 + 1;  // 4N values: beyond the capacity
    CDataFile big;
    DataFileDoc::BuildRecord(tooBig, big);
    big.m_rawX.assign(size_t(4 * big.m_data.PointCount), 1.0f);
    big.m_rawY = big.m_rawX;
    const std::vector<uint8_t> bigBytes = DataFileBytes(big);

    auto reseal = [](std::vector<uint8_t> b) {
        const uint32_t crc = Crc32c(b.data() + 64, b.size() - 64);
        std::memcpy(b.data() + 24, &crc, 4);
        return b;
    };
    auto with = [&](size_t at, uint32_t v) {
        std::vector<uint8_t> b = g;
        std::memcpy(b.data() + at, &v, 4);
        return b;
    };
    CDataFile gated;
    DataFileDoc::BuildRecord(src, gated);
    gated.m_data.TechniqueId = 2;
    // Arrays that hold fewer values than the points claimed: the rest would show as zeros.
    auto shortArrays = [&](int points, size_t xs, size_t ys) {
        CDataFile rec;
        DataFileDoc::BuildRecord(src, rec);
        rec.m_data.PointCount = points;
        rec.m_rawX.resize(xs, 0.25f);
        rec.m_rawY.resize(ys, 1e-6f);
        return DataFileBytes(rec);
    };
    // A scale of the sweep that is no number.
    auto scale = [&](float EcParamBlock::*field, float v) {
        CDataFile rec;
        DataFileDoc::BuildRecord(src, rec);
        rec.m_data.*field = v;
        return DataFileBytes(rec);
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string text;
    };
    // An older file is told apart from a damaged one by its version; a file that is no proper
    // data file is named, with the field at fault when one is.
    const std::string path = Home() + "/bad.bin";
    const std::string older = "This data file is of version 28, written by an older program.\n"
                              "This program reads data files of version 29 and later.";
    auto proper = [&](const std::string& why) {
        return DataFileTexts::kNotProperDataFile + ("\n" + path) +
               (why.empty() ? "" : "\n\n" + why);
    };
    auto notANumber = [&](const char* field, const char* value) {
        return proper(std::string("Its ") + field + " is " + value +
                      ", which is no number: the file is damaged.");
    };
    const Case cases[] = {
        {"cut", std::vector<uint8_t>(g.begin(), g.begin() + 1700), proper("")},
        {"flipped bit",
         [&] {
             auto b = g;
             b[900] ^= 1;
             return b;
         }(),
         proper("")},
        {"version 30", reseal(with(4, 30)), DataFileTexts::kNewerVersion},
        {"version 28", reseal(with(4, 28)), older},
        {"gated", DataFileBytes(gated), DataFileTexts::kGatedTechnique},
        {"beyond capacity", bigBytes, DataFileTexts::kTooManyPoints},
        {"not a data file", std::vector<uint8_t>(3000, 'x'), proper("")},
        {"16.7M points, 2,500 values", shortArrays(16777216, 2500, 2500), proper("")},
        {"16.7M points, no values", shortArrays(16777216, 0, 0), proper("")},
        {"100 points, 99 X values", shortArrays(100, 99, 100), proper("")},
        {"100 points, 50 Y values", shortArrays(100, 100, 50), proper("")},
        {"NaN scan rate", scale(&EcParamBlock::ScanRate, NAN), notANumber("Scan Rate", "nan")},
        {"infinite sample interval", scale(&EcParamBlock::SampleInterval, INFINITY),
         notANumber("Sample Interval", "inf")},
        {"NaN sample interval", scale(&EcParamBlock::SampleInterval, NAN),
         notANumber("Sample Interval", "nan")},
        {"NaN segments", scale(Disp::Member::Segments, NAN), notANumber("Segments", "nan")},
        {"infinite high E", scale(&EcParamBlock::HighE, -INFINITY), notANumber("High E", "-inf")},
        {"1e9 segments", scale(Disp::Member::Segments, 1e9f),
         proper("Its Segments is 1e+09, which no arrays can hold (at most 16777216 points): the "
                "file is damaged.")},
        {"-2e7 segments", scale(Disp::Member::Segments, -2e7f),
         proper("Its Segments is -2e+07, which no arrays can hold (at most 16777216 points): the "
                "file is damaged.")},
    };
    CEcDoc& d = DocWith(3, 25);
    d.m_strHeader = "mine";
    d.CopySetupToData();
    const EcParamBlock setup = d.m_setup, data = d.m_data;
    std::vector<float> x(d.AcqX(), d.AcqX() + d.Capacity());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileAtomically(path, c.bytes.data(), c.bytes.size());
        ui->boxes.clear();
        EXPECT_EQ(OnOpenDocument(d, path), 0);
        ASSERT_EQ(ui->boxes.size(), 1u);
        EXPECT_EQ(ui->boxes[0].text, c.text);
        EXPECT_EQ(ui->boxes[0].caption, "Error");
        EXPECT_EQ(std::memcmp(&d.m_setup, &setup, sizeof setup), 0);
        EXPECT_EQ(std::memcmp(&d.m_data, &data, sizeof data), 0);
        EXPECT_EQ(std::memcmp(d.AcqX(), x.data(), x.size() * 4), 0);
        EXPECT_EQ(d.m_strHeader, "mine");
        EXPECT_EQ(TempFilesIn(Home()), 0);
    }
}

// File/Open of a pipe, a device, a folder or an unreadable file, named as a data file or as a
// text file: an answer at once, the reader's message, the document as it was.
TEST_F(FileCommandsTest, SpecialFilesAnswerAtOnceAndChangeNothing) {
    CEcDoc& d = DocWith(3, 25);
    d.CopySetupToData();
    const EcParamBlock data = d.m_data;
    std::vector<float> x(d.AcqX(), d.AcqX() + d.Capacity());
    for (const char* ext : {"bin", "txt", "csv"}) {
        HostileFiles files(ext, "0.1, 2e-6\n0.2, 3e-6\n");
        for (const HostileFile& f : files.Files()) {
            SCOPED_TRACE(f.path);
            ui->boxes.clear();
            int opened = -1;
            const bool byItself =
                files.AnswersByItself([&] { opened = OnOpenDocument(d, f.path); });
            EXPECT_TRUE(byItself);
            EXPECT_EQ(opened, 0);
            const std::string text =
                f.what == "folder"       ? "Cannot open file " + f.path + "\nIs a directory"
                : f.what == "unreadable" ? "Cannot open file " + f.path + "\nPermission denied"
                                         : DataFileTexts::kNotProperDataFile + ("\n" + f.path);
            EXPECT_EQ(ui->Texts(), std::vector<std::string>{text});
            EXPECT_EQ(std::memcmp(&d.m_data, &data, sizeof data), 0);
            EXPECT_EQ(std::memcmp(d.AcqX(), x.data(), x.size() * 4), 0);
        }
    }
}

TEST_F(FileCommandsTest, OpeningIsRefusedWithTheModesReasonDuringARunOrTheEditor) {
    CEcDoc& src = DocWith(0);
    const std::string path = Home() + "/a.bin";
    ASSERT_EQ(Save(src, path), 1);
    CEcDoc& d = Doc();
    std::vector<std::string> said;
    for (Mode held : {Mode::Busy, Mode::Simulation, Mode::CircuitEditor}) {
        Modes().Enter(held);
        EXPECT_EQ(OnOpenDocument(d, path), 0);
        Modes().Leave(held);
        said.push_back(ModeReason(held));
    }
    EXPECT_EQ(ui->Texts(), said);
    ui->boxes.clear();
    EXPECT_EQ(OnOpenDocument(d, path), 1);
}

// The marks a run leaves in its note come back with the file: the window title of a run cut
// short, and "Overflow!" in the listings of saturated readings. The same words typed into a
// note are no mark.
TEST_F(FileCommandsTest, ARunsMarksComeBackWithItsFile) {
    g_bTextMemo = 1;
    const std::string early = Format(NoteMarks::kEarlyFormat, "stopped by the user", 40);
    const std::string overflow = NoteMarks::kOverflow;
    const struct {
        std::string note, title;
        bool overflowed;
    } cases[] = {
        {"Pt disk", "run.bin", false},
        {"Pt disk " + early, "run.bin (ended early)", false},
        {"Pt disk " + overflow + " " + early, "run.bin (ended early)", true},
        {overflow, "run.bin", true},
        {"a user's [Overflow! without its bracket", "run.bin", false},
        {"typed: " + overflow.substr(1) + " " + early.substr(1), "run.bin", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        CEcDoc& a = DocWith(TechniqueId::Ca, 40);
        a.m_strNote = c.note;
        a.CopySetupToData();
        const std::string bin = Home() + "/run.bin";
        ASSERT_EQ(Save(a, bin), 1);
        CEcDoc& b = Doc();
        ASSERT_EQ(OnOpenDocument(b, bin), 1);
        EXPECT_EQ(b.GetTitle(), c.title);
        EXPECT_EQ(b.DataOverflowed(), c.overflowed);
        CDataFile rec;
        ASSERT_EQ(DataFileDoc::ReadRecord(bin, rec, 0), 1);
        CListData list;
        ASSERT_EQ(DataFileDoc::FillListRecord(list, rec, 0), 1);
        const std::string listing = list.BuildScreenListing();
        EXPECT_EQ(listing.find("\r\nOverflow!\r\n") != std::string::npos, c.overflowed);
        // The note reads as text: a mark's leading control character would show as a glyph.
        EXPECT_EQ(listing.find('\x1f'), std::string::npos);
        EXPECT_NE(listing.find("\r\nNote: " + NoteMarks::Readable(c.note) + "\r\n"), std::string::npos);
    }
}

TEST_F(FileCommandsTest, EmptyDataShowNoDataAfterLoading) {
    CEcDoc& src = DocWith(0, 0);
    const std::string path = Home() + "/empty.bin";
    ASSERT_EQ(Save(src, path), 1);
    CEcDoc& d = Doc();
    EXPECT_EQ(OnOpenDocument(d, path), 1);
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"No data available."});
}

// Opening fills the arrays with the file's values and clears everything after them, whether
// the file holds a few points or most of the capacity, over data that were there before.
TEST_F(FileCommandsTest, OpeningClearsWhatTheFileDoesNotFill) {
    for (int n : {40, 200000}) {
        CEcDoc& src = DocWith(0, n);
        const std::string path = Home() + "/fill" + std::to_string(n) + ".bin";
        ASSERT_EQ(Save(src, path), 1);
        CEcDoc& d = Doc();
        const size_t cap = size_t(d.Capacity());
        ASSERT_GT(cap, size_t(n));
        const DocDataSet::StoredValues stored = d.NewStoredValues();
        for (float* a : {stored.x, stored.y, d.m_pDataX.get(), d.m_pDataY.get()})
            std::fill(a, a + cap, 9.0f);
        ASSERT_EQ(OnOpenDocument(d, path), 1) << n;
        EXPECT_EQ(std::memcmp(d.AcqX(), src.AcqX(), size_t(n) * 4), 0) << n;
        EXPECT_EQ(std::memcmp(d.AcqY(), src.AcqY(), size_t(n) * 4), 0) << n;
        for (const float* a : std::initializer_list<const float*>{
                 d.AcqX(), d.AcqY(), d.m_pDataX.get(), d.m_pDataY.get()})
            EXPECT_EQ(std::count(a + n, a + cap, 0.0f), long(cap) - n) << n;
    }
}

// An opened file's acquisition and display arrays start out with the same values and are
// arrays of their own: a write to one (a processing step without override, a batch's running
// sum) reaches neither the other nor a second document opening the same file.
TEST_F(FileCommandsTest, OpenedArraysAreWrittenEachOnItsOwn) {
    constexpr size_t n = 200000;
    CEcDoc& src = DocWith(0, int(n));
    const std::string path = Home() + "/own.bin";
    ASSERT_EQ(Save(src, path), 1);
    const std::vector<float> x(src.AcqX(), src.AcqX() + n);
    const std::vector<float> y(src.AcqY(), src.AcqY() + n);
    CEcDoc& d = Doc();
    ASSERT_EQ(OnOpenDocument(d, path), 1);
    // The derivation left the display arrays on the acquisition arrays' pages.
    if (access("/proc/self/pagemap", R_OK) == 0) {
        EXPECT_TRUE(SameUnwrittenViews(d.m_pDataX.get(), d.AcqX(), n * 4));
        EXPECT_TRUE(SameUnwrittenViews(d.m_pDataY.get(), d.AcqY(), n * 4));
    }
    ASSERT_EQ(std::memcmp(d.m_pDataY.get(), y.data(), n * 4), 0);
    d.m_pDataX[0] = 5.0f;
    d.m_pDataY[n - 1] = 6.0f;
    d.NewStoredValues().x[1000] = 7.0f;
    d.NewStoredValues().y[1] = 8.0f;
    d.m_pDataX[n + 10] = 9.0f;  // past the file's values
    EXPECT_EQ(d.AcqX()[0], x[0]);
    EXPECT_EQ(d.AcqY()[n - 1], y[n - 1]);
    EXPECT_EQ(d.m_pDataX[1000], x[1000]);
    EXPECT_EQ(d.m_pDataY[1], y[1]);
    EXPECT_EQ(d.AcqX()[n + 10], 0.0f);
    // Derived again, the display takes the written acquisition values and drops its own.
    d.PrepareDisplayData();
    EXPECT_EQ(d.m_pDataX[0], x[0]);
    EXPECT_EQ(d.m_pDataY[n - 1], y[n - 1]);
    EXPECT_EQ(d.m_pDataX[1000], 7.0f);
    EXPECT_EQ(d.m_pDataY[1], 8.0f);
    CEcDoc& e = Doc();
    ASSERT_EQ(OnOpenDocument(e, path), 1);
    EXPECT_EQ(std::memcmp(e.AcqX(), x.data(), n * 4), 0);
    EXPECT_EQ(std::memcmp(e.m_pDataY.get(), y.data(), n * 4), 0);
    EXPECT_EQ(e.m_pDataX[n + 10], 0.0f);
    // Saved again, the opened file stores the same values.
    const std::string again = Home() + "/own2.bin";
    ASSERT_EQ(Save(e, again), 1);
    CDataFile back;
    ASSERT_EQ(DataFileDoc::ReadRecord(again, back, 0), 1);
    ASSERT_GE(back.m_rawX.size(), n);
    EXPECT_EQ(std::memcmp(back.m_rawX.data(), x.data(), n * 4), 0);
    EXPECT_EQ(std::memcmp(back.m_rawY.data(), y.data(), n * 4), 0);
}

TEST_F(FileCommandsTest, SensitivitySnapsOnLoad) {
    struct Case {
        int id, index;
        float value;
        int wantIndex;
        float wantValue;
    };
    const Case cases[] = {{0, 4, 5e-6f, 4, 1e-5f}, {5, 14, 1e-8f, 14, 1e-8f}};
    for (const Case& c : cases) {
        CEcDoc& src = DocWith(c.id);
        src.NextRunParams(SetupWriter::TestBed).SensitivityIndex = c.index;
        src.NextRunParams(SetupWriter::TestBed).Sensitivity = c.value;
        src.CopySetupToData();
        const std::string path = Home() + "/s.bin";
        ASSERT_EQ(Save(src, path), 1);
        CEcDoc& d = Doc();
        ASSERT_EQ(OnOpenDocument(d, path), 1);
        EXPECT_EQ(d.m_setup.SensitivityIndex, c.wantIndex) << c.id;
        EXPECT_FLOAT_EQ(d.m_setup.Sensitivity, c.wantValue) << c.id;
    }
}

TEST_F(FileCommandsTest, SaveAsDialog) {
    CEcDoc& d = DocWith(0);
    // Cancel changes nothing.
    d.m_bDataSaved = 0;
    ui->QueueFileSave(FileAnswer{});
    d.m_nSaveMode = 0;
    EXPECT_EQ(SaveDataAs(d), 0);
    EXPECT_EQ(d.m_bDataSaved, 0);
    // No extension: ".bin"; with "Save Text File As Well" the listing follows, naming the
    // file it accompanies; File/Save As redraws so the plot names it too.
    g_bSaveTextToo = 1;
    d.m_strDataName = "Run Unsaved";
    OffscreenViewSurface view;
    d.AddView(&view);
    ui->QueueFileSave(FileAnswer{true, {Home() + "/run1"}, 1});
    ASSERT_TRUE(d.Commands().Invoke(AppIds::ID_FILE_SAVE_AS));
    DrainPostedCalls();
    EXPECT_EQ(view.PassCount(), 1);
    d.RemoveView(&view);
    EXPECT_TRUE(fs::exists(Home() + "/run1.bin"));
    EXPECT_TRUE(fs::exists(Home() + "/run1.txt"));
    EXPECT_NE(Text(Home() + "/run1.txt").find("\r\nFile: RUN1\r\n"), std::string::npos);
    EXPECT_EQ(d.m_strDataName, "run1");
    EXPECT_EQ(d.GetTitle(), "run1.bin");
    EXPECT_EQ(d.m_bDataSaved, 1);
    EXPECT_EQ(g_strDataFolder, Home());
    EXPECT_EQ(ui->fileChoices.back().defaultExt, "bin");
    g_bSaveTextToo = 0;
    // ".CSV": separator 0 for that write, restored after.
    g_nTextSeparator = 2;
    d.m_bDataSaved = 0;
    ui->QueueFileSave(FileAnswer{true, {Home() + "/X.CSV"}, 3});
    EXPECT_EQ(SaveDataAs(d), 1);
    // Comma-separated whatever the stored separator; every point, to the last at 0.461 V.
    const std::string csv = Text(Home() + "/X.CSV");
    EXPECT_NE(csv.find("\r\nPotential/V, Current/A\r\n"), std::string::npos);
    EXPECT_NE(csv.find("\r\n0.471, "), std::string::npos);
    EXPECT_NE(csv.find("\r\n0.461, "), std::string::npos);
    EXPECT_EQ(DataRows(csv), 40);
    EXPECT_EQ(g_nTextSeparator, 2);
    EXPECT_EQ(d.m_bDataSaved, 1);
    EXPECT_FALSE(fs::exists(Home() + "/X.bin"));
}

// Every file written from a document holds the parameters its data were made with, whatever
// was set for the next run since (Setup > Parameters, Setup > Technique, a macro's parameter
// lines): each writer after each change is compared with the same writer on a twin document
// that saw no change, and each file opened again gives the same parameters and the same 1st
// derivative (the derivative over time of a CV divides by the scan rate). A derivative taken
// on the changed document itself uses the data's scan rate too.
TEST_F(FileCommandsTest, EveryWriterHoldsTheParametersItsDataWereMadeWith) {
    g_bTextCvSelectedSegments = 0;
    g_bTextMemo = g_bTextParameters = g_bTextNumericData = g_bTextResults = 1;
    g_nTextPointInterval = 1;
    g_strDataFolder = Home();
    auto setup = [](CEcDoc& d, auto edit) {
        CParam23F rec;
        LoadParamRecord(d, rec);
        edit(rec);
        StoreParamRecord(rec, d);
    };
    const struct Change {
        const char* name;
        std::function<void(CEcDoc&)> apply;
    } changes[] = {
        {"Setup > Parameters: Scan Rate",
         [&](CEcDoc& d) { setup(d, [](CParam23F& r) { r.ScanRate = 0.05f; }); }},
        {"Setup > Parameters: Quiet Time",
         [&](CEcDoc& d) { setup(d, [](CParam23F& r) { r.QuietTime = 7; }); }},
        {"Setup > Parameters: Low E",
         [&](CEcDoc& d) { setup(d, [](CParam23F& r) { r.LowE = -0.2f; }); }},
        {"macro parameter lines", [](CEcDoc& d) { RunMacroText(d, "v: 0.05\nqt: 7\nel: -0.2\n"); }},
        {"Setup > Technique",
         [](CEcDoc& d) {
             d.NextRunParams(SetupWriter::TestBed).TechniqueId = TechniqueId::Ca;
             d.SetDefaultParameters();
         }},
    };
    // Each writer writes `d`'s data to a path it is given and says where the file is.
    using Writer = std::function<bool(CEcDoc&, const std::string&)>;
    auto saveAs = [this](const char* ext) {
        return Writer([this, ext](CEcDoc& d, const std::string& path) {
            ui->QueueFileSave(FileAnswer{true, {path + ext}, 1});
            return SaveDataAs(d) == 1;
        });
    };
    const struct {
        const char* name;
        const char* ext;
        Writer write;
    } writers[] = {
        {"Save", ".bin", [this](CEcDoc& d, const std::string& p) { return Save(d, p + ".bin") == 1; }},
        {"Save As bin", ".bin", saveAs(".bin")},
        {"Save As text", ".txt", saveAs(".txt")},
        {"Save As CSV", ".csv", saveAs(".csv")},
        {"macro save", ".bin",
         [](CEcDoc& d, const std::string& p) {
             RunMacroText(d, "save: " + p);
             return fs::exists(p + ".bin");
         }},
        {"Convert to Text", ".txt",
         [](CEcDoc& d, const std::string& p) {
             d.m_strTextPath = p + ".txt";
             return ListData(d, 1) == 1;
         }},
        // The saved file listed on its own, as qel-export lists it.
        {"saved file converted", ".txt",
         [this](CEcDoc& d, const std::string& p) {
             if (Save(d, p + ".bin") != 1) return false;
             CDataFile rec;
             if (DataFileDoc::ReadRecord(p + ".bin", rec, 0) != 1) return false;
             WriteTextFile(d, rec, p + ".txt");
             return true;
         }},
    };
    // A CV measured at 0.5 V/s with a 2 s quiet time, as a run leaves it.
    auto measured = [this] {
        CEcDoc& d = DocWith(TechniqueId::Cv, 40);
        d.NextRunParams(SetupWriter::TestBed).ScanRate = 0.5f;
        d.NextRunParams(SetupWriter::TestBed).QuietTime = 2;
        // A smooth current: a derivative of every point is a number.
        for (long i = 0; i < StoredValuesPerArray(d.m_setup); ++i)
            d.NewStoredValues().y[size_t(i)] = 1e-6f * std::sin(0.2f * float(i));
        d.CopySetupToData();
        d.PrepareDisplayData();
        return &d;
    };
    // The file opened again: its parameters and its 1st derivative.
    struct Opened {
        float scanRate = 0, quietTime = 0, lowE = 0;
        int technique = -1;
        std::vector<float> derivative;
    };
    auto derivative = [this](CEcDoc& d) {
        ui->QueueDialog("Derivative", [](HeadlessDialogHost& h) { h.Press(IDOK); });
        EXPECT_TRUE(d.Commands().Invoke(AppIds::ID_DATAPROC_DERIVATIVES));
        return std::vector<float>(d.m_pDataY.get() + 5, d.m_pDataY.get() + 35);
    };
    auto open = [&](const std::string& path) {
        Opened o;
        CEcDoc& b = Doc();
        if (OnOpenDocument(b, path) != 1) return o;
        o.scanRate = b.m_setup.ScanRate, o.quietTime = b.m_setup.QuietTime;
        o.lowE = b.m_setup.LowE, o.technique = b.m_setup.TechniqueId;
        o.derivative = derivative(b);
        return o;
    };
    auto body = [](const std::string& text) {
        const size_t at = text.find("File: ");
        return at == std::string::npos ? text : text.substr(0, at) + text.substr(text.find('\n', at));
    };
    const std::vector<float> measuredDerivative = derivative(*measured());
    ASSERT_GT(std::fabs(measuredDerivative[10]), 0.0f);
    int n = 0;
    for (const auto& w : writers) {
        CEcDoc& twin = *measured();
        const std::string ref = Home() + "/ref" + std::to_string(n);
        ASSERT_TRUE(w.write(twin, ref)) << w.name;
        const Opened expected = open(ref + w.ext);
        EXPECT_EQ(expected.scanRate, 0.5f) << w.name;
        EXPECT_EQ(expected.technique, TechniqueId::Cv) << w.name;
        for (const Change& c : changes) {
            SCOPED_TRACE(std::string(w.name) + " after " + c.name);
            CEcDoc& d = *measured();
            c.apply(d);
            // A technique chosen anew leaves the data held, described by their own parameters.
            ASSERT_FALSE(d.HasNoData());
            const std::string path = Home() + "/w" + std::to_string(++n);
            ASSERT_TRUE(w.write(d, path));
            if (std::string(w.ext) != ".bin") {
                EXPECT_EQ(body(Text(path + w.ext)), body(Text(ref + w.ext)));
            }
            const Opened got = open(path + w.ext);
            EXPECT_EQ(got.scanRate, expected.scanRate);
            EXPECT_EQ(got.quietTime, expected.quietTime);
            EXPECT_EQ(got.lowE, expected.lowE);
            EXPECT_EQ(got.technique, expected.technique);
            ASSERT_EQ(got.derivative.size(), expected.derivative.size());
            for (size_t i = 0; i < got.derivative.size(); ++i)
                EXPECT_NEAR(got.derivative[i], expected.derivative[i],
                            1e-3f * std::fabs(expected.derivative[i]) + 1e-12f)
                    << i;
        }
    }
    // Processing on the changed document takes the data's scan rate, as its file does.
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        CEcDoc& d = *measured();
        c.apply(d);
        // Data Processing works on the data the setup set describes: after another technique
        // is chosen it is not offered for the data left behind.
        CommandState state;
        if (!d.Commands().QueryState(AppIds::ID_DATAPROC_DERIVATIVES, state) || !state.enabled)
            continue;
        const std::vector<float> got = derivative(d);
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], measuredDerivative[i], 1e-5f * std::fabs(measuredDerivative[i]) + 1e-12f) << i;
    }
}

// A name typed without extension takes the type chosen in the dialog, and the file saved
// enters the recent-file list as an opened one does.
TEST_F(FileCommandsTest, SaveAsWithoutExtensionWritesTheChosenType) {
    CEcDoc& d = DocWith(0);
    struct Case {
        int type;
        const char* name;
        const char* written;
        bool text;
    } cases[] = {
        {1, "bare1", "bare1.bin", false},
        {2, "bare2", "bare2.txt", true},
        {3, "bare3", "bare3.csv", true},
        {3, "typed.bin", "typed.bin", false},  // a typed extension wins
        {1, "typed.csv", "typed.csv", true},
    };
    for (const Case& c : cases) {
        ui->QueueFileSave(FileAnswer{true, {Home() + "/" + c.name}, c.type});
        ASSERT_TRUE(d.Commands().Invoke(AppIds::ID_FILE_SAVE_AS));
        const std::string path = Home() + "/" + c.written;
        ASSERT_TRUE(fs::exists(path)) << c.written;
        // A data file opens with its type code 62080.
        const bool binary = Text(path).compare(0, 4, std::string("\x80\xF2\0\0", 4)) == 0;
        EXPECT_EQ(binary, !c.text) << c.written;
        EXPECT_EQ(d.GetTitle(), c.written);
        EXPECT_EQ(AfxGetApp()->RecentFiles().Get(0), path);
    }
    EXPECT_FALSE(fs::exists(Home() + "/bare2.bin"));
    EXPECT_FALSE(fs::exists(Home() + "/bare3.bin"));
}

// A listing saved with Save As opens again: its header names the file by its full path and
// carries the user's header and note, and a '/' in any of them is no column caption.
TEST_F(FileCommandsTest, TextSavedWithSaveAsOpensAgain) {
    CEcDoc& a = DocWith(0);
    for (int i = 3; i <= 5; ++i)
        a.NewStoredValues().y[size_t(i)] = 1e-6f;  // values a listing writes back
    a.NewStoredValues().x[5] = 0.495f;
    a.m_strHeader = "Fe(CN)6 3-/4- on Pt";
    a.m_strNote = "1 mM / 0.1 M KCl";
    // Two segments of 20 points, both shown.
    EcParamBlock& s = a.NextRunParams(SetupWriter::TestBed);
    s.InitE = -0.01f, s.InitPN = 1, s.SampleInterval = 0.001f, Disp::Segments(s) = 2;
    Disp::FirstShownSegment(s) = 1, Disp::LastShownSegment(s) = 2;
    a.CopySetupToData();
    a.PrepareDisplayData();
    ASSERT_EQ(Disp::ShownEnd(a.m_setup) - Disp::FirstShownPoint(a.m_setup), 40);
    fs::create_directories(Home() + "/run/day 1");
    for (const char* name : {"run/day 1/listing.csv", "run/day 1/listing.txt"}) {
        SCOPED_TRACE(name);
        const std::string path = Home() + "/" + name;
        ui->QueueFileSave(FileAnswer{true, {path}, 1});
        ASSERT_TRUE(a.Commands().Invoke(AppIds::ID_FILE_SAVE_AS));
        const std::string text = Text(path);
        ASSERT_NE(text.find("\r\nFile: " + ToUpperAscii(path) + "\r\n"), std::string::npos);
        // Its data lines: every line after the column captions that holds a value.
        const size_t captions = text.find("Potential/V");
        ASSERT_NE(captions, std::string::npos);
        int rows = 0;
        for (size_t at = text.find('\n', captions); at != std::string::npos; at = text.find('\n', at + 1))
            if (at + 1 < text.size() && (std::isdigit(uint8_t(text[at + 1])) || text[at + 1] == '-')) ++rows;
        ASSERT_GT(rows, 0);

        ui->boxes.clear();
        CEcDoc& b = Doc();
        ASSERT_EQ(OnOpenDocument(b, path), 1) << (ui->boxes.empty() ? "" : ui->boxes.back().text);
        EXPECT_TRUE(ui->boxes.empty());
        EXPECT_EQ(b.m_setup.TechniqueId, 0);
        EXPECT_EQ(b.m_setup.PointCount, rows);
        // Both segments are drawn again, as from the data file.
        EXPECT_EQ(Disp::LastShownSegment(b.m_setup), 2);
        EXPECT_EQ(Disp::ShownEnd(b.m_setup) - Disp::FirstShownPoint(b.m_setup), 40);
        EXPECT_NEAR(b.AcqX()[1], a.AcqX()[1], 5e-4);
        EXPECT_NEAR(b.AcqY()[1], a.AcqY()[1], 5e-3 * std::fabs(a.AcqY()[1]));
        // The header and the note come back with the data.
        EXPECT_EQ(b.m_strHeader, a.m_strHeader);
        EXPECT_EQ(b.m_strNote, a.m_strNote);
    }
}

// A save that cannot finish keeps the previous file, leaves no temporary file and says so.
TEST_F(FileCommandsTest, FailedSaveKeepsThePreviousFile) {
    CEcDoc& d = DocWith(0, 20);
    const std::string path = Home() + "/keep.bin";
    ASSERT_EQ(Save(d, path), 1);
    const std::vector<uint8_t> before = FileBytes(path);
    Fill(d, 200000);  // a far larger file
    d.m_bDataSaved = 0;
    ui->boxes.clear();
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit rl = {100000, 100000};
        setrlimit(RLIMIT_FSIZE, &rl);
        const int r = Save(d, path);
        const bool ok = r == 0 && d.m_bDataSaved == 0 && ui->boxes.size() == 1 &&
                        ui->boxes[0].text == "Can not open file for write.\n" + path + ": " +
                                                 std::strerror(EFBIG) +
                                                 ". A file there before is kept as it was." &&
                        TempFilesIn(Home()) == 0;
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(FileBytes(path), before);
    EXPECT_EQ(TempFilesIn(Home()), 0);
    // A folder that cannot take the file: the box names the file and why, for a data file
    // saved by a macro or in the window, and for a text file.
    for (const char* ext : {".bin", ".txt", ".csv"})
        for (int mode : {1, 0}) {
            if (mode == 1 && std::string(ext) != ".bin") continue;
            const std::string missing = Home() + "/missing/keep" + ext;
            SCOPED_TRACE(missing + (mode ? " by a macro" : " by the dialog"));
            ui->boxes.clear();
            d.m_nSaveMode = mode;
            d.m_strSavePath = missing;
            if (mode == 0) ui->QueueFileSave(FileAnswer{true, {missing}, 1});
            EXPECT_EQ(SaveDataAs(d), 0);
            EXPECT_EQ(d.m_bDataSaved, 0);
            EXPECT_EQ(ui->Texts(), std::vector<std::string>{"Can not open file for write.\n" + missing + ": " +
                                                            std::strerror(ENOENT) +
                                                            ". A file there before is kept as it was."});
        }
}

// A file the user may not write in place (read-only, or another user's) is not replaced by
// Save As, a macro's save or Convert to Text: the box names it and why, and it stays as it was.
// A file the user may write keeps who may read it when replaced.
TEST_F(FileCommandsTest, AReadOnlyFileIsNotReplacedAndAWritableOneKeepsItsMode) {
    CEcDoc& d = DocWith(0, 20);
    const std::string data = Home() + "/data.bin";
    ASSERT_EQ(Save(d, data), 1);
    for (const char* ext : {"bin", "txt", "csv"})
        for (int road : {0, 1, 2}) {  // the dialog, a macro's save, Convert to Text
            if (road == 1 && std::string(ext) != "bin") continue;
            if (road == 2 && std::string(ext) != "txt") continue;
            // Convert to Text writes the text beside its data file.
            const std::string path =
                road == 2 ? Home() + "/data.txt" : Home() + "/frozen-" + std::to_string(road) + "." + ext;
            SCOPED_TRACE(path);
            std::ofstream(path, std::ios::binary) << "keep";
            fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
            ui->boxes.clear();
            d.m_bDataSaved = 0;
            if (road == 0) {
                ui->QueueFileSave(FileAnswer{true, {path}, 1});
                d.m_nSaveMode = 0;
                EXPECT_EQ(SaveDataAs(d), 0);
            } else if (road == 1) {
                EXPECT_EQ(Save(d, path), 0);
            } else {
                ui->QueueFileOpen(FileAnswer{true, {data}, 1});
                ui->QueueAnswer(IDOK);  // "already exist and will be replaced"
                OnFileConverttotext(d);
            }
            ASSERT_FALSE(ui->boxes.empty());
            EXPECT_EQ(ui->boxes.back().text,
                      path + ": the file there is read-only. It was left as it is; nothing was written.");
            EXPECT_EQ(Text(path), "keep");
            EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
                      fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
            EXPECT_EQ(TempFilesIn(Home()), 0);
        }
    // Replaced, a private file stays private, and a file of another group keeps its group.
    for (const char* ext : {"bin", "txt"}) {
        const std::string path = Home() + "/private." + ext;
        std::ofstream(path, std::ios::binary) << "old";
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
        ui->QueueFileSave(FileAnswer{true, {path}, 1});
        ASSERT_TRUE(d.Commands().Invoke(AppIds::ID_FILE_SAVE_AS));
        EXPECT_NE(Text(path), "old");
        EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write)
            << path;
    }
}

// A save writes the stored data. While the window shows a curve processed without "Override
// Present Data" (a smoothing, a derivative, a spectrum), the file still holds the measured
// values bit for bit, and the user is told so; with the override, or once the measured data
// are shown again, the save says nothing more. (A spectrum stays shown until the data are
// derived again, which then shows the measured values; the rule is the listing's.)
TEST_F(FileCommandsTest, ASaveWhileAnUnstoredResultIsShownSaysWhatItWrote) {
    const std::string said =
        " holds the stored data, not the processed curve on screen: it was processed without "
        "\"Override Present Data\", which keeps a result out of the data.\nTo save the "
        "processed curve, process the data again with \"Override Present Data\" checked, then "
        "save.";
    struct Case {
        const char* name;
        int command;
        const char* dialog;
        int override;
        bool deriveAgain, told;
    };
    const Case cases[] = {
        {"smoothing", AppIds::ID_DATAPROC_SMOOTH, "Smoothing", 0, false, true},
        {"smoothing, shown measured again", AppIds::ID_DATAPROC_SMOOTH, "Smoothing", 0, true, false},
        {"smoothing kept", AppIds::ID_DATAPROC_SMOOTH, "Smoothing", 1, false, false},
        {"derivative", AppIds::ID_DATAPROC_DERIVATIVES, "Derivative", 0, false, true},
        {"derivative kept", AppIds::ID_DATAPROC_DERIVATIVES, "Derivative", 1, false, false},
        {"spectrum", AppIds::ID_DATAPROC_FOURIERSPECTRUM, "Fourier Spectrum", 0, false, true},
        {"spectrum, shown measured again", AppIds::ID_DATAPROC_FOURIERSPECTRUM, "Fourier Spectrum", 0,
         true, false},
        {"spectrum kept", AppIds::ID_DATAPROC_FOURIERSPECTRUM, "Fourier Spectrum", 1, false, false},
    };
    for (const Case& c : cases)
        for (const char* ext : {".bin", ".csv"}) {
            SCOPED_TRACE(std::string(c.name) + ext);
            CEcDoc& d = DocWith(0, 64);
            for (int i = 0; i < 64; ++i)
                d.NewStoredValues().y[size_t(i)] = 1e-6f * std::sin(0.2f * float(i));
            d.CopySetupToData();
            d.PrepareDisplayData();
            const std::vector<float> measured(d.AcqY(), d.AcqY() + 64);
            ui->QueueDialog(c.dialog, [&c](HeadlessDialogHost& h) {
                h.SetCheck(172, c.override);
                h.Press(IDOK);
            });
            ASSERT_TRUE(d.Commands().Invoke(c.command));
            if (c.deriveAgain) ApplyGraphSettings(d);
            const std::string path = Home() + "/shown" + ext;
            ui->boxes.clear();
            ui->QueueFileSave(FileAnswer{true, {path}, 1});
            ASSERT_TRUE(d.Commands().Invoke(AppIds::ID_FILE_SAVE_AS));
            EXPECT_EQ(d.m_bDataSaved, 1);
            EXPECT_EQ(ui->Texts(), c.told ? std::vector<std::string>{path + said}
                                          : std::vector<std::string>{});
            // View/Data Listing lists the same stored data, and says so where the curve shown
            // is not among them.
            if (std::string(ext) == ".bin") {
                ui->boxes.clear();
                bool listed = false;
                ui->QueueDialog("Data List", [&](HeadlessDialogHost& h) {
                    listed = true;
                    h.Press(IDCANCEL);
                });
                ASSERT_TRUE(d.Commands().Invoke(AppIds::ID_VIEW_DATALISTING));
                EXPECT_TRUE(listed);
                EXPECT_EQ(ui->Texts(), c.told ? std::vector<std::string>{DataFileTexts::kListedNotShown}
                                              : std::vector<std::string>{});
            }
            if (std::string(ext) == ".bin" && !c.override) {
                CDataFile rec;
                ASSERT_EQ(DataFileDoc::ReadRecord(path, rec, 0), 1);
                ASSERT_GE(rec.m_rawY.size(), 64u);
                EXPECT_EQ(std::memcmp(rec.m_rawY.data(), measured.data(), 64 * sizeof(float)), 0);
            }
        }
}

// A spectrum kept in place of the sweep (Fourier Spectrum with the override) is saved as the
// data set it now is: it opens again without a word about its sweep's segments, as often as it
// is opened, and its data file reads as a whole one (as the export tool reads it).
TEST_F(FileCommandsTest, ASavedSpectrumOpensWithoutAWordAboutSegments) {
    CEcDoc& d = DocWith(0, 256);
    for (int i = 0; i < 256; ++i)
        d.NewStoredValues().y[size_t(i)] = 1e-6f * std::sin(0.3f * float(i));
    d.CopySetupToData();
    d.PrepareDisplayData();
    ui->QueueDialog("Fourier Spectrum", [](HeadlessDialogHost& h) {
        h.SetCheck(172, 1);
        h.Press(IDOK);
    });
    ASSERT_TRUE(d.Commands().Invoke(AppIds::ID_DATAPROC_FOURIERSPECTRUM));
    ASSERT_EQ(Disp::SpectrumDisplay(d.m_setup), 1);
    const long points = d.m_setup.PointCount;
    const std::string path = Home() + "/spectrum.bin";
    ASSERT_EQ(Save(d, path), 1);
    CDataFile rec;
    const std::vector<uint8_t> bytes = FileBytes(path);
    EXPECT_EQ(ReadDataFile(bytes.data(), bytes.size(), rec, DataReadOptions{}), DataFileStatus::Ok);
    for (int again = 0; again < 2; ++again) {
        ui->boxes.clear();
        CEcDoc& b = Doc();
        ASSERT_EQ(OnOpenDocument(b, path), 1);
        EXPECT_EQ(ui->Texts(), std::vector<std::string>{});
        EXPECT_EQ(Disp::SpectrumDisplay(b.m_data), 1);
        EXPECT_EQ(b.m_data.PointCount, points);
        EXPECT_EQ(std::memcmp(b.AcqY(), d.AcqY(), size_t(points) * sizeof(float)), 0);
    }
    // A sweep that holds far more points than its values plan is still said.
    CEcDoc& e = DocWith(0, 40);
    Disp::Segments(e.NextRunParams(SetupWriter::TestBed)) = 1;
    e.NextRunParams(SetupWriter::TestBed).PointCount = 4000;
    Disp::ShownEnd(e.NextRunParams(SetupWriter::TestBed)) = 4000;
    e.CopySetupToData();
    ASSERT_EQ(Save(e, Home() + "/past.bin"), 1);
    ui->boxes.clear();
    CEcDoc& f = Doc();
    ASSERT_EQ(OnOpenDocument(f, Home() + "/past.bin"), 1);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_NE(ui->boxes[0].text.find("far more points than its sweep parameters"), std::string::npos);
}

// Save As onto a name that holds a link, a pipe or a folder: the box names the file and what
// stands there, nothing is written or followed, and the data stay unsaved under their old name.
TEST_F(FileCommandsTest, SaveAsOntoALinkPipeOrFolderNamesTheFileAndWhy) {
    CEcDoc& d = DocWith(0, 20);
    const std::string kept = Home() + "/kept.bin";
    ASSERT_EQ(Save(d, kept), 1);
    const std::vector<uint8_t> target = FileBytes(kept);
    const std::string name = d.GetPathName(), title = d.GetTitle();
    for (const char* ext : {"bin", "txt", "csv"}) {
        HostileFiles files(ext);
        const std::string link = files.Folder() + "/link." + ext;
        fs::create_symlink(kept, link);
        std::vector<HostileFile> cases = {{"link", link}};
        for (const HostileFile& f : files.Files())
            if (f.what != "unreadable") cases.push_back(f);
        for (const HostileFile& f : cases) {
            for (int mode : {0, 1}) {
                if (mode == 1 && std::string(ext) != "bin") continue;  // a macro saves data files
                SCOPED_TRACE(f.path + (mode ? " by a macro" : " by the dialog"));
                ui->boxes.clear();
                d.m_bDataSaved = 0;
                int saved = -1;
                const bool byItself = files.AnswersByItself([&] {
                    if (mode == 1) {
                        saved = Save(d, f.path);
                    } else {
                        ui->QueueFileSave(FileAnswer{true, {f.path}, 1});
                        d.m_nSaveMode = 0;
                        saved = SaveDataAs(d);
                    }
                });
                EXPECT_TRUE(byItself);
                EXPECT_EQ(saved, 0);
                EXPECT_EQ(d.m_bDataSaved, 0);
                const std::string why = f.what == "folder" ? "a folder stands at its name"
                                        : f.what == "pipe"
                                            ? "something other than a file stands at its name"
                                            : "a link stands at its name";
                EXPECT_EQ(ui->Texts(),
                          std::vector<std::string>{f.path + ": " + why +
                                                   ". It was left as it is; nothing was written."});
                EXPECT_EQ(d.GetPathName(), name);
                EXPECT_EQ(d.GetTitle(), title);
            }
        }
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(FileBytes(kept), target);
        EXPECT_EQ(TempFilesIn(files.Folder()), 0);
    }
}

TEST_F(FileCommandsTest, SelectionStepsThroughNamesAndFolders) {
    CEcDoc& d = Doc();
    g_strDataFolder = "/data";
    d.m_strSeriesRest = "/d/a.bin|b.bin|/e/c.bin";
    const char* want[][2] = {{"/d/a.bin", "/d"}, {"/d/b.bin", "/d"}, {"/e/c.bin", "/e"}};
    for (auto& w : want) {
        d.ParseSelectedFiles();
        EXPECT_EQ(d.m_strWorkPath, w[0]);
        EXPECT_EQ(d.m_strWorkFolder, w[1]);
    }
    EXPECT_TRUE(d.m_strSeriesRest.empty());
    EXPECT_EQ(g_strDataFolder, "/data");  // stepping never moves the data folder
    d.m_strSeriesList = "/a.bin";
    d.RememberDataFolder();
    EXPECT_EQ(g_strDataFolder, "/data");
    d.m_strSeriesList = "/x/y/a.bin";
    d.RememberDataFolder();
    EXPECT_EQ(g_strDataFolder, "/x/y");
    // The dialog's answer becomes the list.
    ui->QueueFileOpen(FileAnswer{true, {"/m/1.bin", "/m/2.bin"}, 1});
    EXPECT_EQ(d.SelectMultipleFiles(), 1);
    EXPECT_EQ(d.m_strSeriesList, "/m/1.bin|2.bin");
    EXPECT_EQ(d.m_nSeriesFiles, 2);
    EXPECT_EQ(g_strDataFolder, "/m");
    EXPECT_TRUE(ui->fileChoices.back().multiple);
}

TEST_F(FileCommandsTest, FileCommandsAndTheirRules) {
    CEcDoc& d = DocWith(0);
    // List Data File of a text name: error 6.
    ui->QueueFileOpen(FileAnswer{true, {Home() + "/a.txt"}, 1});
    OnFileListdatafile(d);
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"Not a binary file."});
    // Text File Format: "Mott-Shottky" off unless IMPE; battery interval held to 1.
    ui->boxes.clear();
    g_bTextMottSchottky = 1;
    d.NextRunParams(SetupWriter::TestBed).TechniqueId = 28;
    ui->QueueDialogResult("Text File Format", IDOK);
    OnFileTextfileformat(d);
    EXPECT_EQ(g_bTextMottSchottky, 1);
    d.NextRunParams(SetupWriter::TestBed).TechniqueId = 14;
    ui->QueueDialogResult("Text File Format", IDOK);
    OnFileTextfileformat(d);
    EXPECT_EQ(g_bTextMottSchottky, 0);
    g_bTextBatteryCP = 1;
    g_nTextPointInterval = 5;
    ui->QueueDialogResult("Text File Format", IDOK);
    OnFileTextfileformat(d);
    EXPECT_EQ(g_nTextPointInterval, 1);
    EXPECT_EQ(ui->Texts().size(), 1u);
    // Cancel stores nothing.
    g_nTextPointInterval = 5;
    ui->QueueDialogResult("Text File Format", IDCANCEL);
    OnFileTextfileformat(d);
    EXPECT_EQ(g_nTextPointInterval, 5);
    // Send stays disabled.
    CommandState s;
    d.Commands().QueryState(AppIds::ID_FILE_SEND_MAIL, s);
    EXPECT_FALSE(s.enabled);
}

TEST_F(FileCommandsTest, ConvertAndDelete) {
    CEcDoc& a = DocWith(0, 30);
    const std::string p1 = Home() + "/one.bin", p2 = Home() + "/two.bin";
    ASSERT_EQ(Save(a, p1), 1);
    ASSERT_EQ(Save(a, p2), 1);
    std::ofstream(Home() + "/two.txt") << "old";
    CEcDoc& d = DocWith(3, 10);
    const EcParamBlock before = d.m_setup;
    ui->QueueFileOpen(FileAnswer{true, {p1, p2}, 1});
    ui->QueueAnswer(IDOK);
    OnFileConverttotext(d);
    EXPECT_EQ(ui->Texts(),
              std::vector<std::string>{"1 text file(s) already exist and will be replaced. Continue?"});
    // Both converted; the text names its own path and the converted technique.
    const std::string two = Text(Home() + "/two.txt");
    EXPECT_NE(two.find("Cyclic Voltammetry\r\n"), std::string::npos);
    EXPECT_NE(two.find("File: " + ToUpperAscii(Home()) + "/TWO.TXT\r\n"), std::string::npos);
    EXPECT_TRUE(fs::exists(Home() + "/one.txt"));
    EXPECT_EQ(std::memcmp(&d.m_setup, &before, sizeof before), 0);  // the document untouched

    // Delete: the open document's file stays, and so does a name the system will not
    // delete; the box lists each with why. The file saved last goes when no window holds it.
    ui->boxes.clear();
    CEcDoc& open = Doc();
    ASSERT_EQ(OnOpenDocument(open, p1), 1);
    const std::string p3 = Home() + "/three.bin", folder = Home() + "/folder.bin";
    ASSERT_EQ(Save(a, p3), 1);
    g_strDataFilePath = p3;  // as a macro's save leaves it, with no window on it
    fs::create_directory(folder);
    ui->boxes.clear();
    ui->QueueFileOpen(FileAnswer{true, {p1, p2, p3, folder}, 1});
    ui->QueueAnswer(IDYES);
    OnFileDelete(open);
    EXPECT_TRUE(fs::exists(p1));
    EXPECT_FALSE(fs::exists(p2));
    EXPECT_FALSE(fs::exists(p3));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(g_strDataFilePath, "");
    ASSERT_EQ(ui->boxes.size(), 2u);
    EXPECT_EQ(ui->boxes[0].text, "Delete 4 data file(s)? This cannot be undone.");
    EXPECT_EQ(ui->boxes[1].text, "These files could not be deleted:\n" + p1 +
                                     " (a window shows its data: close it first)\n" + folder +
                                     " (" + std::strerror(EISDIR) + ")");
}

// Convert to Text and Delete choose their files through the selection that also holds the
// window's overlay files: when they end, the window's selection is what it was, so the overlay
// goes on drawing the files chosen for it and not the ones just converted or deleted.
TEST_F(FileCommandsTest, ChoosingFilesToConvertOrDeleteKeepsTheOverlaysFiles) {
    const std::string shown = Home() + "/shown.bin", other = Home() + "/other.bin";
    ASSERT_EQ(Save(DocWith(0, 30), shown), 1);
    const struct {
        const char* command;
        void (*run)(CEcDoc&);
        int answer;
    } cases[] = {{"Convert to Text", OnFileConverttotext, 0}, {"Delete", OnFileDelete, IDYES}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        fs::copy_file(shown, other, fs::copy_options::overwrite_existing);  // a file no window holds
        CEcDoc& d = Doc();
        d.m_strSeriesList = shown;
        d.m_strSeriesRest = shown;
        d.m_nSeriesFiles = 1;
        ui->boxes.clear();
        ui->QueueFileOpen(FileAnswer{true, {other}, 1});
        if (c.answer) ui->QueueAnswer(c.answer);  // Delete asks first
        c.run(d);
        EXPECT_EQ(d.m_strSeriesList, shown);
        EXPECT_EQ(d.m_strSeriesRest, shown);
        EXPECT_EQ(d.m_nSeriesFiles, 1);
    }
    EXPECT_TRUE(fs::exists(Home() + "/other.txt"));
    EXPECT_FALSE(fs::exists(other));
}

// Convert to Text of a long file shows how far it is, and Stop (its button or Esc) ends it at
// once: the file being written is not put in place, nothing is left beside it, the files after
// it are not converted, and the user is told which file was not written.
TEST_F(FileCommandsTest, ALongConversionShowsProgressAndStops) {
    CEcDoc& a = DocWith(0, 200000);
    const std::string big = Home() + "/big.bin", small = Home() + "/small.bin";
    ASSERT_EQ(Save(a, big), 1);
    ASSERT_EQ(Save(DocWith(0, 30), small), 1);
    for (const bool stop : {true, false}) {
        CEcDoc& d = Doc();
        ui->events.clear();
        int pumps = 0;
        std::vector<int> bar;  // where the bar stood at each pump, of its 100 steps
        SetPumpHook([&] {
            if (!ui->modeless.empty()) bar.push_back(ui->modeless.back()->Ctl(DataFileTexts::kIdcConvertBar).progress);
            // Stop pressed while the second block of lines is written.
            if (stop && ++pumps == 2 && !ui->modeless.empty()) ui->modeless.back()->OnCancel();
        });
        ui->QueueFileOpen(FileAnswer{true, {big, small}, 1});
        OnFileConverttotext(d);
        SetPumpHook({});
        const std::vector<std::string> shown = {"modeless:Convert to Text",
                                                "closemodeless:Convert to Text"};
        std::vector<std::string> windows;
        for (const std::string& e : ui->events)
            if (e.find("modeless:") != std::string::npos) windows.push_back(e);
        EXPECT_EQ(windows, shown);
        // The bar moves through the rows of the sweep (whose potentials are not stored).
        ASSERT_GE(bar.size(), 2u);
        EXPECT_LT(bar[0], 50);  // 65,536 of 200,000 rows
        EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end()));
        if (!stop) {
            EXPECT_GT(bar.back(), 90);
        }
        EXPECT_EQ(fs::exists(Home() + "/big.txt"), !stop);
        EXPECT_EQ(fs::exists(Home() + "/small.txt"), !stop);
        for (const auto& e : fs::directory_iterator(Home()))
            EXPECT_EQ(e.path().string().find(".part"), std::string::npos) << e.path();
        if (stop) {
            EXPECT_EQ(ui->Texts(), std::vector<std::string>{
                                       "Convert to Text was stopped: " + Home() +
                                       "/big.txt was not written, and no later file was "
                                       "converted."});
        } else {
            EXPECT_TRUE(ui->Texts().empty());
            EXPECT_EQ(DataRows(Text(Home() + "/big.txt")), 200000);
        }
    }
}

// The data file format's documented example is a sound CV: it opens without a word and
// shows both of its segments.
TEST_F(FileCommandsTest, TheDocumentedExampleOpensAndShowsEveryPoint) {
    CEcDoc& d = Doc();
    ASSERT_EQ(OnOpenDocument(d, QEL_SOURCE_DIR "/testdata/datafile/cv-1000.bin"), 1);
    EXPECT_TRUE(ui->boxes.empty()) << ui->boxes.front().text;
    EXPECT_EQ(Disp::FirstShownPoint(d.m_setup), 0);
    EXPECT_EQ(Disp::ShownEnd(d.m_setup), 1000);
}

// Convert to Text lists every point the window draws: a stored segment count below 1 tells
// no segments, so the listing (From..To off) runs over all of them, as the plot does.
TEST_F(FileCommandsTest, ConvertToTextListsThePointsTheWindowDrawsWhateverTheSegmentCount) {
    g_bTextCvSelectedSegments = 0;
    g_bTextMemo = g_bTextParameters = g_bTextNumericData = 1;
    g_bTextResults = 0;
    g_nTextPointInterval = 1;
    // A part segment, and a window wider than the sweep: the plot still draws every point.
    const struct {
        float segments, highE;
    } cases[] = {{-1.0f, 0.3f}, {0.0f, 0.3f}, {0.5f, 0.3f}, {2.0f, 0.3f}, {1.5f, 0.3f}, {2.0f, 0.5f}};
    for (const auto [segments, highE] : cases) {
        SCOPED_TRACE(highE);
        // Up from -0.3 V to 0.3 V and down again at 2 mV a point: two segments of 300.
        CEcDoc& a = DocWith(TechniqueId::Cv, 600);
        EcParamBlock& s = a.NextRunParams(SetupWriter::TestBed);
        s.InitE = -0.3f, s.HighE = highE, s.LowE = -0.3f, s.InitPN = 1;
        s.SampleInterval = 0.002f, Disp::Segments(s) = segments;
        Disp::FirstShownSegment(s) = 1, Disp::LastShownSegment(s) = 2;
        for (int i = 0; i < 600; ++i) {
            a.NewStoredValues().x[size_t(i)] =
                i <= 300 ? -0.3f + 0.002f * float(i) : 0.3f - 0.002f * float(i - 300);
            a.NewStoredValues().y[size_t(i)] = 1e-6f * float(i % 7);
        }
        a.CopySetupToData();
        const std::string bin = Home() + "/seg.bin", txt = Home() + "/seg.txt";
        ASSERT_EQ(Save(a, bin), 1) << segments;
        fs::remove(txt);

        CEcDoc& shown = Doc();
        ASSERT_EQ(OnOpenDocument(shown, bin), 1) << segments;
        EXPECT_EQ(Disp::ShownEnd(shown.m_setup) - Disp::FirstShownPoint(shown.m_setup), 600) << segments;

        ui->boxes.clear();
        ui->QueueFileOpen(FileAnswer{true, {bin}, 1});
        OnFileConverttotext(shown);
        EXPECT_EQ(DataRows(Text(txt)), 600) << segments;
        EXPECT_GE(g_nTextSegmentTo, 1) << segments;  // a To the Text File Format dialog takes
    }
}

// One table of header values through both roads a user takes to a file's points: File/Open
// (what the window draws with every segment shown) and Convert to Text (every segment
// listed). Both show every point. Where the values plan far fewer points than the file holds,
// its segments cannot be told: a stored file is still shown and listed whole, without
// segments, and both roads say so.
TEST_F(FileCommandsTest, TheListingAndTheWindowShowEveryPointAndSayWhenTheSegmentsCannotBeTold) {
    g_bTextCvSelectedSegments = 0;
    g_bTextMemo = g_bTextParameters = g_bTextNumericData = 1;
    g_bTextResults = 0;
    g_nTextPointInterval = 1;
    const std::string warning =
        "This file holds far more points than its sweep parameters (Init E, High E, Low E, "
        "Init P/N, Sample Interval, Segments) describe.\nIts segments cannot be told: every "
        "point is shown, without segments.";
    // A CV of 1,000 points from -0.2 V up to 0.8 V and back at 2 mV, as testdata's example;
    // each case changes its header. warned: 0 where the plan holds the points, 1 where both
    // roads say it does not.
    struct Case {
        const char* what;
        std::function<void(EcParamBlock&)> edit;
        int warned;
    };
    const Case cases[] = {
        {"as run", [](EcParamBlock&) {}, 0},
        {"Init E 0.5", [](EcParamBlock& s) { s.InitE = 0.5f; }, 1},
        {"High E 0.5", [](EcParamBlock& s) { s.HighE = 0.5f; }, 1},
        {"Low E 0.5", [](EcParamBlock& s) { s.LowE = 0.5f; }, 1},
        {"sample interval 0.5", [](EcParamBlock& s) { s.SampleInterval = 0.5f; }, 1},
        // Values that plan no segments: every point is shown.
        {"negative sample interval", [](EcParamBlock& s) { s.SampleInterval = -0.002f; }, 0},
        {"no span", [](EcParamBlock& s) { s.HighE = s.LowE; }, 0},
        {"one segment", [](EcParamBlock& s) { Disp::Segments(s) = 1; }, 1},
        // A segment's second end point, or the point a hold adds, is the run's own.
        {"High E a point short", [](EcParamBlock& s) { s.HighE = 0.798f; }, 0},
        {"High E 0.7", [](EcParamBlock& s) { s.HighE = 0.7f; }, 1},
        // A run stopped early holds fewer points than its plan.
        {"stopped in the third segment", [](EcParamBlock& s) { Disp::Segments(s) = 3; }, 0},
        {"1 mV a point, stopped", [](EcParamBlock& s) { s.SampleInterval = 0.001f; }, 0},
        {"1.5 segments", [](EcParamBlock& s) { Disp::Segments(s) = 1.5f; }, 0},
        {"no segment count", [](EcParamBlock& s) { Disp::Segments(s) = 0; }, 0},
        // Rows no plan describes are shown whole, whatever the values say.
        {"reversed, Init E 0.5",
         [](EcParamBlock& s) {
             Disp::ScanReversed(s) = 1;
             s.InitE = 0.5f;
         },
         0},
        {"LSV up once, both ends stored",
         [](EcParamBlock& s) {
             s.TechniqueId = TechniqueId::Lsv;
             Disp::Segments(s) = 1;
             s.HighE = 1.798f;
         },
         0},
        {"Tafel down and back with a hold",
         [](EcParamBlock& s) {
             s.TechniqueId = TechniqueId::Tafel;
             s.InitE = s.HighE = 0.798f;
             s.InitPN = 0;
         },
         0},
        {"Tafel with Init E 0.5",
         [](EcParamBlock& s) {
             s.TechniqueId = TechniqueId::Tafel;
             s.InitE = s.HighE = 0.5f;
             s.InitPN = 0;
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CEcDoc& a = DocWith(TechniqueId::Cv, 1000);
        EcParamBlock& s = a.NextRunParams(SetupWriter::TestBed);
        s.InitE = s.LowE = -0.2f, s.HighE = 0.8f, s.InitPN = 1;
        s.SampleInterval = 0.002f, Disp::Segments(s) = 2;
        c.edit(s);
        Disp::FirstShownSegment(s) = 1;
        Disp::LastShownSegment(s) = LastListedSegment(Disp::Segments(s));
        for (int i = 0; i < 1000; ++i) {
            a.NewStoredValues().x[size_t(i)] =
                i <= 500 ? -0.2f + 0.002f * float(i) : 0.8f - 0.002f * float(i - 500);
            a.NewStoredValues().y[size_t(i)] = 1e-6f * float(i % 7);
        }
        a.CopySetupToData();
        const std::string bin = Home() + "/table.bin", txt = Home() + "/table.txt";
        ASSERT_EQ(Save(a, bin), 1);
        fs::remove(txt);

        CEcDoc& shown = Doc();
        const int opened = OnOpenDocument(shown, bin);
        ui->QueueFileOpen(FileAnswer{true, {bin}, 1});
        OnFileConverttotext(shown);
        ASSERT_EQ(opened, 1);
        if (c.warned) {
            EXPECT_EQ(ui->Texts(),
                      (std::vector<std::string>{bin + "\n" + warning, bin + "\n" + warning}));
            EXPECT_EQ(Disp::ScanReversed(shown.m_setup), 1);
            for (const auto& box : ui->boxes) EXPECT_EQ(box.caption, "Warning");
        } else {
            EXPECT_TRUE(ui->boxes.empty()) << ui->boxes.front().text;
        }
        EXPECT_EQ(Disp::ShownEnd(shown.m_setup) - Disp::FirstShownPoint(shown.m_setup), 1000);
        EXPECT_EQ(DataRows(Text(txt)), 1000);
    }
}

// The listing of a data set (View/Data Listing, the text copy beside a saved run) is the
// text Convert to Text makes of its saved file, whatever form the window shows: log |i|,
// times, the Cottrell and Anson forms.
TEST_F(FileCommandsTest, AListingIsTheConversionOfItsSavedFile) {
    g_bTextCvSelectedSegments = 0;
    g_bTextMemo = g_bTextParameters = g_bTextNumericData = g_bTextResults = 1;
    g_nTextPointInterval = 1;
    const struct {
        const char* name;
        int id, form;
        bool time;
    } cases[] = {
        {"Tafel log i - E", TechniqueId::Tafel, 0, false},
        {"Tafel E - log i", TechniqueId::Tafel, 1, false},
        {"CV against time", TechniqueId::Cv, 0, true},
        {"CA Cottrell", TechniqueId::Ca, 1, false},
        {"CC Anson", TechniqueId::Cc, 1, false},
        {"impedance", TechniqueId::Impedance, 0, false},
    };
    // Without its "File:" line, which names each text's own source.
    auto body = [](const std::string& text) {
        const size_t at = text.find("File: ");
        return at == std::string::npos ? text : text.substr(0, at) + text.substr(text.find('\n', at));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GraphPrefs().cvTimeDisplay = c.time ? 1 : 0;
        CEcDoc& d = DocWith(c.id, 40);
        Disp::DisplayForm(d.NextRunParams(SetupWriter::TestBed)) = c.form;
        d.CopySetupToData();
        d.PrepareDisplayData();
        const std::string bin = Home() + "/set.bin";
        ASSERT_EQ(Save(d, bin), 1);
        d.m_strTextPath = Home() + "/listed.txt";
        ASSERT_EQ(ListData(d, 1), 1);
        CDataFile rec;
        ASSERT_EQ(DataFileDoc::ReadRecord(bin, rec, 0), 1);
        const std::string converted = Home() + "/converted.txt";
        WriteTextFile(d, rec, converted);
        const std::string listed = Text(d.m_strTextPath);
        EXPECT_EQ(body(listed), body(Text(converted)));
        if (c.id == TechniqueId::Tafel) {
            // The current column holds the current, the log column its log.
            const std::string row =
                ", " + CListData::FormatExp(d.AcqY()[1], g_nTextSigFigures - 1) + ", ";
            EXPECT_NE(listed.find(row), std::string::npos) << row;
        }
    }
    GraphPrefs().cvTimeDisplay = 0;
}

TEST_F(FileCommandsTest, CompactXyFiles) {
    auto xy = [](uint16_t version, uint32_t n, uint32_t claimed) {
        BinaryWriter w;
        w.U16(62080);
        w.U16(version);
        const bool wide = version >= 13;
        wide ? w.U32(claimed) : w.U16(uint16_t(claimed));
        for (uint32_t i = 0; i < n; ++i) {
            w.F32(float(i));
            w.F32(float(2 * i));
        }
        const char* s[7] = {"1 2", "Time", "s", "Current", "A", "Head", "N\xE9te"};
        for (const char* t : s) {
            wide ? w.U32(uint32_t(strlen(t))) : w.U16(uint16_t(strlen(t)));
            w.Bytes(t, strlen(t));
        }
        w.U16(0);
        return w.Data();
    };
    struct Case {
        uint16_t version;
        uint32_t n, claimed;
        int ok;
    };
    for (const Case& c : {Case{100, 3, 3, 1}, Case{12, 3, 3, 1}, Case{100, 3, 1000, 0}}) {
        const std::string path = Home() + "/p.xy";
        const std::vector<uint8_t> b = xy(c.version, c.n, c.claimed);
        WriteFileAtomically(path, b.data(), b.size());
        CDataFile r;
        EXPECT_EQ(r.ReadCompactXy(path), c.ok) << c.version;
        if (!c.ok) continue;
        EXPECT_EQ(r.m_rawY, (std::vector<float>{0, 2, 4}));
        EXPECT_EQ(r.m_strXTitle, "Time");
        EXPECT_EQ(r.m_strYUnit, "A");
        EXPECT_EQ(r.m_strNote, "N\xC3\xA9te");  // Windows-1252 read as such
    }
}

// Every member of the listing record comes from its own source: a distinct value in each
// source shows up in its member and nowhere else.
TEST_F(FileCommandsTest, ListingRecordTakesEveryMemberFromItsSource) {
    CEcDoc& d = DocWith(0, 30);
    d.CopySetupToData();
    EcParamBlock& p = d.DataSetParams(DataSetWriter::TestBed);
    struct FloatCase {
        float* source;
        float CListData::* member;
    };
    const FloatCase floats[] = {
        {&p.InitE, &CListData::m_fInitE}, {&p.FinalE, &CListData::m_fFinalE},
        {&p.HighE, &CListData::m_fHighE}, {&p.LowE, &CListData::m_fLowE},
        {&p.CenterE, &CListData::m_fCenterE}, {&p.ScanRate, &CListData::m_fScanRate},
        {&p.IncrE, &CListData::m_fIncrE}, {&p.InitPN, &CListData::m_fInitPN},
        {&Disp::Segments(p), &CListData::m_fSegments}, {&p.SampleInterval, &CListData::m_fSampleInterval},
        {&p.Sensitivity, &CListData::m_fSens}, {&p.QuietTime, &CListData::m_fQuietTime},
        {&p.PulseWidth, &CListData::m_fPulseWidth}, {&p.PulseWidth2, &CListData::m_fPulseWidth2},
        {&p.SampleWidth, &CListData::m_fSampleWidth}, {&Disp::RunDuration(p), &CListData::m_fRunTime},
        {&p.Period, &CListData::m_fPeriod}, {&p.Amplitude, &CListData::m_fAmplitude},
        {&p.Frequency, &CListData::m_fFrequency}, {&p.Phase, &CListData::m_fPhase},
        {&p.EndCurrentRatio, &CListData::m_fEndCurrentRatio}, {&p.PreelectrolysisE, &CListData::m_fPreelecE},
        {&p.PreelectrolysisTime, &CListData::m_fPreelecTime}, {&p.ElectrolysisResult, &CListData::m_fResidueI},
        {&p.LowFreq, &CListData::m_fLowFreq}, {&p.HighFreq, &CListData::m_fHighFreq},
        {&p.MeasTime, &CListData::m_fMeasTime}, {&p.DepositionE, &CListData::m_fDepositE},
        {&p.DepositionTime, &CListData::m_fDepositTime}, {&Disp::PositiveFeedbackR(p), &CListData::m_fCompR},
        {&Disp::UncompensatedR(p), &CListData::m_fUcR}, {&p.RdeRate, &CListData::m_fRdeRate},
        {&Disp::InitialCurrent(p), &CListData::m_fCurrent1}, {&Disp::FinalCurrent(p), &CListData::m_fCurrent2},
        {&p.HighEHoldTime, &CListData::m_fHoldTime1}, {&p.LowEHoldTime, &CListData::m_fHoldTime2},
        {&p.ProbeE, &CListData::m_fProbeE}, {&p.ProbeEOnValue, &CListData::m_fProbeEOn},
        {&p.SubtE, &CListData::m_fSubtE}, {&p.SubtEOnValue, &CListData::m_fSubtEOn},
        {&p.IncrDist, &CListData::m_fIncrDist}, {&p.IncrTime, &CListData::m_fIncrTime},
        {&p.XDistance, &CListData::m_fXDist}, {&p.YDistance, &CListData::m_fYDist},
        {&p.MaxIncr, &CListData::m_fMaxIncr}, {&p.WithdrawDist, &CListData::m_fWithdrawDist},
        {&p.EndCurrentLevel, &CListData::m_fEndCurrentLevel}, {&Disp::TotalDataPoints(p), &CListData::m_fTotalPoints},
        {&Disp::PeakSearchRange(p), &CListData::m_fPeakRange},
        {&Disp::PeakMaxHalfWidth(p), &CListData::m_fPeakWidthMax},
        {&Disp::PeakThreshold(p), &CListData::m_fPeakThreshold},
    };
    for (size_t i = 0; i < std::size(floats); ++i) *floats[i].source = 100.0f + float(i);
    const float cycles[6] = {1.25f, 2.25f, 3.25f, 4.25f, 5.25f, 6.25f};
    p.Cycles1 = cycles[0], p.Cycles2 = cycles[1], p.Cycles3 = cycles[2];
    p.Cycles4 = cycles[3], p.Cycles5 = cycles[4], p.Cycles6 = cycles[5];
    p.PrecondE1 = 7.5f, p.PrecondE2 = 8.5f, p.PrecondE3 = 9.5f;
    p.PrecondT1 = 10.5f, p.PrecondT2 = 11.5f, p.PrecondT3 = 12.5f;

    struct IntCase {
        int32_t* source;
        int CListData::* member;
    };
    const IntCase ints[] = {
        {&p.Polarographic, &CListData::m_bPolar}, {&p.FourElectrode, &CListData::m_b4Electrode},
        {&p.SourceExperiment, &CListData::m_bExperiment}, {&p.SourceIntDummy, &CListData::m_bIntDummy},
        {&Disp::SimulatedData(p), &CListData::m_bSimulation}, {&Disp::FittedData(p), &CListData::m_bFit},
        {&p.StrippingMode, &CListData::m_bStrip}, {&p.DepositionEOn, &CListData::m_bDepositE},
        {&p.RdeRunOn, &CListData::m_bRde}, {&p.PrecondOn, &CListData::m_bPrecond},
        {&p.FinalEOn, &CListData::m_bFinalE}, {&p.ImpFtMode, &CListData::m_bImpFt},
        {&Disp::SecondChannel(p), &CListData::m_bSecondWE}, {&Disp::AuxSignalRecording(p), &CListData::m_bExtVoltage},
        {&Disp::QcmFlag(p), &CListData::m_bQcmFreq}, {&p.AutoSensitivity, &CListData::m_bAutoSens},
        {&p.InitEAtCenter, &CListData::m_bCenterE}, {&p.DataModel, &CListData::m_iModelNo},
        {&p.ModelLetter, &CListData::m_iModelLetter}, {&p.PeakShape, &CListData::m_iPeakShape},
        {&Disp::PeakChoice2(p), &CListData::m_iPeakPolarity},
        {&p.SensitivityIndex, &CListData::m_iSens},
        {&Disp::PointsPerStep(p), &CListData::m_nStepPoints}, {&Disp::FirstShownPoint(p), &CListData::m_iFirst},
        {&Disp::ShownEnd(p), &CListData::m_iLast}, {&p.DateTime1, &CListData::m_iYear},
        {&p.DateTime2, &CListData::m_iMonth}, {&p.DateTime3, &CListData::m_iDay},
        {&p.DateTime4, &CListData::m_iHour}, {&p.DateTime5, &CListData::m_iMinute},
        {&p.DateTime6, &CListData::m_iSecond}, {&p.CurrentSwitchingPolarity, &CListData::m_iSwitchPolarity},
        {&p.IrCompMethod, &CListData::m_iIrComp}, {&p.ImpMode, &CListData::m_iImpMode},
    };
    for (size_t i = 0; i < std::size(ints); ++i) *ints[i].source = 200 + int(i);
    d.CopyDataToSetup();  // the data set's values are the data's own, as a file opened gives them
    // The listed values are the stored ones: their history is the setup set's (the data
    // set's may name a result the plot shows without storing it).
    EcParamBlock& h = d.NextRunParams(SetupWriter::TestBed);
    const int32_t* procFlags[18] = {&Disp::SmoothingHistory(h), &h.ProcDerivative1, &h.ProcDerivative2,
        &h.ProcDerivative3, &h.ProcDerivative4, &h.ProcDerivative5, &h.ProcIntegration,
        &h.ProcSemiIntegral, &h.ProcSemiDerivative, &h.ProcInterpolation, &h.ProcBaseline,
        &h.ProcPointRemoving, &h.ProcPointModifying, &h.ProcBackgroundSubtraction,
        &h.ProcSignalAveraging, &Disp::SpectrumDisplay(h), &h.ProcXMath, &h.ProcYMath};
    for (int i = 0; i < 18; ++i) *const_cast<int32_t*>(procFlags[i]) = 300 + i;
    Disp::SpectrumDisplay(h) = 0;  // a spectrum stores three blocks; this one keeps the data
    h.ProcIntegration = 0;      // integrated data lose the charge column on screen
    p.ProcDerivative2 = 0, p.ProcSemiIntegral = 1;  // shown, not stored
    d.NextRunParams(SetupWriter::TestBed).InstrumentModel = 2205;
    d.m_iImpFit_Be = 3, d.m_iImpFit_End = 9;
    d.m_strDataHeader = "head", d.m_strDataNote = "note", d.m_strDataName = "name";
    d.m_strDataTechLongName = "Long";

    struct GlobalCase {
        int* source;
        int CListData::* member;
    };
    const GlobalCase globals[] = {
        {&g_bTextMemo, &CListData::m_bMemo}, {&g_bTextParameters, &CListData::m_bParams},
        {&g_bTextResults, &CListData::m_bResults}, {&g_bTextNumericData, &CListData::m_bNumData},
        {&g_bTextNanoscopeHeader, &CListData::m_bNanoscope}, {&g_bTextDigiSimFormat, &CListData::m_bDigiSim},
        {&g_bTextExcel3D, &CListData::m_bExcel3D}, {&g_bTextImpedance3Col, &CListData::m_b3ColImp},
        {&g_bTextCharge, &CListData::m_bCharge}, {&g_bTextTime, &CListData::m_bTime},
        {&g_bTextMottSchottky, &CListData::m_bMottSchottky}, {&g_bTextSegmentSeparator, &CListData::m_bSegSeparator},
        {&g_bTextBatteryCP, &CListData::m_bBattery}, {&g_bTextChargeResetPerSegment, &CListData::m_bChargeReset},
        {&g_nTextSeparator, &CListData::m_iSeparator}, {&g_nTextSigFigures, &CListData::m_nSigFigs},
        {&g_nTextPointInterval, &CListData::m_iTextInt}, {&g_nTextCompareLimit, &CListData::m_nCompare},
        {&g_nTextSegmentFrom, &CListData::m_iSegFrom}, {&g_nTextSegmentTo, &CListData::m_iSegTo},
        {&GraphPrefs().eVsReference, &CListData::m_bRefElectrode}, {&g_bCathodicPositive, &CListData::m_iPolarity},
        {&g_bReportPeakPotential, &CListData::m_bRepPeakE}, {&g_bReportHalfPeakPotential, &CListData::m_bRepHalfE},
        {&g_bReportPeakCurrent, &CListData::m_bRepPeakI}, {&g_bReportPeakArea, &CListData::m_bRepArea},
    };
    for (size_t i = 0; i < std::size(globals); ++i) *globals[i].source = 400 + int(i);
    g_bTextCvSelectedSegments = 1;
    GraphPrefs().refElectrode = "Ag/AgCl";

    bool checked = false;
    ui->QueueDialog("Data List", [&](HeadlessDialogHost& host) {
        const auto& l = dynamic_cast<CListData&>(host.dialog());
        for (const FloatCase& c : floats) EXPECT_EQ(l.*c.member, *c.source);
        for (const IntCase& c : ints) EXPECT_EQ(l.*c.member, *c.source);
        for (const GlobalCase& c : globals) EXPECT_EQ(l.*c.member, *c.source);
        for (int i = 0; i < 18; ++i) EXPECT_EQ(l.m_bProc[i], i == 15 || i == 6 ? 0 : 300 + i) << i;
        for (int i = 0; i < 6; ++i) EXPECT_EQ(l.m_fCycles[i], cycles[i]);
        EXPECT_EQ(l.m_fPrecondE[2], 9.5f);
        EXPECT_EQ(l.m_fPrecondT[0], 10.5f);
        EXPECT_EQ(l.m_iTechnique, 0);
        EXPECT_EQ(l.m_nPoints, 30);
        EXPECT_EQ(l.m_iModel, 2205);
        EXPECT_EQ(l.m_iImpFit_Be, 3);
        EXPECT_EQ(l.m_iImpFit_End, 9);
        EXPECT_EQ(l.m_strRefElectrode, "Ag/AgCl");
        EXPECT_EQ(l.m_strHeader, "head");
        EXPECT_EQ(l.m_strNote, "note");
        EXPECT_EQ(l.m_strDataFile, "name");
        EXPECT_EQ(l.m_bScreen, 1);
        // The values stored (k x N with the second channel), not the arrays' length.
        EXPECT_EQ(l.m_bQcmRes, 0);  // no resistance array stored
        checked = true;
        host.Press(IDOK);
    });
    // The listing dialog copies the display arrays; keep the blocks for the checks above.
    ListData(d, 0);
    EXPECT_TRUE(checked);
}

TEST_F(FileCommandsTest, AnImpedanceFileStoredAsTheThreeDPlotMakesItsSources) {
    CEcDoc& a = DocWith(14);
    a.m_nGraphWordB = 4;
    a.CopySetupToData();
    a.PrepareDisplayData();
    const std::string path = Home() + "/3d.bin";
    ASSERT_EQ(Save(a, path), 1);

    CEcDoc& b = Doc();
    ASSERT_EQ(OnOpenDocument(b, path), 1);
    EXPECT_EQ(b.m_b3DPlot, 1);
    EXPECT_EQ(b.m_bVtkSourceMade, 1);
    a.m_nGraphWordB = 0;
    ASSERT_EQ(Save(a, path), 1);
    ASSERT_EQ(OnOpenDocument(b, path), 1);
    EXPECT_EQ(b.m_b3DPlot, 0);
    EXPECT_EQ(b.m_bVtkSourceMade, 0);
}

TEST_F(FileCommandsTest, AProbeImageIsListedFromTheDocumentAndNeverSaved) {
    CEcDoc& d = DocWith(0, 0);
    d.CopySetupToData();
    const std::string plain = Home() + "/plain.bin", imaged = Home() + "/imaged.bin";
    d.DataSetParams(DataSetWriter::TestBed).TechniqueId = TechniqueId::ProbeImage;
    d.DataSetParams(DataSetWriter::TestBed).PointCount = 0;
    d.DataSetParams(DataSetWriter::TestBed).ControlMode = 0,
    d.DataSetParams(DataSetWriter::TestBed).LongMove = 0,
    Disp::SecondChannel(d.DataSetParams(DataSetWriter::TestBed)) = 0;
    d.DataSetParams(DataSetWriter::TestBed).XDistance = 1,
    d.DataSetParams(DataSetWriter::TestBed).YDistance = -1,
    d.DataSetParams(DataSetWriter::TestBed).IncrDist = 0.5f;
    d.CopyDataToSetup();  // the image's parameters are the data's own
    ASSERT_EQ(Save(d, plain), 1);
    // A 2 x 2 image of currents, cells iy * 512 + ix.
    d.m_probe.image.assign(512 * 512, 0.0f);
    d.m_probe.image2.assign(512 * 512, 0.0f);
    d.m_probe.image[1] = 2e-9f, d.m_probe.image[512] = 7e-9f;
    ASSERT_EQ(Save(d, imaged), 1);
    auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(bytes(plain), bytes(imaged));

    g_bTextParameters = g_bTextResults = 0;
    g_bTextMemo = 1;  // the image section follows the header
    g_bTextExcel3D = g_bTextNanoscopeHeader = 0;
    g_bTextNumericData = 1;
    d.m_strTextPath = Home() + "/probe.txt";
    ASSERT_EQ(ListData(d, 1), 1);
    const std::string text = bytes(d.m_strTextPath);
    std::vector<std::string> rows;
    for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        if (text.compare(at, 2, "0.") == 0) rows.push_back(text.substr(at, end - at));
    ASSERT_EQ(rows.size(), 4u) << text;
    EXPECT_EQ(rows[0], "0.0000, 0.0000, 0.000e+0");
    EXPECT_EQ(rows[1], "0.5000, 0.0000, 2.000e-9");
    EXPECT_EQ(rows[2], "0.0000, 0.5000, 7.000e-9");
}
