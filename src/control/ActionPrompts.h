#pragma once
#include <cstdint>

#include "control/Prompts.h"

// The prompts of the Cell and Step Functions dialogs' immediate actions.

// "Cell On Prompt": the seconds the cell stays on at its potential.
class CCleanPrm : public CCountdownPrm {
public:
    CCleanPrm();
};

// "Drop Collection Prompt": knocks one mercury drop per interval, at most one per tick.
class CDropPrm : public CCountdownPrm {
public:
    CDropPrm();
    bool OnInitDialog() override;
    void OnTimer(int id) override;

    int m_model = 2360;
    float m_interval = 1;  // s between knocks
    static constexpr int kPeriodMs = 100;
};

// "Step Prompt": the steps done and the time left, derived from the elapsed time of a
// quiet time followed by steps alternating step time 1 and step time 2.
class CStepPrm : public Dialog {
public:
    CStepPrm();
    bool OnInitDialog() override;
    void OnTimer(int id) override;

    int m_totalCount = 0;  // steps
    int m_remaining = 0;   // the remaining step count last shown
    uint32_t m_elapsed = 0, m_startTick = 0, m_nowTick = 0;
    float m_quietTime = 0, m_stepTime1 = 0, m_stepTime2 = 0;
    double TotalSeconds() const;
    static constexpr int kTimeId = 353;
};
