// The named technique sets, every technique named with the sets it belongs to, so that a
// change of a set's members shows up here as a change of this table; and the set type itself.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "catalogue/TechniqueSets.h"

namespace {

namespace Id = TechniqueId;

// Pairs each named set with the label the table below uses for it, which is the constant's name
// without its leading k. The order of this list is part of the contract: the first test joins
// labels in this order, so moving an entry changes the text built for each technique that belongs
// to it and one of its former neighbours. A new set has to be entered here and in the rows of its
// members, since both tests that walk the sets see only what this list holds. The sets are
// constexpr, so they have their values before this vector is filled at program start.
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
        {"SelectedSegments", TechniqueSets::kSelectedSegments},
        {"SegmentProcessing", TechniqueSets::kSegmentProcessing},
        {"CurrentDensity", TechniqueSets::kCurrentDensity},
        {"PotentialAxisScale", TechniqueSets::kPotentialAxisScale},
        {"FileMeasurement", TechniqueSets::kFileMeasurement},
        {"UserYAxisDirection", TechniqueSets::kUserYAxisDirection},
        {"ImpedanceMeasurement", TechniqueSets::kImpedanceMeasurement},
        {"CellOffAtRest", TechniqueSets::kCellOffAtRest},
        {"PulseWidthTiming", TechniqueSets::kPulseWidthTiming},
        {"ScanRateFourthFilter", TechniqueSets::kScanRateFourthFilter},
        {"SampleIntervalTimeScale", TechniqueSets::kSampleIntervalTimeScale},
        {"IncrementTimeScale", TechniqueSets::kIncrementTimeScale},
        {"MiddleRange", TechniqueSets::kMiddleRange},
        {"SampleIntervalBaseFilter", TechniqueSets::kSampleIntervalBaseFilter},
        {"OpenBaseFilter", TechniqueSets::kOpenBaseFilter},
        {"SlowSampleIntervalBaseFilter", TechniqueSets::kSlowSampleIntervalBaseFilter},
        {"AutoSensitivityOpenFilter", TechniqueSets::kAutoSensitivityOpenFilter},
        {"OpenFilterStart", TechniqueSets::kOpenFilterStart},
        {"SampleIntervalFilterStart", TechniqueSets::kSampleIntervalFilterStart},
        {"StepPeriodTiming", TechniqueSets::kStepPeriodTiming},
        {"StaircaseSpan", TechniqueSets::kStaircaseSpan},
        {"StaircaseIncrement", TechniqueSets::kStaircaseIncrement},
        {"StepPeriodGrid", TechniqueSets::kStepPeriodGrid},
        {"SamplingWithinPeriod", TechniqueSets::kSamplingWithinPeriod},
        {"PerSecondSpectrum", TechniqueSets::kPerSecondSpectrum},
        {"PulseListColumns", TechniqueSets::kPulseListColumns},
        {"ConventionalPotentialAxis", TechniqueSets::kConventionalPotentialAxis},
        {"StoredFirstForm", TechniqueSets::kStoredFirstForm},
        {"LivePotentialAxis", TechniqueSets::kLivePotentialAxis},
        {"LiveCurrentAxis", TechniqueSets::kLiveCurrentAxis},
        {"EndStatusCleared", TechniqueSets::kEndStatusCleared},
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
        {"NoIrCompensation", TechniqueSets::kNoIrCompensation},
        {"NoSmoothing", TechniqueSets::kNoSmoothing},
        {"NoDerivatives", TechniqueSets::kNoDerivatives},
        {"NoIntegration", TechniqueSets::kNoIntegration},
        {"NoInterpolation", TechniqueSets::kNoInterpolation},
        {"NoBackgroundOrAveraging", TechniqueSets::kNoBackgroundOrAveraging},
        {"NoLinearBaseline", TechniqueSets::kNoLinearBaseline},
        {"NoPointRemoving", TechniqueSets::kNoPointRemoving},
        {"NoPointModifying", TechniqueSets::kNoPointModifying},
        {"NoFourierSpectrum", TechniqueSets::kNoFourierSpectrum},
};

// Turns the header's view round: the header lists the techniques of each set, while this table
// lists the sets of each technique, and the test rebuilds the second from the first through Has.
// Membership is therefore written down twice, and a deliberate change must be made in both places.
// Taking Id::Noise out of kFixedFilter, for instance, leaves the text for id 37 starting at
// "LoopPotentials" where the row still expects "FixedFilter LoopPotentials".
TEST(TechniqueSetsTest, EveryTechniqueIsNamedWithItsSets) {
    // One row per technique in ascending id order, with its labels in the order of kSets and a
    // single space between them. The comparison is on the whole text, so a label out of order, a
    // doubled space or a trailing space fails just as a wrong member does. A technique in none of
    // the sets would still need its row, with an empty text.
    const std::vector<std::pair<int, const char*>> rows = {
        {Id::Cv, "LinearSweeps StoredSegmentCount SelectedSegments SegmentProcessing CurrentDensity PotentialAxisScale FileMeasurement ScanRateFourthFilter PerSecondSpectrum StoredFirstForm LivePotentialAxis LiveCurrentAxis EndStatusCleared SweepModes StrippingMode SemilogPlot"},
        {Id::Lsv, "LinearSweeps StoredSegmentCount CurrentDensity PotentialAxisScale FileMeasurement ScanRateFourthFilter PerSecondSpectrum StoredFirstForm LivePotentialAxis LiveCurrentAxis EndStatusCleared SweepModes StrippingMode SemilogPlot"},
        {Id::Staircase, "StoredSegmentCount SelectedSegments SegmentProcessing CurrentDensity PotentialAxisScale FileMeasurement StepPeriodTiming StaircaseSpan StaircaseIncrement StepPeriodGrid SamplingWithinPeriod PerSecondSpectrum PulseListColumns ConventionalPotentialAxis StoredFirstForm LivePotentialAxis LiveCurrentAxis EndStatusCleared SweepModes StrippingMode SemilogPlot"},
        {Id::Tafel, "LinearSweeps SegmentProcessing CurrentDensity PotentialAxisScale UserYAxisDirection LivePotentialAxis EndStatusCleared PerVoltSpectrum SweepModes NoManualFilter NoPeakDefinition NoBaselineFitting NoIrCompensation NoDerivatives NoIntegration NoLinearBaseline"},
        {Id::Ca, "CurrentDensity SampleIntervalTimeScale SampleIntervalBaseFilter PerSecondSpectrum StoredFirstForm LiveCurrentAxis EndStatusCleared NoPauseResume NoPeakDefinition NoBaselineFitting NoPointRemoving"},
        {Id::Cc, "CurrentDensity UserYAxisDirection SampleIntervalTimeScale SampleIntervalBaseFilter PerSecondSpectrum StoredFirstForm EndStatusCleared NoPauseResume NoPeakDefinition NoPointRemoving"},
        {Id::Dpv, "PotentialAxisScale FileMeasurement PulseWidthTiming PulseListColumns ConventionalPotentialAxis LivePotentialAxis LiveCurrentAxis EndStatusCleared PerVoltSpectrum StrippingMode SemilogPlot"},
        {Id::Npv, "PotentialAxisScale FileMeasurement PulseWidthTiming PulseListColumns ConventionalPotentialAxis LivePotentialAxis LiveCurrentAxis EndStatusCleared PerVoltSpectrum StrippingMode SemilogPlot"},
        {Id::Swv, "PotentialAxisScale FileMeasurement ConventionalPotentialAxis LivePotentialAxis LiveCurrentAxis EndStatusCleared ThreeSections PerVoltSpectrum StrippingMode SemilogPlot"},
        {Id::Acv, "AcVoltammetries OffsetInitialPotential PotentialAxisScale FileMeasurement AutoSensitivityOpenFilter ConventionalPotentialAxis LivePotentialAxis LiveCurrentAxis EndStatusCleared ThreeSections PerVoltSpectrum StrippingMode SemilogPlot"},
        {Id::SecondHarmonicAcv, "AcVoltammetries OffsetInitialPotential PotentialAxisScale FileMeasurement AutoSensitivityOpenFilter ConventionalPotentialAxis LivePotentialAxis LiveCurrentAxis EndStatusCleared ThreeSections PerVoltSpectrum StrippingMode SemilogPlot"},
        {Id::AmperometricIt, "SampleIntervalTimeScale SampleIntervalBaseFilter SampleIntervalFilterStart PerSecondSpectrum LiveCurrentAxis EndStatusCleared NoBaselineFitting"},
        {Id::Be, "SampleIntervalTimeScale AutoSensitivityOpenFilter PerSecondSpectrum StoredFirstForm LiveCurrentAxis NoPauseResume NoManualFilter NoManualResults NoPeakDefinition NoBaselineFitting NoIrCompensation NoSmoothing NoDerivatives NoIntegration NoInterpolation NoLinearBaseline"},
        {Id::Hmv, "OffsetInitialPotential PotentialAxisScale FileMeasurement PulseListColumns ConventionalPotentialAxis LivePotentialAxis LiveCurrentAxis GeneralGraphOptions SemilogPlot"},
        {Id::Impedance, "OffsetInitialPotential UserYAxisDirection ImpedanceMeasurement MiddleRange OpenBaseFilter OpenFilterStart EndStatusCleared NoPauseResume NoManualFilter NoPeakDefinition NoBaselineFitting NoIrCompensation NoDerivatives NoIntegration NoInterpolation NoLinearBaseline NoFourierSpectrum"},
        {Id::Cp, "StabilityCapacitor LoopPotentials CellOffAtRest SampleIntervalTimeScale MiddleRange SlowSampleIntervalBaseFilter OpenFilterStart LiveCurrentAxis NoPauseResume ManualResultsThirdSegment NoPeakDefinition NoBaselineFitting NoIrCompensation NoLinearBaseline"},
        {Id::Psa, "StabilityCapacitor CellOffAtRest MiddleRange OpenBaseFilter OpenFilterStart LiveCurrentAxis NoPauseResume StrippingMode ManualResultsThirdSegment NoIrCompensation"},
        {Id::ImpedanceTime, "OffsetInitialPotential UserYAxisDirection ImpedanceMeasurement MiddleRange OpenBaseFilter OpenFilterStart PerSecondSpectrum LiveCurrentAxis EndStatusCleared NoPauseResume NoManualFilter NoManualResults NoPeakDefinition NoBaselineFitting NoIrCompensation NoIntegration NoInterpolation NoLinearBaseline NoFourierSpectrum"},
        {Id::Dpa, "StepAmperometries OffsetInitialPotential LiveCurrentAxis EndStatusCleared NoPauseResume NoBaselineFitting"},
        {Id::Tpa, "StepAmperometries OffsetInitialPotential LiveCurrentAxis EndStatusCleared NoPauseResume NoBaselineFitting"},
        {Id::Ddpa, "OffsetInitialPotential LiveCurrentAxis EndStatusCleared NoPauseResume NoBaselineFitting"},
        {Id::CpCurrentRamp, "StabilityCapacitor LoopPotentials CellOffAtRest SampleIntervalTimeScale MiddleRange SlowSampleIntervalBaseFilter OpenFilterStart LiveCurrentAxis NoPauseResume ManualResultsThirdSegment NoPeakDefinition NoBaselineFitting NoIrCompensation NoLinearBaseline"},
        {Id::Dnpv, "PotentialAxisScale FileMeasurement PulseWidthTiming PulseListColumns ConventionalPotentialAxis LivePotentialAxis LiveCurrentAxis EndStatusCleared StrippingMode SemilogPlot"},
        {Id::ProbeImage, "ProbeScans ProbePotential UserYAxisDirection IncrementTimeScale NoPauseResume NoManualResults NoPeakDefinition NoBaselineFitting NoSmoothing NoDerivatives NoIntegration NoInterpolation NoBackgroundOrAveraging NoLinearBaseline NoPointRemoving NoFourierSpectrum"},
        {Id::ProbeApproach, "ProbePotential IncrementTimeScale NoPauseResume NoManualResults NoPeakDefinition NoBaselineFitting NoBackgroundOrAveraging NoLinearBaseline"},
        {Id::ProbeScan, "ProbeScans ProbePotential IncrementTimeScale NoManualResults NoPeakDefinition NoBaselineFitting NoBackgroundOrAveraging NoLinearBaseline"},
        {Id::Ocpt, "LoopPotentials CellOffAtRest SampleIntervalBaseFilter StoredFirstForm LiveCurrentAxis NoManualResults NoIrCompensation"},
        {Id::SweepStep, "PotentialAxisScale NoInterpolation NoPointRemoving NoPointModifying NoFourierSpectrum"},
        {Id::ImpedancePotential, "OffsetInitialPotential PotentialAxisScale UserYAxisDirection ImpedanceMeasurement MiddleRange OpenBaseFilter OpenFilterStart ConventionalPotentialAxis LivePotentialAxis LiveCurrentAxis EndStatusCleared PerVoltSpectrum NoPauseResume NoManualFilter NoManualResults NoPeakDefinition NoBaselineFitting NoIrCompensation NoIntegration NoInterpolation NoLinearBaseline NoFourierSpectrum"},
        {Id::MultiStep, "UserYAxisDirection SampleIntervalTimeScale SampleIntervalFilterStart NoInterpolation NoFourierSpectrum"},
        {Id::Qcm, "MiddleRange OpenBaseFilter NoPauseResume NoManualFilter NoManualResults NoPeakDefinition NoIrCompensation"},
        {Id::SpecialStep, "UserYAxisDirection NoInterpolation NoFourierSpectrum"},
        {Id::MultiCurrentStep, "StabilityCapacitor LoopPotentials CellOffAtRest SampleIntervalTimeScale MiddleRange SlowSampleIntervalBaseFilter OpenFilterStart LiveCurrentAxis NoPauseResume ManualResultsThirdSegment NoPeakDefinition NoBaselineFitting NoIrCompensation NoLinearBaseline"},
        {Id::Ipad, "OffsetInitialPotential LiveCurrentAxis EndStatusCleared GeneralGraphOptions NoPauseResume NoBaselineFitting"},
        {Id::SurfacePatterning, "FixedFilter UserYAxisDirection GeneralGraphOptions NoManualResults NoPeakDefinition NoBaselineFitting NoSmoothing NoDerivatives NoIntegration NoInterpolation NoBackgroundOrAveraging NoLinearBaseline NoPointRemoving NoPointModifying NoFourierSpectrum"},
        {Id::SquareWaveGenerator, "UserYAxisDirection GeneralGraphOptions"},
        {Id::CpSonic, "UserYAxisDirection SlowSampleIntervalBaseFilter GeneralGraphOptions NoManualResults NoPeakDefinition NoBaselineFitting NoIrCompensation NoLinearBaseline"},
        {Id::Noise, "FixedFilter LoopPotentials EndStatusCleared NoPauseResume NoManualResults NoPeakDefinition"},
        {Id::Sampling, "OffsetInitialPotential PerSecondSpectrum GeneralGraphOptions"},
        {Id::SurfaceInterrogation, "PotentialAxisScale LivePotentialAxis"},
        {Id::Lvdt, "OffsetInitialPotential UserYAxisDirection NoPauseResume NoManualResults NoPeakDefinition NoBaselineFitting NoIntegration NoInterpolation"},
        {Id::FtAcv, "OffsetInitialPotential PerSecondSpectrum LivePotentialAxis LiveCurrentAxis EndStatusCleared NoPauseResume NoManualResults NoPeakDefinition NoBaselineFitting NoIntegration NoInterpolation"},
        {Id::ZProbe, "ProbePotential UserYAxisDirection SampleIntervalTimeScale NoPauseResume NoManualResults NoPeakDefinition NoBaselineFitting NoIntegration NoInterpolation"},
        {Id::CpChargeDischarge, "MarkedChannelLog NoPauseResume ManualResultsThirdSegment NoPeakDefinition NoBaselineFitting NoIrCompensation NoLinearBaseline"},
        {Id::AcAmperometry, "OffsetInitialPotential UserYAxisDirection PerSecondSpectrum GeneralGraphOptions NoPauseResume NoManualResults NoPeakDefinition"},
        {Id::Gitt, "SampleIntervalTimeScale MiddleRange SlowSampleIntervalBaseFilter OpenFilterStart GeneralGraphOptions NoPauseResume ManualResultsThirdSegment NoPeakDefinition NoBaselineFitting NoIrCompensation NoLinearBaseline"},
        {Id::Pitt, "NoPauseResume NoManualResults NoPeakDefinition NoBaselineFitting NoLinearBaseline"},
    };
    // A new technique raises kCount, and this check then stops the test until the technique has a
    // row. The loop alone would not notice a row left off the end, because it runs over the rows
    // and not over the ids. ASSERT leaves the test at once, so no rows are compared when the count
    // is wrong.
    ASSERT_EQ(int(rows.size()), Id::kCount);
    for (size_t k = 0; k < rows.size(); ++k) {
        const auto& [id, expected] = rows[k];
        // Row k must describe id k. Together with the size check this proves that the ids 0 to 46
        // each appear exactly once, so a duplicate or a swapped pair cannot hide a technique. It
        // ends the test at the first mismatch, because after a slipped row the following ones
        // would mostly report the same mistake again.
        ASSERT_EQ(id, int(k));
        // Starts empty for each technique, which also lets the loop below tell the first label,
        // added without a space, from the later ones.
        std::string got;
        // Asks each set in turn about this one id and appends the label on a hit. For Id::Dpa (18)
        // the first hit gives "StepAmperometries", the next makes it "StepAmperometries
        // OffsetInitialPotential", and so on through the list, with no space left at the end.
        for (const auto& [name, set] : kSets)
            if (set.Has(id)) got += got.empty() ? name : std::string(" ") + name;
        // EXPECT carries on after a failure, so one run reports all the techniques that a change
        // of a set has touched. Since got is a std::string, the comparison with the const char* is
        // by content and not by address.
        EXPECT_EQ(got, expected) << "technique " << id;
    }
}

// Checks the flag that stands for all unknown ids together: off in a set written from names, and
// turned on by taking the complement. Code that asks for "every other technique" relies on this to
// include a number it does not know.
TEST(TechniqueSetsTest, UnknownIdsBelongOnlyToComplements) {
    // The values sit at the edges of the range check: just below the first id, just past the last
    // (47), the highest bit of the 64-bit word (63), the first shift count the word cannot take
    // (64), a large number and the smallest 32-bit int. Has must test IsKnown before it calls Bit,
    // because shifting by a negative count or by 64 and more is undefined. The smallest int is
    // written as a subtraction because 2147483648 itself does not fit an int.
    const int outside[] = {-1, Id::kCount, 63, 64, 1000, -2147483647 - 1};
    for (int id : outside) {
        // Holds as long as the sets in kSets are built from known ids alone; an entry with an id
        // outside the range would set the shared flag and make that set claim all of these values.
        for (const auto& [name, set] : kSets) EXPECT_FALSE(set.Has(id)) << name << " " << id;
        // The parentheses matter: a member call binds tighter than ~, so without them the operator
        // would invert the bool from Has, and both ~0 and ~1 are nonzero, which would let the
        // check pass whatever the set holds.
        EXPECT_TRUE((~TechniqueSet{Id::Cv}).Has(id)) << id;
        // All is the complement of the empty set, so its flag is on as well as its 47 technique
        // bits.
        EXPECT_TRUE(TechniqueSet::All().Has(id)) << id;
        EXPECT_FALSE(TechniqueSet{}.Has(id)) << id;
    }
}

// Works through the operators on two small sets that share exactly one member, so that union,
// intersection and complement each give a different result.
TEST(TechniqueSetsTest, SetOperations) {
    constexpr TechniqueSet a{Id::Cv, Id::Swv};
    // Pitt has the highest id, 46, so it exercises the top bit that the complement's mask still
    // keeps.
    constexpr TechniqueSet b{Id::Swv, Id::Pitt};
    // Evaluated by the compiler, which also proves that building a set and asking it work in
    // constant expressions, as the constexpr sets in the header require.
    static_assert(a.Has(Id::Cv) && !a.Has(Id::Lsv));
    // The extra parentheses keep the commas inside the braces from being read as separators of the
    // macro's arguments. Equality compares the flag for unknown ids along with the bits, so this
    // also shows that a union of two named sets leaves the flag off.
    EXPECT_EQ(a | b, (TechniqueSet{Id::Cv, Id::Swv, Id::Pitt}));
    EXPECT_EQ(a & b, TechniqueSet{Id::Swv});
    EXPECT_FALSE((~a).Has(Id::Cv));
    EXPECT_TRUE((~a).Has(Id::Lsv));
    EXPECT_TRUE((~a).Has(Id::Pitt));
    // Each complement inverts the known bits and the flag, so two of them must restore both.
    EXPECT_EQ(~~a, a);
    // The union has to reach the flag too: it is off in a and on in ~a, and All has it on, so the
    // two sides would differ if the union merged only the bits.
    EXPECT_EQ(a | ~a, TechniqueSet::All());
}

}  // namespace
