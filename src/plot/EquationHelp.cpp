#include "plot/EquationHelp.h"

#include "platform/Locations.h"
#include "platform/Ui.h"

namespace {
// Equations topics follow the technique ids in the help file.
constexpr int kEquationTopicBase = 0x30000;
}

int CEquationHelp::TopicOf(int technique) { return kEquationTopicBase + technique; }

void CEquationHelp::Show() {
    CurrentUi().ShowHelp(Locations::ProgramStem() + ".chm", TopicOf(m_nTechnique));
}
