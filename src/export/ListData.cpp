// The listing frame: the dialog, the two sinks, the section order, separators.
#include "export/ListData.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>

#include "app/AppTexts.h"
#include "export/ExportTable.h"
#include "platform/BinaryFile.h"
#include "platform/OwnFile.h"
#include "platform/PendingFiles.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "catalogue/TechniqueId.h"

using namespace ExportIds;

namespace {

class ScreenSink : public ListSink {
public:
    explicit ScreenSink(std::string& text) : m_text(text) {}
    void Line(const std::string& utf8) override {
        m_text += utf8;
        m_text += "\r\n";
    }

private:
    std::string& m_text;
};

// Streams Windows-1252 lines with CR LF into a temporary file beside the target, made
// exclusively (a link planted under its name is never followed), in large blocks; Commit
// renames it into place only when every write, the sync and the close succeeded.
class FileSink : public ListSink {
public:
    // `keepGoing`, when given, is asked every kLinesAStep lines with the lines written; false
    // ends the writing, and the file is not put in place.
    FileSink(const std::string& path, const std::function<bool(size_t)>& keepGoing)
        : m_path(path), m_keepGoing(keepGoing) {
        // The rename would put a plain file where a link, folder, pipe or device stands, or
        // replace a file the user may not write.
        m_planted = NotWritableAt(path);
        if (!m_planted) m_fd = CreateExclusiveFile(TempNameBeside(path), m_temp, 0666);
        m_ok = m_fd >= 0;
        if (!m_planted && !m_ok) m_error = errno;
        if (m_ok) m_ticket = NotePendingFile(m_temp);
        if (m_ok) m_buf.reserve(kBlock + 4096);
    }
    // Straight to a descriptor the caller owns: nothing to rename, nothing closed.
    explicit FileSink(int fd) : m_fd(fd), m_ok(fd >= 0), m_stream(true) {
        if (m_ok) m_buf.reserve(kBlock + 4096);
    }
    ~FileSink() override {
        if (m_fd >= 0 && !m_stream) ::close(m_fd);
        if (!m_committed && !m_temp.empty()) ::unlink(m_temp.c_str());
        ForgetPendingFile(m_ticket);
    }
    bool Opened() const { return m_fd >= 0; }
    int Planted() const { return m_planted; }
    // Why the file was not written (an errno), 0 when nothing failed or no reason is known.
    int Error() const { return m_error; }
    bool Stopped() const { return m_stopped; }
    void Line(const std::string& utf8) override {
        if (!m_ok) return;
        if (m_keepGoing && ++m_lines % kLinesAStep == 0 && !m_keepGoing(m_lines)) {
            m_stopped = true;
            m_ok = false;
            return;
        }
        // Plain ASCII is its own Windows-1252 text: most lines are numbers.
        bool ascii = true;
        for (const char c : utf8) ascii &= static_cast<unsigned char>(c) < 0x80;
        if (ascii) {
            m_buf += utf8;
        } else {
            m_buf += EncodeWindows1252(utf8);
        }
        m_buf += "\r\n";
        if (m_buf.size() >= kBlock) Flush();
    }
    bool Commit() {
        if (m_fd < 0) return false;
        Flush();
        if (m_stream) return m_committed = m_ok;
        TakeAttributesOf(m_path, m_fd);
        if (m_ok && ::fsync(m_fd) != 0) Failed();
        if (::close(m_fd) != 0) Failed();
        m_fd = -1;
        if (m_ok && std::rename(m_temp.c_str(), m_path.c_str()) != 0) Failed();
        m_committed = m_ok;
        return m_ok;
    }

private:
    static constexpr size_t kBlock = size_t(1) << 20;
    static constexpr size_t kLinesAStep = size_t(1) << 16;
    void Flush() {
        const char* p = m_buf.data();
        size_t n = m_buf.size();
        while (m_ok && n > 0) {
            const ssize_t w = ::write(m_fd, p, n);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                if (w == 0) errno = ENOSPC;
                Failed();
                break;
            }
            p += w;
            n -= size_t(w);
        }
        m_buf.clear();
    }
    void Failed() {
        if (!m_error) m_error = errno ? errno : EIO;  // the first failure is the reason
        m_ok = false;
    }
    std::string m_path, m_temp, m_buf;
    std::function<bool(size_t)> m_keepGoing;
    size_t m_lines = 0;
    int m_fd = -1, m_ticket = -1;
    int m_planted = 0, m_error = 0;
    bool m_ok = false, m_committed = false, m_stream = false, m_stopped = false;
};

}  // namespace

CListData::CListData() : Dialog(IDD_DATA_LIST, ExportTexts::kDataListCaption, 439, 339) {
    AddMultiLine(IDC_LISTING, &m_strShown, 1, true);
    AddButton("OK", IDOK);
}

bool CListData::SideFormatFile() const {
    if (m_bScreen) return false;
    const int id = m_iTechnique;
    return ((m_bNanoscope || m_bExcel3D) &&
            (id == TechniqueId::ProbeImage || id == TechniqueId::SurfacePatterning)) ||
           (m_bDigiSim && (id == TechniqueId::Cv || id == TechniqueId::Lsv)) ||
           (m_b3ColImp && (id == TechniqueId::Impedance || id == TechniqueId::ImpedanceTime ||
                           id == TechniqueId::ImpedancePotential));
}

void CListData::WriteSections() {
    if (m_bMemo) WriteHeader();
    if (m_bParams) WriteParameters();
    if (m_bResults) WriteResults();
    if (m_bNumData) WriteDataSection();
}

const std::string& CListData::BuildScreenListing() {
    m_bScreen = 1;
    m_strListing.clear();
    // Integrated data carry their charge already: no charge column on screen.
    if (m_bProc[ExportTexts::kProcIntegration]) m_bCharge = 0;
    ScreenSink sink(m_strListing);
    m_sink = &sink;
    WriteSections();
    m_sink = nullptr;
    FreeBlocks();
    if (m_bNoMemory) {
        m_strListing.clear();
        ShowMessage(AppTexts::kNotEnoughMemory, "Error", MB_OK | MB_ICONWARNING);
    }
    return m_strListing;
}

bool CListData::OnInitDialog() {
    m_strShown = m_strPrepared.empty() ? BuildScreenListing() : m_strPrepared;
    return Dialog::OnInitDialog();
}

std::function<std::vector<std::string>(const CEcDoc&)>& OverlaidFilesHook() {
    static std::function<std::vector<std::string>(const CEcDoc&)> hook;
    return hook;
}

int CListData::WriteTextFile() {
    FileSink sink(m_strTextFile, m_keepGoing);
    if (const int planted = sink.Planted()) {
        ShowMessage(Format(ExportTexts::kNotReplaced, m_strTextFile.c_str(), OwnFileError(planted).c_str()),
                    "Error", MB_OK | MB_ICONWARNING);
        return 0;
    }
    // A failure names the file and why (a full disk, a folder that takes no file).
    // Stopped by the user: the caller says so.
    return WriteThrough(sink.Opened() ? &sink : nullptr, [&] { return sink.Commit(); }, [&] {
        if (sink.Stopped()) return std::string();
        return Format(ExportTexts::kNotWritten, m_strTextFile.c_str(),
                      OwnFileError(sink.Error() ? sink.Error() : EIO).c_str());
    });
}

int CListData::WriteTextTo(int fd) {
    FileSink sink(fd);
    return WriteThrough(sink.Opened() ? &sink : nullptr, [&] { return sink.Commit(); },
                        [] { return std::string(ExportTexts::kCannotWrite); });
}

int CListData::WriteThrough(ListSink* sink, const std::function<bool()>& commit,
                            const std::function<std::string()>& failure) {
    m_bScreen = 0;
    int ok = 0;
    if (sink) {
        m_sink = sink;
        WriteSections();
        m_sink = nullptr;
        if (m_bNoMemory) {
            FreeBlocks();
            ShowMessage(AppTexts::kNotEnoughMemory, "Error", MB_OK | MB_ICONWARNING);
            return 0;
        }
        ok = commit() ? 1 : 0;
    }
    FreeBlocks();
    if (!ok) {
        const std::string why = failure();
        if (!why.empty()) ShowMessage(why, "Error", MB_OK | MB_ICONWARNING);
    }
    return ok;
}

void CListData::FreeBlocks() {
    FreeBlock(m_pX);
    FreeBlock(m_pY);
    FreeBlock(m_pWork2);
    FreeBlock(m_pWork3);
}

void CListData::EmitLine() {
    if (m_sink) m_sink->Line(m_szLine);
    m_szLine.clear();
}

void CListData::AppendSeparator() {
    if (m_bScreen) {
        m_szLine += ExportTexts::kScreenSeparator;
    } else if (m_iSeparator == 3) {
        EmitLine();
    } else {
        m_szLine += SeparatorText(m_iSeparator);
    }
}
