#pragma once
#include "control/ControlTexts.h"
#include "platform/Dialog.h"

// The small window Setup/Hardware Test shows while it measures: the stage under way and a bar
// of the stages, with no button. The test keeps the instrument's timing and answers no command
// meanwhile; the window is drawn at each stage without the user's input being taken.
class CSelfTestProgress : public Dialog {
public:
    CSelfTestProgress();
    ~CSelfTestProgress() override;
    // Shown at the first stage.
    void Stage(ControlText::SelfTestStage stage);
    void Close();

private:
    bool m_shown = false;
};
