#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "app/ActivityFlags.h"
#include "platform/Dialog.h"

struct MacroStatement;

// The "Macro Command" dialog: the editor of the macro text, its files and its checker. Built
// without a window it reads and checks the start-up macro file.
class CMacro : public Dialog {
public:
    CMacro();

    void OnOK() override;
    void OnCommand(int id) override;

    void OnRead();
    void OnSave();
    void OnTest();
    void OnRunMacro();

    // The three checks on a text; each shows its first error and returns 0, else 1.
    int CheckAllLines(const std::string& text);
    int CheckLoops(const std::string& text);
    int CheckSubroutines(const std::string& text);
    // All three in order; 1 when the text passes.
    int CheckMacro(const std::string& text);
    // One line against the keyword table; the checked line, keyword and argument are set.
    int CheckCommand(std::string_view line);
    int CheckRange(float lo, float hi);
    int CheckNoParameter();
    // Loop class of a line: 11 "for", 1..10 "fora".."forj", their negations for "next"...,
    // 0 for other lines.
    int LoopKeywordIndex(std::string_view line);
    // Code 1..14; lo and hi fill the range message.
    void ReportError(int code, float lo = 0, float hi = 0);

    // Macro files: ".mcr" is a 32-bit little-endian length and the text, ".txt" the text;
    // both Windows-1252 on disk. toEditor 1 puts the text into the editor, 0 into m_strText.
    // 1 when the whole text was read; a file that cannot be read, or whose text is longer
    // than 0x3FFFF bytes or holds a zero byte, is refused with a message and nothing is taken.
    int ReadMacroFile(const std::string& path, const std::string& extension, int toEditor);
    // Writes the text as a macro file of that extension; 1 on success. A text longer than a
    // file can hold is refused with a message.
    int WriteMacroFile(const std::string& path, const std::string& extension,
                       const std::string& text);
    static bool IsMcrPath(const std::string& path);

    // "Run on OK", kept as "RunOnOK" in section "CMacro" of the INI.
    static void LoadRunOnOkSetting();
    static void SaveRunOnOkSetting();
    static int s_bRunOnOk;

    // The folder the caller gives: the Save dialog's folder, changed by checked "folder"
    // lines; relative folders and names resolve against the one given.
    void SetFolder(const std::string& folder);

    std::string m_strText;  // the editor text
    std::string m_strFolder;
    int m_bRun = 0;        // close to run the macro
    int m_bOverwrite = 0;  // a "fileoverride" line was checked
    int m_nLineNumber = 0;
    float m_fValue = 0;
    bool m_bSeparated = false, m_bDigit = false;
    std::string m_strFileName;  // the name a save keyword's check built
    std::string m_strLine, m_strKeyword, m_strArgument;

private:
    // CheckCommand on a line already split.
    int CheckStatement(const MacroStatement& st);
    int CheckFileRule(int kind, int extension);
    std::string m_strBaseFolder;  // where relative folders and names resolve
    std::string m_strTriedFolder;  // the folder a failed folder or file check tried
};

