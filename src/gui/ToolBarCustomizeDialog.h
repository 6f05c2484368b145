#pragma once
#include <QDialog>
#include <functional>

class CMFCToolBarQEL;
class QCheckBox;
class QListWidget;

// Toolbar customisation (modeless, deletes itself): which commands stand on the main
// toolbar, Reset, and the text-label switch. Its end runs `finished` (the frame's
// end-of-customisation step).
class ToolBarCustomizeDialog : public QDialog {
    Q_OBJECT
public:
    ToolBarCustomizeDialog(CMFCToolBarQEL& bar, std::function<void()> ended, QWidget* parent);
    ~ToolBarCustomizeDialog() override;
    void Reset();

private:
    void Fill();
    CMFCToolBarQEL& m_bar;
    std::function<void()> m_ended;
    QListWidget* m_list;
    QCheckBox* m_labels;
    bool m_filling = false;
};
