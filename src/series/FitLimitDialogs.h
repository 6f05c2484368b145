#pragma once
#include <string>

#include "platform/Dialog.h"

// The fitting set-up of one circuit element: name, initial value and the limits a fit may
// move it within. One table row per element kind.
struct FitLimitRow;

class CFitLimitDialog : public Dialog {
public:
    explicit CFitLimitDialog(const FitLimitRow& row);
    void OnCommand(int id) override;

    std::string m_strName;
    float m_fInitValue = 0, m_fMinValue = 0, m_fMaxValue = 0;
};

class CFitR : public CFitLimitDialog { public: CFitR(); };
class CFitC : public CFitLimitDialog { public: CFitC(); };
class CFitL : public CFitLimitDialog { public: CFitL(); };
class CFitQ : public CFitLimitDialog { public: CFitQ(); };
class CFitT : public CFitLimitDialog { public: CFitT(); };
class CFitO : public CFitLimitDialog { public: CFitO(); };
