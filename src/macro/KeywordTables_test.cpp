// The keyword rows that store values: each line of a case runs unchecked on a fresh document,
// and afterwards exactly the named fields differ from before it: every other setup field,
// channel entry, document member and process-wide option is as it was.
#include <cctype>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/DisplayFields.h"
#include "app/EcApp.h"
#include "macro/MacroKeywords.h"
#include "testing/macro/MacroTestFixture.h"
#include "catalogue/TechniqueId.h"
#include "macro/MacroTexts.h"

namespace {

// One value watched for change. Every kind of field is read as a double, so flags, indices, counts
// and floats go through the same comparison.
struct Probe {
    std::string name;
    // Takes the document at the time of reading, so a single list of probes serves the fresh
    // document of each case.
    std::function<double(CEcDoc&)> read;
};

// Everything a keyword may write, by name.
std::vector<Probe> Probes() {
    // The order is fixed once the list is built: Check stores its snapshot by position in it. A
    // member or option that a new keyword writes needs a probe here, or Check can neither name it
    // nor notice a stray write to it.
    std::vector<Probe> p;
    // The lambda holds a reference to the table's row, not a copy, so the rows must outlive the
    // probes.
    for (const ParamField& f : ParamFieldTable())
        if (f.inSetup)
            p.push_back({f.name, [&f](CEcDoc& d) { return GetParamValue(d.m_setup, f); }});
    using Ch = CEcDoc::ChannelEntry;
    // g_nChannel counts from 1 and is looked up at each read, not when the list is built. With
    // g_nChannel at 3 the "ch." probes read m_channels[2], and the entries of the other channels
    // are not watched.
    auto ch = [](CEcDoc& d) -> Ch& { return d.m_channels[g_nChannel - 1]; };
    // The probe outlives this function, so it captures ch and the member pointer by value; a
    // reference to either local would dangle after the return.
    auto addF = [&](const std::string& n, float Ch::*m) {
        p.push_back({"ch." + n, [=](CEcDoc& d) { return double(ch(d).*m); }});
    };
    auto addI = [&](const std::string& n, int Ch::*m) {
        p.push_back({"ch." + n, [=](CEcDoc& d) { return double(ch(d).*m); }});
    };
    addF("InitE", &Ch::InitE), addF("FinalE", &Ch::FinalE), addF("HighE", &Ch::HighE);
    addF("LowE", &Ch::LowE), addF("ScanRate", &Ch::ScanRate), addF("InitPN", &Ch::InitPN);
    addF("SweepSegments", &Ch::SweepSegments), addF("SampleInterval", &Ch::SampleInterval);
    addF("RunTime", &Ch::RunTime), addF("Current", &Ch::Current);
    addF("AnodicCurrent", &Ch::AnodicCurrent), addF("HighEHoldTime", &Ch::HighEHoldTime);
    addF("LowEHoldTime", &Ch::LowEHoldTime);
    addI("TechniqueId", &Ch::TechniqueId), addI("SensitivityIndex", &Ch::SensitivityIndex);
    addI("CurrentSwitchingPolarity", &Ch::CurrentSwitchingPolarity);
    // The suffix is the array index from 0, while the numbered setup fields count from 1: "is3" is
    // expected in StepE3 and in ch.StepE2.
    for (int k = 0; k < 6; ++k) {
        const std::string i = std::to_string(k);
        p.push_back({"ch.StepE" + i, [=](CEcDoc& d) { return double(ch(d).StepE[k]); }});
        p.push_back({"ch.SweepInitE" + i, [=](CEcDoc& d) { return double(ch(d).SweepInitE[k]); }});
        p.push_back({"ch.StepTime" + i, [=](CEcDoc& d) { return double(ch(d).StepTime[k]); }});
        p.push_back(
            {"ch.SweepFinalE" + i, [=](CEcDoc& d) { return double(ch(d).SweepFinalE[k]); }});
    }
// The probe's name is the argument exactly as spelled, so a case has to write "m_macro.testFlag"
// or "m_strSavePath.size()" letter for letter.
#define QEL_DOC(m) p.push_back({#m, [](CEcDoc& d) { return double(d.m); }})
    QEL_DOC(m_bUseOcpAsInitE), QEL_DOC(m_bOcpRelative), QEL_DOC(m_bInitEOcpOffset);
    QEL_DOC(m_bFinalEOcpOffset), QEL_DOC(m_bHighEAtOcp), QEL_DOC(m_bLowEAtOcp);
    QEL_DOC(m_bFinalEAtOcp), QEL_DOC(m_fInitEOcpOffset), QEL_DOC(m_fFinalEOcpOffset);
    QEL_DOC(m_fIncrInitE), QEL_DOC(m_fIncrFinalE), QEL_DOC(m_fIncrHighE), QEL_DOC(m_fIncrLowE);
    QEL_DOC(m_fIncrE2), QEL_DOC(m_fIncrE8), QEL_DOC(m_fIncrProbeE), QEL_DOC(m_fIncrSubtE);
    QEL_DOC(m_bStabCapAuto), QEL_DOC(m_bStabCapOn), QEL_DOC(m_bAutoFilter);
    QEL_DOC(m_nDropsBeforeRun), QEL_DOC(m_bIrCompNextRun), QEL_DOC(m_bIrCompAuto);
    QEL_DOC(m_bIrCompAlways), QEL_DOC(m_fIrCompManualR), QEL_DOC(m_nAbortMode);
    QEL_DOC(m_fAbortCurrentAbove), QEL_DOC(m_fAbortCurrentBelow), QEL_DOC(m_fAbortCharge);
    QEL_DOC(m_fAbortChange10s), QEL_DOC(m_fAbortChangeAbove), QEL_DOC(m_bIntDummyCell);
    QEL_DOC(m_bPrecondStir), QEL_DOC(m_bPrecondPurge), QEL_DOC(m_bPurgeDuringDeposition);
    QEL_DOC(m_bStirDuringDeposition), QEL_DOC(m_bMuxRelay), QEL_DOC(m_nBaselineOrder);
    QEL_DOC(m_nBaselineAlgorithm), QEL_DOC(m_macro.testFlag);
    // The peak width is stored twice, in the setup and with the data. This second probe reads the
    // data's copy, which "peakwidth" has to change along with the setup field.
    p.push_back(
        {"data PeakWidth", [](CEcDoc& d) { return double(Disp::PeakSearchRange(d.m_data)); }});
    // A probe holds a number, so the path is watched by its length; its text is compared at the
    // end of InstrumentSwitchesThatSendNothing.
    QEL_DOC(m_strSavePath.size());
#undef QEL_DOC
    for (int k = 0; k < 12; ++k)
        p.push_back(
            {"imp" + std::to_string(k), [=](CEcDoc& d) { return double(d.m_nImpSensitivity[k]); }});
    for (int k = 0; k < 10; ++k)
        p.push_back(
            {"bc" + std::to_string(k), [=](CEcDoc& d) { return double(d.m_fBaselineWindow[k]); }});
// These live outside the document, so the reader ignores its argument. An option added here also
// belongs in the reset list in Check, or one case's setting carries over into the next.
#define QEL_G(g) p.push_back({#g, [](CEcDoc&) { return double(g); }})
    QEL_G(g_bFourElectrodeMode), QEL_G(g_bCellOnBetweenRuns), QEL_G(g_bReturnToInitE);
    QEL_G(g_bExternalTrigger), QEL_G(g_nTriggerPoint), QEL_G(g_bRotateDeposition);
    QEL_G(g_bRotateQuiet), QEL_G(g_bRotateRun), QEL_G(g_bRotateBetweenRuns);
    QEL_G(g_bSpectrometerOn), QEL_G(g_bReturnToOrigin);
#undef QEL_G
    return p;
}

// The value is the one expected after the line, not the amount of change. Naming a probe that
// already had this value is allowed: it then states the result without requiring a change.
struct Change {
    const char* probe;
    double value;
};

// An empty list of changes is a claim too: the line must leave every probe as it was, as for a
// keyword the technique does not take.
struct Case {
    int technique;       // set before the lines run
    const char* before;  // lines run before the snapshot
    const char* line;    // the line under test
    std::vector<Change> changes;
};

class KeywordTablesTest : public MacroFixture {
protected:
    // Each case goes through reset, new document, preparing lines, snapshot, tested line and
    // comparison. Named probes are held to their expected values and the rest to the snapshot, so
    // a keyword that writes one field too many fails just as one that writes too few.
    void Check(const std::vector<Case>& cases) {
        const std::vector<Probe> probes = Probes();
        for (const Case& c : cases) {
            // A new document does not reset process-wide options, so they are cleared by hand
            // before the preparing lines run.
            for (int* g :
                 {&g_bFourElectrodeMode, &g_bCellOnBetweenRuns, &g_bReturnToInitE,
                  &g_bExternalTrigger, &g_nTriggerPoint, &g_bRotateDeposition, &g_bRotateQuiet,
                  &g_bRotateRun, &g_bRotateBetweenRuns, &g_bSpectrometerOn, &g_bReturnToOrigin})
                *g = 0;
            // After the loop doc stays on the last case's document, which the tests that look
            // further after Check rely on.
            doc = &NewDoc();
            // Stored directly instead of by a "tech" line, whose gate refuses some techniques.
            doc->NextRunParams(SetupWriter::TestBed).TechniqueId = c.technique;
            Run(c.before);
            // Taken after the preparing lines, so what they changed counts as the starting state
            // and need not be named.
            std::vector<double> before;
            for (const Probe& p : probes) before.push_back(p.read(*doc));
            Run(c.line);
            std::set<std::string> named;
            for (const Change& ch : c.changes) {
                named.insert(ch.probe);
                bool found = false;
                // The search goes on after a match, so if two probes shared a name both would be
                // checked.
                for (const Probe& p : probes) {
                    if (p.name != ch.probe) continue;
                    found = true;
                    // The relative part absorbs float storage: 0.1 reads back about 1.5e-9 off,
                    // against an allowance of 1e-7. The absolute part leaves a little room when
                    // the expected value is 0.
                    EXPECT_NEAR(p.read(*doc), ch.value, 1e-6 * std::fabs(ch.value) + 1e-12)
                        << c.line << ": " << ch.probe;
                }
                // Without this a misspelt probe name would check nothing and pass.
                EXPECT_TRUE(found) << ch.probe;
            }
            for (size_t k = 0; k < probes.size(); ++k) {
                if (named.count(probes[k].name)) continue;
                // The margin scales with the old value, so a field that was 0 must still be
                // exactly 0.
                EXPECT_NEAR(probes[k].read(*doc), before[k], 1e-6 * std::fabs(before[k]))
                    << c.line << " changed " << probes[k].name;
            }
            // A refusal shows a box, so even a line expected to change nothing must do so
            // silently.
            EXPECT_TRUE(Boxes().empty()) << c.line;
        }
    }
};

namespace Id = TechniqueId;

// An absolute potential switches off the open-circuit modes but keeps their stored offsets. "sens"
// goes up to a decade, with slack just above it: 2e-6 gives 1e-5 and so does 1.0005e-5; "ccsens"
// goes down, 9.99e-7 to 1e-7. "vincr" stops at the limit: 9999.9 + 0.2 gives 10000. "rpmsqrtincr"
// adds to the root: 2500 is 50 squared, and 52 squared is 2704. "rpmsqrt: 150" would be 22500 and
// is held at 10000. Reading a number ends at the first character that does not fit, so "1_5" is 1.
// "vincr" and "ev2" write the setup without the channel entry.
TEST_F(KeywordTablesTest, ParameterKeywords) {
    // clang-format off
    Check({
        {Id::Cv, "eio\neioei: 0.2\neief\neiocenter", "ei: 0.1", {{"InitE", 0.1}, {"ProbeE", 0.1}, {"ch.InitE", 0.1}, {"m_bUseOcpAsInitE", 0}, {"m_bInitEOcpOffset", 0}, {"m_bOcpRelative", 0}, {"InitEAtCenter", 0}}},
        {Id::Lsv, "eiocenter", "ei: -0.1", {{"InitE", -0.1}, {"ProbeE", -0.1}, {"ch.InitE", -0.1}}},
        {Id::Cv, "efo\neioef: 0.1", "ef: 0.3", {{"FinalE", 0.3}, {"ch.FinalE", 0.3}, {"m_bFinalEAtOcp", 0}, {"m_bFinalEOcpOffset", 0}}},
        {Id::Cv, "eho", "eh: 0.5", {{"HighE", 0.5}, {"ch.HighE", 0.5}, {"m_bHighEAtOcp", 0}}},
        {Id::Cv, "", "ev2: -0.5", {{"LowE", -0.5}}},
        {Id::Cv, "", "e2: 0.3", {{"StepE2", 0.3}, {"SubtE", 0.3}}},
        {Id::Cv, "", "e8: 0.2", {{"StepE8", 0.2}}},
        {Id::Lsv, "", "cl: 3", {}},
        {Id::Cv, "", "cl: 2.5", {{"SweepSegments", 2.5}, {"SweepSegments2", 2.5}, {"ch.SweepSegments", 2.5}}},
        {Id::Cv, "", "vincr: -0.2", {}},
        {Id::Cv, "v: 9999.9", "vincr: 0.2", {{"ScanRate", 10000}, }},
        {Id::Cv, "", "si: 0.002", {{"SampleInterval", 0.002}, {"SampleInterval2", 0.002}, {"ch.SampleInterval", 0.002}}},
        {Id::Cv, "", "pn: P", {{"InitPN", 1}, {"ch.InitPN", 1}}},
        {Id::Cv, "pn: p", "pn: x", {}},
        {Id::Cv, "v: 0.005\nautosens", "sens: 2e-6", {{"Sensitivity", 1e-5}, {"SensitivityIndex", 4}, {"ch.SensitivityIndex", 4}, {"AutoSensitivity", 0}}},
        {Id::Cv, "", "sens: 1.0005e-5", {{"Sensitivity", 1e-5}, {"SensitivityIndex", 4}, {"ch.SensitivityIndex", 4}}},
        {Id::ImpedanceTime, "", "sens: 1e-4", {{"Sensitivity", 1e-4}, {"SensitivityIndex", 3}, {"ch.SensitivityIndex", 3}, {"imp2", 5}}},
        {Id::Cv, "", "ccsens: 5e-7", {{"Sensitivity", 1e-7}, {"SensitivityIndex", 13}}},
        {Id::Cv, "", "ccsens: 9.99e-7", {{"Sensitivity", 1e-7}, {"SensitivityIndex", 13}}},
        {Id::Cv, "", "ccsens: 1e-6", {{"SensitivityIndex", 12}}},
        {Id::Cv, "ecngain1000", "sens2: 1e-3", {{"SensitivityIndex2", 5}}},
        {Id::Cv, "", "sens5: 1e-3", {}},
        {Id::Cv, "", "1e2pnt: 10.9", {{"PointsPerDecade100", 10}}},
        {Id::Cv, "", "qt: 1_5", {{"QuietTime", 1}}},
        {Id::Cv, "", "incramp: 0.01", {{"Amplitude", 0.035}}},
        {Id::Cv, "rpm: 2500", "rpmsqrtincr: 2", {{"RdeRate", 2704}}},
        {Id::Cv, "", "rpmsqrt: 150", {{"RdeRate", 10000}}},
        {Id::Cv, "", "tcprevt", {}},
        {Id::Cv, "", "heht: 4", {{"StepTime3", 4}, {"HighEHoldTime", 4}, {"ch.StepTime2", 4}, {"ch.HighEHoldTime", 4}}},
        {Id::Cv, "", "ei1: 0.4", {{"SweepInitE1", 0.4}}},
        {Id::Cv, "", "es8: 0.5", {{"SweepInitE2", 0.5}, {"ch.SweepInitE1", 0.5}}},
        {Id::Cv, "", "is3: -1.5", {{"StepE3", -1.5}, {"ch.StepE2", -1.5}}},
        {Id::Cv, "", "st9: 3", {{"SweepFinalE3", 3}, {"ch.SweepFinalE2", 3}}},
        {Id::Cv, "", "cl10K: 3", {{"Cycles10K", 3}}},
        {Id::Cv, "", "ia: 0.001", {{"AnodicCurrent", 0.001}, {"ch.AnodicCurrent", 0.001}}},
    });
    // clang-format on
}

TEST_F(KeywordTablesTest, ParameterKeywordsOnTheOtherChannel) {
    // Set before Check, so both the keyword and the "ch." probes work on the third channel.
    g_nChannel = 3;
    Check({{Id::Cv, "", "v: 0.05", {{"ScanRate", 0.05}, {"ch.ScanRate", 0.05}}}});
    // The probes saw only channel 3, so the first channel's entry is looked at directly.
    EXPECT_EQ(doc->m_channels[0].ScanRate, 0.0f);
}

// With ten points stored, the last time is x[9], and each keyword copies it to its own step time.
// 12.5 is exact as a float, so plain equality holds. On a document without points "tcprevt"
// changes nothing, which ParameterKeywords checks.
TEST_F(KeywordTablesTest, TheLastPointsTimeOfThePreviousRun) {
    doc->NextRunParams(SetupWriter::TestBed).PointCount = 10;
    Disp::ShownEnd(doc->NextRunParams(SetupWriter::TestBed)) = 10;
    doc->NewStoredValues().x[9] = 12.5f;
    Run("tcprevt\ntaprevt");
    EXPECT_EQ(doc->m_setup.StepTime1, 12.5f);
    EXPECT_EQ(doc->m_setup.StepTime2, 12.5f);
}

// Switches may carry others with them: "i2on" also turns the second electrode on, and "e2off"
// clears its scan modes. "stabcoff" and "ircompoff" return to automatic instead of merely clearing
// their flag. "noabort" drops the mode but keeps the threshold, and "abortchgt" sets a threshold
// without touching the mode. Whole numbers are cut off, with a small allowance for values just
// short of the next: "bcorder: 2.998" gives 2, "2.9995" gives 3. "trigmode: 0.9" is therefore 0.
TEST_F(KeywordTablesTest, SwitchKeywords) {
    // clang-format off
    Check({
        {Id::Cv, "", "e5ac", {{"Electrode5Scan", 1}}},
        {Id::Cv, "e5scan", "e5dc", {{"Electrode5Scan", 0}}},
        {Id::Cv, "e2on\ne2scan\ne2dscan", "e2off", {{"SecondElectrodeOn", 0}, {"Electrode2On", 0}, {"Electrode2Scan", 0}, {"Electrode2DiffScan", 0}}},
        {Id::Cv, "", "i2on", {{"SecondCurrentOn", 1}, {"SecondElectrodeOn", 1}, {"Electrode2On", 1}}},
        {Id::Cv, "", "e2on", {{"SecondElectrodeOn", 1}, {"Electrode2On", 1}}},
        {Id::Cv, "e3on\ne3scan", "e3off", {{"Electrode3On", 0}, {"Electrode3Scan", 0}}},
        {Id::Cv, "", "e7gain10", {{"Gain7", 1}}},
        {Id::Cv, "", "sequential", {{"ChannelSequence", 1}}},
        {Id::Cv, "", "stabcon", {{"m_bStabCapAuto", 0}, {"m_bStabCapOn", 1}}},
        {Id::Cv, "stabcon", "stabcoff", {{"m_bStabCapAuto", 1}, {"m_bStabCapOn", 0}}},
        {Id::Cv, "", "abortigt: 0.001", {{"m_nAbortMode", 2}, {"m_fAbortCurrentAbove", 0.001}}},
        {Id::Cv, "abortigt: 0.001", "noabort", {{"m_nAbortMode", 0}}},
        {Id::Cv, "", "abort10s: 0.5", {{"m_nAbortMode", 5}, {"m_fAbortChange10s", 0.5}}},
        {Id::Cv, "", "abortchgt: 30", {{"m_fAbortChangeAbove", 30}}},
        {Id::Cv, "", "bcorder: 2.998", {{"m_nBaselineOrder", 2}}},
        {Id::Cv, "", "bcorder: 2.9995", {{"m_nBaselineOrder", 3}}},
        {Id::Cv, "", "bcorder: 15", {{"m_nBaselineOrder", 15}}},
        {Id::Cv, "", "bcalgor: 1", {{"m_nBaselineAlgorithm", 1}}},
        {Id::Cv, "", "bce3b: 0.7", {{"bc5", 0.7}}},
        {Id::Cv, "trigmode: 1", "trigmode: 0.9", {{"g_nTriggerPoint", 0}}},
        {Id::Cv, "", "pcon2", {{"Precond2On", 1}}},
        {Id::Cv, "", "pct2: 60", {{"PrecondT2", 60}}},
        {Id::Cv, "", "4-e", {{"g_bFourElectrodeMode", 1}, {"FourElectrode", 1}}},
        {Id::Cv, "", "ircompon", {{"m_bIrCompNextRun", 1}, {"m_bIrCompAlways", 1}, {"m_bIrCompAuto", 0}}},
        {Id::Cv, "ircompon", "ircompoff", {{"m_bIrCompNextRun", 0}, {"m_bIrCompAlways", 0}, {"m_bIrCompAuto", 1}}},
        {Id::Cv, "", "mir: 120", {{"m_fIrCompManualR", 120}}},
        {Id::Cv, "", "priot", {{"CurrentSwitchingPolarity", 1}, {"ch.CurrentSwitchingPolarity", 1}}},
        {Id::Cv, "", "cellon", {{"g_bCellOnBetweenRuns", 1}}},
        {Id::Cv, "", "knockon", {{"m_nDropsBeforeRun", 1}}},
        {Id::Cv, "", "smodeon", {{"StrippingMode", 1}}},
        {Id::Cv, "", "dummyon", {{"m_bIntDummyCell", 1}}},
    });
    // clang-format on
}

// Changing the impedance mode pulls frequencies under that mode's limit: "impft" takes 1e6 to 1e5
// and 2e4 to 1e4. "impsens" followed by n fills slot n + 1, and "impsensA" slot 0. "sinepoint" and
// "totalpoint" go up to a power of two: 4.5 gives 8, 200 gives 256, 10000 gives 16384. "peakshape"
// is cut to a whole number and stored from 0, so 2.7 gives 1. "fullcycleon" copies Init E into
// Final E once; a later "ei" leaves that copy alone. "autosens" on a CV depends on the scan rate,
// and "auxon" does nothing while the second electrode is on. "siocp" stores its potential in
// TotalPoints, so that field is not always a count.
TEST_F(KeywordTablesTest, SettingKeywords) {
    // clang-format off
    Check({
        {Id::Impedance, "fh: 1e6\nfl: 2e4", "impft", {{"ImpFtMode", 1}, {"ImpMode", 0}, {"HighFreq", 1e5}, {"LowFreq", 1e4}}},
        {Id::Impedance, "fh: 1e5\nfl: 0.1", "impgs", {{"ImpMode", 2}, {"HighFreq", 1e4}}},
        {Id::Impedance, "impft\nfh: 1e5\nfl: 2e4", "impsf", {{"ImpFtMode", 0}, {"ImpMode", 1}}},
        {Id::Impedance, "", "impsens3: 0.001", {{"imp4", 4}}},
        {Id::Impedance, "impsens3: 0.001", "impsens3: 0", {{"imp4", 0}}},
        {Id::Impedance, "", "impsensA: 0.1", {{"imp0", 2}}},
        {Id::Impedance, "impsens0: 0.1\nimpsens10: 1e-3", "impautosens", {{"imp1", 0}, {"imp11", 0}}},
        {Id::Impedance, "impsens0: 0.1\nimpsens1: 0.1", "autosens", {{"imp1", 0}, {"imp2", 0}}},
        {Id::ImpedanceTime, "impsens0: 0.1\nimpsens1: 0.1", "autosens", {{"imp2", 0}}},
        {Id::Cv, "", "autosens", {}},
        {Id::Cv, "v: 0.005", "autosens", {{"AutoSensitivity", 1}}},
        {Id::Cv, "", "auxon", {{"AuxInputOn", 1}}},
        {Id::Cv, "e2on", "auxon", {}},
        {Id::Cv, "", "ip10k: 20", {{"PointsPerDecade10k", 20}}},
        {Id::Impedance, "", "ibias: 2.9999", {{"BiasMode", 3}}},
        {Id::Cv, "flt1: 4", "aflt", {{"Filter1", 0}}},
        {Id::Cv, "", "flt2: 2.9999", {{"Filter2", 3}}},
        {Id::Cv, "", "peakshape: 3", {{"PeakShape", 2}}},
        {Id::Cv, "peakshape: 3", "peakshape: 2.7", {{"PeakShape", 1}}},
        {Id::Cv, "", "peakwidth: 0.7", {{"PeakWidth", 0.7}, {"data PeakWidth", 0.7}}},
        {Id::Cv, "", "sinepoint: 4.5", {{"RunTime", 8}}},
        {Id::Cv, "", "sinepoint: 4", {{"RunTime", 4}}},
        {Id::Cv, "", "sinepoint: 200", {{"RunTime", 256}}},
        {Id::Cv, "", "totalpoint: 8192", {{"TotalPoints", 8192}}},
        {Id::Cv, "", "totalpoint: 10000", {{"TotalPoints", 16384}}},
        {Id::Cv, "", "dir: Y", {{"ScanDirection", 1}}},
        {Id::Cv, "", "secmmode: e", {{"ControlMode", 1}}},
        {Id::ProbeApproach, "piezo", "stepper", {{"PositionerMode", 0}}},
        {Id::Cv, "", "stepper", {{"PositionerMode", 1}}},
        {Id::ProbeApproach, "piezo", "automotor", {}},
        {Id::Cv, "ei: 0.3\nfullcycleon", "ei: 0.5", {{"InitE", 0.5}, {"ProbeE", 0.5}, {"ch.InitE", 0.5}}},
        {Id::Cv, "ei: 0.3", "fullcycleon", {{"FullCycle", 1}, {"FinalEOn", 1}, {"FinalE", 0.3}}},
        {Id::Cv, "", "eioef: 0.1", {{"m_bFinalEOcpOffset", 1}, {"m_fFinalEOcpOffset", 0.1}}},
        {Id::Cv, "", "eief", {{"m_bOcpRelative", 1}}},
        {Id::Cv, "", "e8incr: 0.01", {{"m_fIncrE8", 0.01}}},
        {Id::Cv, "", "esincr: -0.01", {{"m_fIncrSubtE", -0.01}}},
        {Id::Cv, "", "siocp: 0.2", {{"TotalPoints", 0.2}, {"PositionerMode", 2}}},
        {Id::Cv, "siei: 0.1", "sieiincr: 0.05", {{"SweepInitE1", 0.15}}},
        {Id::Cv, "", "originon", {{"g_bReturnToOrigin", 1}}},
        {Id::Cv, "", "ecn2", {{"NoiseMode", 2}}},
    });
    // clang-format on
}

// "rdeon" and "rderunon" end with the rate at 0 and no rotation flag set, although "rpm: 100" came
// first; "rdeoff" leaves the rate alone. The flags are named with 0 to state that outcome.
// "indcell" also undoes the relay that "onecell" set. The file name loses its space, hence a
// length of 10 for "mydata.bin".
TEST_F(KeywordTablesTest, InstrumentSwitchesThatSendNothing) {
    // clang-format off
    Check({
        {Id::Cv, "rpm: 100", "rdeon", {{"RdeRate", 0}, {"g_bRotateDeposition", 0}, {"g_bRotateQuiet", 0}, {"g_bRotateRun", 0}, {"g_bRotateBetweenRuns", 0}}},
        {Id::Cv, "rpm: 100", "rderunon", {{"RdeRate", 0}, {"g_bRotateDeposition", 0}, {"g_bRotateQuiet", 0}, {"g_bRotateRun", 0}, {"g_bRotateBetweenRuns", 0}}},
        {Id::Cv, "rpm: 100", "rdeoff", {{"g_bRotateDeposition", 0}, {"g_bRotateQuiet", 0}, {"g_bRotateRun", 0}, {"g_bRotateBetweenRuns", 0}}},
        {Id::Cv, "onecell", "indcell", {{"IndividualCells", 1}, {"m_bMuxRelay", 0}}},
        {Id::Cv, "", "onecell", {{"m_bMuxRelay", 1}}},
        {Id::Cv, "", "purgeoffdep", {{"m_bPurgeDuringDeposition", 0}}},
        {Id::Cv, "", "stironprecond", {{"m_bPrecondStir", 1}}},
        {Id::Cv, "", "specon", {{"g_bSpectrometerOn", 1}}},
        {Id::Cv, "", "macrotest", {{"m_macro.testFlag", 1}}},
        {Id::Cv, "", "file: my data.bin", {{"m_strSavePath.size()", 10}}},
    });
    // clang-format on
    Run("file: my data.bin");
    EXPECT_EQ(doc->m_strSavePath, "mydata.bin");
}

}  // namespace

namespace {

// These tests use the checker alone: the text is examined by a CMacro and none of its lines is run
// on a document.
class KeywordCheckTest : public MacroFixture {
protected:
    // Returns the first message the check shows, or an empty string when the text passes.
    std::string Check(const std::string& text) {
        CMacro macro;
        macro.SetFolder(Home());
        // Throws away boxes left from before, so that boxes[0] below belongs to this text.
        Boxes();
        macro.CheckMacro(text);
        const std::vector<std::string> boxes = Boxes();
        return boxes.empty() ? std::string() : boxes[0];
    }
};

// Names are compared in lower case, since keywords are matched without regard to case and two rows
// differing only in case would clash.
TEST_F(KeywordCheckTest, TheCheckerKnowsEveryKeywordOnce) {
    std::set<std::string> names;
    int listed = 0;
    for (const MacroKeyword& row : MacroKeywords()) {
        std::string lower = row.name;
        // The cast matters: tolower is undefined for a negative char.
        for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(names.insert(lower).second) << "twice: " << row.name;
        // Rows marked NotListed still run but are refused by the checker, so they are left out of
        // the count.
        listed += row.rule.kind != CheckKind::NotListed;
    }
    // A fixed total, to be updated whenever a listed keyword is added or removed; it catches a row
    // lost or unlisted by accident.
    EXPECT_EQ(listed, 495);
}

// Limits are inclusive: "ei: 10" passes and 10.5 does not. Zero depends on the keyword, refused
// for "purge" and accepted for "wait". Letters and names pass in either case. "secmmode" accepts
// "imp" although its message offers only two letters. A technique the model lacks and a name that
// is no technique get the same message. "incramp", "pcon2" and "impsensA" are invalid here, yet
// the tables above run them: the check is stricter than an unchecked run.
TEST_F(KeywordCheckTest, RulesOfTheKeywordRows) {
    struct Rule {
        const char* line;
        const char* message;  // after "Error in line 1: <line>\n"; "" when the line passes
    };
    // clang-format off
    const Rule rules[] = {
        {"ei: 10",          ""},
        {"ei: 10.5",        "Parameter range between -10.000000 and 10.000000."},
        {"e2d: -0.2",       ""},
        {"sens: 0.2",       "Parameter range between 0.000000 and 0.100000."},
        {"purge: 0",        "Parameter range between 1.000000 and 1000000.000000."},
        {"wait: 0",         ""},
        {"mch: 65",         "Parameter range between 1.000000 and 64.000000."},
        {"whin3: 65535",    ""},
        {"e2on: 1",         "The command should not have a parameter."},
        {"run",             ""},
        {"forcequit: plainquitz", ""},
        {"pn: N",           ""},
        {"pn: q",           "Parameter should be <p> or <n>."},
        {"dir: w",          "Parameter should be <x>, <y> or <z>."},
        {"secmmode: imp",   ""},
        {"secmmode: v",     "Parameter should be <i> or <E>."},
        {"tech: CV",        ""},
        {"tech: lssv",      ""},
        {"tech: dpv",       "Invalid technique for this model."},
        {"tech: nothing",   "Invalid technique for this model."},
        {"incramp: 0.1",    "Invalid command."},
        {"pcon2",           "Invalid command."},
        {"pcoff2",          "Invalid command."},
        {"impsensA: 0.1",   "Invalid command."},
        {"impsens10: 1",    ""},
        {"ch8",             ""},
        {"fileoverride",    ""},
    };
    // clang-format on
    for (const Rule& r : rules) {
        const std::string expected =
            *r.message ? "Error in line 1: " + std::string(r.line) + "\n" + r.message : "";
        EXPECT_EQ(Check(r.line), expected) << r.line;
    }
    // The default example passes all three checks.
    EXPECT_EQ(Check(CEcApp::DefaultMacroText()), "");
}

}  // namespace
