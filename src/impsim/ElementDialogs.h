#pragma once
#include <string>

#include "platform/Dialog.h"

// The element dialogs: name, parameter values and their "Fix" boxes, one table row per kind.
struct ElementDialogRow;

class CElementDialog : public Dialog {
public:
    explicit CElementDialog(const ElementDialogRow& row);
    void OnCommand(int id) override;
    const ElementDialogRow& Row() const { return m_row; }

    std::string m_strName;
    float m_value[3] = {};  // by parameter index
    int m_fixed[3] = {};    // by parameter index

private:
    const ElementDialogRow& m_row;
};

// The row of an element kind (1..10); null outside.
const ElementDialogRow* ElementDialogRowOf(int kind);
int ElementDialogParamCount(const ElementDialogRow& row);
int ElementDialogNameLength(const ElementDialogRow& row);

class CSimR : public CElementDialog { public: CSimR(); };
class CSimC : public CElementDialog { public: CSimC(); };
class CSimL : public CElementDialog { public: CSimL(); };
class CSimW : public CElementDialog { public: CSimW(); };
class CSimQ : public CElementDialog { public: CSimQ(); };
class CSimCC : public CElementDialog { public: CSimCC(); };
class CSimCD : public CElementDialog { public: CSimCD(); };
class CSimO : public CElementDialog { public: CSimO(); };
class CSimT : public CElementDialog { public: CSimT(); };
class CSimG : public CElementDialog { public: CSimG(); };

// The simulation range: high and low frequency and the points per decade.
class CSIPar : public Dialog {
public:
    CSIPar();
    float m_fHighFreq = 1000, m_fLowFreq = 0.01f;
    int m_nPointsPerDecade = 12;
};
