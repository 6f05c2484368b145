#pragma once
#include <string>
#include <vector>

#include "platform/Dialog.h"

// "Manage Overlay Files" / "Manage Parallel Files": the document's own file (item 0, fixed)
// and the file list of the overlay or parallel plot, to reorder, shorten or extend.
class CFileList : public Dialog {
public:
    CFileList();
    std::vector<std::string> m_files;  // item 0 the document's data file
    int m_nMode = 2;                   // 0 overlay, 1 parallel

    int DoModal() override;  // captioned by the mode
    bool OnInitDialog() override;
    void OnSelChange(int id) override;
    void OnCommand(int id) override;

private:
    void Fill(const std::vector<int>& selected);
    std::vector<int> Selected();
    void Remove();
    void MoveUp();
    void MoveDown();
    void AddFiles();
};
