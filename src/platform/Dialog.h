#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Dialogs are data: a dialog is a class whose constructor lays down its control table
// (label, control id, member binding, exchange order, kind, range, initial value) plus a few
// behaviour hooks. Controls live as a model (ControlState) that the GUI host renders and the
// headless host drives; DataExchange moves members to that model and back.

enum class ControlKind {
    Static,      // label text only
    EditFloat,   // float member, shown with at most 6 significant digits
    EditInt,     // int member
    EditText,    // std::string member
    DropList,    // int member: 0-based selection, -1 none
    Check,       // int member 0/1
    Check3,      // int member 0/1/2
    Radio,       // int member: 0-based index in the group, -1 none; options/optionIds
    Button,      // push button: OnCommand(id)
    ListView,    // rows (items + itemData), selection; OnSelChange/OnDblClk
    TreeView,    // nodes; selection = node index
    Progress,    // progress bar
    MultiList,   // multi-select list: multiSel
    GroupBox,    // frame with a label
    MultiLineText,  // std::string member: lines end in "\r\n"; both scroll bars
    Swatch,      // a rectangle filled with a bound colour member (0x00BBGGRR)
};

struct ControlDef {
    std::string label;
    int id = 0;
    ControlKind kind = ControlKind::Static;
    int order = 0;  // exchange order, 1-based; 0 = not exchanged
    bool hasRange = false;
    double min = 0, max = 0;
    bool requireSelection = false;  // DropList/Radio: saving without selection fails
    std::vector<std::string> options;  // Radio: button labels; DropList: initial items
    std::vector<int> optionIds;        // Radio: ids of the buttons
    // MultiLineText: read-only, or editable with Return starting a new line; a character
    // limit when above 0.
    // EditText: display only (a disabled box) when readOnly; the exchange refuses a text
    // longer than maxChars characters when above 0.
    bool readOnly = false;
    int maxChars = 0;
    // Binding (one of them, matching the kind).
    float* fMember = nullptr;
    int* iMember = nullptr;
    std::string* sMember = nullptr;
    uint32_t* crMember = nullptr;  // Swatch
    // Placement hints for the host: the group frame the control sits in, and its cell when
    // the group is laid out as a grid (-1: not in a grid).
    std::string group;
    int gridRow = -1, gridCol = -1;
};

struct TreeNode {
    std::string text;
    intptr_t data = 0;
    int parent = -1;  // index of the parent node, -1 for a root
    bool expanded = false;
};

struct ControlState {
    std::string text;
    int check = 0;
    int sel = -1;
    std::vector<std::string> items;
    std::vector<intptr_t> itemData;
    std::vector<int> multiSel;
    std::vector<TreeNode> nodes;
    bool enabled = true, visible = true;
    int progress = 0, progressMin = 0, progressMax = 100;
    uint32_t color = 0;  // Swatch: the colour shown
    int visibleRows = 0;  // ListView, TreeView: rows the host makes room for (0: its own choice)
    // EditFloat: the text and value of the last load, so an untouched edit saves the exact
    // value it was loaded with; the hosts clear `loaded` when the user types.
    std::string loadedText;
    double loadedValue = 0;
    bool loaded = false;
};

class Dialog {
public:
    Dialog(int resourceId, std::string caption, int widthDlu = 0, int heightDlu = 0);
    virtual ~Dialog() = default;
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // Runs the dialog through the current Ui; IDOK, IDCANCEL or -1.
    virtual int DoModal();

    int ResourceId() const { return m_resourceId; }
    const std::string& Caption() const { return m_caption; }
    void SetCaption(const std::string& c) { m_caption = c; }
    int WidthDlu() const { return m_width; }
    int HeightDlu() const { return m_height; }
    const std::vector<ControlDef>& Controls() const { return m_controls; }
    const ControlDef* FindControl(int id) const;

    // Control model (what the host shows).
    ControlState& Ctl(int id);
    std::string GetDlgItemText(int id) { return Ctl(id).text; }
    void SetDlgItemText(int id, const std::string& text);
    int IsDlgButtonChecked(int id) { return Ctl(id).check; }
    void CheckDlgButton(int id, int check);
    // Checks checkId and clears the other buttons with ids firstId..lastId.
    void CheckRadioButton(int firstId, int lastId, int checkId);
    int GetCurSel(int id) { return Ctl(id).sel; }
    void SetCurSel(int id, int sel);
    void ResetContent(int id);
    int AddString(int id, const std::string& text, intptr_t data = 0);
    void EnableWindow(int id, bool enable);
    void ShowWindow(int id, bool show);
    void GotoDlgCtrl(int id);
    int FocusId() const { return m_focus; }
    void SetProgress(int id, int pos);
    // Fills a swatch again from its bound colour.
    void PaintSwatch(int id);

    // Moves members to controls (save = false) or controls to members (save = true) in
    // exchange order; on save stops at the first bad value with the framework's message,
    // puts the focus there and keeps the members stored before it (the bad field's member
    // keeps its old value, even when the text parsed but lies outside the range).
    // Returns 1 on success.
    int UpdateData(bool save);
    virtual int DoDataExchange(bool save);
    // One control's exchange (the same checks and message as UpdateData); 1 when the id has
    // no control.
    int ExchangeControl(int id, bool save);

    // Hooks.
    virtual bool OnInitDialog();  // default: UpdateData(false)
    virtual void OnOK();          // default: UpdateData(true), then EndDialog(IDOK)
    virtual void OnCancel();      // default: EndDialog(IDCANCEL)
    virtual void OnCommand(int) {}
    virtual void OnTimer(int) {}
    virtual void OnSelChange(int) {}
    virtual void OnDblClk(int) {}
    // The user changed the text of an edit control (never called for text the dialog's own
    // code puts in).
    virtual void OnEditChange(int) {}

    void EndDialog(int result);
    bool Ended() const { return m_ended; }
    int Result() const { return m_result; }
    void ResetRunState() { m_ended = false; m_result = 0; }

    // Timers inside the dialog (the host fires them with FireTimer).
    int SetTimer(int id, int ms);
    void KillTimer(int id);
    const std::map<int, int>& Timers() const { return m_timers; }

    // The host listens to model changes made by the dialog's own code.
    std::function<void(int id)> onControlChanged;

protected:
    ControlDef& Add(ControlDef def);
    // A row of the table, for ranges that depend on what the opener filled in.
    ControlDef* MutableControl(int id) { return const_cast<ControlDef*>(FindControl(id)); }
    // Table builders.
    ControlDef& AddFloat(const std::string& label, int id, float* m, int order, double lo, double hi);
    ControlDef& AddFloat(const std::string& label, int id, float* m, int order);  // no range
    ControlDef& AddInt(const std::string& label, int id, int* m, int order, double lo, double hi);
    ControlDef& AddInt(const std::string& label, int id, int* m, int order);
    ControlDef& AddText(const std::string& label, int id, std::string* m, int order);
    ControlDef& AddList(const std::string& label, int id, int* m, int order,
                        std::vector<std::string> items = {});
    ControlDef& AddCheck(const std::string& label, int id, int* m, int order);
    ControlDef& AddRadio(const std::vector<std::string>& labels, const std::vector<int>& ids,
                         int* m, int order);
    ControlDef& AddButton(const std::string& label, int id);
    ControlDef& AddStatic(const std::string& label, int id = -1);
    ControlDef& AddControl(const std::string& label, int id, ControlKind kind);
    ControlDef& AddMultiLine(int id, std::string* m, int order, bool readOnly, int maxChars = 0);
    ControlDef& AddSwatch(int id, uint32_t* color);

private:
    int ExchangeRow(const ControlDef& d, bool save);
    void Changed(int id) { if (onControlChanged) onControlChanged(id); }
    int m_resourceId;
    std::string m_caption;
    int m_width, m_height;
    std::vector<ControlDef> m_controls;
    std::map<int, ControlState> m_state;
    int m_focus = 0;
    bool m_ended = false;
    int m_result = 0;
    std::map<int, int> m_timers;
};

// Framework texts of the data exchange.
namespace DdxText {
inline constexpr const char* kEnterNumber = "Enter a number.";
inline constexpr const char* kEnterInteger = "Enter an integer.";
inline constexpr const char* kNumberBetween = "Enter a number between %1 and %2.";
inline constexpr const char* kIntegerBetween = "Enter an integer between %1 and %2.";
inline constexpr const char* kSelectItem = "Please select an item.";
inline constexpr const char* kNoMoreChars = "Enter no more than %1 characters.";
}  // namespace DdxText

// Float shown the way the edit controls show it: at most 6 significant digits ("1e-06").
std::string FormatDialogFloat(double value);
