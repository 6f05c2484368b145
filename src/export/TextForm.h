#pragma once
#include "platform/Dialog.h"

// The "Text File Format" dialog: the sections of a listing, the separator, the number of
// significant figures, the data point interval, the side formats and the column options.
// The caller copies the settings in, runs it and copies them back after OK.
class CTextForm : public Dialog {
public:
    CTextForm();
    bool OnInitDialog() override;
    void OnCommand(int id) override;
    void OnCvSelectedSegments();

    int m_bMemo = 0, m_bNumData = 0, m_bParams = 0, m_bResults = 0;
    int m_nSigFigs = 0, m_bNanoscope = 0, m_bExcel3D = 0, m_iTextInt = 0;
    int m_iSeparator = -1;
    int m_bDigiSim = 0, m_b3ColImp = 0, m_bCharge = 0, m_bSegSeparator = 0, m_bTime = 0;
    int m_bBattery = 0, m_bChargeReset = 0, m_nCompare = 0;
    int m_iSegFrom = 1, m_iSegTo = 1;
    int m_bCvSelected = 0, m_bMottSchottky = 0;
    float m_fSegments = 2.0f;  // the setup set's segment count

private:
    void ResetSegments();
};

// The last segment a listing of every segment runs to: the stored count truncated, or the
// largest "To" when the count tells no segments (below 1) or more than "To" takes, so that
// no point the plot shows is left out.
int LastListedSegment(float segments);
