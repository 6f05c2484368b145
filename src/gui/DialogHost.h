#pragma once
#include <QDialog>
#include <map>
#include <string>
#include <vector>

class Dialog;
class QFormLayout;
class QGroupBox;
class QKeyEvent;
class QTimer;
class QWidget;

// Renders any dialog from its control table: one control a row with its label on the left,
// in table order; radio groups and group boxes framed; push buttons in a column on the
// right. The dialog's model and the widgets stay in step both ways; button clicks, selection
// changes, double clicks and timers reach the dialog's hooks.
class DialogHost : public QDialog {
    Q_OBJECT
public:
    DialogHost(Dialog& dialog, QWidget* parent, bool modeless = false);
    ~DialogHost() override;

    // Runs the dialog modally: IDOK, IDCANCEL, or -1 when it cannot be shown.
    static int RunModal(Dialog& dialog, QWidget* parent);

    // Initialises the dialog (OnInitDialog) and shows the model.
    void Init();
    // Copies the model into every widget (or one control's).
    void Refresh(int id = 0);
    // A modeless window of code that keeps working (a port scan): drawn and on the display
    // before that code goes on.
    void PaintNow();
    QWidget* ControlWidget(int id) const;
    Dialog& Model() { return m_dlg; }

protected:
    void reject() override;
    void accept() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // Lays the table out in columns up to columnHeight tall; spacing -1 keeps the style's,
    // else rows and frames are this close.
    void Build(int columnHeight, int spacing);
    void TearDown();
    void Scroll();
    void ChainFocus();
    void AfterHook();
    void SyncTimers();
    void Press(int id);

    Dialog& m_dlg;
    bool m_modeless;
    bool m_syncing = false;
    std::map<int, QWidget*> m_widgets;  // control id -> widget
    std::vector<QWidget*> m_focusChain;  // the table's focusable widgets in its order
    std::map<int, QTimer*> m_timers;
    // Where a hidden control takes its label or its frame with it.
    std::map<int, QFormLayout*> m_rowForms;  // control id -> the form row with its label
    std::map<std::string, QGroupBox*> m_frames;
    QWidget* m_leftPane = nullptr;  // every control but the button column
};
