// The chronopotentiometry listings of a battery test: every point with its step, cycle,
// capacities and energies, the half-cycle ends found from the potential record, and the
// two summary tables; without the battery option, the hold-time currents. Only a record
// filled by a test reaches them, since every caller passes the technique gate first.
#include <algorithm>
#include <cmath>

#include "export/ExportTable.h"
#include "export/ListData.h"
#include "catalogue/TechniqueId.h"

namespace {

// Amperes times seconds over 3600 gives the Ah and Wh of the captions: 1 A held for 1 s adds
// 2.778e-4 Ah, and at 4 V 1.111e-3 Wh.
constexpr double kHour = 3600.0;

// One row of the summary: the state at the end of a half-cycle.
struct Summary {
    // The current is signed, positive on charge; dvdt is the mean slope over the whole half-cycle,
    // not the slope at its end.
    float t, e, current, dvdt;
    long step, cycle;
    float chargeQ, dischargeQ, chargeW, dischargeW;
};

// The added 0.1 keeps a quotient that rounding left just under a whole number from losing a
// sample: 9.9999 becomes 10.0999 and gives 10. A zero interval makes the quotient infinite or NaN,
// and that, a negative time or a count of 1e7 and more gives no hold.
long HoldCount(float hold, float dt) {
    const float v = hold / dt + 0.1f;
    return std::isfinite(v) && v > 0 && v < 1e7f ? long(v) : 0;
}

}  // namespace

float CListData::HoldTime(bool high) const {
    if (m_iTechnique == TechniqueId::CpChargeDischarge) return high ? m_fHoldTime1 : m_fHoldTime2;
    return high ? m_fStepT[0] : m_fStepT[1];
}

// Whether point i ends the running half-cycle: the last point, a sign change of the second
// channel, the potential past its limit, or a turn of the potential that every one of the
// fourteen differences around i shows.
bool CListData::HalfCycleEnds(long i, bool charging) const {
    const long n = m_nPoints;
    if (i == n - 1) return true;
    // The sign of the second channel alone decides here, and the potential tests below are not
    // reached. With m_iPolarity 0 a charge ends at a value below zero and a discharge at one
    // above; any other polarity swaps the two. A value of exactly zero ends neither.
    if (m_bSecondWE) {
        const float c = Y(n + i);
        const bool negative = m_iPolarity ? !charging : charging;
        return negative ? c < 0 : c > 0;
    }
    const float limit = charging ? m_fHighE : m_fLowE;
    if (charging ? Y(i) > limit : Y(i) < limit) return true;
    // The turn test reads Y(i - 7) to Y(i + 7), so points too near either end of the record can't
    // be judged by it.
    if (i < 8 || i >= n - 8) return false;
    float travel = 0;
    for (long j = i - 6; j <= i; ++j) travel += std::fabs(Y(j) - Y(j - 1));
    // A turn counts only if the path covered by the seven differences up to i could have spanned
    // the distance to the limit. With a limit of 4.2, a start at 4.15 and steps of 0.01, the
    // travel of 0.07 covers the 0.05; from 3.9 it would not.
    if (std::fabs(Y(i - 7) - limit) > travel) return false;
    // Towards the limit up to i, away from it after i.
    const float toward = charging ? 1.0f : -1.0f;
    int votes = 0;
    for (long j = i - 6; j <= i + 7; ++j) {
        const float d = (Y(j) - Y(j - 1)) * toward;
        votes += (j <= i ? d > 0 : d < 0) ? 1 : -1;
    }
    // Only a unanimous 14 passes, since one dissenting difference already lowers the sum to 12. A
    // flat difference counts as dissent.
    return votes > 13;
}

void CListData::WriteBattery() {
    const long n = std::max(0, m_nPoints);
    // A stride below 1 would keep the loop over the points from advancing.
    const long k = std::max(1, m_iTextInt);
    const int s = m_nSigFigs;
    const float dt = m_fSampleInterval;
    const long nH = m_bCpHold ? HoldCount(HoldTime(true), dt) : 0;
    const long nL = m_bCpHold ? HoldCount(HoldTime(false), dt) : 0;
    const float segments = std::isfinite(m_fSegments) ? std::clamp(m_fSegments, 0.0f, 1e6f) : 0.0f;
    // Ten and a half rows per segment and five spare: 10 segments give 1050 / 10 + 5 = 110. The
    // clamp to 1e6 above keeps the product within a 32-bit long.
    const size_t capacity = size_t(long(segments) * 105 / 10 + 5);
    std::vector<Summary> table;
    // A large segment count reserves no more than 4096 rows ahead; the table still grows up to its
    // capacity.
    table.reserve(std::min<size_t>(capacity, 4096));

    bool charging = int(m_fInitPN) == 1;
    float current = charging ? m_fCurrent2 : -m_fCurrent1;
    // h counts the hold currents used so far and is not reset between half-cycles, so each hold
    // goes on where the previous one stopped.
    long step = 1, cycle = 1, h = 0;
    float t = 0, chargeQ = 0, dischargeQ = 0, chargeW = 0, dischargeW = 0;
    // The direction picks the total and the current brings its sign, so with positive set currents
    // the discharge totals run negative.
    auto add = [&](float e) {
        (charging ? chargeQ : dischargeQ) += float(current * dt / kHour);
        (charging ? chargeW : dischargeW) += float(current * e * dt / kHour);
    };
    // The fields must keep the order of the battery captions in Chronopotentiometry, because the
    // caption line is built there and not from this list.
    auto line = [&](float e, float dvdt) {
        m_szLine = FormatFixed(t, 3);
        for (const std::string& v : {FormatFixed(e, 4), FormatFixed(float(step), 0), FormatFixed(float(cycle), 0),
                                     FormatExp(current, 3), FormatExp(chargeQ, s), FormatExp(dischargeQ, s),
                                     FormatExp(chargeW, s), FormatExp(dischargeW, s),
                                     FormatFixed(dvdt, std::min(s, 6))}) {
            AppendSeparator();
            m_szLine += v;
        }
        EmitLine();
    };

    for (long i = k - 1; i < n; i += k) {
        float dvdt = 0;
        if (i > 1) dvdt = std::fabs(Y(i - 1) - Y(i - 2)) / dt;
        else if (i > 0) dvdt = (Y(i) - Y(i - 1)) / dt;
        if (!HalfCycleEnds(i, charging)) {
            add(Y(i));
            t += dt;
            line(Y(i), dvdt);
            continue;
        }
        const float limit = charging ? m_fHighE : m_fLowE;
        const long holds = charging ? nH : nL;
        // The hold currents are stored after the points: no more are listed than are there.
        for (long j = 0; j < holds && n + h < long(m_pY.size()); ++j, ++h) {
            t += dt;
            // Only the magnitude of the stored hold current is used; its sign comes from the
            // direction of the half-cycle.
            current = charging ? std::fabs(Y(n + h)) : -std::fabs(Y(n + h));
            add(limit);
            line(limit, 0);
        }
        // An end within 0.02 of the limit is reported as the limit itself: 4.205 against 4.2
        // becomes 4.2.
        const float e = std::fabs(Y(i) - limit) <= 0.02f ? limit : Y(i);
        // The first half-cycle has no row before it, so its slope is measured from the first point
        // at time 0.
        const float prevE = table.empty() ? Y(0) : table.back().e;
        const float prevT = table.empty() ? 0.0f : table.back().t;
        if (table.size() < capacity)
            table.push_back({t, e, current, (e - prevE) / (t - prevT), step, cycle, chargeQ, dischargeQ, chargeW,
                             dischargeW});
        ++step;
        // The row above must be stored before these resets. A discharge closes the cycle and
        // clears all four totals, while a charge keeps its own, so the discharge row that follows
        // holds both halves. A record that starts with a charge gives steps 1 and 2 to cycle 1,
        // steps 3 and 4 to cycle 2.
        if (!charging) {
            ++cycle;
            current = m_fCurrent2;
            chargeQ = dischargeQ = chargeW = dischargeW = 0;
        } else {
            current = -m_fCurrent1;
            dischargeQ = dischargeW = 0;
        }
        charging = !charging;
    }

    auto heading = [&](const char* caption) {
        m_szLine.clear();
        EmitLine();
        EmitLine();
        m_szLine = "Summary:";
        EmitLine();
        m_szLine = caption;
        EmitLine();
    };
    heading(ExportTexts::kBatterySummary);
    for (const Summary& r : table) {
        m_szLine = FormatFixed(r.t, 3);
        for (const std::string& v : {FormatFixed(r.e, 4), FormatFixed(float(r.step), 0),
                                     FormatFixed(float(r.cycle), 0), FormatExp(r.current, 3),
                                     FormatExp(r.chargeQ, s), FormatExp(r.dischargeQ, s), FormatExp(r.chargeW, s),
                                     FormatExp(r.dischargeW, s), FormatFixed(r.dvdt, std::min(s, 6)),
                                     FormatFixed(1.0f / r.dvdt, s)}) {
            AppendSeparator();
            m_szLine += v;
        }
        EmitLine();
    }

    heading(ExportTexts::kCycleSummary);
    // The totals may differ in sign, hence the absolute value: 2.0 against -1.9 gives 1.0526. A
    // cycle lacking one half gets an empty field, and its separator still holds the later columns
    // in place.
    auto ratio = [&](float a, float b) { return a == 0 || b == 0 ? std::string() : FormatFixed(std::fabs(a / b), s); };
    auto cycleLine = [&](long c, float cq, float dq, float cw, float dw, const std::string& e1, const std::string& e2) {
        m_szLine = FormatFixed(float(c), 0);
        for (const std::string& v : {FormatExp(cq, s), FormatExp(dq, s), ratio(cq, dq), FormatExp(cw, s),
                                     FormatExp(dw, s), ratio(cw, dw), e1, e2}) {
            AppendSeparator();
            m_szLine += v;
        }
        EmitLine();
    };
    // For the first row the caller's j - 1 wraps to the largest size_t, which fails the bound and
    // gives an empty field.
    auto potential = [&](size_t j) { return j < table.size() ? FormatFixed(table[j].e, s) : std::string(); };
    for (size_t j = 0; j + 1 < table.size(); ++j) {
        const Summary& r = table[j];
        // A cycle is written from its last row, the one whose successor belongs to another cycle,
        // because that row holds the totals of both halves.
        if (r.cycle == table[j + 1].cycle) continue;
        cycleLine(r.cycle, r.chargeQ, r.dischargeQ, r.chargeW, r.dischargeW, potential(j - 1), potential(j));
    }
    if (!table.empty()) {
        const size_t last = table.size() - 1;
        const Summary& r = table[last];
        // After a final discharge the counter has moved on and the running totals are cleared, so
        // the row's own values are needed. After a final charge the cycle is still open and the
        // running totals hold it.
        if (r.cycle != cycle)
            cycleLine(r.cycle, r.chargeQ, r.dischargeQ, r.chargeW, r.dischargeW, potential(last - 1), potential(last));
        else
            cycleLine(cycle, chargeQ, dischargeQ, chargeW, dischargeW, potential(last - 1), potential(last));
    }
}

void CListData::WriteHoldTimes() {
    const float dt = m_fSampleInterval;
    if (HoldCount(HoldTime(true), dt) <= 0 && HoldCount(HoldTime(false), dt) <= 0) return;
    m_szLine.clear();
    EmitLine();
    m_szLine = ExportTexts::kHoldTimeCaption;
    EmitLine();
    const long n = std::max(0, m_nPoints);
    float t = 0;
    // The currents follow the n points in the same array; the end is bounded by the array's size
    // as well as by the announced count.
    const long end = std::min<long>(n + std::max(0, m_nHoldPoints), long(m_pY.size()));
    for (long i = n; i < end; ++i, t += dt) {
        m_szLine = FormatFixed(t, 3);
        AppendSeparator();
        m_szLine += FormatExp(Y(i), 3);
        AppendSeparator();
        EmitLine();
    }
}
