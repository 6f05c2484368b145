#pragma once

// View/Equations: opens the equations help topic of a technique.
class CEquationHelp {
public:
    int m_nTechnique = 0;
    void Show();
    // Help context of a technique's equations topic.
    static int TopicOf(int technique);
};
