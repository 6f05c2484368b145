#pragma once

// View/Equations: opens the equations help topic of a technique.
class CEquationHelp {
public:
    int m_nTechnique = 0;
    void Show();
    // Shows a help context of the program's help file.
    static void OpenTopic(int context);
    // Help context of a technique's equations topic; the Equations command's own topic for
    // a technique without one.
    static int TopicOf(int technique);
};
