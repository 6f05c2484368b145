#pragma once
#include <string>

#include "platform/Dialog.h"
#include "positioners/PanelLink.h"

// The experimental parameters of one multiplexer group: eight electrodes with potential,
// sensitivity, On and (2..8) Scan. The record changes only on OK.
class CMp27Par : public Dialog {
public:
    CMp27Par();
    bool OnInitDialog() override;
    void OnOK() override;

    int m_bElectrodeOn[8] = {}, m_bScan[8] = {}, m_iSensIndex[8] = {};
    float m_fPotential[8] = {};

private:
    int m_on[8] = {}, m_scan[8] = {}, m_sens[8] = {};
    float m_potential[8] = {};
};

// "Multiplexer" of the 64-channel series: channels in eight groups, the prompt, the base
// name, an immediate group select, per-group parameters and ".mpl" channel-set files.
class CMplxr27 : public Dialog {
public:
    CMplxr27();
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCommand(int id) override;

    int m_bChannel[64] = {};
    int m_bGroup[8] = {};
    int m_iPrompt = -1;
    std::string m_strBaseName;
    int m_iGroup = 0;
    int m_bGroupParam = 0;
    int m_bElectrodeOn[64] = {}, m_bScan[64] = {}, m_iSensIndex[64] = {};
    float m_fPotential[64] = {};
    int m_bRun = 0;
    int m_iModel = 0;
    int m_bLinkOk = 0, m_iReply = 0;
    std::string m_strFolder;
    PanelLink m_link;

    void ShowError(int code);
    void OnSetGroup();
    void OnGroup(int g);       // 0-based
    void OnGroupParam(int g);  // 0-based
    void OnBrowse();
    void OnSave();
    void OnRead();

private:
    void GroupsFromChannels();
    int m_box[64] = {};  // what the channel boxes exchange
};
