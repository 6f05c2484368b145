// Every technique's catalogue row against the code that reads it: the names, the macro names,
// the technique list's gate and categories, the processing titles of the plot, the columns of
// the text listing, the display forms, the cursor read-out and the run loop a run takes. A row
// is the only place a technique's facts are written, so a consumer that keeps its own list
// again shows up here.
#include <gtest/gtest.h>

#include <cctype>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "app/DisplayFields.h"
#include "export/ListColumns.h"
#include "impedance/ImpRunLoops.h"
#include "export/ListData.h"
#include "testing/macro/MacroTestFixture.h"
#include "plot/EcView.h"
#include "plot/GraphDraw.h"
#include "plot/interact/PlotKinds.h"
#include "plot/interact/Readout.h"
#include "run/DcRunLoops.h"
#include "run/EcRun.h"
#include "run/RunDispatch.h"
#include "techniques/M2360.h"
#include "techniques/TechniqueName.h"
#include "catalogue/TechniqueCatalogue.h"
#include "testing/ProgramParts.h"

namespace {

// Ids past both ends, and far away: a neutral row, never a read outside the table.
const int kOutside[] = {-1, TechniqueId::kCount, 1000, -2147483647 - 1};

std::string Str(const char* s) {
    return s ? s : "";
}

TEST(TechniqueCatalogueTest, TheTenOfferedTechniquesAreExactlyTheGatesInListOrder) {
    namespace T = TechniqueId;
    const std::vector<int> offered = {T::Cv,        T::Lsv,           T::Tafel,
                                      T::Ca,        T::Cc,            T::Be,
                                      T::Impedance, T::ImpedanceTime, T::ImpedancePotential,
                                      T::Ocpt};
    ASSERT_EQ(int(offered.size()), TechniqueCatalogue::kOfferedCount);
    for (int r = 0; r < TechniqueCatalogue::kOfferedCount; ++r) {
        EXPECT_EQ(TechniqueCatalogue::OfferedAt(r), offered[size_t(r)]) << r;
        CM2360 list;
        list.m_nRow = r;
        list.IndexToTechnique();
        EXPECT_EQ(list.m_nTechnique, offered[size_t(r)]) << r;
    }
    const std::set<int> offeredSet(offered.begin(), offered.end());
    for (int id = 0; id < T::kCount; ++id) {
        const bool listed = offeredSet.count(id) != 0;
        EXPECT_EQ(TechniqueCatalogue::IsOffered(id), listed) << id;
        CM2360 gate;
        gate.m_nTechnique = id;
        EXPECT_EQ(gate.IsListedTechnique() != 0, listed) << id;
        EXPECT_EQ(CM2360::GetCategoryItem(id), int(TechniqueCatalogue::Row(id).family)) << id;
    }
    for (int id : kOutside) {
        EXPECT_FALSE(TechniqueCatalogue::IsOffered(id)) << id;
        EXPECT_EQ(TechniqueCatalogue::Row(id).shortName, nullptr) << id;
        EXPECT_EQ(TechniqueCatalogue::Row(id).family, TechniqueFamily::Other) << id;
        CM2360 gate;
        gate.m_nTechnique = id;
        EXPECT_EQ(gate.IsListedTechnique(), 0) << id;
    }
    EXPECT_EQ(TechniqueCatalogue::OfferedAt(-1), -1);
    EXPECT_EQ(TechniqueCatalogue::OfferedAt(TechniqueCatalogue::kOfferedCount), -1);
}

// The offered techniques are the only ones a user reaches, so a gated technique's rule would
// first run in the field. Every technique of the catalogue, with each setting the rules look
// at raised alone, all together and none, picks a loop the run can call (or none at all).
TEST(TechniqueCatalogueTest, EveryTechniquesRulePicksALoopTheRunCalls) {
    struct Flag {
        const char* name;
        void (*raise)(CEcRun&);
    };
    const Flag flags[] = {
        {"none", [](CEcRun&) {}},
        {"SecondElectrodeOn", [](CEcRun& r) { r.SecondElectrodeOn = 1; }},
        {"Electrode2Scan", [](CEcRun& r) { r.Electrode2Scan = 1; }},
        {"Electrode2DiffScan", [](CEcRun& r) { r.Electrode2DiffScan = 1; }},
        {"E2On", [](CEcRun& r) { r.E2On = 1; }},
        {"AuxInputOn", [](CEcRun& r) { r.AuxInputOn = 1; }},
        {"SecondCurrentOn", [](CEcRun& r) { r.SecondCurrentOn = 1; }},
        {"ChannelSwap", [](CEcRun& r) { r.ChannelSwap = 1; }},
        {"AuxCurrentControl", [](CEcRun& r) { r.AuxCurrentControl = 1; }},
    };
    for (int id = 0; id < TechniqueId::kCount; ++id) {
        const std::string name = Str(TechniqueCatalogue::Row(id).shortName) + " (" + std::to_string(id) + ")";
        for (int mode = 0; mode < 3; ++mode) {
            for (size_t f = 0; f <= std::size(flags); ++f) {
                CEcRun r;
                r.TechniqueId = id;
                r.NoiseMode = r.ImpMode = mode;
                if (f < std::size(flags)) flags[f].raise(r);
                else for (const Flag& all : flags) all.raise(r);
                const std::string setting = std::string(f < std::size(flags) ? flags[f].name : "all") +
                                            ", mode " + std::to_string(mode);
                const RunLoop loop = SelectRunLoop(r);
                // A technique without a rule (QCM, LVDT, ...) picks none, and runs none.
                if (!loop) continue;
                EXPECT_TRUE(bool(FindRunLoop(loop))) << name << " (" << setting << ")";
            }
        }
    }
}

TEST(TechniqueCatalogueTest, NamesAndMacroNamesComeFromTheRow) {
    std::set<std::string> macroNames;
    for (int id = 0; id < TechniqueId::kCount; ++id) {
        const TechniqueRow& row = TechniqueCatalogue::Row(id);
        ASSERT_NE(row.shortName, nullptr) << id;
        // The plain names, then each variant the row has.
        struct Case {
            int pol, strip;
            const char *shortName, *longName;
        };
        const bool polFirst = row.variants == NameVariants::PolarographicFirst;
        const bool hasStrip = row.variants != NameVariants::None;
        const Case cases[] = {
            {0, 0, row.shortName, row.longName},
            {1, 0, polFirst ? row.polShort : row.shortName, polFirst ? row.polLong : row.longName},
            {0, 1, hasStrip ? row.stripShort : row.shortName,
             hasStrip ? row.stripLong : row.longName},
            {1, 1, polFirst ? row.polShort : hasStrip ? row.stripShort : row.shortName,
             polFirst ? row.polLong : hasStrip ? row.stripLong : row.longName},
        };
        for (const Case& c : cases) {
            CTechniqueName name;
            name.m_nTechnique = id;
            name.m_bPolarographic = c.pol;
            name.m_bStripping = c.strip;
            name.LoadNames();
            EXPECT_EQ(name.m_strShortName, Str(c.shortName)) << id << " " << c.pol << c.strip;
            EXPECT_EQ(name.m_strLongName, Str(c.longName)) << id << " " << c.pol << c.strip;
        }
        // Every name a macro may give finds this row with its flag, in any letter case.
        struct Macro {
            const char* name;
            int pol, strip;
        };
        for (const Macro& m : {Macro{row.macroName, 0, 0}, Macro{row.macroAlias, 0, 0},
                               Macro{row.macroPolName, 1, 0}, Macro{row.macroStripName, 0, 1}}) {
            if (!m.name) continue;
            EXPECT_TRUE(macroNames.insert(m.name).second) << "two rows accept " << m.name;
            std::string upper = m.name;
            for (char& ch : upper) ch = char(toupper(static_cast<unsigned char>(ch)));
            for (const std::string& typed : {std::string(m.name), upper}) {
                CTechniqueName name;
                name.m_strShortName = typed;
                ASSERT_EQ(name.ParseShortName(), 1) << typed;
                EXPECT_EQ(name.m_nTechnique, id) << typed;
                EXPECT_EQ(name.m_bPolarographic, m.pol) << typed;
                EXPECT_EQ(name.m_bStripping, m.strip) << typed;
            }
        }
    }
    // A row without a macro name is not reachable from a macro, and its display name is not
    // taken for one.
    for (const std::string& typed : {std::string("spc"), std::string("lvdt"), std::string("CSV"),
                                     std::string("cv\0x", 4), std::string()}) {
        CTechniqueName name;
        name.m_strShortName = typed;
        EXPECT_EQ(name.ParseShortName(), 0) << typed;
    }
    for (int id : kOutside) {
        CTechniqueName name;
        name.m_nTechnique = id;
        name.m_strShortName = "kept";
        name.LoadNames();
        EXPECT_EQ(name.m_strShortName, "kept") << id;
    }
}

// The integral and derivative titles of the plot's Y axis follow the row's signal units.
TEST(TechniqueCatalogueTest, ProcessingTitlesFollowTheRow) {
    struct Expect {
        SignalUnits signal;
        const char *integralTitle, *integralUnit, *derivativeUnit;
    };
    const Expect table[] = {
        {SignalUnits::ChargeCoulomb, "Charge", "C", "A/s"},
        {SignalUnits::ChargeVoltAmpere, "Charge", "VA", "A/V"},
        {SignalUnits::TimeSeconds, "Time", "s", ""},
        {SignalUnits::Other, "Integral", "", ""},
    };
    std::vector<int> ids;
    for (int id = 0; id < TechniqueId::kCount; ++id) ids.push_back(id);
    ids.insert(ids.end(), std::begin(kOutside), std::end(kOutside));
    // A measured charge over time (chronocoulometry, bulk electrolysis) is titled in the unit
    // its listing gives it.
    const Expect charge{SignalUnits::Other, "Integral", "C s", "C/s"};
    for (int id : ids) {
        const SignalUnits signal = TechniqueCatalogue::Row(id).signal;
        const Expect* e = nullptr;
        for (const Expect& x : table)
            if (x.signal == signal) e = &x;
        if (id == TechniqueId::Cc || id == TechniqueId::Be) e = &charge;
        ASSERT_NE(e, nullptr) << id;
        for (int panel : {0, 1}) {
            CGraphDraw g;
            g.m_iTechnique = id;
            g.m_iPanel = panel;
            g.m_bIntegral = 1;
            g.SetAxisTitles();
            EXPECT_EQ(g.m_strYTitle, e->integralTitle) << id;
            EXPECT_EQ(g.m_strYUnit, e->integralUnit) << id;
            CGraphDraw d;
            d.m_iTechnique = id;
            d.m_iPanel = panel;
            d.m_bDerivative = 1;
            d.SetAxisTitles();
            EXPECT_EQ(d.m_strYTitle, "Derivative") << id;
            EXPECT_EQ(d.m_strYUnit, e->derivativeUnit) << id;
        }
    }
}

// The listing's columns by the row's kind: the first captions of a plain record (one
// channel, no options), and whether a derivative renames the signal column.
TEST(TechniqueCatalogueTest, ListingColumnsFollowTheRow) {
    struct Expect {
        ListColumns kind;
        std::vector<std::string> first;
    };
    const Expect table[] = {
        {ListColumns::Sweep, {"Potential/V", "Current/A"}},
        {ListColumns::Tafel, {"Potential/V", "Current/A", "log(i/A)"}},
        {ListColumns::Chronoamperometry, {"Time/sec", "Current/A"}},
        {ListColumns::Chronocoulometry, {"Time/sec", "Charge/C"}},
        {ListColumns::BulkElectrolysis, {"Time/sec", "Charge/C", "Current/A"}},
        {ListColumns::ImpedanceFrequency, {"Freq/Hz"}},
        {ListColumns::ImpedanceTime, {"time/s"}},
        {ListColumns::ImpedancePotential, {"Potential/V"}},
        {ListColumns::OpenCircuit, {"Time/sec", "Potential/V"}},
    };
    for (int id = 0; id < TechniqueId::kCount; ++id) {
        const TechniqueRow& row = TechniqueCatalogue::Row(id);
        CListData r;
        r.m_iTechnique = id;
        const std::vector<Column> columns = DataColumns(r);
        if (row.listColumns == ListColumns::Other) {
            CListData other;
            other.m_iTechnique = id;
            const std::vector<Column> expected = OtherColumns(other);
            ASSERT_EQ(columns.size(), expected.size()) << id;
            for (size_t i = 0; i < columns.size(); ++i)
                EXPECT_EQ(Str(columns[i].caption), Str(expected[i].caption)) << id;
        } else {
            const Expect* e = nullptr;
            for (const Expect& x : table)
                if (x.kind == row.listColumns) e = &x;
            ASSERT_NE(e, nullptr) << id;
            ASSERT_GE(columns.size(), e->first.size()) << id;
            for (size_t i = 0; i < e->first.size(); ++i)
                EXPECT_EQ(Str(columns[i].caption), e->first[i]) << id << " column " << i;
        }
        // A first derivative is a processed signal only where the row names a step unit.
        r.m_bProc[1] = 1;
        EXPECT_EQ(ProcessedSignal(r), *row.listStepUnit != '\0') << id;
    }
}

// The Data list a technique's row names, without channels, signals or modes: its length, first
// form and the last form a margin double click steps to. Rows that share their display forms
// share the whole list under every setting.
TEST(TechniqueCatalogueTest, DisplayFormsFollowTheRow) {
    using D = DisplayForms;
    struct Expect {
        DisplayForms forms;
        size_t count;
        const char* first;
        int last;
    };
    const Expect table[] = {
        {D::None, 0, "", 0},
        {D::Cv, 0, "", 0},
        {D::Lsv, 5, "Current - E", 3},
        {D::Tafel, 3, "Log i - E", 2},
        {D::Ca, 3, "Current - time", 1},
        {D::Cc, 2, "Charge - time", 1},
        {D::PulseChannels, 0, "", 0},
        {D::MultiStep, 0, "", 0},
        {D::Swv, 7, "Difference", 6},
        {D::Acv, 5, "Absolute Current", 4},
        {D::SecondHarmonicAcv, 3, "Absolute Current", 2},
        {D::AmperometricIt, 2, "Current - time", 1},
        {D::Be, 3, "Charge - time", 2},
        {D::ImpedanceFrequency, 15, "Nyquist:   Z\"  -  Z'", 14},
        {D::Cp, 6, "Potential - time", 5},
        {D::Psa, 3, "Potential - time", 2},
        {D::ImpedanceTime, 17, "log Z  -  t", 16},
        {D::Dpa, 4, "Difference", 3},
        {D::Ddpa, 10, "Difference 1", 9},
        {D::CpCurrentRamp, 5, "Potential - time", 4},
        {D::ProbeImage, 1, "Current 1", 1},
        {D::ProbeScan, 0, "", 0},
        {D::Ocpt, 3, "Potential - time", 2},
        {D::SweepStep, 15, "Segment 1:  Sweep", 14},
        {D::ImpedancePotential, 19, "log Z  -  E", 18},
        {D::Qcm, 2, "Freq  -  time", 1},
        {D::SpecialStep, 4, "Current 1", 3},
        {D::MultiCurrentStep, 3, "Potential - time", 3},
        {D::Noise, 2, "Current - time", 1},
        {D::SurfaceInterrogation, 2, "First Run", 1},
        {D::Lvdt, 2, "Distance", 1},
        {D::FtAcv, 16, "Original", 15},
        {D::ZProbe, 2, "Current", 1},
        {D::CpChargeDischarge, 6, "Potential - time", 5},
        {D::Pitt, 4, "Current - time", 3},
    };
    // Every combination of the settings a list depends on.
    std::vector<PlotKindInputs> settings;
    for (int bits = 0; bits < 64; ++bits)
        for (int mode = -1; mode <= 4; ++mode) {
            PlotKindInputs in;
            in.auxCurrent = bits & 1, in.auxVoltage = (bits >> 1) & 1;
            in.auxSignalOn = (bits >> 2) & 1, in.auxResistance = (bits >> 3) & 1;
            in.cpCurrent = (bits >> 4) & 1, in.cdSegments = (bits >> 5) & 1 ? 2 : 0;
            in.probeMode = in.ocMode = mode;
            settings.push_back(in);
        }
    std::vector<int> ids;
    for (int id = 0; id < TechniqueId::kCount; ++id) ids.push_back(id);
    ids.insert(ids.end(), std::begin(kOutside), std::end(kOutside));
    for (int id : ids) {
        const DisplayForms forms = TechniqueCatalogue::Row(id).displayForms;
        const Expect* e = nullptr;
        for (const Expect& x : table)
            if (x.forms == forms) e = &x;
        ASSERT_NE(e, nullptr) << id;
        PlotKindInputs plain;
        plain.technique = id;
        const std::vector<std::string> rows = DataListRows(plain);
        ASSERT_EQ(rows.size(), e->count) << id;
        EXPECT_EQ(rows.empty() ? "" : rows[0], e->first) << id;
        EXPECT_EQ(LastPlotKind(plain), e->last) << id;
        for (int other = 0; other < TechniqueId::kCount; ++other) {
            if (other == id || TechniqueCatalogue::Row(other).displayForms != forms) continue;
            for (PlotKindInputs in : settings) {
                PlotKindInputs same = in;
                in.technique = id, same.technique = other;
                ASSERT_EQ(DataListRows(in), DataListRows(same)) << id << " " << other;
                ASSERT_EQ(Data2ListRows(in), Data2ListRows(same)) << id << " " << other;
                ASSERT_EQ(LastPlotKind(in), LastPlotKind(same)) << id << " " << other;
                ASSERT_EQ(ResetsKindAboveTwo(in), ResetsKindAboveTwo(same)) << id << " " << other;
            }
        }
    }
}

// The cursor read-out of a point at X 0.25, Y 2 by the row's read-out kind: plain, with the
// QCM signal on the second form, and on the fourth form.
class TechniqueCatalogueViewTest : public DocFixture {};

TEST_F(TechniqueCatalogueViewTest, TheReadoutFollowsTheRow) {
    CEcDoc& doc = NewDoc();
    CEcView view(doc);
    const std::string ex = view.FormatExponent(0.25f, 3), ey = view.FormatExponent(2.0f, 3);
    const std::string potentialCurrent = "E=0.2500V  i=" + ey + "A  ";
    using K = ReadoutKind;
    struct Expect {
        ReadoutKind kind;
        std::string plain, signalSecond, fourth;
    };
    const Expect table[] = {
        {K::Other, potentialCurrent, potentialCurrent, potentialCurrent},
        {K::Cv, potentialCurrent, "E=0.2500V  Q=2.000e+000C  ", potentialCurrent},
        {K::Lsv, potentialCurrent, "E=0.2500V  Q=2.000e+000C  ", "E=0.2500V  P=2.0000e+000W  "},
        {K::Tafel, "E=0.2500V  log(i/A)=2.0000  ", "log(i/A)=0.2500  E=2.0000V  ", ""},
        {K::Chronoamperometry, "t=" + ex + "s  i=" + ey + "A  ", "x=" + ex + "  i=" + ey + "A  ",
         ""},
        {K::Chronocoulometry, "t=" + ex + "s  Q=" + ey + "C  ", "x=" + ex + "  Q=" + ey + "C  ",
         ""},
        {K::BulkElectrolysis, "t=0.25s  Q=" + ey + "C  ", "t=0.25s  i=" + ey + "A  ", ""},
        {K::ImpedanceFrequency, "Z'=0.25 Ohm  Z\"=-2.00 Ohm  ", "",
         "Log Freq=0.250, 1.78e+000Hz, Phase=2.0 deg   "},
        {K::ImpedanceTime, "t=0s  y=2.000 or 100.00Ohm   ", "t=0s  y=" + ey + "  ",
         "t=0s  y=" + ey + "  "},
        {K::ImpedancePotential, "E=0.2500V  y=2.000 or 100.00Ohm   ", "E=0.2500V  y=" + ey + "  ",
         "E=0.2500V  y=" + ey + "  "},
        {K::OpenCircuit, "t=" + ex + "s  E=2.0000V  ", "dE/dt=" + ey + "  t=" + ex + "s  ",
         "t=0.25s  dF=2.00Hz  "},
        {K::Acv, potentialCurrent, potentialCurrent, "E=0.2500V  Cap=" + ey + "F  "},
        {K::AmperometricIt, "t=0.250s  i=" + ey + "A  ", "t=0.25s  Q=2.000e+000C  ", ""},
        {K::Cp, "t=" + ex + "s  E=2.0000V  ", "t=" + ex + "s  dE/dt=2.00000V/s  ",
         "Capacity=" + ex + "mAh  E=2.0000V  "},
        {K::TimeCurrent, "t=0.25s  i=" + ey + "A  ", "t=0.25s  i=" + ey + "A  ", "t=0.25s  i=" + ey + "A  "},
        {K::Tpa, potentialCurrent, potentialCurrent, potentialCurrent},
        {K::PotentialTime, "t=" + ex + "s  E=2.0000V  ", "t=" + ex + "s  E=2.0000V  ", "t=" + ex + "s  E=2.0000V  "},
        {K::FineTimeCurrent, "t=0.250s  i=" + ey + "A  ", "t=0.250s  i=" + ey + "A  ", "t=0.250s  i=" + ey + "A  "},
        {K::ProbeApproach, "d=0.2500um  i=" + ey + "A  ", "d=0.2500um  i=" + ey + "A  ", "d=0.2500um  i=" + ey + "A  "},
        {K::ProbeScan, "dist=0.2500um  i=" + ey + "A  ", "dist=0.2500um  i=" + ey + "A  ",
         "dist=0.2500um  i=" + ey + "A  "},
        {K::SweepStep, potentialCurrent, "t=" + ex + "s  i=" + ey + "A  ", "t=" + ex + "s  i=" + ey + "A  "},
        {K::MultiStep, "t=0.250s  i=" + ey + "A  ", "t=0.250s  i=" + ey + "A  ", "t=0.250s  i=" + ey + "A  "},
        {K::Qcm, "t=0.25s  dF=2.00Hz  ", "t=0.25s  dM=2.000e+000g  ", ""},
        {K::MultiCurrentStep, "t=" + ex + "s  E=2.0000V  ", "t=" + ex + "s  dE/dt =2.000V/s  ", ""},
        {K::Noise, "t=0.25s  i=" + ey + "A  ", "log Freq=0.25  Log i=" + ey + "  ", ""},
        {K::SurfaceInterrogation, "E=0.250V  i=" + ey + "A  ", "t=0.250s  i=" + ey + "A  ",
         "E=0.250V  i=" + ey + "A  "},
        {K::Lvdt, "Time=0.2s  Distance=2.00um  ", "Time=0.2s  Voltage=2.000000V  ", ""},
        {K::Pitt, "t=0.2s  i=" + ey + "A  ", "t=0.25s  E=2.0000V  ", "t=0.25s  Log i/A =2.0   "},
    };
    std::vector<int> ids;
    for (int id = 0; id < TechniqueId::kCount; ++id) ids.push_back(id);
    ids.insert(ids.end(), std::begin(kOutside), std::end(kOutside));
    for (int id : ids) {
        const ReadoutKind kind = TechniqueCatalogue::Row(id).readout;
        const Expect* e = nullptr;
        for (const Expect& x : table)
            if (x.kind == kind) e = &x;
        ASSERT_NE(e, nullptr) << id;
        EcParamBlock& d = doc.DataSetParams(DataSetWriter::TestBed);
        d.TechniqueId = id;
        Disp::AuxSignalRecording(d) = Disp::SecondChannel(d) = 0;
        d.CurrentDensity = 0;
        ReadoutPoint p;
        p.x = 0.25f, p.y = 2.0f;
        struct Probe {
            int qcm, form;
            const std::string& text;
        };
        for (const Probe& probe : {Probe{0, 0, e->plain}, Probe{1, 1, e->signalSecond},
                                   Probe{0, 3, e->fourth}}) {
            Disp::QcmFlag(d) = probe.qcm;
            Disp::DataChoice(d) = Disp::DisplayForm(d) = probe.form;
            EXPECT_EQ(ReadoutText(view, doc, p), probe.text) << id << " form " << probe.form;
        }
    }
}

// The run loop the dispatch selects: every offered technique, under each of its settings
// that choose between loops, gets a loop that is registered; every other id gets none and
// leaves the engine as it was.
TEST(TechniqueCatalogueTest, EveryOfferedRowRunsARegisteredLoop) {
    for (int id = 0; id < TechniqueId::kCount; ++id) {
        if (!TechniqueCatalogue::IsOffered(id)) continue;
        for (int setting = 0; setting < 3 * 4; ++setting) {
            CEcRun r;
            r.TechniqueId = id;
            r.SecondElectrodeOn = setting & 1;
            r.AuxInputOn = (setting >> 1) & 1;
            r.ImpMode = setting / 4;
            const RunLoop loop = SelectRunLoop(r);
            EXPECT_NE(loop, RunLoop()) << id << " setting " << setting;
            EXPECT_TRUE(bool(FindRunLoop(loop))) << id << " setting " << setting;
        }
    }
    std::vector<int> gated(std::begin(kOutside), std::end(kOutside));
    for (int id = 0; id < TechniqueId::kCount; ++id)
        if (!TechniqueCatalogue::IsOffered(id)) gated.push_back(id);
    // The probe techniques have loops of their own that the gate keeps out of the menus.
    const std::set<int> probeLoops = {23, 24, 25, 34, 39, 42};
    // The run folder's and the impedance folder's loops (and none) are not for gated ids.
    std::set<RunLoop> runAndImpedanceLoops = {RunLoop()};
#define QEL_IGNORE_(technique, rule)
#define QEL_NAME_(loop) runAndImpedanceLoops.insert(loop);
#define QEL_FIXED_NAME_(technique, loop) QEL_NAME_(loop)
    QEL_DC_RUN_LOOPS(QEL_IGNORE_, QEL_FIXED_NAME_, QEL_NAME_)
    QEL_IMPEDANCE_RUN_LOOPS(QEL_IGNORE_, QEL_FIXED_NAME_, QEL_NAME_)
#undef QEL_IGNORE_
#undef QEL_NAME_
#undef QEL_FIXED_NAME_
    for (int id : gated) {
        if (probeLoops.count(id)) continue;
        CEcRun r;
        r.TechniqueId = id;
        r.SecondElectrodeOn = r.AuxInputOn = 1;
        r.QuietCurrentDisplay = 2;
        // The further loops behind the gate have dispatch rows for their direct callers; the
        // gate keeps every user path away from them.
        if (!runAndImpedanceLoops.count(SelectRunLoop(r))) continue;
        EXPECT_EQ(SelectRunLoop(r), RunLoop()) << id;
        EXPECT_EQ(r.QuietCurrentDisplay, 2) << id;
        EXPECT_EQ(r.SecondChannelData, 0) << id;
    }
    EXPECT_FALSE(bool(FindRunLoop(RunLoop())));
}

// A macro's "tech" keyword takes every offered technique by each of its names and turns
// every other one away.
class TechniqueCatalogueMacroTest : public MacroFixture {};

TEST_F(TechniqueCatalogueMacroTest, TheTechKeywordTakesExactlyTheOfferedRows) {
    for (int id = 0; id < TechniqueId::kCount; ++id) {
        const TechniqueRow& row = TechniqueCatalogue::Row(id);
        for (const char* name : {row.macroName, row.macroAlias}) {
            if (!name) continue;
            doc->NextRunParams(SetupWriter::TestBed).TechniqueId =
                TechniqueId::Ca == id ? TechniqueId::Cv : TechniqueId::Ca;
            Run(std::string("tech: ") + name);
            EXPECT_EQ(doc->m_setup.TechniqueId, row.listPosition >= 0 ? id : 0) << name;
            Boxes();
        }
    }
}

}  // namespace
