#pragma once
#include <cstdint>

#include "platform/Dialog.h"

// The timed prompts shown while the instrument waits, purges or stirs: they count whole
// seconds down on a window timer from the tick counter, can pause, and end early through
// the end button (IDCANCEL) or by themselves when the count runs out (IDOK). The caller
// starts the action before DoModal and ends it afterwards whatever the answer.

// One prompt of the countdown family: its resource, title, labels and end button.
struct CountdownPromptRow {
    int resourceId;
    const char* title;
    const char* totalLabel;
    const char* remainingLabel;
    const char* endButton;
    bool ranged;  // both edits checked 0..32767 by the data exchange
};

class CCountdownPrm : public Dialog {
public:
    int m_totalCount = 0;  // shown for information
    int m_remaining = 0;   // counted down
    int m_paused = 0;
    int m_accounted = 0;  // whole seconds already subtracted since m_startTick
    uint32_t m_startTick = 0;
    uint32_t m_nowTick = 0;

    bool OnInitDialog() override;
    void OnTimer(int id) override;
    void OnCommand(int id) override;

    static constexpr int kTotalId = 349;
    static constexpr int kRemainingId = 350;
    static constexpr int kPauseResumeId = 307;
    static constexpr int kTimerId = 2;
    static constexpr int kPeriodMs = 200;

protected:
    explicit CCountdownPrm(const CountdownPromptRow& row);
};

class CDelayPrm : public CCountdownPrm {
public:
    CDelayPrm();
};

class CPurgePrm : public CCountdownPrm {
public:
    CPurgePrm();
};

class CStirPrm : public CCountdownPrm {
public:
    CStirPrm();
};

// The purge or the stir prompt counting `seconds` down, shown until it ends.
void ShowPurgeOrStirPrompt(bool purge, int seconds);
