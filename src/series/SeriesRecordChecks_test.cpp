#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ScriptedUi.h"
#include "series/SeriesRecordTexts.h"
#include "series/SeriesRecords.h"

// The check rules of the records, as rows: a record by class name, the fields set before
// CheckParams, the fields expected after it and the boxes it shows. The fields are reached by
// name, so a row needs no code of its own.

namespace {

struct FieldValues {
    const char* name;
    std::vector<double> values;  // elements 0, 1, ...
    bool exact = false;          // a float compared to the bit, not within a few ulps
};

struct CheckRow {
    const char* record;
    const char* what;
    std::vector<FieldValues> set, expect;
    std::vector<std::string> texts;  // the boxes, in order
    int beeps = -1;                  // -1: not counted
};

std::vector<double> Channels(int n) {
    std::vector<double> on(8);
    for (int c = 0; c < n; ++c) on[size_t(c)] = 1;
    return on;
}

std::vector<std::string> Warnings27A(const std::vector<int>& codes) {
    std::vector<std::string> out;
    for (int c : codes) {
        for (const RecordWarning& w : SeriesText::kWarnings27A) {
            if (w.code == c) out.push_back(w.text);
        }
    }
    return out;
}

const std::string k27Rate = "Scan rate readjusted for multichannal measurements.";
const std::string k27Interval = "Sampling interval readjusted for multichannal measurements.";
const std::string k29Rate = "Maximum 40 V/s for two channel measurement.";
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
    for (const CheckRow& row : kRows) {
        SCOPED_TRACE(std::string(row.record) + ": " + row.what);
        const SeriesRecordClass* cls = FindSeriesRecordClass(row.record);
        ASSERT_NE(cls, nullptr);
        auto h = cls->make();
        const RecordRef r = h->Ref();
        for (const FieldValues& f : row.set) {
            ASSERT_NE(r.Find(f.name), nullptr) << f.name;
            for (size_t e = 0; e < f.values.size(); ++e) {
                if (float* p = r.F(f.name, int(e))) *p = float(f.values[e]);
                if (int* p = r.I(f.name, int(e))) *p = int(f.values[e]);
            }
        }
        ScriptedUi ui;
        h->Check();
        for (const FieldValues& f : row.expect) {
            for (size_t e = 0; e < f.values.size(); ++e) {
                if (const float* p = r.F(f.name, int(e))) {
                    if (f.exact) {
                        EXPECT_EQ(*p, float(f.values[e])) << f.name << "[" << e << "]";
                    } else {
                        EXPECT_FLOAT_EQ(*p, float(f.values[e])) << f.name << "[" << e << "]";
                    }
                } else if (const int* q = r.I(f.name, int(e))) {
                    EXPECT_EQ(*q, int(f.values[e])) << f.name << "[" << e << "]";
                } else {
                    ADD_FAILURE() << "no field " << f.name;
                }
            }
        }
        EXPECT_EQ(ui.Texts(), row.texts);
        if (row.beeps >= 0) {
            EXPECT_EQ(ui.beeps.size(), size_t(row.beeps));
        }
    }
}

}  // namespace
