#pragma once
#include "platform/Dialog.h"

// The small modeless window of the port scan: one progress bar, no close button.
class CAutoScanProgress : public Dialog {
public:
    CAutoScanProgress();
    ~CAutoScanProgress() override;
    void Show();
    void Close();
    void SetProgress(int position, int count);

private:
    bool m_shown = false;
};
