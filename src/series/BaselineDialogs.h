#pragma once
#include <string>
#include <vector>

#include "platform/Dialog.h"

// Channel and data segment choice shared by the two baseline dialogs of the eight-channel
// series: the channel list "1".."8" and the segment list of the technique.
class ChannelSegmentDialog : public Dialog {
public:
    bool OnInitDialog() override;

    int m_iChannel = -1;
    int m_iDataSeg = -1;
    int m_iTechnique = 0;
    int m_nSegments = 1;

protected:
    ChannelSegmentDialog(int resourceId, const char* caption);
};

// "Baseline Fitting & Subtraction": limits on the two sides of a peak foot, order and method,
// what to store, and two buttons that close the dialog to preview.
class CBasecr27 : public ChannelSegmentDialog {
public:
    CBasecr27();
    void OnCommand(int id) override;

    int m_iFitOrder = 0;
    float m_fFootLimit[10] = {};
    int m_iSaveMode = -1;
    int m_iFitMethod = -1;
    int m_bViewBaseline = 0;
    int m_bViewDifference = 0;
};

// "Baseline Correction": channel, segment and the override box.
class CBaseln27 : public ChannelSegmentDialog {
public:
    CBaseln27();
    int m_bOverride = 0;
};

// "Data File Channel Assignment".
class CChan : public Dialog {
public:
    CChan();
    int m_iChannel = 0;
};

// The open-file choice of a background file, with the override box under the name.
class CBkgndSub {
public:
    int DoModal();
    int m_bOverride = 0;
    std::string m_strPath;
};

// The open-file choice of several data files with an "Override" box.
class CCmdlgck2 {
public:
    int DoModal();
    int m_bOverride = 0;
    std::vector<std::string> m_paths;
};

// The segment list of a technique; a sweep caps the segment count at 10 first.
std::vector<std::string> BaselineSegmentItems(int technique, int& segments);
