#pragma once
#include <QStringList>

#include "platform/Ui.h"

class QWidget;

// The user-interface service on Qt: message boxes owned by the main window, file choosers,
// cursors, dialogs through the generic host, clipboard, printing and help.
class QFileDialog;
class QRect;

class QtUi : public Ui {
public:
    explicit QtUi(QWidget* owner = nullptr) : m_owner(owner) {}
    void SetOwner(QWidget* owner) { m_owner = owner; }

    int MessageBox(const std::string& text, const std::string& caption, int type) override;
    void ShowNotice(const std::string& text, const std::string& caption, int type) override;
    void MessageBeep(int type) override;
    void SetCursor(CursorKind kind) override;
    FileAnswer ChooseFileToOpen(const FileChoice& choice) override;
    FileAnswer ChooseFileToSave(const FileChoice& choice) override;
    int DoModal(Dialog& dialog) override;
    int ShowModeless(Dialog& dialog) override;
    void CloseModeless(Dialog& dialog) override;
    void SetClipboardText(const std::string& text) override;
    void SetClipboardImage(int width, int height,
                           const std::function<void(DrawContext&)>& paint) override;
    // The main window's central widget (the MDI area) grabbed as it is shown.
    int CopyMainWindowArea() override;
    int PrintPages(const std::string& jobName, bool landscape, bool showDialog, int pages,
                   const std::function<bool(int, DrawContext&)>& paint) override;
    int Print(const std::string& jobName, bool landscape, bool showDialog,
              const std::function<void(DrawContext&)>& paint) override;
    void ShowHelp(const std::string& helpFile, int context) override;
    void SetDefaultPrinterLandscape() override;
    bool ChooseColor(uint32_t& color, uint32_t custom[16]) override;      // QtChoosers.cpp
    bool ChooseFont(LogFont& font, uint32_t& color, int& pointTenths) override;
    int TrackPopupMenu(const std::vector<MenuItem>& menu, int x, int y) override;  // QtPopupMenu.cpp

    // "Desc (*.bin)|*.bin|All Files (*.*)|*.*||" as Qt name filters; "*.*" matches names
    // without an extension too.
    static QStringList NameFilters(const std::string& filters);
    // Qt's own file dialog laid out for a screen of `room`: as large as a long file name in
    // its Name column needs (that column takes the width the others leave), within the room.
    // The platform's dialog, which has no widgets of Qt's, is left as it is.
    static void FitFileDialog(QFileDialog& dialog, const QRect& room);

private:
    QWidget* m_owner;
};
