#include "gui/QtUi.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QDesktopServices>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QPixmap>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QThread>
#include <QTreeView>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <map>

#include "app/EcApp.h"
#include "app/MainFrame.h"
#include "gui/DialogHost.h"
#include "gui/EventPump.h"
#include "gui/PrintHost.h"
#include "gui/QPainterDrawContext.h"
#include "platform/Dialog.h"
#include "platform/Locations.h"

namespace {

constexpr int kExposeWaitMs = 500;

std::map<Dialog*, QPointer<DialogHost>>& Modeless() {
    static std::map<Dialog*, QPointer<DialogHost>> open;
    return open;
}

QString Filter(const QString& desc, const QString& pattern) {
    QString p = pattern;
    p.replace(QLatin1String("*.*"), QLatin1String("*"));
    p.replace(';', ' ');
    // The description usually repeats the pattern already.
    if (desc.contains('(')) {
        QString d = desc;
        d.replace(QLatin1String("*.*"), QLatin1String("*"));
        return d;
    }
    return desc + " (" + p + ")";
}

}  // namespace

QStringList QtUi::NameFilters(const std::string& filters) {
    QStringList parts = QString::fromStdString(filters).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty()) break;
        out << Filter(parts[i], parts[i + 1]);
    }
    return out;
}

namespace {
void SetBoxIcon(QMessageBox& box, int type) {
    switch (type & 0xF0) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
}
}  // namespace

void QtUi::ShowNotice(const std::string& text, const std::string& caption, int type) {
    // Shown and left to the user: it closes itself on OK while the caller goes on.
    auto* box = new QMessageBox(m_owner);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->setWindowTitle(QString::fromStdString(caption));
    box->setText(QString::fromStdString(text));
    SetBoxIcon(*box, type);
    box->setStandardButtons(QMessageBox::Ok);
    box->show();
}

int QtUi::MessageBox(const std::string& text, const std::string& caption, int type) {
    QMessageBox box(m_owner);
    box.setWindowTitle(QString::fromStdString(caption));
    box.setText(QString::fromStdString(text));
    SetBoxIcon(box, type);
    std::vector<QMessageBox::StandardButton> buttons;
    switch (type & 0x0F) {
    case MB_OKCANCEL: buttons = {QMessageBox::Ok, QMessageBox::Cancel}; break;
    case MB_YESNOCANCEL: buttons = {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}; break;
    case MB_YESNO: buttons = {QMessageBox::Yes, QMessageBox::No}; break;
    default: buttons = {QMessageBox::Ok}; break;
    }
    for (auto b : buttons) box.addButton(b);
    const size_t def = (type & 0xF00) == MB_DEFBUTTON3 ? 2 : (type & 0xF00) == MB_DEFBUTTON2 ? 1 : 0;
    if (def < buttons.size()) box.setDefaultButton(buttons[def]);
    box.setEscapeButton(buttons.back());
    switch (box.exec()) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return (type & 0x0F) == MB_OK ? IDOK : IDCANCEL;
    }
}

void QtUi::MessageBeep(int) { QApplication::beep(); }

void QtUi::SetCursor(CursorKind kind) {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    Qt::CursorShape shape = Qt::ArrowCursor;
    switch (kind) {
    case CursorKind::Arrow: return;
    case CursorKind::Wait: shape = Qt::WaitCursor; break;
    case CursorKind::Cross: shape = Qt::CrossCursor; break;
    case CursorKind::UpArrow: shape = Qt::UpArrowCursor; break;
    case CursorKind::SizeNS: shape = Qt::SizeVerCursor; break;
    case CursorKind::SizeWE: shape = Qt::SizeHorCursor; break;
    }
    QApplication::setOverrideCursor(QCursor(shape));
}

namespace {
// Qt's own file dialog reads a name holding double quotes as a list of quoted names ("a" "b"):
// `a "dq" b.csv` typed into Save As would save dq.bin. A name to save is one name, as typed.
class FileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    // The name as typed, when it held a quote and was taken whole.
    QString TypedPath() const { return m_typed; }

    void accept() override {
        const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (acceptMode() != AcceptSave || !edit || !edit->text().contains(u'"'))
            return QFileDialog::accept();
        QString name = edit->text();
        if (QFileInfo(name).suffix().isEmpty() && !defaultSuffix().isEmpty())
            name += u'.' + defaultSuffix();
        const QFileInfo info(directory().absoluteFilePath(name));
        if (info.isDir()) {
            setDirectory(info.absoluteFilePath());
            return;
        }
        if (info.exists() && !testOption(DontConfirmOverwrite) &&
            QMessageBox::warning(this, windowTitle(),
                                 tr("%1 already exists.\nDo you want to replace it?").arg(info.fileName()),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return;
        m_typed = info.absoluteFilePath();
        QDialog::accept();
    }

private:
    QString m_typed;
};
}  // namespace

void QtUi::FitFileDialog(QFileDialog& dialog, const QRect& room) {
    auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!tree) return;
    // Qt's own size elided names of 40 characters: wide enough for about twice that, the
    // title bar and the desktop's panel left room.
    constexpr int kWidth = 1100, kHeight = 600, kFrame = 40, kPanel = 100;
    const QSize least = dialog.minimumSizeHint();
    dialog.resize(std::max(least.width(), std::min(kWidth, room.width() - kFrame)),
                  std::max(least.height(), std::min(kHeight, room.height() - kPanel)));
    // Size, type and date as wide as what they show; the name takes the rest.
    QHeaderView* header = tree->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int k = 1; k < header->count(); ++k)
        header->setSectionResizeMode(k, QHeaderView::ResizeToContents);
}

static FileAnswer RunFileDialog(QWidget* owner, const FileChoice& c, bool save) {
    FileDialog dlg(owner, QString::fromStdString(c.title));
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(save ? QFileDialog::AnyFile
                         : c.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    const QStringList filters = QtUi::NameFilters(c.filters);
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        if (c.filterIndex >= 1 && c.filterIndex <= filters.size())
            dlg.selectNameFilter(filters[c.filterIndex - 1]);
    }
    // A name typed without extension takes the chosen type's, as the platform's dialog gives
    // it; a type of several or any extensions falls back to the request's default.
    const QString fallback = QString::fromStdString(c.defaultExt);
    auto suffixFor = [fallback](const QString& filter) {
        static const QRegularExpression single(QStringLiteral("\\(\\*\\.(\\w+)\\)$"));
        const QRegularExpressionMatch m = single.match(filter);
        return m.hasMatch() ? m.captured(1) : fallback;
    };
    if (save && !filters.isEmpty()) {
        dlg.setDefaultSuffix(suffixFor(dlg.selectedNameFilter()));
        QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg,
                         [&dlg, suffixFor](const QString& f) { dlg.setDefaultSuffix(suffixFor(f)); });
    } else if (!fallback.isEmpty()) {
        dlg.setDefaultSuffix(fallback);
    }
    if (!c.initialPath.empty()) {
        const QFileInfo info(QString::fromStdString(c.initialPath));
        if (info.isDir())
            dlg.setDirectory(info.absoluteFilePath());
        else {
            dlg.setDirectory(info.absolutePath());
            dlg.selectFile(info.fileName());
        }
    }
    QCheckBox* box = nullptr;
    if (!c.checkLabel.empty()) {
        // The platform dialog offers no place for a box: Qt's own dialog takes one under
        // the file name row.
        dlg.setOption(QFileDialog::DontUseNativeDialog, true);
        if (auto* grid = qobject_cast<QGridLayout*>(dlg.layout())) {
            box = new QCheckBox(QString::fromStdString(c.checkLabel), &dlg);
            box->setChecked(c.checkState != 0);
            grid->addWidget(box, grid->rowCount(), 0, 1, grid->columnCount());
        }
    }
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen) QtUi::FitFileDialog(dlg, screen->availableGeometry());
    FileAnswer a;
    a.checkState = c.checkState;
    if (dlg.exec() != QDialog::Accepted) return a;
    a.ok = true;
    if (box) a.checkState = box->isChecked() ? 1 : 0;
    if (!dlg.TypedPath().isEmpty())
        a.paths.push_back(dlg.TypedPath().toStdString());
    else
        for (const QString& f : dlg.selectedFiles()) a.paths.push_back(f.toStdString());
    a.filterIndex = int(filters.indexOf(dlg.selectedNameFilter())) + 1;
    if (a.filterIndex < 1) a.filterIndex = 1;
    return a;
}

FileAnswer QtUi::ChooseFileToOpen(const FileChoice& c) { return RunFileDialog(m_owner, c, false); }
FileAnswer QtUi::ChooseFileToSave(const FileChoice& c) { return RunFileDialog(m_owner, c, true); }

int QtUi::DoModal(Dialog& dialog) { return DialogHost::RunModal(dialog, m_owner); }

int QtUi::ShowModeless(Dialog& dialog) {
    dialog.ResetRunState();
    auto* host = new DialogHost(dialog, m_owner, true);
    host->setAttribute(Qt::WA_DeleteOnClose);
    Modeless()[&dialog] = host;
    host->Init();
    host->show();
    // The caller goes on working without events (a port scan): a window the display has not
    // mapped yet cannot paint, and would stand black until that work is over. Its mapping
    // is waited for (the user's input stays queued), then it is drawn.
    QElapsedTimer waited;
    waited.start();
    QWindow* window = host->windowHandle();
    while (window && !window->isExposed() && waited.elapsed() < kExposeWaitMs) {
        ProcessEventsButInput();
        if (!window->isExposed()) QThread::msleep(2);
    }
    host->PaintNow();
    return 1;
}

void QtUi::CloseModeless(Dialog& dialog) {
    auto it = Modeless().find(&dialog);
    if (it == Modeless().end()) return;
    if (it->second) delete it->second.data();
    Modeless().erase(it);
}

void QtUi::SetClipboardText(const std::string& text) {
    QApplication::clipboard()->setText(QString::fromStdString(text));
}

void QtUi::SetClipboardImage(int width, int height,
                             const std::function<void(DrawContext&)>& paint) {
    if (width <= 0 || height <= 0) return;
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainterDrawContext dc(&img);
        if (paint) paint(dc);
    }
    QApplication::clipboard()->setImage(img.copy());
}

int QtUi::CopyMainWindowArea() {
    auto* frame = qobject_cast<QMainWindow*>(m_owner);
    QWidget* area = frame && frame->centralWidget() ? frame->centralWidget() : m_owner;
    if (!area || area->width() <= 0 || area->height() <= 0) return 0;
    const QPixmap shot = area->grab();
    if (shot.isNull()) return -1;
    QApplication::clipboard()->setImage(shot.toImage());
    return 1;
}

int QtUi::Print(const std::string& jobName, bool landscape, bool showDialog,
                const std::function<void(DrawContext&)>& paint) {
    return PrintHost::Print(jobName, landscape, showDialog, paint, m_owner);
}

int QtUi::PrintPages(const std::string& jobName, bool landscape, bool showDialog, int pages,
                     const std::function<bool(int, DrawContext&)>& paint) {
    return PrintHost::PrintPages(jobName, landscape, showDialog, pages, paint, m_owner);
}

void QtUi::ShowHelp(const std::string& helpFile, int) {
    // One help service: the desktop's handler opens the file. A dialog's Help button may
    // name no file (it means the program's); a file that is not there is reported as Help
    // Topics reports it, since the desktop's handler would fail without a word.
    std::string path = helpFile;
    if (path.empty())
        if (const CEcApp* app = AfxGetApp()) path = app->GetHelpFilePath();
    if (path.empty() || !FileExists(path)) {
        MessageBox(kHelpMissingBefore + path + kHelpMissingAfter, "Help", MB_OK);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

void QtUi::SetDefaultPrinterLandscape() { PrintHost::SetDefaultLandscape(); }
