#pragma once
#include <string>

#include "platform/Dialog.h"

// Where an inchworm axis stands, from its drive address, phase and whole periods: whole
// periods of distance/clicks plus the part of the period the address has covered between
// the start address and the axis's turning (or end) address.
double InchwormAxisPosition(int periods, float distance, float clicks, int address, int start,
                            int turnOrEnd, int phase);
// Moves the X and Y turning addresses up to a drive address that went past them.
void RaiseInchwormTurningAddresses();

// "Probe Status" read-outs: refreshed every 200 ms from the process-wide positioner state,
// they send nothing to the instrument; the Zero buttons set the relative origins the probe
// panels and runs share. Both can run modeless without a parent (Create).
class ProbeStatusPanel : public Dialog {
public:
    struct AxisRow {
        const char* label;
        int absId, relId, zeroId;
    };
    bool OnInitDialog() override;  // shows the state, then refreshes every 200 ms
    void OnTimer(int id) override;
    int Create();                  // modeless, without a parent
    virtual void Refresh() = 0;

protected:
    ProbeStatusPanel(int resourceId, int widthDlu, int heightDlu);
    void AddAxisGrid(const char* group, const AxisRow (&rows)[3], const char* zeroLabel);
    void AddCurrents();
};

class CXyz : public ProbeStatusPanel {
public:
    CXyz();
    void OnCommand(int id) override;
    void Refresh() override;
    void OnZero(int axis);  // 0 X, 1 Y, 2 Z

    float m_afPos[3] = {}, m_afRel[3] = {};
};

class CXyz26B : public ProbeStatusPanel {
public:
    CXyz26B();
    void OnCommand(int id) override;
    void Refresh() override;
    void OnZeroStepper(int axis);
    void OnZeroPiezo(int axis);
};

// The electrode currents as both read-outs show them: blanks while the electrode is off.
std::string ElectrodeCurrentText(int on, float amperes);
