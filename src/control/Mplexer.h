#pragma once
#include <string>

#include "platform/Dialog.h"

// "Multiplexer": channel selection, prompt, base name and reference wiring. "Run
// Multiplexer" closes the dialog as OK and asks the caller for the multiplexed series. The
// immediate "&Set" buttons belong to the service dialogs.
class CMplexer : public Dialog {
public:
    CMplexer();
    void OnCommand(int id) override;

    int m_channelChecks[64] = {};
    int m_promptMode = -1;
    std::string m_baseName;
    int m_channel = 0;
    int m_referenceMode = -1;
    int m_runRequested = 0;
    int m_model = 0;
    std::string m_folder;
};
