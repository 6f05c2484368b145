/*
 * Looks up the help context for a technique number in a fixed table and opens it in the program's
 * help file.
 */
#include "plot/EquationHelp.h"

#include "app/EcApp.h"
#include "platform/Locations.h"
#include "platform/Ui.h"

namespace {
struct TopicRow {
    int technique, context;
};
// clang-format off
constexpr TopicRow kTopics[] = {
    {0, 139266},  {1, 139266},  {2, 139270},  {3, 139272},  {4, 139280},  {5, 139282},
    {6, 139284},  {7, 139286},  {8, 139288},  {9, 139296},  {10, 139298}, {11, 139300},
    {12, 139304}, {13, 139314}, {14, 139312}, {17, 139312}, {28, 139312}, {15, 139302},
    {21, 139302}, {32, 139302}, {43, 139302}, {16, 139316},
};
// clang-format on
constexpr int kEquationsCommandTopic = 98375;
}  // namespace

int CEquationHelp::TopicOf(int technique) {
    // Techniques can share a context: 14, 17 and 28 all give 139312. A number with no row, such as
    // 18, falls through to the command's topic.
    for (const TopicRow& r : kTopics)
        if (r.technique == technique) return r.context;
    return kEquationsCommandTopic;
}

void CEquationHelp::OpenTopic(int context) {
    const CEcApp* app = AfxGetApp();
    CurrentUi().ShowHelp(app ? app->GetHelpFilePath() : Locations::ProgramStem() + ".chm",
                         context);
}

void CEquationHelp::Show() { OpenTopic(TopicOf(m_nTechnique)); }
