#pragma once
#include <string>

#include "platform/Dialog.h"

// The "Analytical Report" window: a finished report text, read-only.
class CListRep : public Dialog {
public:
    CListRep();
    bool OnInitDialog() override;
    std::string m_strReport;

private:
    std::string m_strShown;
};
