#pragma once
#include "platform/Dialog.h"

// "Step Functions": drives the instrument's step generator outside a measurement: Start E
// for the duration, then the two levels in turn for the segments, under the step prompt;
// the generator stops and the outputs return to 0 V when the prompt closes.
class CStep : public Dialog {
public:
    // One train of steps as the generator takes it.
    struct Train {
        float startE, duration, stepE1, stepTime1, stepE2, stepTime2;
        int segments, model, currentSteps;
    };
    // Starts the train, shows the step prompt while it runs and stops the generator after
    // it; false (nothing more sent) when the link did not answer.
    static bool RunTrain(const Train& t);

    CStep();
    bool OnInitDialog() override;
    void OnCommand(int id) override;
    void OnOK() override;

    void OnRun();
    void OnGalvanostatic();
    void ShowError(int code);

    float m_startE = 0, m_stepE1 = 0, m_stepE2 = 0, m_duration = 0, m_stepTime1 = 0,
          m_stepTime2 = 0;
    int m_galvanostatic = 0;
    int m_segments = 0;
    int m_galvanostatAvailable = 0, m_model = 0;
    float m_windowLimit = 6.552f;

private:
    // 0, or the error of a level current above 2 A in galvanostatic mode.
    int CurrentError() const;
};
