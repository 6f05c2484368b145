// The named technique sets, every technique named with the sets it belongs to, so that a
// change of a set's members shows up here as a change of this table; and the set type itself.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "techniques/catalogue/TechniqueSets.h"

namespace {

namespace Id = TechniqueId;

// Checks the named technique sets from both directions. The first test walks this table for each
// technique id, joins the names of the sets that hold the id, and compares the result with a
// handwritten row. The order here is therefore the order of names within every row, and moving an
// entry means reordering the rows that mention it. The second test puts the same table through ids
// that no technique has, and the third tries the set operators on small sets of its own. A set
// left out of this table is checked by neither of the first two tests.
const std::vector<std::pair<const char*, TechniqueSet>> kSets = {
        {"LinearSweeps", TechniqueSets::kLinearSweeps},
        {"AcVoltammetries", TechniqueSets::kAcVoltammetries},
        {"StepAmperometries", TechniqueSets::kStepAmperometries},
        {"ProbeScans", TechniqueSets::kProbeScans},
        {"FixedFilter", TechniqueSets::kFixedFilter},
        {"StabilityCapacitor", TechniqueSets::kStabilityCapacitor},
        {"OffsetInitialPotential", TechniqueSets::kOffsetInitialPotential},
        {"ProbePotential", TechniqueSets::kProbePotential},
        {"LoopPotentials", TechniqueSets::kLoopPotentials},
        {"StoredSegmentCount", TechniqueSets::kStoredSegmentCount},
        {"MarkedChannelLog", TechniqueSets::kMarkedChannelLog},
        {"ThreeSections", TechniqueSets::kThreeSections},
        {"PerVoltSpectrum", TechniqueSets::kPerVoltSpectrum},
        {"SweepModes", TechniqueSets::kSweepModes},
        {"GeneralGraphOptions", TechniqueSets::kGeneralGraphOptions},
        {"NoPauseResume", TechniqueSets::kNoPauseResume},
        {"NoManualFilter", TechniqueSets::kNoManualFilter},
        {"StrippingMode", TechniqueSets::kStrippingMode},
        {"SemilogPlot", TechniqueSets::kSemilogPlot},
        {"NoManualResults", TechniqueSets::kNoManualResults},
        {"ManualResultsThirdSegment", TechniqueSets::kManualResultsThirdSegment},
        {"NoPeakDefinition", TechniqueSets::kNoPeakDefinition},
        {"NoBaselineFitting", TechniqueSets::kNoBaselineFitting},
};

TEST(TechniqueSetsTest, EveryTechniqueIsNamedWithItsSets) {
    // The rows stand in id order, starting from 0, because the loop below uses a row's position as
    // its id. An empty string is a real expectation: the technique belongs to none of the sets in
    // kSets.
    const std::vector<std::pair<int, const char*>> rows = {
        {Id::Cv, "LinearSweeps StoredSegmentCount SweepModes StrippingMode SemilogPlot"},
        {Id::Lsv, "LinearSweeps StoredSegmentCount SweepModes StrippingMode SemilogPlot"},
        {Id::Staircase, "StoredSegmentCount SweepModes StrippingMode SemilogPlot"},
        {Id::Tafel, "LinearSweeps PerVoltSpectrum SweepModes NoManualFilter NoPeakDefinition NoBaselineFitting"},
        {Id::Ca, "NoPauseResume NoPeakDefinition NoBaselineFitting"},
        {Id::Cc, "NoPauseResume NoPeakDefinition"},
        {Id::Dpv, "PerVoltSpectrum StrippingMode SemilogPlot"},
        {Id::Npv, "PerVoltSpectrum StrippingMode SemilogPlot"},
        {Id::Swv, "ThreeSections PerVoltSpectrum StrippingMode SemilogPlot"},
        {Id::Acv, "AcVoltammetries OffsetInitialPotential ThreeSections PerVoltSpectrum StrippingMode SemilogPlot"},
        {Id::SecondHarmonicAcv, "AcVoltammetries OffsetInitialPotential ThreeSections PerVoltSpectrum StrippingMode SemilogPlot"},
        {Id::AmperometricIt, "NoBaselineFitting"},
        {Id::Be, "NoPauseResume NoManualFilter NoManualResults NoPeakDefinition NoBaselineFitting"},
        {Id::Hmv, "OffsetInitialPotential GeneralGraphOptions SemilogPlot"},
        {Id::Impedance, "OffsetInitialPotential NoPauseResume NoManualFilter NoPeakDefinition NoBaselineFitting"},
        {Id::Cp, "StabilityCapacitor LoopPotentials NoPauseResume ManualResultsThirdSegment NoPeakDefinition NoBaselineFitting"},
        {Id::Psa, "StabilityCapacitor NoPauseResume StrippingMode ManualResultsThirdSegment"},
        {Id::ImpedanceTime, "OffsetInitialPotential NoPauseResume NoManualFilter NoManualResults NoPeakDefinition NoBaselineFitting"},
        {Id::Dpa, "StepAmperometries OffsetInitialPotential NoPauseResume NoBaselineFitting"},
        {Id::Tpa, "StepAmperometries OffsetInitialPotential NoPauseResume NoBaselineFitting"},
        {Id::Ddpa, "OffsetInitialPotential NoPauseResume NoBaselineFitting"},
        {Id::CpCurrentRamp, "StabilityCapacitor LoopPotentials NoPauseResume ManualResultsThirdSegment NoPeakDefinition NoBaselineFitting"},
        {Id::Dnpv, "StrippingMode SemilogPlot"},
        {Id::ProbeImage, "ProbeScans ProbePotential NoPauseResume NoManualResults NoPeakDefinition NoBaselineFitting"},
        {Id::ProbeApproach, "ProbePotential NoPauseResume NoManualResults NoPeakDefinition NoBaselineFitting"},
        {Id::ProbeScan, "ProbeScans ProbePotential NoManualResults NoPeakDefinition NoBaselineFitting"},
        {Id::Ocpt, "LoopPotentials NoManualResults"},
        {Id::SweepStep, ""},
        {Id::ImpedancePotential, "OffsetInitialPotential PerVoltSpectrum NoPauseResume NoManualFilter NoManualResults NoPeakDefinition NoBaselineFitting"},
        {Id::MultiStep, ""},
        {Id::Qcm, "NoPauseResume NoManualFilter NoManualResults NoPeakDefinition"},
        {Id::SpecialStep, ""},
        {Id::MultiCurrentStep, "StabilityCapacitor LoopPotentials NoPauseResume ManualResultsThirdSegment NoPeakDefinition NoBaselineFitting"},
        {Id::Ipad, "OffsetInitialPotential GeneralGraphOptions NoPauseResume NoBaselineFitting"},
        {Id::SurfacePatterning, "FixedFilter GeneralGraphOptions NoManualResults NoPeakDefinition NoBaselineFitting"},
        {Id::SquareWaveGenerator, "GeneralGraphOptions"},
        {Id::CpSonic, "GeneralGraphOptions NoManualResults NoPeakDefinition NoBaselineFitting"},
        {Id::Noise, "FixedFilter LoopPotentials NoPauseResume NoManualResults NoPeakDefinition"},
        {Id::Sampling, "OffsetInitialPotential GeneralGraphOptions"},
        {Id::SurfaceInterrogation, ""},
        {Id::Lvdt, "OffsetInitialPotential NoPauseResume NoManualResults NoPeakDefinition NoBaselineFitting"},
        {Id::FtAcv, "OffsetInitialPotential NoPauseResume NoManualResults NoPeakDefinition NoBaselineFitting"},
        {Id::ZProbe, "ProbePotential NoPauseResume NoManualResults NoPeakDefinition NoBaselineFitting"},
        {Id::CpChargeDischarge, "MarkedChannelLog NoPauseResume ManualResultsThirdSegment NoPeakDefinition NoBaselineFitting"},
        {Id::AcAmperometry, "OffsetInitialPotential GeneralGraphOptions NoPauseResume NoManualResults NoPeakDefinition"},
        {Id::Gitt, "GeneralGraphOptions NoPauseResume ManualResultsThirdSegment NoPeakDefinition NoBaselineFitting"},
        {Id::Pitt, "NoPauseResume NoManualResults NoPeakDefinition NoBaselineFitting"},
    };
    // Together with the position check in the loop, this proves that the rows cover 0 to kCount -
    // 1 with no gap or duplicate, so a new technique fails here until it has a row.
    ASSERT_EQ(int(rows.size()), Id::kCount);
    for (size_t k = 0; k < rows.size(); ++k) {
        const auto& [id, expected] = rows[k];
        // Fatal, since one misplaced row would shift all the rows after it. For example, Impedance
        // is the fifteenth row, so its id has to be 14.
        ASSERT_EQ(id, int(k));
        std::string got;
        // The first name goes in bare and later ones get a leading space, so the text has no stray
        // blank at either end. Dnpv grows from "" to "StrippingMode" to "StrippingMode
        // SemilogPlot".
        for (const auto& [name, set] : kSets)
            if (set.Has(id)) got += got.empty() ? name : std::string(" ") + name;
        // Non-fatal, so one run reports every technique whose sets have changed.
        EXPECT_EQ(got, expected) << "technique " << id;
    }
}

TEST(TechniqueSetsTest, UnknownIdsBelongOnlyToComplements) {
    // Values just below and just past the valid ids, both sides of a 64-bit word's width, a large
    // one and the lowest int. That last is written as a subtraction because 2147483648 does not
    // fit in an int before the minus applies.
    const int outside[] = {-1, Id::kCount, 63, 64, 1000, -2147483647 - 1};
    for (int id : outside) {
        // A named set defined as a complement would hold these ids and fail here, so named sets
        // have to list their members.
        for (const auto& [name, set] : kSets) EXPECT_FALSE(set.Has(id)) << name << " " << id;
        // A complement covers every int outside the set, not just the known techniques.
        EXPECT_TRUE((~TechniqueSet{Id::Cv}).Has(id)) << id;
        EXPECT_TRUE(TechniqueSet::All().Has(id)) << id;
        EXPECT_FALSE(TechniqueSet{}.Has(id)) << id;
    }
}

TEST(TechniqueSetsTest, SetOperations) {
    // The two sets share only Swv, so the union below has three members and the intersection one.
    constexpr TechniqueSet a{Id::Cv, Id::Swv};
    constexpr TechniqueSet b{Id::Swv, Id::Pitt};
    // Evaluated while compiling, so building a set and calling Has must both stay constexpr.
    static_assert(a.Has(Id::Cv) && !a.Has(Id::Lsv));
    // The outer parentheses are needed: braces do not shield commas from the preprocessor, which
    // would split the list into extra macro arguments.
    EXPECT_EQ(a | b, (TechniqueSet{Id::Cv, Id::Swv, Id::Pitt}));
    EXPECT_EQ(a & b, TechniqueSet{Id::Swv});
    EXPECT_FALSE((~a).Has(Id::Cv));
    EXPECT_TRUE((~a).Has(Id::Lsv));
    // Pitt has the highest id, 46, so the complement is checked up to the last technique.
    EXPECT_TRUE((~a).Has(Id::Pitt));
    EXPECT_EQ(~~a, a);
    // Equality must hold for unknown ids too, as both sides contain them.
    EXPECT_EQ(a | ~a, TechniqueSet::All());
}

}  // namespace
