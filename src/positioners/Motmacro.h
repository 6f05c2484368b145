#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/Dialog.h"

// One motion line's stage: built fresh for the line and dropped after it, so no link state
// survives between lines. Each call answers false when the link or the motor failed.
class MacroStage {
public:
    virtual ~MacroStage() = default;
    virtual bool MoveRelative(int axis, double um, float speedUmPerS) = 0;  // axis 1 X, 2 Y, 3 Z
    virtual bool ReadPosition(int axis, double& um) = 0;
    virtual bool MoveToLimit(int axis) = 0;
    virtual bool ResetStage(int axis) = 0;
};
using MacroStageFactory = std::function<std::unique_ptr<MacroStage>(int model)>;
// The stage controller of the probe panels, one per motion line (the runner's default).
MacroStageFactory StageControllerStages();

// "Macro Command": the motor macro editor with Read, Save, Run Macro and Stop Macro.
class CMotmacro : public Dialog {
public:
    explicit CMotmacro(MacroStageFactory stages = StageControllerStages());
    void OnCommand(int id) override;
    void OnOK() override;
    void OnCancel() override;

    void OnRead();
    void OnSave();
    void OnRunMacro();
    void OnStopMacro() { m_bStopRequest = true; }
    void ReportError(int code, double lo = 0, double hi = 0);
    // Text of a .mcr (count checked against the file and the limit) or .txt file into the
    // editor; false with the box shown otherwise (a zero byte or a line ended by a carriage
    // return alone refuses the file whole).
    bool ReadMacroFile(const std::string& path, const std::string& ext);

    static constexpr int kMaxText = 4095;
    std::string m_strText, m_strStatus, m_strLoopLeft;
    bool m_bRunning = false, m_bStopRequest = false, m_bLoopActive = false;
    bool m_bLoopStart = false, m_bLoopBack = false;
    int m_nLoopLeft = 0, m_iPanelModel = 2600, m_nLine = 0;
    float m_fMacroSpeed = 200;  // the stage panel's default until a "speed" line
    std::string m_szStatusLine;

private:
    bool ExecuteLine(const std::string& raw);
    bool Motion(int axis, int kind, double value);
    bool Delay(double seconds);
    void ShowStatus(const std::string& s);
    MacroStageFactory m_stages;
};
