/*
 * Lays out a model-number prompt in which the scan button carries the cancel ID.
 */
#include "link/AutoScan.h"

#include "link/LinkTexts.h"
#include "platform/Ui.h"

CAutoScan::CAutoScan() : Dialog(0, LinkText::kAutoScanCaption)
{
    AddInt("Model", LinkText::kIdcModel, &m_nModel, 1, 2100, 9999);
    AddButton("Set Model", IDOK);
    AddButton("&Auto Scan", IDCANCEL);
}
