#pragma once
#include "platform/Dialog.h"

// Help/About: the program's version and a legal notice.
class CAboutDlg : public Dialog {
public:
    CAboutDlg();
    static const char* VersionLine();
    static const char* NoticeLine();
};
