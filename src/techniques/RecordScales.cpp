/*
 * Builds descending sensitivity tables and looks entries up by index or by value. DecadeScale and
 * OneTwoFiveScale list digit and exponent pairs, Build turns them into values and thresholds, and
 * WithCharge can then append entries that have no threshold. SnapToScale walks the thresholds from
 * the front, so they must stay in descending order and never outnumber the values.
 */
#include "techniques/RecordScales.h"

#include <cstdio>
#include <cstdlib>

namespace {

// m x 10^-e as written in decimal, so that thresholds equal the literals 0.01001, 1.001e-5 ...
double Decimal(const char* mantissa, int e) {
    char b[48];
    // The exponent must not be negative: "1e--2" would parse as plain 1.
    std::snprintf(b, sizeof b, "%se-%d", mantissa, e);
    return std::strtod(b, nullptr);
}
float DecimalF(const char* mantissa, int e) {
    char b[48];
    std::snprintf(b, sizeof b, "%se-%d", mantissa, e);
    return std::strtof(b, nullptr);
}

// An entry as mantissa digit and exponent: value = digit x 10^-e.
struct Entry {
    // Indexes the digit tables in Build, so it must stay within 0 to 5.
    int digit;
    int e;
};

RecordScale Build(const std::vector<Entry>& entries, SnapRule rule) {
    RecordScale s;
    const char* const kDigit[] = {"0", "1", "2", "3", "4", "5"};
    const char* const kHalf[] = {"0", "0.5001", "1.0002", "1.5003", "2.0004", "2.5005"};
    const char* const kLead[] = {"0", "1.001", "2.001", "3.001", "4.001", "5.001"};
    for (size_t k = 0; k < entries.size(); ++k) {
        const Entry& x = entries[k];
        s.values.push_back(DecimalF(kDigit[x.digit], x.e));
        if (rule == SnapRule::Half) {
            s.thresholds.push_back(Decimal(kHalf[x.digit], x.e));
        } else {
            // The generators build one entry more than they keep, so every kept entry has
            // its lower neighbour.
            const Entry lower = k + 1 < entries.size() ? entries[k + 1] : Entry{0, 0};
            s.thresholds.push_back(Decimal(kLead[lower.digit], lower.e));
        }
    }
    return s;
}

}  // namespace

RecordScale DecadeScale(int first, int count, SnapRule rule) {
    std::vector<Entry> e;
    for (int k = 0; k <= count; ++k) e.push_back({1, first + k});
    RecordScale s = Build(e, rule);
    s.values.pop_back();
    s.thresholds.pop_back();
    return s;
}

RecordScale OneTwoFiveScale(int first, int count, SnapRule rule) {
    std::vector<Entry> e;
    const int digits[3] = {1, 5, 2};
    // One entry beyond count is built and dropped below, so the last kept entry has a neighbour;
    // count must not be negative. With first = 3 the entries run 1e-3, 5e-4, 2e-4, 1e-4.
    for (int k = 0; k <= count; ++k) {
        const int d = digits[k % 3];
        e.push_back({d, first + k / 3 + (d == 1 ? 0 : 1)});
    }
    RecordScale s = Build(e, rule);
    s.values.pop_back();
    s.thresholds.pop_back();
    return s;
}

RecordScale LiteralScale(std::span<const float> values, std::span<const double> thresholds) {
    RecordScale s;
    s.values.assign(values.begin(), values.end());
    s.thresholds.assign(thresholds.begin(), thresholds.end());
    return s;
}

RecordScale WithCharge(RecordScale s, int technique, std::span<const float> values) {
    s.chargeTechnique = technique;
    // Taken before the insert, so it marks the first appended entry. The thresholds are not
    // extended, so a snap by value cannot land on a charge entry.
    s.chargeFirst = int(s.values.size());
    s.chargeCount = int(values.size());
    s.values.insert(s.values.end(), values.begin(), values.end());
    return s;
}

bool ScaleValueOfIndex(const RecordScale& s, int index, float& value) {
    if (index < 0 || index >= int(s.values.size())) return false;
    value = s.values[size_t(index)];
    return true;
}

void SnapToScale(const RecordScale& s, int technique, bool chargeScales, int& index, float& value) {
    if (chargeScales && s.chargeCount > 0 && technique == s.chargeTechnique &&
        index >= s.chargeFirst && index < s.chargeFirst + s.chargeCount) {
        value = s.values[size_t(index)];
        return;
    }
    const double v = value;
    // The first match wins. On a LeadingDigit decade scale from 0.1, 0.05 exceeds 0.01001 and
    // becomes 0.1, while 0.01 does not and stays 0.01 at index 1.
    for (size_t k = 0; k < s.thresholds.size(); ++k) {
        if (v > s.thresholds[k]) {
            index = int(k);
            value = s.values[k];
            return;
        }
    }
}
