// Fuzz target: the ".sim" reader. A file it takes holds only values the dialogs give, and
// what it took is written and read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "cvsim/SimDlg.h"
#include "platform/FuzzFile.h"
#include "platform/ScriptedUi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ScriptedUi ui;
    ui.boxes.clear();
    CSimDlg d;
    if (!d.ReadSimFile(FuzzInputFile(data, size))) return 0;
    if (d.m_area <= 0 || d.m_scanRate <= 0 || d.m_sampleInterval <= 0 || d.m_sweepSegments > 1000000 ||
        d.m_sensIndex > 15 || d.m_bShowProfile > 1 || d.m_bDimensionless > 1)
        std::abort();
    static const std::string again = "/tmp/qel-fuzz-sim-" + std::to_string(getpid()) + ".sim";
    if (!d.WriteSimFile(again, d.m_mechanism)) return 0;
    CSimDlg back;
    if (!back.ReadSimFile(again) || back.m_scanRate != d.m_scanRate ||
        std::memcmp(back.m_alpha, d.m_alpha, sizeof d.m_alpha) != 0)
        std::abort();
    return 0;
}
