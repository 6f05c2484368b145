#pragma once
#include "app/EcParamBlock.h"

// The parameter block's numbered words under readable names (the block keeps the stored
// format's names). Code names a field here, so it reads like its rules; Member::<name> points
// at the field, for the tables that list fields by member pointer. A field whose stored name
// already reads well (TechniqueId, ScanRate, ...) has no name here: it is spelt p.<name>.
namespace Disp {

#define QEL_DISPLAY_FIELD(Alias, Field)                                       \
    inline auto& Alias(EcParamBlock& b) { return b.Field; }                   \
    inline const auto& Alias(const EcParamBlock& b) { return b.Field; }       \
    namespace Member {                                                        \
    inline constexpr auto Alias = &EcParamBlock::Field;                       \
    }

QEL_DISPLAY_FIELD(SecondPartPointCount, PointCount2)
QEL_DISPLAY_FIELD(PointsPerStep, RunCountWord)
QEL_DISPLAY_FIELD(FirstShownPoint, DisplayFirstPoint)
QEL_DISPLAY_FIELD(ShownEnd, DisplayLastPoint)
QEL_DISPLAY_FIELD(DisplayForm, SegmentSelect)
QEL_DISPLAY_FIELD(XLongDivisions, MarkerWord1)
QEL_DISPLAY_FIELD(XShortTicks, MarkerWord2)
QEL_DISPLAY_FIELD(YLongDivisions, MarkerWord3)
QEL_DISPLAY_FIELD(YShortTicks, MarkerWord4)
QEL_DISPLAY_FIELD(ProbeImageQuantity, PlotWord1)
QEL_DISPLAY_FIELD(ProbeImpedanceQuantity, PlotWord2)
QEL_DISPLAY_FIELD(DataChoice, ChannelDisplay)
QEL_DISPLAY_FIELD(FirstShownSegment, PeakWord1)
QEL_DISPLAY_FIELD(LastShownSegment, PeakWord2)
QEL_DISPLAY_FIELD(PeakChoice2, PeakWord3)
QEL_DISPLAY_FIELD(PeakSearchRange, PeakWidth)
QEL_DISPLAY_FIELD(PeakMaxHalfWidth, PeakParam2)
QEL_DISPLAY_FIELD(PeakThreshold, PeakParam3)
QEL_DISPLAY_FIELD(Intensity, PlotScale1)             // Intensity (Sun)
QEL_DISPLAY_FIELD(ElectrodeArea, PlotScale2)         // cm^2
QEL_DISPLAY_FIELD(DepositionCharge, RunValue3)
QEL_DISPLAY_FIELD(SecondChannel, SecondChannelData)  // a second working-electrode current
QEL_DISPLAY_FIELD(AuxSignalRecording, AuxInputOn)
QEL_DISPLAY_FIELD(QcmFlag, QcmOn)
QEL_DISPLAY_FIELD(QcmF0, ClockRate)                  // Hz, 8e6 by default
QEL_DISPLAY_FIELD(ScanReversed, ShowAllPoints)       // every point shown, no segments
QEL_DISPLAY_FIELD(SpectrumDisplay, ProcFourierSpectrum)
QEL_DISPLAY_FIELD(SmoothingHistory, ProcSmoothing)
QEL_DISPLAY_FIELD(FittedData, SourceFit)
QEL_DISPLAY_FIELD(SimulatedData, SourceSimulation)
QEL_DISPLAY_FIELD(XFreeze, AxisOptionFlag1)
QEL_DISPLAY_FIELD(YFreeze, AxisOptionFlag2)
QEL_DISPLAY_FIELD(ZFreeze, AxisOptionFlag3)
QEL_DISPLAY_FIELD(XMin, AuxAxisMinX)
QEL_DISPLAY_FIELD(XMax, AuxAxisMaxX)
QEL_DISPLAY_FIELD(YMin, AuxAxisMinY)
QEL_DISPLAY_FIELD(YMax, AuxAxisMaxY)
QEL_DISPLAY_FIELD(Segments, SweepSegments)           // sweep segments; Number of Steps
QEL_DISPLAY_FIELD(NumberOfSteps, SweepSegments)
QEL_DISPLAY_FIELD(InitialCurrent, Current)
QEL_DISPLAY_FIELD(FinalCurrent, AnodicCurrent)
QEL_DISPLAY_FIELD(RunDuration, RunTime)                // "Run Time"; per technique
QEL_DISPLAY_FIELD(DataPointsPerSine, RunTime)
QEL_DISPLAY_FIELD(TotalDataPoints, TotalPoints)
QEL_DISPLAY_FIELD(MeasurementMode, NoiseMode)
QEL_DISPLAY_FIELD(ProbeMode, PositionerMode)

#undef QEL_DISPLAY_FIELD

// Segment boundaries of the sweep-step technique (twelve, counted from 0).
inline int32_t SegmentBoundary(const EcParamBlock& b, int k) {
    const int32_t table[12] = {b.IntTable1, b.IntTable2, b.IntTable3, b.IntTable4,
                               b.IntTable5, b.IntTable6, b.IntTable7, b.IntTable8,
                               b.IntTable9, b.IntTable10, b.IntTable11, b.IntTable12};
    return k >= 0 && k < 12 ? table[k] : 0;
}

// The QCM mass factor (g per Hz of frequency change): f0 * 2 * f0 / 181093 is held in single
// precision before the reciprocal is taken.
inline float QcmMassFactor(float f0) {
    const float q = float(double(f0) * 2.0 * double(f0) / 181093.0);
    return -1.0f / q;
}

}  // namespace Disp
