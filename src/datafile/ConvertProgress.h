#pragma once
#include <cstddef>
#include <string>

#include "platform/Dialog.h"

// The small window Convert to Text shows while it writes: the file being written, a bar of its
// lines, and Stop (the button or Esc), which ends the conversion without writing the file.
class CConvertProgress : public Dialog {
public:
    CConvertProgress();
    ~CConvertProgress() override;
    // Shown at the first file that takes long enough to need it.
    void Begin(const std::string& fileName, size_t lines);
    // `done` lines written: the bar moves and the program answers the user; false once Stop
    // was pressed.
    bool KeepGoing(size_t done);
    bool Stopped() const { return m_stopped; }
    // Takes the window away (the destructor does too): nothing stays up behind what is said next.
    void Close();
    void OnCancel() override { m_stopped = true; }

private:
    bool m_shown = false, m_stopped = false;
    size_t m_lines = 1;
};
