/*
 * Runs rows of field values through the records' checks and compares fields, box texts and beeps
 * with what each row expects. Rows are either written out in full or built by small helpers: Grid,
 * Row23C and Grid24B all end in Row, and presets go in ahead of the values a row is about. Each
 * copies one set of rows onto several records. The tables and the strings they use are
 * namespace-scope constants, initialised in order of definition, so a string or number has to be
 * defined above the table that uses it. The tests only read these constants, so they can run in
 * either order.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/ScriptedUi.h"
#include "series/SeriesRecordTexts.h"
#include "series/SeriesRecords.h"
#include "series/testing/RecordTest.h"

// The check rules of the records, as rows: a record by class name, the fields set before
// CheckParams, the fields expected after it and the boxes it shows. The fields are reached by
// name, so a row needs no code of its own.

namespace {

// Gives m_bChannelOn a value for all eight entries, the first n at 1 and the rest at 0.
// Channels(3) is 1, 1, 1, 0, 0, 0, 0, 0. The zeros matter as much as the ones: they switch the
// other channels off explicitly, so a row does not depend on how a fresh record starts. n has to
// lie between 0 and 8, because the loop writes through operator[], which does not check its index.
std::vector<double> Channels(int n) {
    // The parentheses ask for eight zeros. With braces this would be a list of one element with
    // the value 8, and the loop would then write past the end for n above 1.
    std::vector<double> on(8);
    for (int c = 0; c < n; ++c) on[size_t(c)] = 1;
    return on;
}

// Turns warning codes into the texts a CParam27A row expects. The codes are plain table keys, not
// flags or positions, and 0 is a real code: Warnings27A({0}) is a list of one text, while
// Warnings27A({}) is an empty list and says that the row shows no box.
std::vector<std::string> Warnings27A(const std::vector<int>& codes) {
    std::vector<std::string> out;
    // The outer loop runs over the codes, so the texts come out in the caller's order and not in
    // the table's. The CA row on 8 channels passes {1, 4} and so expects the text of code 1
    // followed by that of code 4. That row changes two fields: the interval goes from 5e-5 to
    // 0.0001 and the pulse width from 0.0005 to 0.001.
    for (int c : codes) {
        for (const RecordWarning& w : SeriesText::kWarnings27A) {
            // There is no break, so a code that stood twice in the table would add both texts. A
            // code that is not in the table adds nothing, and the expected list is then shorter
            // than the list of codes. Check a new code against the table when adding a row.
            if (w.code == c) out.push_back(w.text);
        }
    }
    return out;
}

// Expected when CParam27 lowers the scan rate in mode 0. The rows fit a limit of 4.8 divided by
// the number of channels on: 3 channels bring 2.0 down to 1.6, 2 channels bring 3.0 down to 2.4,
// and 2.0 on 2 channels is under 2.4 and stays without a box. In mode 1 the same 2.0 on 3 channels
// stays as well. The spelling belongs to the expected text, so change it only together with the
// text the record shows.
const std::string k27Rate = "Scan rate readjusted for multichannal measurements.";
// Expected when CParam27 raises the sample interval. The two rows that show it fit a minimum of
// 0.00025 for each channel on: 8 channels turn 0.001 into 0.002, and 2 channels turn 0.0003 into
// 0.0005. The row of technique 11 on a single channel keeps 0.0001 and shows nothing.
const std::string k27Interval = "Sampling interval readjusted for multichannal measurements.";
// Expected from CParam29C in the sweep rows once the second electrode scans, be it by
// m_bElectrode2Scan or by m_bElectrode2DiffScan. A rate of 50 then becomes 40, while exactly 40
// stays without a box, so the limit itself is allowed. With all the second-channel flags at 0 the
// rate of 50 is kept.
const std::string k29Rate = "Maximum 40 V/s for two channel measurement.";
// Which flag counts as the second channel depends on the technique. For CA it is m_bElectrode2On,
// and a differential scan alone leaves 1e-5 as it is. For i-t it is m_bI2On, and m_bElectrode2On
// alone changes nothing. Where the flag counts, 1e-5 becomes 2e-5, and an interval already at 2e-5
// stays without a box. The CA rows also cut the pulse width from 0.2537 to 0.253, which the i-t
// rows leave alone.
const std::string k29Interval = "Minimum sample interval is 2e-5 sec for two channel measurement.";

// The eight-channel records' readjustments of rate, interval, width and frequency by the
// channels on, the scan mode and the option level; the two-channel limits of the 29C record,
// one box at most, with a beep (its CV and LSV leave the pulse width off its grid).
// clang-format off
const CheckRow kRows[] = {
        {"CParam27", "0 on 3 channels, mode 0", {{"m_iTechnique", {0}}, {"m_bChannelOn", Channels(3)}, {"m_iScanMode", {0}}, {"m_fScanRate", {2.0f}}, {"m_fSampleInterval", {0.001f}}, {"m_fHighE", {1}}}, {{"m_fScanRate", {1.6f}}}, {k27Rate}, 1},
        {"CParam27", "0 on 2 channels, mode 0", {{"m_iTechnique", {0}}, {"m_bChannelOn", Channels(2)}, {"m_iScanMode", {0}}, {"m_fScanRate", {2.0f}}, {"m_fSampleInterval", {0.001f}}, {"m_fHighE", {1}}}, {{"m_fScanRate", {2.0f}}}, {}, 0},
        {"CParam27", "0 on 2 channels, mode 0", {{"m_iTechnique", {0}}, {"m_bChannelOn", Channels(2)}, {"m_iScanMode", {0}}, {"m_fScanRate", {3.0f}}, {"m_fSampleInterval", {0.001f}}, {"m_fHighE", {1}}}, {{"m_fScanRate", {2.4f}}}, {k27Rate}, 1},
        {"CParam27", "0 on 3 channels, mode 1", {{"m_iTechnique", {0}}, {"m_bChannelOn", Channels(3)}, {"m_iScanMode", {1}}, {"m_fScanRate", {2.0f}}, {"m_fSampleInterval", {0.001f}}, {"m_fHighE", {1}}}, {{"m_fScanRate", {2.0f}}}, {}, 0},
        {"CParam27", "4 on 8 channels, mode 0", {{"m_iTechnique", {4}}, {"m_bChannelOn", Channels(8)}, {"m_iScanMode", {0}}, {"m_fScanRate", {0.1f}}, {"m_fSampleInterval", {0.001f}}, {"m_fHighE", {1}}}, {{"m_fScanRate", {0.1f}}, {"m_fSampleInterval", {0.002f}}}, {k27Interval}, 1},
        {"CParam27", "4 on 2 channels, mode 0", {{"m_iTechnique", {4}}, {"m_bChannelOn", Channels(2)}, {"m_iScanMode", {0}}, {"m_fScanRate", {0.1f}}, {"m_fSampleInterval", {0.0003f}}, {"m_fHighE", {1}}}, {{"m_fScanRate", {0.1f}}, {"m_fSampleInterval", {0.0005f}}}, {k27Interval}, 1},
        {"CParam27", "11 on 1 channels, mode 0", {{"m_iTechnique", {11}}, {"m_bChannelOn", Channels(1)}, {"m_iScanMode", {0}}, {"m_fScanRate", {0.1f}}, {"m_fSampleInterval", {0.0001f}}, {"m_fHighE", {1}}}, {{"m_fScanRate", {0.1f}}, {"m_fSampleInterval", {0.0001f}}}, {}, 0},
        {"CParam27A", "CV 3ch 50", {{"m_iTechnique", {0}}, {"m_bChannelOn", Channels(3)}, {"m_iOptionLevel", {2}}, {"m_fScanRate", {50}}, {"m_fSampleInterval", {0.001f}}, {"m_fPulseWidth", {0.25f}}, {"m_fFrequency", {100}}, {"m_fHighE", {1}}}, {{"m_fScanRate", {25}}, {"m_fFrequency", {100}}}, Warnings27A({0})},
        {"CParam27A", "CV 3ch 25", {{"m_iTechnique", {0}}, {"m_bChannelOn", Channels(3)}, {"m_iOptionLevel", {2}}, {"m_fScanRate", {25}}, {"m_fSampleInterval", {0.001f}}, {"m_fPulseWidth", {0.25f}}, {"m_fFrequency", {100}}, {"m_fHighE", {1}}}, {{"m_fScanRate", {25}}, {"m_fFrequency", {100}}}, Warnings27A({})},
        {"CParam27A", "CA 8ch", {{"m_iTechnique", {4}}, {"m_bChannelOn", Channels(8)}, {"m_iOptionLevel", {2}}, {"m_fScanRate", {0.1f}}, {"m_fSampleInterval", {5e-5f}}, {"m_fPulseWidth", {0.0005f}}, {"m_fFrequency", {100}}, {"m_fHighE", {1}}}, {{"m_fScanRate", {0.1f}}, {"m_fFrequency", {100}}, {"m_fSampleInterval", {0.0001f}}, {"m_fPulseWidth", {0.001f}}}, Warnings27A({1, 4})},
        {"CParam27A", "CC 2ch", {{"m_iTechnique", {5}}, {"m_bChannelOn", Channels(2)}, {"m_iOptionLevel", {2}}, {"m_fScanRate", {0.1f}}, {"m_fSampleInterval", {0.001f}}, {"m_fPulseWidth", {0.05f}}, {"m_fFrequency", {100}}, {"m_fHighE", {1}}}, {{"m_fScanRate", {0.1f}}, {"m_fFrequency", {100}}, {"m_fSampleInterval", {0.001f}}, {"m_fPulseWidth", {0.1f}}}, Warnings27A({5})},
        {"CParam27A", "SWV 4ch", {{"m_iTechnique", {8}}, {"m_bChannelOn", Channels(4)}, {"m_iOptionLevel", {2}}, {"m_fScanRate", {0.1f}}, {"m_fSampleInterval", {0.001f}}, {"m_fPulseWidth", {0.25f}}, {"m_fFrequency", {10000}}, {"m_fHighE", {1}}}, {{"m_fScanRate", {0.1f}}, {"m_fFrequency", {6250}}}, Warnings27A({3})},
        {"CParam27A", "ACV 2ch", {{"m_iTechnique", {9}}, {"m_bChannelOn", Channels(2)}, {"m_iOptionLevel", {2}}, {"m_fScanRate", {0.1f}}, {"m_fSampleInterval", {0.001f}}, {"m_fPulseWidth", {0.25f}}, {"m_fFrequency", {2000}}, {"m_fHighE", {1}}}, {{"m_fScanRate", {0.1f}}, {"m_fFrequency", {1250}}}, Warnings27A({3})},
        {"CParam27A", "SHACV 2ch", {{"m_iTechnique", {10}}, {"m_bChannelOn", Channels(2)}, {"m_iOptionLevel", {2}}, {"m_fScanRate", {0.1f}}, {"m_fSampleInterval", {0.001f}}, {"m_fPulseWidth", {0.25f}}, {"m_fFrequency", {2000}}, {"m_fHighE", {1}}}, {{"m_fScanRate", {0.1f}}, {"m_fFrequency", {625}}}, Warnings27A({3})},
        {"CParam27A", "ACV level 1", {{"m_iTechnique", {9}}, {"m_bChannelOn", Channels(2)}, {"m_iOptionLevel", {1}}, {"m_fScanRate", {0.1f}}, {"m_fSampleInterval", {0.001f}}, {"m_fPulseWidth", {0.25f}}, {"m_fFrequency", {1500}}, {"m_fHighE", {1}}}, {{"m_fScanRate", {0.1f}}, {"m_fFrequency", {1000}}}, Warnings27A({3})},
        {"CParam27A", "FTACV 1ch", {{"m_iTechnique", {41}}, {"m_bChannelOn", Channels(1)}, {"m_iOptionLevel", {2}}, {"m_fScanRate", {0.1f}}, {"m_fSampleInterval", {0.001f}}, {"m_fPulseWidth", {0.25f}}, {"m_fFrequency", {300}}, {"m_fHighE", {1}}}, {{"m_fScanRate", {0.1f}}, {"m_fFrequency", {276}}}, Warnings27A({13})},
        {"CParam27A", "FTACV 8ch", {{"m_iTechnique", {41}}, {"m_bChannelOn", Channels(8)}, {"m_iOptionLevel", {2}}, {"m_fScanRate", {0.1f}}, {"m_fSampleInterval", {0.001f}}, {"m_fPulseWidth", {0.25f}}, {"m_fFrequency", {40}}, {"m_fHighE", {1}}}, {{"m_fScanRate", {0.1f}}, {"m_fFrequency", {34}}}, Warnings27A({13})},
        {"CParam27A", "SHACV 6000", {{"m_iTechnique", {10}}, {"m_bChannelOn", Channels(1)}, {"m_iOptionLevel", {2}}, {"m_fScanRate", {0.1f}}, {"m_fSampleInterval", {0.001f}}, {"m_fPulseWidth", {0.25f}}, {"m_fFrequency", {6000}}, {"m_fHighE", {1}}}, {{"m_fScanRate", {0.1f}}, {"m_fFrequency", {5000}}}, Warnings27A({11})},
        {"CParam27A", "CV level 1", {{"m_iTechnique", {0}}, {"m_bChannelOn", Channels(1)}, {"m_iOptionLevel", {1}}, {"m_fScanRate", {20000}}, {"m_fSampleInterval", {0.001f}}, {"m_fPulseWidth", {0.25f}}, {"m_fFrequency", {100}}, {"m_fHighE", {1}}}, {{"m_fScanRate", {10000}}, {"m_fFrequency", {100}}}, Warnings27A({10})},
        {"CParam27A", "CV level 2", {{"m_iTechnique", {0}}, {"m_bChannelOn", Channels(1)}, {"m_iOptionLevel", {2}}, {"m_fScanRate", {20000}}, {"m_fSampleInterval", {0.001f}}, {"m_fPulseWidth", {0.25f}}, {"m_fFrequency", {100}}, {"m_fHighE", {1}}}, {{"m_fScanRate", {20000}}, {"m_fFrequency", {100}}}, Warnings27A({})},
        {"CParam27A", "CA level 0", {{"m_iTechnique", {4}}, {"m_bChannelOn", Channels(1)}, {"m_iOptionLevel", {0}}, {"m_fScanRate", {0.1f}}, {"m_fSampleInterval", {1e-6f}}, {"m_fPulseWidth", {0.25f}}, {"m_fFrequency", {100}}, {"m_fHighE", {1}}}, {{"m_fScanRate", {0.1f}}, {"m_fFrequency", {100}}, {"m_fSampleInterval", {2e-6f}}, {"m_fPulseWidth", {0.25f}}}, Warnings27A({12})},
        {"CParam27A", "ACV f=0", {{"m_iTechnique", {9}}, {"m_bChannelOn", Channels(2)}, {"m_iOptionLevel", {2}}, {"m_fScanRate", {0.1f}}, {"m_fSampleInterval", {0.001f}}, {"m_fPulseWidth", {0.25f}}, {"m_fFrequency", {0}}, {"m_fHighE", {1}}}, {{"m_fScanRate", {0.1f}}, {"m_fFrequency", {0}}}, Warnings27A({})},
        {"CParam29C", "CV diff scan at 50", {{"m_iTechnique", {0}}, {"m_bElectrode2On", {0}}, {"m_bElectrode2Scan", {0}}, {"m_bElectrode2DiffScan", {1}}, {"m_bI2On", {0}}, {"m_fScanRate", {50}}, {"m_fSampleInterval", {0.001f}}, {"m_fPulseWidth", {0.2537f}}}, {{"m_fScanRate", {40}, true}, {"m_fSampleInterval", {0.001f}, true}, {"m_fPulseWidth", {0.2537f}}}, {k29Rate}, 1},
        {"CParam29C", "CV alone at 50", {{"m_iTechnique", {0}}, {"m_bElectrode2On", {0}}, {"m_bElectrode2Scan", {0}}, {"m_bElectrode2DiffScan", {0}}, {"m_bI2On", {0}}, {"m_fScanRate", {50}}, {"m_fSampleInterval", {0.001f}}, {"m_fPulseWidth", {0.2537f}}}, {{"m_fScanRate", {50}, true}, {"m_fSampleInterval", {0.001f}, true}, {"m_fPulseWidth", {0.2537f}}}, {}, 0},
        {"CParam29C", "LSV scan at exactly 40", {{"m_iTechnique", {1}}, {"m_bElectrode2On", {0}}, {"m_bElectrode2Scan", {1}}, {"m_bElectrode2DiffScan", {0}}, {"m_bI2On", {0}}, {"m_fScanRate", {40}}, {"m_fSampleInterval", {0.001f}}, {"m_fPulseWidth", {0.2537f}}}, {{"m_fScanRate", {40}, true}, {"m_fSampleInterval", {0.001f}, true}, {"m_fPulseWidth", {0.2537f}}}, {}, 0},
        {"CParam29C", "CA E2 on at 1e-5", {{"m_iTechnique", {4}}, {"m_bElectrode2On", {1}}, {"m_bElectrode2Scan", {0}}, {"m_bElectrode2DiffScan", {0}}, {"m_bI2On", {0}}, {"m_fScanRate", {0.1f}}, {"m_fSampleInterval", {1e-5f}}, {"m_fPulseWidth", {0.2537f}}}, {{"m_fScanRate", {0.1f}, true}, {"m_fSampleInterval", {2e-5f}, true}, {"m_fPulseWidth", {0.253f}}}, {k29Interval}, 1},
        {"CParam29C", "CA at the floor", {{"m_iTechnique", {4}}, {"m_bElectrode2On", {1}}, {"m_bElectrode2Scan", {0}}, {"m_bElectrode2DiffScan", {0}}, {"m_bI2On", {0}}, {"m_fScanRate", {0.1f}}, {"m_fSampleInterval", {2e-5f}}, {"m_fPulseWidth", {0.2537f}}}, {{"m_fScanRate", {0.1f}, true}, {"m_fSampleInterval", {2e-5f}, true}, {"m_fPulseWidth", {0.253f}}}, {}, 0},
        {"CParam29C", "CA diff scan alone", {{"m_iTechnique", {4}}, {"m_bElectrode2On", {0}}, {"m_bElectrode2Scan", {0}}, {"m_bElectrode2DiffScan", {1}}, {"m_bI2On", {0}}, {"m_fScanRate", {0.1f}}, {"m_fSampleInterval", {1e-5f}}, {"m_fPulseWidth", {0.2537f}}}, {{"m_fScanRate", {0.1f}, true}, {"m_fSampleInterval", {1e-5f}, true}, {"m_fPulseWidth", {0.253f}}}, {}, 0},
        {"CParam29C", "i-t i2 on at 1e-5", {{"m_iTechnique", {11}}, {"m_bElectrode2On", {0}}, {"m_bElectrode2Scan", {0}}, {"m_bElectrode2DiffScan", {0}}, {"m_bI2On", {1}}, {"m_fScanRate", {0.1f}}, {"m_fSampleInterval", {1e-5f}}, {"m_fPulseWidth", {0.2537f}}}, {{"m_fScanRate", {0.1f}, true}, {"m_fSampleInterval", {2e-5f}, true}, {"m_fPulseWidth", {0.2537f}}}, {k29Interval}, 1},
        {"CParam29C", "i-t E2 on alone", {{"m_iTechnique", {11}}, {"m_bElectrode2On", {1}}, {"m_bElectrode2Scan", {0}}, {"m_bElectrode2DiffScan", {0}}, {"m_bI2On", {0}}, {"m_fScanRate", {0.1f}}, {"m_fSampleInterval", {1e-5f}}, {"m_fPulseWidth", {0.2537f}}}, {{"m_fScanRate", {0.1f}, true}, {"m_fSampleInterval", {1e-5f}, true}, {"m_fPulseWidth", {0.2537f}}}, {}, 0},

};
// clang-format on

TEST(SeriesRecordChecks, RowsOfFieldsBeforeAndAfter) {
    // The CParam27A rows in this table also pin limits that depend on the option level. A scan
    // rate of 20000 on one channel falls to 10000 at level 1 and stays at level 2. A frequency of
    // 2000 on two channels falls to 1250 for ACV but to 625, half of that, for SHACV. A frequency
    // of 0 stays 0 without a box, so the limits only ever bring a value down and never replace a
    // zero.
    ExpectCheckRows(kRows);
}

// ---- the records of series 21 to 24 ------------------------------------------------------

// A row of one technique: the technique is set first, then the fields in order.
CheckRow Row(const char* record, const char* what, int technique, std::vector<FieldValues> set,
             std::vector<FieldValues> expect, std::vector<std::string> texts = {}, int beeps = -1) {
    // The technique goes to the front because the same field follows different rules under
    // different techniques: in the series-21 rows 730 Hz becomes 500 under technique 10 and stays
    // 730 under technique 9. The cast to double is needed, since an int variable inside braces
    // would be a narrowing conversion and would not compile. The list was taken by value, so the
    // insertion leaves the caller's list alone.
    set.insert(set.begin(), {"m_iTechnique", {double(technique)}});
    // Fills only the first six members, in the order in which CheckRow declares them. Whatever
    // follows the beeps keeps its default, so a row that needs a data length, a link setting or a
    // box caption has to be written out in braces, as the series 21B rows are. A change to the
    // order of the members in CheckRow affects this line and all those rows together.
    return {record, what, std::move(set), std::move(expect), std::move(texts), beeps};
}

// One field in, the same field out; `before` is set ahead of it.
CheckRow Grid(const char* record, const char* what, int technique, const char* field, double in,
              double out, std::vector<FieldValues> before = {}) {
    // Appending puts the field under test after its presets, so its value stands even if a preset
    // names the same field. The fractional values in the rows are float literals, and widening a
    // float to double is exact, so a float field gets back precisely the value the literal stands
    // for.
    before.push_back({field, {in}});
    // Names just the one field as expected and leaves texts and beeps at Row's defaults. A rule
    // that moves a second field therefore needs a Row of its own. CParam24 shows this at 1.5 Hz:
    // one Grid row expects the frequency to become 1, and a separate Row expects the sample period
    // to rise from 0.2 to 2.
    return Row(record, what, technique, std::move(before), {{field, {out}}});
}

// The same rows for each of the records, row by row.
std::vector<CheckRow> Each(std::initializer_list<const char*> records, std::vector<CheckRow> rows) {
    // The result holds the number of rows times the number of records. For series 21 that is 21
    // rows on two records, so 42 rows. An empty list on either side gives an empty table, and a
    // test over it would have nothing to compare.
    std::vector<CheckRow> out;
    for (const CheckRow& row : rows) {
        // With the records in the inner loop, the two versions of one rule stand side by side: the
        // first row for CParam21, the same row for CParam21A, then the second row for both. When a
        // shared rule changes, its failures come next to each other.
        for (const char* record : records) {
            out.push_back(row);
            // The record name passed to Row in the template is only a placeholder; each copy gets
            // its real name here. The copy has to be made first, because the row in the loop is
            // const and is used again for the next record.
            out.back().record = record;
        }
    }
    return out;
}

// Looks up the text of one code, for series 21B rows that expect exactly one box. Code 22 goes
// with a window of 7 V: the interval 0.0003 ends at 0.001, where the same interval and scan rate
// under a High E of 1 end at 0.0005 without a box. Code 23 belongs to the finer interval 0.00008,
// which becomes 0.0002. For LSV, code 24 comes with the QCM on and code 21 with the faster scan
// rate of 0.01.
std::string Warning21B(int code) {
    for (const RecordWarning& w : SeriesText::kWarnings21B) {
        // The first entry with the code wins, unlike in Warnings27A, which collects every match.
        if (w.code == code) return w.text;
    }
    // An unknown code still returns a string, so the row's list keeps one entry and still expects
    // one box. Warnings27A would drop the entry instead.
    return "";
}

// Series 23C rows hold ten cycles in the first band and 100 s in steps 3 and 4 ahead of their
// fields; they show no box and give no beep.
CheckRow Row23C(const char* what, int technique, std::vector<FieldValues> set,
                std::vector<FieldValues> expect) {
    // The double braces insert two entries in one call, in the order written. Row then puts the
    // technique ahead of them, so a row's own fields come last and can override the presets. The
    // 100 s values start at element 2, which is step 3, and make the CP rule visible: with time
    // priority or the auxiliary signal both turn to 0, and without either they stay at 100. The
    // third value of an entry has to be spelled out before an index can follow it.
    set.insert(set.begin(), {{"m_fBandCycles", {10}}, {"m_fStepTime", {100, 100}, false, 2}});
    // Passes no texts and a beep count of 0, where Row on its own would default to -1. A 23C row
    // that does expect the box about data points cannot be built here and is written out in full,
    // as the STEP row is.
    return Row("CParam23C", what, technique, std::move(set), std::move(expect), {}, 0);
}

// Series 24B rows: the frequency given, ten cycles in the first band, a 10 s run and 500 rpm
// ahead of the field.
CheckRow Grid24B(const char* what, int technique, const char* field, double in, double out,
                 double frequency = 1) {
    // The presets are the values the limits under test are derived from. Ten cycles at 1 Hz take
    // 10 s, so an IMPT interval of 2.5 rises to 10, while 12.7 is long enough and is only rounded
    // to 13. At 100 Hz the cycles take just 0.1 s, yet 1.2 rises to 5, so a lower bound applies
    // there as well. With a frequency of 0 there is no cycle time and 2.7 simply becomes 3. The 10
    // s run caps an i-t interval of 2 at 1, and 500 rpm caps an HMV amplitude of 1000 at 500.
    return Grid("CParam24B", what, technique, field, in, out,
                {{"m_fFrequency", {frequency}}, {"m_fBandCycles", {10}}, {"m_fRunTime", {10}},
                 {"m_fRotationRate", {500}}});
}

// Expected from the STEP rows of series 21B, 23C and 24C when the interval has to grow, with a
// beep count of 0 each time. In 23C and 24C, six step times and six further times of 100 s make
// 1200 s, which is 1.2 million points at 1 ms; the interval is expected to end at 8 ms. The two
// 21B rows differ only in the link setting after the data length: 0 ends at 4 ms and 1 at 8 ms.
const std::string kBudget = "Too many data points. Automatically increase the sample interval.";
// Used to pin that a check comes to an end on an infinite value and leaves the field as it was.
// Infinity divided by ten is still infinity, so no scaling by decades brings an infinite frequency
// into range, and no longer interval makes the point count of an infinite step finite. The rows
// with a zero frequency or a zero interval guard the same kind of end from the other side.
const float kInf = std::numeric_limits<float>::infinity();

// The check the two series-21 records share, one row per rule.
// clang-format off
const std::vector<CheckRow> kRows21 = Each({"CParam21", "CParam21A"}, {
    Row("", "CC width 0.12345",   5, {{"m_fPulseWidth", {0.12345f}}}, {{"m_fPulseWidth", {0.123f}}}),
    Row("", "CC width 150.7",     5, {{"m_fPulseWidth", {150.7f}}}, {{"m_fPulseWidth", {150}}}),
    Row("", "IMP 50000/500",     14, {{"m_fHighFrequency", {50000}}, {"m_fLowFrequency", {500}}}, {{"m_fHighFrequency", {100000}}, {"m_fLowFrequency", {100}}}),
    Row("", "IMP 5000/2",        14, {{"m_fHighFrequency", {5000}}, {"m_fLowFrequency", {2}}}, {{"m_fHighFrequency", {10000}}, {"m_fLowFrequency", {2}}}),
    Row("", "IMP 10050 stays",   14, {{"m_fHighFrequency", {10050}}, {"m_fLowFrequency", {1}}}, {{"m_fHighFrequency", {10050}}}),
    Row("", "IMP equal 10",      14, {{"m_fHighFrequency", {10}}, {"m_fLowFrequency", {10}}}, {{"m_fHighFrequency", {100}}, {"m_fLowFrequency", {10}}}),
    Row("", "SHACV 730 Hz",      10, {{"m_fFrequency", {730}}}, {{"m_fFrequency", {500}}}),
    Row("", "SHACV 0.7 Hz",      10, {{"m_fFrequency", {0.7f}}, {"m_fStepPeriod", {0.2f}}}, {{"m_fFrequency", {0.7f}}, {"m_fStepPeriod", {2}}}),
    Row("", "SHACV 1.5 Hz",      10, {{"m_fFrequency", {1.5f}}, {"m_fStepPeriod", {0.5f}}}, {{"m_fFrequency", {1}}, {"m_fStepPeriod", {2}}}),
    Row("", "SHACV inf ends",    10, {{"m_fFrequency", {kInf}}, {"m_fStepPeriod", {3}}}, {{"m_fFrequency", {kInf}}, {"m_fStepPeriod", {3}}}),
    Row("", "ACV keeps 730 Hz",   9, {{"m_fFrequency", {730}}}, {{"m_fFrequency", {730}}}),
    Row("", "IMPT 1 Hz",         17, {{"m_fFrequency", {1}}, {"m_fBandCycles", {10}}, {"m_fSampleInterval", {1}}, {"m_fRunTime", {50}}}, {{"m_fSampleInterval", {10}}, {"m_fRunTime", {100}}}),
    Row("", "IMPT at 0 Hz ends", 17, {{"m_fFrequency", {0}}, {"m_fSampleInterval", {1}}, {"m_fRunTime", {50}}}, {{"m_fSampleInterval", {1}}, {"m_fRunTime", {50}}}),
    Row("", "DPV window",         6, {{"m_fInitE", {0.5f}}, {"m_fFinalE", {-0.5f}}}, {{"m_fHighE", {0.5f}}, {"m_fLowE", {-0.5f}}, {"m_fInitialScanPolarity", {0}}}),
    Row("", "CV interval 0.0004 keeps a step", 0, {{"m_fHighE", {1}}, {"m_fSampleInterval", {0.0004f}}}, {{"m_fSampleInterval", {0.001f}}}),
    Row("", "CV interval 0.0016", 0, {{"m_fHighE", {1}}, {"m_fSampleInterval", {0.0016f}}}, {{"m_fSampleInterval", {0.002f}}}),
    Row("", "CP phases",         15, {{"m_fStepTime", {0.1f}}, {"m_fSampleInterval", {1}}}, {{"m_fSampleInterval", {0.05f}}}),
    Row("", "i-t run time",      11, {{"m_fRunTime", {12.34567f}}, {"m_fSampleInterval", {5}}}, {{"m_fRunTime", {12.345f}}, {"m_fSampleInterval", {1.2345f}}}),
    Row("", "BE grids",          12, {{"m_fSampleInterval", {0.1234f}}, {"m_fHoldTime", {2.6f}}}, {{"m_fSampleInterval", {0.12f}}, {"m_fHoldTime", {3}}}),
    Row("", "quiet time",         4, {{"m_fQuietTime", {2.095f}}}, {{"m_fQuietTime", {2.1f}}}),
    Row("", "potentials",         0, {{"m_fInitE", {0.1236f}}, {"m_fHighE", {-0.0005f}}}, {{"m_fInitE", {0.124f}}}),
});

// In the rows written out in braces, the number after the beeps is the data length and the one
// after that the link setting. The length decides the cycle limit of SSTEP: in the 23A row two
// steps are sampled, so 131072 / 2 brings 100000 cycles down to 65536, and in the 24B row 3000 / 3
// gives 1000. Without a sampled step, as in 23C, a million cycles stay. The last string, given in
// 21B rows that expect a box, is its caption. A few 23C rows name no technique and run on the one
// a fresh record has.
const CheckRow kRows21To24[] = {
    // The base series-23 record: the A.C. frequency grid for both A.C. techniques, never below
    // 1 Hz; the rest as the series-21 check.
    Row("CParam23", "ACV 150 Hz",        9, {{"m_fFrequency", {150}}}, {{"m_fFrequency", {100}}}),
    Row("CParam23", "ACV 7 Hz",          9, {{"m_fFrequency", {7}}}, {{"m_fFrequency", {5}}}),
    Row("CParam23", "ACV 0.5 Hz",        9, {{"m_fFrequency", {0.5f}}, {"m_fStepPeriod", {0.2f}}}, {{"m_fFrequency", {1}}, {"m_fStepPeriod", {2}}}),
    Row("CParam23", "IMP both 100",     14, {{"m_fHighFrequency", {100}}, {"m_fLowFrequency", {100}}}, {{"m_fHighFrequency", {1000}}, {"m_fLowFrequency", {100}}}),
    Row("CParam23", "IMPT 100 Hz",      17, {{"m_fFrequency", {100}}, {"m_fSampleInterval", {1}}, {"m_fRunTime", {20}}}, {{"m_fSampleInterval", {5}}, {"m_fRunTime", {50}}}),
    Row("CParam23", "CP short phases",  15, {{"m_fStepTime", {0.1f, 0.05f}}, {"m_fSampleInterval", {1}}}, {{"m_fSampleInterval", {0.025f}}}),
    Row("CParam23", "CV point window",   0, {{"m_fInitE", {0.5f}}, {"m_fHighE", {0}}, {"m_fLowE", {0}}}, {{"m_fHighE", {0.5f}}, {"m_fLowE", {0}}, {"m_fInitialScanPolarity", {0}}}),
    Row("CParam23", "CV swapped",        0, {{"m_fHighE", {-0.2f}}, {"m_fLowE", {0.3f}}}, {{"m_fHighE", {0.3f}}, {"m_fLowE", {-0.2f}}}),

    // Series 21B: the boxes come as warnings, with a beep except the budget's.
    {"CParam21B", "STEP standard link", {{"m_iTechnique", {29}}, {"m_fNumberOfCycles", {1}}, {"m_fSampleInterval", {0.001f}}}, {{"m_fSampleInterval", {0.004f}}}, {kBudget}, 0, 131072, 0, "Warning"},
    {"CParam21B", "STEP fast link", {{"m_iTechnique", {29}}, {"m_fNumberOfCycles", {1}}, {"m_fSampleInterval", {0.001f}}}, {{"m_fSampleInterval", {0.008f}}}, {kBudget}, 0, 131072, 1, "Warning"},
    {"CParam21B", "STEP zero interval ends", {{"m_iTechnique", {29}}, {"m_fNumberOfCycles", {1}}, {"m_fSampleInterval", {0}}}, {{"m_fSampleInterval", {0}}}, {}, 0, 131072, 0},
    {"CParam21B", "STEP infinite step ends", {{"m_iTechnique", {29}}, {"m_fStepTime", {kInf, 0, 0, 0, 0, 0}}, {"m_fSampleInterval", {0.001f}}}, {{"m_fSampleInterval", {0.001f}}}, {}, 0, 131072, 0},
    {"CParam21B", "final E drops a segment", {{"m_iTechnique", {0}}, {"m_bEnableFinalE", {1}}, {"m_fSweepSegments", {3}}, {"m_fNumberOfCycles", {3}}, {"m_fInitE", {1}}, {"m_fHighE", {1}}, {"m_fFinalE", {0.995f}}}, {{"m_fSweepSegments", {2}}, {"m_fNumberOfCycles", {2}}, {"m_bEnableFinalE", {0}}}, {}, 0, 4096, 0},
    {"CParam21B", "final E inside", {{"m_iTechnique", {0}}, {"m_bEnableFinalE", {1}}, {"m_fSweepSegments", {3}}, {"m_fNumberOfCycles", {3}}, {"m_fInitE", {1}}, {"m_fHighE", {1}}, {"m_fFinalE", {0.5f}}}, {{"m_fSweepSegments", {3}}, {"m_bEnableFinalE", {1}}}, {}, 0, 4096, 0},
    {"CParam21B", "one segment", {{"m_iTechnique", {0}}, {"m_bEnableFinalE", {1}}, {"m_fSweepSegments", {1}}, {"m_fHighE", {1}}}, {{"m_bEnableFinalE", {0}}}, {}, 0, 4096, 0},
    {"CParam21B", "point window below", {{"m_iTechnique", {0}}, {"m_fHighE", {0.5f}}, {"m_fLowE", {0.5f}}}, {{"m_fLowE", {0}}, {"m_fHighE", {0.5f}}, {"m_fInitialScanPolarity", {1}}}, {}, 0, 4096, 0},
    {"CParam21B", "point window above", {{"m_iTechnique", {0}}, {"m_fInitE", {1}}, {"m_fHighE", {0.5f}}, {"m_fLowE", {0.5f}}}, {{"m_fHighE", {1}}, {"m_fLowE", {0.5f}}, {"m_fInitialScanPolarity", {0}}}, {}, 0, 4096, 0},
    {"CParam21B", "slow scan ladder", {{"m_iTechnique", {0}}, {"m_fSampleInterval", {0.0003f}}, {"m_fScanRate", {0.0005f}}, {"m_fHighE", {1}}}, {{"m_fSampleInterval", {0.0005f}}}, {}, 0, 4096, 0},
    {"CParam21B", "7 V window at 0.5 mV", {{"m_iTechnique", {0}}, {"m_fSampleInterval", {0.0003f}}, {"m_fScanRate", {0.0005f}}, {"m_fHighE", {7}}}, {{"m_fSampleInterval", {0.001f}}}, {Warning21B(22)}, 1, 4096, 0, "Warning"},
    {"CParam21B", "7 V window at 0.1 mV", {{"m_iTechnique", {0}}, {"m_fSampleInterval", {0.00008f}}, {"m_fScanRate", {0.0005f}}, {"m_fHighE", {7}}}, {{"m_fSampleInterval", {0.0002f}}}, {Warning21B(23)}, 1, 4096, 0, "Warning"},
    {"CParam21B", "LSV with QCM", {{"m_iTechnique", {1}}, {"m_bQCMOn", {1}}, {"m_fSampleInterval", {0.0005f}}, {"m_fScanRate", {0.0005f}}}, {{"m_fSampleInterval", {0.001f}}}, {Warning21B(24)}, 1, 4096, 0, "Warning"},
    {"CParam21B", "LSV fast scan", {{"m_iTechnique", {1}}, {"m_fSampleInterval", {0.0005f}}, {"m_fScanRate", {0.01f}}}, {{"m_fSampleInterval", {0.001f}}}, {Warning21B(21)}, 1, 4096, 0, "Warning"},
    // Step 2 is element 1: one narrow width, and one too short after it.
    {"CParam21B", "SSTEP narrow width", {{"m_iTechnique", {31}}, {"m_fStepTime", {0.5f}}, {"m_fSweepScanRate", {0.001f}}, {"m_fStepTime", {0.5f}, false, 1}, {"m_fSweepScanRate", {0.001f}, false, 1}, {"m_fStepTime", {0.004f}, false, 3}, {"m_fSweepScanRate", {0.002f}, false, 3}}, {{"m_fSweepScanRate", {0.005f}, false, 1}, {"m_fStepTime", {0}, true, 3}, {"m_fSweepScanRate", {0}, true, 3}}, {}, 0, 4096, 0},
    {"CParam21B", "CP holds with auxiliary", {{"m_iTechnique", {15}}, {"m_bAuxiliarySignalRecording", {1}}}, {{"m_fStepTime", {100}, true}, {"m_fStepTime", {0, 0}, true, 2}}, {}, 0, 4096, 0},
    {"CParam21B", "IMP order only", {{"m_iTechnique", {14}}, {"m_fHighFrequency", {50000}}, {"m_fLowFrequency", {500}}}, {{"m_fHighFrequency", {50000}}, {"m_fLowFrequency", {500}}}, {}, 0, 4096, 0},
    {"CParam21B", "IMPT at least 2 s", {{"m_iTechnique", {17}}, {"m_fFrequency", {100}}, {"m_fSampleInterval", {1}}}, {{"m_fSampleInterval", {2}}}, {}, 0, 4096, 0},
    {"CParam21B", "OCPT run time", {{"m_iTechnique", {26}}, {"m_fRunTime", {10}}, {"m_fSampleInterval", {5}}}, {{"m_fSampleInterval", {1}}}, {}, 0, 4096, 0},

    // Series 22A never shows a box.
    Row("CParam22A", "point window below Init", 0, {{"m_fHighE", {0.5f}}, {"m_fLowE", {0.5f}}, {"m_fInitE", {0}}}, {{"m_fLowE", {0}}, {"m_fHighE", {0.5f}}, {"m_fInitialScanPolarity", {1}}}),
    Row("CParam22A", "point window above Init", 0, {{"m_fHighE", {0.5f}}, {"m_fLowE", {0.5f}}, {"m_fInitE", {1}}}, {{"m_fLowE", {0.5f}}, {"m_fHighE", {1}}, {"m_fInitialScanPolarity", {0}}}),
    Row("CParam22A", "Init inside: up",         0, {{"m_fHighE", {1}}, {"m_fLowE", {-1}}, {"m_fInitE", {0}}, {"m_fInitialScanPolarity", {0}}}, {{"m_fInitialScanPolarity", {1}}}),
    Row("CParam22A", "exchanged: swapped, down", 0, {{"m_fHighE", {-1}}, {"m_fLowE", {1}}, {"m_fInitE", {0}}, {"m_fInitialScanPolarity", {1}}}, {{"m_fHighE", {1}}, {"m_fLowE", {-1}}, {"m_fInitialScanPolarity", {0}}}),
    Row("CParam22A", "IMP both 100",           14, {{"m_fHighFrequency", {100}}, {"m_fLowFrequency", {100}}}, {{"m_fHighFrequency", {1000}}, {"m_fLowFrequency", {100}}}),
    Row("CParam22A", "IMP 100500 stays",       14, {{"m_fHighFrequency", {100500}}, {"m_fLowFrequency", {1}}}, {{"m_fHighFrequency", {100500}}}),
    Row("CParam22A", "IMP 200000 to 1 MHz",    14, {{"m_fHighFrequency", {200000}}, {"m_fLowFrequency", {500}}}, {{"m_fHighFrequency", {1e6f}}, {"m_fLowFrequency", {100}}}),
    Row("CParam22A", "IMP high low limit",     14, {{"m_fHighFrequency", {200000}}, {"m_fLowFrequency", {50000}}}, {{"m_fHighFrequency", {1e6f}}, {"m_fLowFrequency", {50000}}}),
    Row("CParam22A", "IMP FT amplitude",       14, {{"m_bFT", {1}}, {"m_fAmplitude", {3}}}, {{"m_fAmplitude", {2.25f}}}),
    Row("CParam22A", "IMPT at 0 Hz ends",      17, {{"m_fFrequency", {0}}, {"m_fSampleInterval", {1}}, {"m_fRunTime", {50}}}, {{"m_fSampleInterval", {1}}, {"m_fRunTime", {50}}}),
    Row("CParam22A", "IMPT 1 Hz",              17, {{"m_fFrequency", {1}}, {"m_fSampleInterval", {1}}, {"m_fRunTime", {50}}}, {{"m_fSampleInterval", {10}}, {"m_fRunTime", {100}}}),
    Row("CParam22A", "SSTEP all zero",         31, {{"m_fStepTime", {0, 0, 0, 0, 0, 0}}, {"m_fNumberOfCycles", {5000}}}, {{"m_fNumberOfCycles", {5000}}}),
    Row("CParam22A", "CV ladder 0.0003",        0, {{"m_fHighE", {1}}, {"m_fSampleInterval", {0.0003f}}}, {{"m_fSampleInterval", {0.0005f}}}),

    // Series 23A.
    Row("CParam23A", "interval 0.00155",   0, {{"m_fHighE", {1}}, {"m_fSampleInterval", {0.00155f}}}, {{"m_fSampleInterval", {0.002f}}}),
    Grid("CParam23A", "interval 0.0003",   1, "m_fSampleInterval", 0.0003f, 0.0005f),
    Grid("CParam23A", "interval 4e-7",     1, "m_fSampleInterval", 4e-7f, 4e-7f),
    Grid("CParam23A", "SCV 0.0003",        2, "m_fIncrE", 0.0003f, 0.0002f),
    Grid("CParam23A", "SCV 0.0025",        2, "m_fIncrE", 0.0025f, 0.002f),
    Grid("CParam23A", "CA 0.00237",        4, "m_fPulseWidth", 0.00237f, 0.0023f),
    Grid("CParam23A", "SHACV 37 Hz",      10, "m_fFrequency", 37, 20),
    Row("CParam23A", "IMPT 50 Hz",        17, {{"m_fFrequency", {50}}, {"m_fSampleInterval", {3}}}, {{"m_fSampleInterval", {5}}}),
    {"CParam23A", "SSTEP narrowed", {{"m_iTechnique", {31}}, {"m_fStepTime", {0}}, {"m_fNumberOfCycles", {100000}}, {"m_fStepTime", {0.5f}, false, 1}, {"m_fSweepScanRate", {0.498f}, false, 1}, {"m_fStepTime", {1}, false, 3}, {"m_fSweepScanRate", {0.5f}, false, 3}}, {{"m_fNumberOfCycles", {65536}}, {"m_fSweepScanRate", {0.495f}, false, 1}}, {}, -1, 131072},
    Grid("CParam23A", "quiet 2.37",        6, "m_fQuietTime", 2.37f, 2.3f),

    // Series 23B.
    Row("CParam23B", "IMP FT",              14, {{"m_bFT", {1}}, {"m_fAmplitude", {2.5f}}}, {{"m_fAmplitude", {2.25f}}}),
    Row("CParam23B", "IMP single freq",     14, {{"m_bFT", {0}}, {"m_fAmplitude", {2.5f}}}, {{"m_fAmplitude", {2.5f}}}),
    Row("CParam23B", "IMPT keeps run time", 17, {{"m_fFrequency", {1}}, {"m_fSampleInterval", {3}}, {"m_fRunTime", {50}}}, {{"m_fSampleInterval", {10}}, {"m_fRunTime", {50}}}),
    Row("CParam23B", "IMPT at 0 Hz ends",   17, {{"m_fFrequency", {0}}, {"m_fSampleInterval", {3}}}, {{"m_fSampleInterval", {3}}}),
    Row("CParam23B", "SONIC current off",   36, {{"m_iBiasDCCurrent", {0}}, {"m_fStepTime", {10, 2, 5}}}, {{"m_fStepTime", {10}}, {"m_fStepTime", {2}, false, 2}}),
    Row("CParam23B", "SONIC current on",    36, {{"m_iBiasDCCurrent", {1}}, {"m_fStepTime", {10}}, {"m_fStepTime", {5}, false, 2}}, {{"m_fStepTime", {5}, false, 2}}),
    Grid("CParam23B", "SHACV keeps 37 Hz",  10, "m_fFrequency", 37, 37),
    Grid("CParam23B", "CA width 0.0374",     4, "m_fPulseWidth", 0.0374f, 0.037f),
    Row("CParam23B", "CV interval 0.0015",   0, {{"m_fHighE", {1}}, {"m_fSampleInterval", {0.0015f}}}, {{"m_fSampleInterval", {0.001f}}}),

    // Series 23C: no box but the budget's, and no beep.
    Row23C("CV interval 0.0003", 0, {{"m_fSampleInterval", {0.0003f}}}, {{"m_fSampleInterval", {0.0005f}}}),
    Row23C("CV interval 4e-7 stays", 0, {{"m_fSampleInterval", {4e-7f}}}, {{"m_fSampleInterval", {4e-7f}}}),
    Row23C("CA width 2.34 ms", 4, {{"m_fPulseWidth", {0.00234f}}}, {{"m_fPulseWidth", {0.0023f}}}),
    Row23C("CA width 5.1 ms", 4, {{"m_fPulseWidth", {0.0051f}}}, {{"m_fPulseWidth", {0.005f}}}),
    Row23C("CA width 150.7 s", 4, {{"m_fPulseWidth", {150.7f}}}, {{"m_fPulseWidth", {150}}}),
    Row23C("IMP FT 3 V", 14, {{"m_fAmplitude", {3}}, {"m_bFT", {1}}}, {{"m_fAmplitude", {2.25f}}}),
    Row23C("IMP single frequency 3 V", 14, {{"m_fAmplitude", {3}}}, {{"m_fAmplitude", {3}}}),
    Row23C("IMPT 1 Hz, 10 cycles", 17, {{"m_fSampleInterval", {2}}, {"m_fFrequency", {1}}}, {{"m_fSampleInterval", {10}}}),
    Row23C("IMPT at 0 Hz keeps the interval", 17, {{"m_fSampleInterval", {2.7f}}, {"m_fFrequency", {0}}}, {{"m_fSampleInterval", {3}}}),
    Row23C("CP hold time on time priority", 15, {{"m_fStepTime", {5}}, {"m_iCurrentSwitchingPriority", {1}}}, {{"m_fStepTime", {5}}, {"m_fStepTime", {0, 0}, true, 2}}),
    Row23C("CP hold time with aux", 15, {{"m_fStepTime", {5}}, {"m_bAuxiliarySignalRecording", {1}}}, {{"m_fStepTime", {5}}, {"m_fStepTime", {0, 0}, true, 2}}),
    Row23C("CP hold time kept", 15, {{"m_fStepTime", {5}}}, {{"m_fStepTime", {5}}, {"m_fStepTime", {100, 100}, true, 2}}),
    {"CParam23C", "High = Low above Init: the window opens from Init, positive", {{"m_fHighE", {0.5f}}, {"m_fLowE", {0.5f}}}, {{"m_fLowE", {0}, true}, {"m_fHighE", {0.5f}, true}, {"m_fInitialScanPolarity", {1}, true}}, {}, 0},
    {"CParam23C", "an even segment count ending 5 mV above Low E drops a segment", {{"m_fInitE", {0.5f}}, {"m_fHighE", {0.5f}}, {"m_fLowE", {-0.5f}}, {"m_fFinalE", {-0.495f}}, {"m_fSweepSegments", {2}}, {"m_fNumberOfCycles", {2}}, {"m_bEnableFinalE", {1}}}, {{"m_fSweepSegments", {1}, true}, {"m_fNumberOfCycles", {1}, true}, {"m_bEnableFinalE", {0}}}, {}, 0},
    Row("CParam23C", "IMP swapped limits, then each onto its decade", 14, {{"m_fLowFrequency", {5000}}, {"m_fHighFrequency", {2000}}}, {{"m_fHighFrequency", {10000}, true}, {"m_fLowFrequency", {1000}, true}}, {}, 0),
    Row("CParam23C", "DPV pulse within half the period, sampling within half the pulse", 6, {{"m_fPulseWidth", {0.1f}}, {"m_fStepPeriod", {0.15f}}, {"m_fSamplingWidth", {0.1f}}}, {{"m_fPulseWidth", {0.075f}}, {"m_fSamplingWidth", {0.0375f}}}, {}, 0),
    {"CParam23C", "SSTEP without a sampled step: no limit on cycles", {{"m_iTechnique", {31}}, {"m_fNumberOfCycles", {1e6f}}}, {{"m_fNumberOfCycles", {1e6f}, true}}, {}, 0, 131072},
    {"CParam23C", "STEP twelve 100 s steps at 1 ms: 8 ms", {{"m_iTechnique", {29}}, {"m_fStepTime", {100, 100, 100, 100, 100, 100}}, {"m_fSweepFinalE", {100, 100, 100, 100, 100, 100}}}, {{"m_fSampleInterval", {0.008f}, true}}, {kBudget}, 0, 131072, 0},

    // Series 24.
    Grid("CParam24", "CV interval 1.5 mV", 0, "m_fSampleInterval", 0.0015f, 0.001f),
    Grid("CParam24", "CV interval 1.6 mV", 0, "m_fSampleInterval", 0.0016f, 0.002f),
    Grid("CParam24", "CV interval below the grid keeps one step", 0, "m_fSampleInterval", 0.0004f, 0.001f),
    Grid("CParam24", "ACV 37 Hz", 9, "m_fFrequency", 37, 20),
    Grid("CParam24", "ACV 7000 Hz", 9, "m_fFrequency", 7000, 5000),
    Grid("CParam24", "ACV 1.5 Hz", 10, "m_fFrequency", 1.5f, 1),
    Row("CParam24", "ACV 1.5 Hz: sample period at least 2 s", 10, {{"m_fStepPeriod", {0.2f}}, {"m_fFrequency", {1.5f}}}, {{"m_fStepPeriod", {2}}}),
    Grid("CParam24", "ACV 0.5 Hz stays", 9, "m_fFrequency", 0.5f, 0.5f),
    Grid("CParam24", "ACV infinite frequency ends unchanged", 9, "m_fFrequency", kInf, kInf),
    Row("CParam24", "IMP 50/50 Hz: high up a decade, onto 1000", 14, {{"m_fHighFrequency", {50}}, {"m_fLowFrequency", {50}}}, {{"m_fHighFrequency", {1000}}}),
    Grid("CParam24", "i-t run time down onto 1 ms", 11, "m_fRunTime", 10.0096f, 10.009f),
    Grid("CParam24", "step potentials too", 3, "m_fStepE", -0.0005f, -0.001f),

    // Series 24A.
    Grid("CParam24A", "SCV increment 0.3 mV", 2, "m_fIncrE", 0.0003f, 0.0002f),
    Grid("CParam24A", "SCV increment 0.7 mV", 2, "m_fIncrE", 0.0007f, 0.0005f),
    Grid("CParam24A", "SCV increment 2.5 mV", 2, "m_fIncrE", 0.0025f, 0.002f),
    Grid("CParam24A", "CA width 4.2 ms", 4, "m_fPulseWidth", 0.0042f, 0.004f),
    Grid("CParam24A", "CA width 12.34 s", 4, "m_fPulseWidth", 12.34f, 12.3f),
    Grid("CParam24A", "CA width 123.4 s", 4, "m_fPulseWidth", 123.4f, 123),
    Grid("CParam24A", "SHACV 999 Hz", 10, "m_fFrequency", 999, 500),
    Grid("CParam24A", "ACV has no frequency rule here", 9, "m_fFrequency", 999, 999),
    Grid("CParam24A", "STEP interval at least 0.2 ms", 29, "m_fSampleInterval", 0.0001f, 0.0002f),
    Grid("CParam24A", "quiet time 2.995 s", 5, "m_fQuietTime", 2.995f, 3.0f),
    Grid("CParam24A", "potentials half away from zero", 5, "m_fInitE", -0.0126f, -0.013f),
    Row("CParam24A", "CP each phase at least two intervals", 15, {{"m_fStepTime", {0.01f}}, {"m_fSampleInterval", {0.008f}}}, {{"m_fSampleInterval", {0.005f}}}),
    Row("CParam24A", "CP a zero interval stays", 15, {{"m_fStepTime", {0.01f}}, {"m_fSampleInterval", {0}}}, {{"m_fSampleInterval", {0}, true}}),
    Row("CParam24A", "i-t the auxiliary channel takes the second current", 11, {{"m_bAuxiliarySignalRecording", {1}}, {"m_bI2On", {1}}}, {{"m_bI2On", {0}}}),
    Row("CParam24A", "SSF second sweep rate and run time", 27, {{"m_bElectrode2On", {1}}, {"m_fSweepScanRate", {8}, false, 2}, {"m_fRunTime", {0.0001f}}}, {{"m_fSweepScanRate", {5}, true, 2}, {"m_fRunTime", {0.0002f}, true}}),
    Row("CParam24A", "IMP 5000/5000 Hz: high up a decade to 100 kHz, low onto 1 kHz", 14, {{"m_fHighFrequency", {5000}}, {"m_fLowFrequency", {5000}}}, {{"m_fHighFrequency", {100000}, true}, {"m_fLowFrequency", {1000}, true}}),

    // Series 24B.
    Grid24B("sweep ladder 0.0007", 0, "m_fSampleInterval", 0.0007f, 0.001f),
    Grid24B("sweep ladder 3e-5", 1, "m_fSampleInterval", 3e-5f, 5e-5f),
    Grid24B("sweep ladder 4e-7 stays", 1, "m_fSampleInterval", 4e-7f, 4e-7f),
    Grid24B("IMPT 100 Hz, 1.2 s", 17, "m_fSampleInterval", 1.2f, 5, 100),
    Grid24B("IMPT 1 Hz, 10 cycles, 2.5 s", 17, "m_fSampleInterval", 2.5f, 10),
    Grid24B("IMPT 1 Hz, 12.7 s", 17, "m_fSampleInterval", 12.7f, 13),
    Grid24B("IMPT 1 Hz, 12.5 s", 17, "m_fSampleInterval", 12.5f, 12),
    Grid24B("IMPT without a frequency only rounds", 17, "m_fSampleInterval", 2.7f, 3, 0),
    Grid24B("i-t interval within a tenth of the run", 11, "m_fSampleInterval", 2, 1),
    Grid24B("HMV amplitude at most the rotation rate", 13, "m_fAmplitude", 1000, 500),
    Grid24B("step potentials are not rounded", 29, "m_fStepE", 0.1236f, 0.1236f),
    Row("CParam24B", "DNPV both pulses within a third of the period", 22, {{"m_fPulseWidth", {0.05f}}, {"m_f2ndPulseWidth", {0.05f}}, {"m_fStepPeriod", {0.1f}}}, {{"m_fPulseWidth", {0.1f / 3}}, {"m_f2ndPulseWidth", {0.1f / 3}}}),
    {"CParam24B", "SSTEP three sampled steps: cycles within a third of the data length", {{"m_iTechnique", {31}}, {"m_fStepTime", {1, 1, 1, 1, 1, 1}}, {"m_fSweepScanRate", {0.002f, 0.002f, 0.002f, 0.002f, 0.002f, 0.002f}}, {"m_fNumberOfCycles", {5000}}}, {{"m_fSweepScanRate", {0.005f}, true, 1}, {"m_fNumberOfCycles", {1000}, true}}, {}, -1, 3000},

    // Series 24C: no box but the budget's, and no beep.
    Row("CParam24C", "CV interval 0.00075", 0, {{"m_fSampleInterval", {0.00075f}}}, {{"m_fSampleInterval", {0.001f}}}, {}, 0),
    Row("CParam24C", "CV interval 0.0016", 0, {{"m_fSampleInterval", {0.0016f}}}, {{"m_fSampleInterval", {0.002f}}}, {}, 0),
    Row("CParam24C", "CA width 3.7 ms", 4, {{"m_fPulseWidth", {0.0037f}}}, {{"m_fPulseWidth", {0.0035f}}}, {}, 0),
    Row("CParam24C", "CA width 1.2345 s", 4, {{"m_fPulseWidth", {1.2345f}}}, {{"m_fPulseWidth", {1.23f}}}, {}, 0),
    Row("CParam24C", "quiet time 2.09 s", 26, {{"m_fQuietTime", {2.09f}}}, {{"m_fQuietTime", {2.0f}}}, {}, 0),
    Row("CParam24C", "potential -0.1236", 26, {{"m_fInitE", {-0.1236f}}}, {{"m_fInitE", {-0.124f}}}, {}, 0),
    {"CParam24C", "STEP twelve 100 s steps at 1 ms: 8 ms", {{"m_iTechnique", {29}}, {"m_fStepTime", {100, 100, 100, 100, 100, 100}}, {"m_fSweepFinalE", {100, 100, 100, 100, 100, 100}}}, {{"m_fSampleInterval", {0.008f}, true}}, {kBudget}, 0, 131072, 0},
    Row("CParam24C", "LSV Init 0.5, Final -0.5: the window from both, polarity negative", 1, {{"m_fInitE", {0.5f}}, {"m_fFinalE", {-0.5f}}, {"m_fInitialScanPolarity", {1}}}, {{"m_fHighE", {0.5f}, true}, {"m_fLowE", {-0.5f}, true}, {"m_fInitialScanPolarity", {0}, true}}),
};
// clang-format on

TEST(SeriesRecordChecks, TheRecordsOfSeries21To24) {
    // ExpectCheckRows takes this vector as well as the built-in arrays. Several rows here tie one
    // field to another, so they test the order of the steps too. For i-t the run time is first cut
    // from 12.34567 to 12.345 and the interval then becomes a tenth of it, 1.2345. For IMPT, ten
    // cycles at 1 Hz raise the interval to 10, and the run time follows to ten intervals, 100. For
    // CP the interval falls to 0.05, half of the 0.1 s phase.
    ExpectCheckRows(kRows21);
    // Here too the order of the steps shows in the numbers. In the 23C DPV row the pulse width is
    // first held to half the period, 0.15 / 2 = 0.075, and the sampling width then to half of the
    // new pulse, 0.0375; taken from the old width of 0.1 it would be 0.05. In the 24A row with
    // both IMP limits at 5000 the high one first goes up a decade to 50000 and then onto 100000,
    // while the low one goes down to 1000. Frequencies go down onto 1, 2, 5 steps, and sweep
    // intervals mostly go up.
    ExpectCheckRows(kRows21To24);
}

}  // namespace
