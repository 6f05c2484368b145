#pragma once
#include <initializer_list>
#include <span>
#include <vector>

#include "series/SeriesRecord.h"

// Move lists and rows that records of several series build the same way: the pulse tables of
// the amperometric techniques, the sweep table, the Electrode 2 sets of the second dialog
// layouts, and the rows of the series whose dialog classes carry the series in their names.

// DPA: the cleaning and pulse times, elements 0..2 of m_fStepTime.
std::vector<RecordMove> DpaTimes();
// DPA: the cleaning and pulse potentials (elements 0..2 of `potentials`), then the times.
std::vector<RecordMove> DpaTables(const char* potentials);
// DDPA: both cleaning and pulse sets, potentials from `potentials`, times from m_fStepTime.
std::vector<RecordMove> DdpaTables(const char* potentials);
// IPAD: the six potentials of the waveform from `potentials`, its six times from m_fStepTime.
std::vector<RecordMove> IpadTables(const char* potentials);
// The DPA and TPA of the eight-electrode series: the cleaning potential from `cleaning`, the
// pulse potentials from High and Low E, the times from m_fStepTime; the DPA list runs on to
// the run time, quiet time and scales.
std::vector<RecordMove> ElectrodeDpa(const char* cleaning);
std::vector<RecordMove> ElectrodeTpaTables(const char* first);
// The sweep table of the sweep-step dialogs: six initial and final potentials and rates.
std::vector<RecordMove> SweepTable();

// The record's On and follow fields of Electrode 2, under either naming.
struct E2Fields {
    const char* on;
    const char* scan;
};
inline constexpr E2Fields kElectrode2Fields{"m_bElectrode2On", "m_bElectrode2Scan"};
inline constexpr E2Fields kE2Fields{"m_bE2On", "m_bE2Scan"};
// The Electrode 2 set of a second dialog layout, moved with that class only: its On box, the
// follow box `follow` (none when null), the potential (element `element` of `potential`) and
// the sensitivity.
std::vector<RecordMove> SecondElectrode(const char* follow, const char* potential = "m_fStepE",
                                        int element = 1, const E2Fields& f = kElectrode2Fields);
// The i-t form of the set: the second current in place of the follow box.
std::vector<RecordMove> SecondCurrent(const char* on = "m_bElectrode2On");

// The dialog moves the two-channel records of series 25 and 29 share.
struct TwoChannelMoves {
    std::vector<RecordMove> cv, lsv, ca, cc, dpv, npv, swv, it, dpa, tpa, ddpa, ocpt;
};
// Where their dialogs differ: the follow box of the second CA layout (none when null), the
// sampling width of DPV and NPV, the moves that end the i-t and pulse amperometry lists, and
// the sample interval of OCPT.
struct TwoChannelForm {
    const char* caFollow = nullptr;
    bool samplingWidth = false;
    std::vector<RecordMove> amperometricEnd = {};
    bool ocptInterval = false;
};
TwoChannelMoves TwoChannelSeriesMoves(const TwoChannelForm& f);

// The harmonic the AC voltammetry dialogs of the electrode series record.
inline constexpr RecordPreset kFirstHarmonic[] = {{"m_bSecondHarmonic", 0}};
inline constexpr RecordPreset kSecondHarmonic[] = {{"m_bSecondHarmonic", 1}};

// A row of a series whose dialog classes are named C<technique><series> (CCv27A, CFtacv31):
// the technique, its moves and presets, the class where the series borrows another's, and
// the rules after and before the dialog.
struct NamedRow {
    int id;
    std::span<const RecordMove> moves;
    std::span<const RecordPreset> presets = {};
    const char* cls = nullptr;
    RecordHook after = nullptr;
    const char* afterName = nullptr;
    bool variants = false;  // a class for each dialog variant
    RecordHook before = nullptr;  // the rule before the dialog
    const char* beforeName = nullptr;
};
// A row with a class for each dialog variant.
NamedRow Variants(NamedRow r);
// The rows in the order given, each class named from its technique and `series`; the rows
// with variants name their classes from `first` (`series` when null) and `second`.
std::vector<RecordDispatchRow> NamedRows(const char* series, std::initializer_list<NamedRow> rows,
                                         const char* first = nullptr, const char* second = nullptr);
