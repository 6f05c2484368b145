#include "control/Mplexer.h"

#include <string>

CMplexer::CMplexer() : Dialog(514, "Multiplexer") {
    for (int c = 0; c < 64; ++c)
        AddCheck(std::to_string(c + 1), 2000 + c, &m_channelChecks[c], c + 1).group =
            "Channel Selection";
    AddRadio({"None", "Manual", "External Trigger"}, {201, 202, 203}, &m_promptMode, 65).group =
        "Prompt Before Each Run";
    AddText("&Base Filename ...", 298, &m_baseName, 66);
    AddInt("Channel:", 1311, &m_channel, 67, 1, 64).group = "Immediate Channel Set";
    AddRadio({"Individual", "Common"}, {204, 205}, &m_referenceMode, 68).group =
        "Counter /Reference";
    AddButton("&Set", 1195);
    AddButton("&Set", 1380);
    AddButton("Run Multiplexer", 1310);
    AddButton("&Browse", 1230);
}

void CMplexer::OnCommand(int id) {
    if (id == 1310) {
        m_runRequested = 1;
        OnOK();
    }
}
