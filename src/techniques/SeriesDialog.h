#pragma once
#include <array>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "techniques/ParamDialog.h"

// The parameter dialogs of the other instrument series are data: one SeriesDialogSpec per
// class, and one engine (CSeriesDialog) that turns any table into a live dialog. The members
// live in a slot store sized once from the table, so the platform's exchange runs on them
// unchanged; records reach them by name through FloatMember/IntMember.

enum class SRowKind : unsigned char {
    Float,   // float edit, closed range
    Int,     // integer edit, closed range
    List,    // drop-down list, -1 without selection
    Check,   // check box 0/1
    Check3,  // three-state check box
    Radio,   // radio group (its own ids), -1 when none is checked
    Member,  // no control: only exchanged with the record
    Button,  // push button, no member
};

// A member of a family's vocabulary: its name, control and label. Arrays give one id per
// element (ids), laid in the group named by `groups` per element when given.
struct SeriesVoc {
    const char* member;
    SRowKind kind;
    int id;
    const char* label;
    const int* ids = nullptr;               // per element, for arrays
    const char* const* labels = nullptr;    // per element: its own label
    const char* group = nullptr;            // the group frame of a single control
    const char* const* options = nullptr;   // Radio: button labels
    int nOptions = 0;
    // Further names a record may use, separated by spaces. "name[k]" makes the first element
    // answer element k of that name (and the next ones k + 1 ...); a plain name counts from 0.
    const char* alias = nullptr;
    // Arrays laid as rows of one grid frame (`group`): element e in row gridRow0 + e, this
    // member in column gridCol; rowLabels name the rows.
    int gridCol = -1;
    int gridRow0 = 0;
    const char* const* rowLabels = nullptr;
    const int* gridRows = nullptr;  // per element, where the elements are bound out of order
    const int* gridCols = nullptr;  // per element, where an array spreads over columns
};

// One member row of a class's exchange order: a vocabulary entry, how many elements (arrays
// are exchanged element by element), and an optional label of this class.
struct SeriesOrd {
    const SeriesVoc* voc;
    int count = 1;
    const char* label = nullptr;
    bool exchanged = true;  // false: a control the exchange never reads
    int first = 0;          // first element (a reduced array starts at 0)
    // Names this class adds, as the vocabulary's alias, counted from `first`.
    const char* alias = nullptr;
};

// A closed range of a member in one class: all elements of an array, or one element (a
// later row for the same member overrides an earlier one).
struct SeriesRange {
    const char* member;
    double lo, hi;
    int element = -1;
};

// A constructor default other than 0 (floats, counts, flags) or -1 (lists, radios).
struct SeriesDefault {
    const char* member;
    double value;
};

// The items of a list: generated once from its notation, with the count it must have.
struct SeriesList {
    const char* name;
    int count;
    std::vector<std::string> (*make)();
    bool sorted = false;
};
const std::vector<std::string>& SeriesListItems(const SeriesList& list);

// Which list a list control shows: fixed, or chosen by a selector member with cases and an
// otherwise (null: empty list).
struct SeriesListCase {
    int value;
    const SeriesList* list;
};
struct SeriesListChoice {
    int id;
    const SeriesList* fixed = nullptr;
    const char* selector = nullptr;
    std::array<SeriesListCase, 4> cases{};
    int nCases = 0;
    const SeriesList* otherwise = nullptr;
};

// A control is enabled exactly when a member equals a value.
struct SeriesRule {
    const char* member;
    int element;
    int target;
    int value;
};

enum class SHandler : unsigned char {
    ToggleEnable,    // check box toggles its member; the rules of that member apply again
    SetRow,          // "All" box: its member toggles and sets every element of `target`
    CopySelection,   // list: its index to its member and every element of `target`
    CopyValue,       // button: reads one edit (`member`) and copies it to every `target`
    ModeRadio,       // radio group: mode index, one-hot flags, rules of the mode
    StoreSelection,  // list: its index to its member at once
    RadioStore,      // radio group that the exchange does not read: its index to its member
    ChannelSelect,   // "CH1".."CH8" and "All"
    Exclusive,       // check box that cannot be set while `target`'s member is set
    ToggleClears,    // check box toggles its member; set, it clears `target` and its box
    FilterType,      // list: all members saved, then edit `sourceId` enabled for types above 1
    Submit,          // button: its member set to 1, then the OK path
    AutoSwitch,      // box `id` shows `member`; a click sets it and clears every `target` element,
                     // but never clears it
    SubDialog,       // button: class `dialog` edits the `target` elements, then `member` follows
                     // them as DeriveNone does and box `sourceId` shows it
    ResetLists,      // button: every element of `member` to entry 0, without an exchange
};

struct SeriesHandler {
    SHandler kind;
    int id;                       // control (first radio id for radio kinds)
    const char* member;           // the member it changes
    int element = 0;
    const char* target = nullptr; // row member; Exclusive: the member that blocks
    int sourceId = 0;             // CopyValue: the edit read; SubDialog: the box to update
    const char* dialog = nullptr; // SubDialog: the registered class opened
};

enum class SInit : unsigned char {
    DeriveAll,    // `member` set to 1 when every element of `target` is set
    SecondWrite,  // all members written to the controls again
    ModeFromFlags,
    Channels,
    TitleSwitch,  // title `text` when `member` equals `value`
    Show,         // a control the exchange does not write shows its member
    Caption,      // control `value` shows `text` instead of its template caption
    DeriveNone,   // `member` set to 1 when every element of `target` is 0, else to 0; shown
};
struct SeriesInit {
    SInit kind;
    const char* member = nullptr;
    const char* target = nullptr;
    int value = 0;
    const char* text = nullptr;
};

// Form B's mode: a radio index derived from flags (last set flag wins), and written back as
// one flag per mode (mode 0 clears them all).
struct SeriesModeLink {
    const char* mode;
    std::array<const char*, 3> flags;  // modes 1, 2, 3
};

// The channel-selection block: eight three-state boxes, "All", and the current channel.
struct SeriesChannelLink {
    int firstId;  // CH1; CH2.. follow
    int allId;
    const char* apply;
    const char* all;
    const char* current;
};

// How the row handlers were written for a class (printed by the dump; the handlers behave
// alike whatever it says).
enum class SRowVariant : unsigned char { None, Direct, Reading };

// A name a record uses for a member element the class calls otherwise (a scalar per band, an
// array over other bands).
struct SeriesName {
    const char* name;
    int element;
    const char* member;
    int memberElement;
};

inline constexpr int kSeriesHelpId = 57670;

struct SeriesDialogSpec {
    const char* name = "";
    int resource = 0;
    const char* title = "";
    int widthDlu = 0, heightDlu = 0;
    int helpId = kSeriesHelpId;  // 0: the template has no Help
    std::array<std::span<const SeriesOrd>, 6> order = {};  // concatenated in this order
    std::span<const SeriesRange> ranges = {};
    std::span<const SeriesDefault> defaults = {};
    std::span<const SeriesListChoice> lists = {};
    // A class's own rows and those of its blocks.
    std::array<std::span<const SeriesRule>, 3> rules = {};
    std::array<std::span<const SeriesHandler>, 3> handlers = {};
    std::array<std::span<const SeriesInit>, 3> init = {};
    const SeriesModeLink* modeLink = nullptr;
    const SeriesChannelLink* channels = nullptr;
    SRowVariant variant = SRowVariant::None;
    // Controls (or radio buttons) hidden and disabled from creation on; still exchanged.
    std::span<const int> hidden = {};
    std::span<const SeriesName> names = {};
    // The template's tab order where it is not the exchange order: the controls listed come
    // first, in this order, then the others in exchange order, then OK, Cancel and Help. An
    // IDOK entry stands for those three buttons; what is listed after it comes after them.
    // The first control of the tab order has the focus when the dialog opens.
    std::span<const int> tabOrder = {};
};

// A table with its template's tab order.
constexpr SeriesDialogSpec WithTabOrder(SeriesDialogSpec spec, std::span<const int> tabOrder) {
    spec.tabOrder = tabOrder;
    return spec;
}

// One resolved member row of a table (what the dump prints and the tests read).
struct SeriesMemberRow {
    std::string member;
    int element;
    bool array;
    SRowKind kind;
    int id;
    std::string label;
    double lo, hi;
    bool ranged;
    double def;
    std::string alias;  // the vocabulary's first further name, without an element
    std::vector<std::pair<std::string, int>> names;  // every further name with its element
    bool exchanged;
    const SeriesVoc* voc;
};
std::vector<SeriesMemberRow> SeriesRows(const SeriesDialogSpec& table);

// The control table of a class as text: header, member rows in exchange order, lists,
// init steps, rules and handlers.
std::string DumpSeriesDialog(const SeriesDialogSpec& table);
const char* SeriesKindName(SRowKind kind);
// The value a sample fill gives a row: in range, distinct per row kind (lists and radios 1,
// check boxes 1 on even elements, edits a quarter into their range).
double SeriesSampleValue(const SeriesMemberRow& row);
const char* SeriesHandlerName(SHandler kind);

class CSeriesDialog : public CParamDialog {
public:
    explicit CSeriesDialog(const SeriesDialogSpec& table);
    const SeriesDialogSpec& Spec() const { return m_table; }

    // Every member at its sample value, as a record would load it.
    void FillSamples();

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCommand(int id) override;
    void OnSelChange(int id) override;

private:
    struct Slot {
        SeriesMemberRow row;
        int index;  // into m_f or m_i
    };
    const Slot* FindSlot(const std::string& member, int element) const;
    int* Int(const std::string& member, int element = 0);
    std::vector<const Slot*> Elements(const std::string& member) const;
    void WriteControl(const Slot& s);
    void ApplyRules(const char* member = nullptr);
    void FillLists();
    void RefreshChannels();
    void ChannelClicked(int n);
    void AllChannelsClicked();
    bool ChannelRunning(int n) const;
    void ModeClicked(const SeriesHandler& h, int mode);
    void DeriveNone(const char* member, const char* target);
    void RunSubDialog(const SeriesHandler& h);

    const SeriesDialogSpec& m_table;
    std::vector<Slot> m_slots;
    std::vector<float> m_f;
    std::vector<int> m_i;
};
