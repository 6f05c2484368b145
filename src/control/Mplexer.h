#pragma once
#include <string>

#include "link/ComPort.h"
#include "platform/Dialog.h"

// "Multiplexer": channel selection, prompt, base name and reference wiring. "&Set" switches
// the multiplexer at once to a channel or to a reference mode (frames 109 and 108 on the
// dialog's own link); "Run Multiplexer" closes the dialog as OK and asks the caller for the
// multiplexed series.
class CMplexer : public Dialog {
public:
    CMplexer();
    void OnCommand(int id) override;

    void OnSetChannel();
    void OnSetReference();
    void OnRunMultiplexer();
    void OnBrowse();
    // Sends frame 108 or 109 with its value and reads the reply into m_reply.
    void SendFrame(int command);
    void ShowError(int code);  // 0 "Link Failed.", 1 "No multiplexer found."
    // The channel word of channel 1..64 in frame 109.
    static int ChannelWord(int channel);

    int m_channelChecks[64] = {};
    int m_promptMode = -1;
    std::string m_baseName;
    int m_channel = 0;
    int m_referenceMode = -1;
    CComPort m_port;
    int m_linkOk = 0;
    int m_runRequested = 0;
    int m_model = 0;
    int m_reply = 0;
    int m_channelWord = 0;
    std::string m_folder;
};
