#pragma once
#include <string>

#include "platform/Dialog.h"
#include "platform/Ui.h"
#include "positioners/PanelLink.h"

// "Motor Chain Test Panel": one instruction of the motor-controller chain to one motor (or
// all), sent inside command 73, with the six bytes sent, the six received and the reply's
// data in microsteps and micrometres.
class CMotorChainTest : public Dialog {
public:
    CMotorChainTest();
    void OnCommand(int id) override;
    void OnSendInstruction();
    // The data of the instruction from m_dData; false for an instruction not sent.
    void BuildInstruction();
    void ShowError(int code);

    int m_iInstructionIndex = 4, m_iDevice = 1, m_iDataUnit = 0;
    float m_fData = 0;  // shown and taken as the Data edit
    double m_dData = 0;
    std::string m_asSent[6], m_asReply[6], m_sReplyBits, m_sReplyUm;
    CursorKind m_hArrow = CursorKind::Arrow, m_hWait = CursorKind::Wait;
    PanelLink m_link;
    int m_iInstruction = 21, m_iInstDevice = 1;
    int m_aiData[4] = {}, m_aiReply[6] = {};

private:
    // Reads a reply and shows its first n bytes; false when none came.
    bool ReadReply(int n);
    void ShowReplyData();
};
