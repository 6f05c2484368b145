/*
 * Builds the Help/About box in its constructor: two fixed lines of text, each also readable
 * through a static method, and an OK button.
 */
#include "app/AboutDlg.h"

#include "platform/Ui.h"

namespace {
constexpr int kAboutDialogId = 100;
constexpr int kVersionTextId = 1001;
constexpr int kNoticeTextId = 1002;
}  // namespace

const char* CAboutDlg::VersionLine() { return "QEL, version 24.05"; }

const char* CAboutDlg::NoticeLine() {
    return "Copyright (C) the QEL developers. Provided without warranty of any kind.";
}

CAboutDlg::CAboutDlg() : Dialog(kAboutDialogId, "About QEL", 235, 55) {
    AddStatic(VersionLine(), kVersionTextId);
    AddStatic(NoticeLine(), kNoticeTextId);
    AddButton("OK", IDOK);
}
