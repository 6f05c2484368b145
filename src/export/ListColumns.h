#pragma once
#include "results/PerArea.h"
#include <string>
#include <vector>

class CListData;

// One column of the data section: its caption and the value a data line writes under it.
// The caption line and the data lines are both written from one list, so they cannot
// disagree about the number or the order of the fields.
enum class ColValue {
    XSweep,        // X fixed 3 (4 when the sample interval is 0.000999 or less)
    XFixed3,       // X fixed 3
    XExp,          // X exp
    XSig,          // X fixed s - 1
    Y,             // Y[i] exp
    Y2,            // Y[N+i] exp
    Resistance,    // Z[i] fixed 1
    Charge,        // the running charge exp
    Time,          // the running time exp
    LogCurrent,    // log10 |Y[i]| exp, 0 read as 1e-20
    ImpMagnitude,  // sqrt(Z'^2 + Z''^2) exp
    ImpPhase,      // atan2(Z'', Z') in degrees, fixed 1
    Cs, InvCs2, Cp, InvCp2,  // Mott-Schottky values exp
    Y3,            // Y[2N+i] exp
    Y4,            // Y[3N+i] exp
    YDiff,         // Y[i] - Y[N+i] exp
    YFixed1,       // Y[i] fixed 1
    YFixed2,       // Y[i] fixed 2
    Y2Fixed4,      // Y[N+i] fixed 4
    Y2Fixed6,      // Y[N+i] fixed 6
    Harmonic,      // the AC value the harmonic kind selects, exp
    CpCharge,      // the constant current of the initial direction times the time, exp
    SsfPotential,  // X in a sweep segment, the step's potential in a step segment, exp
    CaptionOnly,   // a caption without a value of its own (alternative column names)
    End,           // no value, only the separator that closes the line
};

struct Column {
    const char* caption;
    ColValue value;
};

// The columns of the record's technique, channels and options.
std::vector<Column> DataColumns(const CListData& r);
// The columns of the techniques this build does not offer (and of unknown ids).
std::vector<Column> OtherColumns(const CListData& r);
std::vector<Column> Chronoamperometry(const CListData& r, bool charge);
// X, the first signal (captioned y, or "i1/A" beside a second electrode) and the channel
// columns of the data set's variant.
std::vector<Column> Channels(const CListData& r, Column x, const char* y);
std::vector<Column> Impedance(const CListData& r, const char* xCaption);

// The caption a column is listed under: its own, or for a first signal that the DataProc
// commands turned into another quantity (derivative, integral, semi-integral, semi-derivative)
// the plot's title of that quantity with its unit, and for values per cm^2 of electrode the
// density units. Empty for a column without a caption.
std::string ColumnCaption(const CListData& r, const Column& c);
// True when the first signal holds a derivative, integral, semi-integral or semi-derivative:
// a running charge of it is no charge, so the listing has no charge column.
bool ProcessedSignal(const CListData& r);
// The units of a sweep's peak results: the height's and the area's (the area over the scan
// rate, a charge for measured currents).

PeakUnits SweepPeakUnits(const CListData& r);
// The DataProc history of the listed set, as the plot reads it.
ProcessingChain StepsOf(const CListData& r);

// The channel variant of a data set: the last that holds in this order wins.
enum class Variant { None, SecondWE, ExtVoltage, Qcm, QcmRes };
Variant VariantOf(const CListData& r);
