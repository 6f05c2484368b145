#pragma once
#include <cstdint>
#include <string>

#include "link/ComPort.h"
#include "platform/Dialog.h"
#include "platform/Ui.h"

// "Update Flash Memory in the Instrument": checks an Intel-hex file, puts the instrument
// into program mode (command 110), performs the boot loader's byte exchange and sends the
// file unchanged in 21 blocks.
class CDownld : public Dialog {
public:
    CDownld();

    void OnCommand(int id) override;
    void OnBrowse();
    void OnUpdate();
    void SendProgramCommand(int number);
    int SetBaudRate(int rate);
    void SendByte(int b);
    void WriteWord(int w);
    static void CalibratedDelay(uint32_t ms);
    static void PumpMessages();
    void ShowError(int code);
    static void BusyWaitMs(uint32_t ms);
    static int HexDigitValue(int c);

    static constexpr size_t kMaxFileBytes = 0x30000;
    static constexpr size_t kMinFileBytes = 50;
    static constexpr int kBlocks = 21;

    std::string m_strPath;
    int m_bLinkOK = 0;
    int m_nModel = 0;
    CComPort m_port;
    CursorKind m_hArrowCursor = CursorKind::Arrow;
    CursorKind m_hWaitCursor = CursorKind::Wait;

private:
    int Upload();
    void EnableButtons(bool enable);
};
