/*
 * Keeps a dialog as two parallel structures: a table of rows bound to member variables, and a map
 * from control id to the state a host displays. The table builders all end in Add, which seeds the
 * state and stores the row. UpdateData goes through the virtual DoDataExchange, which sorts the
 * rows by exchange order and hands each to ExchangeRow, where parsing, range checks and error
 * messages live. The setters change the state and then report the id through onControlChanged.
 * Closing only records a result, and OnOK gets that far only when the save succeeded.
 */
#include "platform/Dialog.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <utility>

#include "platform/TextFormat.h"
#include "platform/Ui.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The text between leading and trailing blanks, the way the edit fields are parsed.
std::string_view Stripped(const std::string& text) {
    // The view points into the caller's string, so it must not outlive it. A text of blanks only
    // ends with b equal to e and gives an empty view.
    size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b])) ++b;
    while (e > b && IsBlank(text[e - 1])) --e;
    return std::string_view(text).substr(b, e - b);
}

// A decimal number filling the whole field; locale-independent.
bool ParseNumber(const std::string& text, double& out) {
    std::string_view s = Stripped(text);
    // std::from_chars takes a minus sign but no plus, so a plus is dropped here. Without the
    // second check "+-5" would then be read as -5.
    if (!s.empty() && s[0] == '+') {
        s.remove_prefix(1);
        if (!s.empty() && s[0] == '-') return false;
    }
    if (s.empty()) return false;
    double v = 0;
    // Names such as "nan" and "inf" parse successfully here, so the caller has to test for a
    // finite value. A number beyond double's range sets ec and is refused.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return false;
    out = v;
    return true;
}

// An optional sign and decimal digits filling the whole field, within int.
bool ParseInteger(const std::string& text, int& out) {
    std::string_view s = Stripped(text);
    bool neg = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        neg = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return false;
    long long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        // The limit is one above INT_MAX so that "-2147483648" gets through with its digits still
        // positive; the check after the sign is applied refuses a plain "2147483648". Stopping
        // here also keeps v far from overflowing, however many digits follow.
        if (v > 1LL + INT_MAX) return false;
    }
    if (neg) v = -v;
    if (v < INT_MIN || v > INT_MAX) return false;
    out = int(v);
    return true;
}

// Replaces the first occurrence of each placeholder and leaves a pattern without it as it is,
// which is why a text with only %1 can be given an empty second value.
std::string Substitute(std::string pattern, const std::string& a1, const std::string& a2) {
    auto put = [&](const std::string& key, const std::string& value) {
        size_t p = pattern.find(key);
        if (p != std::string::npos) pattern.replace(p, key.size(), value);
    };
    put("%1", a1);
    put("%2", a2);
    return pattern;
}

// Clamping comes before the conversion because converting a double outside float's range is
// undefined. An unlimited bound such as 1e300 becomes FLT_MAX, and a NaN becomes 0.
float ToFloatBound(double v) {
    if (std::isnan(v)) return 0.0f;
    return float(std::clamp(v, double(-FLT_MAX), double(FLT_MAX)));
}

// Rounds a bound to a whole number for the message, so 100.0 reads "100". The clamp to half the
// long long range keeps std::llround within what it can return.
std::string FormatIntBound(double v) {
    if (std::isnan(v)) return "0";
    v = std::clamp(v, double(LLONG_MIN / 2), double(LLONG_MAX / 2));
    return std::to_string(std::llround(v));
}

// A control row's common part: its label, id and kind, and its place in the exchange.
ControlDef Row(const std::string& label, int id, ControlKind kind, int order) {
    ControlDef d;
    d.label = label, d.id = id, d.kind = kind, d.order = order;
    return d;
}

// The row bound to member m through the binding of its kind.
template <class T>
ControlDef Bound(ControlDef d, T* ControlDef::*binding, T* m) {
    // The member pointer and m share the type T, so binding, say, an int to fMember does not
    // compile.
    d.*binding = m;
    return d;
}

// The row with an entry range from lo to hi.
ControlDef Ranged(ControlDef d, double lo, double hi) {
    d.hasRange = true;
    d.min = lo;
    d.max = hi;
    return d;
}

}  // namespace

// Independent of the locale, as ParseNumber is, so a shown text can be read back. The rounding
// loses digits: 0.1234567f becomes "0.123457", which is why ExchangeRow also keeps the loaded
// value.
std::string FormatDialogFloat(double value) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 6);
    if (ec != std::errc()) return {};
    return std::string(buf, end);
}

Dialog::Dialog(int resourceId, std::string caption, int widthDlu, int heightDlu)
    : m_resourceId(resourceId), m_caption(std::move(caption)), m_width(widthDlu),
      m_height(heightDlu) {}

int Dialog::DoModal() { return CurrentUi().DoModal(*this); }

// Looks for a row's own id first and only then among the radio buttons, so the id of any button in
// a group leads to the group's row. The pointer goes into m_controls and is good only until
// another row is added.
const ControlDef* Dialog::FindControl(int id) const {
    for (const ControlDef& d : m_controls) {
        if (d.id == id) return &d;
    }
    for (const ControlDef& d : m_controls) {
        if (std::find(d.optionIds.begin(), d.optionIds.end(), id) != d.optionIds.end())
            return &d;
    }
    return nullptr;
}

// Creates a default state for an id not seen before, so it never fails, even for an id without a
// row. References stay valid when other ids are added, because std::map does not move its
// elements.
ControlState& Dialog::Ctl(int id) { return m_state[id]; }

void Dialog::SetDlgItemText(int id, const std::string& text) {
    Ctl(id).text = text;
    Changed(id);
}

void Dialog::CheckDlgButton(int id, int check) {
    Ctl(id).check = check;
    Changed(id);
}

// Walks every id in the range, so the buttons need consecutive ids. A checkId outside the range
// clears them all. The group's sel is left alone; saving reads the check flags instead.
void Dialog::CheckRadioButton(int firstId, int lastId, int checkId) {
    for (int id = firstId; id <= lastId; ++id) {
        Ctl(id).check = id == checkId ? 1 : 0;
        Changed(id);
    }
}

void Dialog::SetCurSel(int id, int sel) {
    ControlState& c = Ctl(id);
    c.sel = sel;
    Changed(id);
}

// The selection goes back to -1 so that an old index cannot point into the items added next. The
// bound member is untouched until the next save.
void Dialog::ResetContent(int id) {
    ControlState& c = Ctl(id);
    c.items.clear();
    c.itemData.clear();
    c.multiSel.clear();
    c.nodes.clear();
    c.sel = -1;
    Changed(id);
}

int Dialog::AddString(int id, const std::string& text, intptr_t data) {
    ControlState& c = Ctl(id);
    // Brings itemData to the length of items first, in case items was filled directly. With three
    // items and no data it grows to three zeros, and the new text and its data then both land at
    // index 3.
    c.itemData.resize(c.items.size());
    c.items.push_back(text);
    c.itemData.push_back(data);
    Changed(id);
    return int(c.items.size()) - 1;
}

void Dialog::EnableWindow(int id, bool enable) {
    Ctl(id).enabled = enable;
    Changed(id);
}

void Dialog::ShowWindow(int id, bool show) {
    Ctl(id).visible = show;
    Changed(id);
}

// Records the id without checking that a control has it, then reports it so that a listening host
// can move the focus.
void Dialog::GotoDlgCtrl(int id) {
    m_focus = id;
    Changed(id);
}

void Dialog::SetProgress(int id, int pos) {
    Ctl(id).progress = pos;
    Changed(id);
}

// Copies the bound colour as it is now, so code that changes the member calls this afterwards. An
// id that is not a bound swatch is ignored.
void Dialog::PaintSwatch(int id) {
    const ControlDef* d = FindControl(id);
    if (!d || d->kind != ControlKind::Swatch || !d->crMember) return;
    Ctl(id).color = *d->crMember;
    Changed(id);
}

// Goes through the virtual function, so a derived class's own exchange also runs for the default
// OnInitDialog and OnOK.
int Dialog::UpdateData(bool save) { return DoDataExchange(save); }

int Dialog::DoDataExchange(bool save) {
    std::vector<const ControlDef*> rows;
    for (const ControlDef& d : m_controls) {
        // These pointers go into m_controls, so no row may be added while the exchange runs,
        // including from an onControlChanged listener.
        if (d.order > 0) rows.push_back(&d);
    }
    // A stable sort keeps rows with the same order number in the sequence they were added, which
    // decides which of two bad fields is reported first.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ControlDef* a, const ControlDef* b) { return a->order < b->order; });

    for (const ControlDef* row : rows) {
        if (!ExchangeRow(*row, save)) return 0;
    }
    return 1;
}

// Ignores the order number, so a row that UpdateData passes over can still be exchanged here. The
// id of a radio button exchanges its whole group.
int Dialog::ExchangeControl(int id, bool save) {
    const ControlDef* d = FindControl(id);
    return d ? ExchangeRow(*d, save) : 1;
}

// Returns 1 on success and 0 after a refused value. A row without a binding for its kind transfers
// nothing and counts as success. Each case writes the member only after its checks have passed, so
// a refusal leaves it unchanged.
int Dialog::ExchangeRow(const ControlDef& d, bool save) {
    // Shows the framework's message and leaves the focus on the bad control.
    auto fail = [&](const ControlDef& bad, const std::string& message) {
        AfxMessageBox(message, MB_OK | MB_ICONWARNING);
        GotoDlgCtrl(bad.id);
        return 0;
    };
    {
        ControlState& c = Ctl(d.id);
        switch (d.kind) {
        case ControlKind::EditFloat: {
            if (!d.fMember) break;
            if (!save) {
                // The text, the value and the flag are stored together, so a save can tell whether
                // the text still stands for the value it was made from.
                c.text = FormatDialogFloat(*d.fMember);
                c.loadedText = c.text;
                c.loadedValue = *d.fMember;
                c.loaded = true;
                break;
            }
            double v = 0;
            // A text nobody changed since the load stands for the member's exact value, not
            // for its 6-digit rounding.
            if (c.loaded && c.text == c.loadedText)
                v = c.loadedValue;
            else if (!ParseNumber(c.text, v) || !std::isfinite(v))
                return fail(d, DdxText::kEnterNumber);
            // Tested on the double, before any conversion to float, since that conversion is
            // undefined for a value such as 1e39. A row with a range then reports its bounds, and
            // one without asks for a number.
            const bool fits = v <= FLT_MAX && v >= -FLT_MAX;
            if (d.hasRange) {
                // Compared as the stored float, so a bound typed in is accepted.
                const float lo = ToFloatBound(d.min), hi = ToFloatBound(d.max);
                if (!fits || float(v) < lo || float(v) > hi)
                    return fail(d, Substitute(DdxText::kNumberBetween, FormatDialogFloat(lo),
                                              FormatDialogFloat(hi)));
            } else if (!fits) {
                return fail(d, DdxText::kEnterNumber);
            }
            *d.fMember = float(v);
            break;
        }
        case ControlKind::EditInt: {
            if (!d.iMember) break;
            if (!save) {
                c.text = std::to_string(*d.iMember);
                break;
            }
            int v = 0;
            if (!ParseInteger(c.text, v)) return fail(d, DdxText::kEnterInteger);
            // The int is compared as a double, which holds every int exactly, so the bounds need
            // no conversion.
            if (d.hasRange && (v < d.min || v > d.max))
                return fail(d, Substitute(DdxText::kIntegerBetween, FormatIntBound(d.min),
                                          FormatIntBound(d.max)));
            *d.iMember = v;
            break;
        }
        case ControlKind::EditText:
            if (!d.sMember) break;
            if (!save) {
                c.text = *d.sMember;
            } else if (!d.readOnly) {
                // The limit counts what Utf8ToUtf16 yields, not the stored bytes: "é" takes two
                // bytes in UTF-8 but is one UTF-16 unit.
                if (d.maxChars > 0 && Utf8ToUtf16(c.text).size() > size_t(d.maxChars))
                    return fail(d, Substitute(DdxText::kNoMoreChars, std::to_string(d.maxChars), ""));
                *d.sMember = c.text;
            }
            break;
        // The colour moves only from the member to the control; a save leaves the member as it is.
        case ControlKind::Swatch:
            if (d.crMember && !save) c.color = *d.crMember;
            break;
        case ControlKind::MultiLineText:
        case ControlKind::Static:
        case ControlKind::GroupBox:
        case ControlKind::Button:
            // For the label kinds a bound string replaces the label on load and is never written
            // back. Only the multi-line text is stored on save.
            if (!d.sMember) break;
            if (!save)
                c.text = *d.sMember;
            else if (d.kind == ControlKind::MultiLineText)
                *d.sMember = c.text;
            break;
        case ControlKind::DropList: {
            // A string binding takes precedence over an int one and holds the item's text instead
            // of its index. On load the first equal item is selected, or none; saving without a
            // selection clears the string unless one is required.
            if (d.sMember) {
                if (!save) {
                    auto it = std::find(c.items.begin(), c.items.end(), *d.sMember);
                    c.sel = it == c.items.end() ? -1 : int(it - c.items.begin());
                } else if (c.sel < 0 || c.sel >= int(c.items.size())) {
                    if (d.requireSelection) return fail(d, DdxText::kSelectItem);
                    d.sMember->clear();
                } else {
                    *d.sMember = c.items[size_t(c.sel)];
                }
                break;
            }
            if (!d.iMember) break;
            if (!save) {
                const int v = *d.iMember;
                // An index outside the list shows as no selection, and a later save stores that: a
                // member of 7 with three items loads as -1 and is saved as -1.
                c.sel = v >= 0 && v < int(c.items.size()) ? v : -1;
                break;
            }
            int sel = c.sel >= 0 && c.sel < int(c.items.size()) ? c.sel : -1;
            if (sel < 0 && d.requireSelection) return fail(d, DdxText::kSelectItem);
            *d.iMember = sel;
            break;
        }
        case ControlKind::Radio: {
            if (!d.iMember) break;
            const int n = int(d.optionIds.size());
            if (!save) {
                const int v = *d.iMember;
                for (int i = 0; i < n; ++i) {
                    // With a member of 1 and three buttons the flags become 0, 1, 0; a value
                    // outside the group clears them all. The other buttons are reported here, the
                    // first one by the common call at the end.
                    Ctl(d.optionIds[size_t(i)]).check = i == v ? 1 : 0;
                    if (d.optionIds[size_t(i)] != d.id) Changed(d.optionIds[size_t(i)]);
                }
                Ctl(d.id).sel = v >= 0 && v < n ? v : -1;
                break;
            }
            int sel = -1;
            for (int i = 0; i < n && sel < 0; ++i) {
                // The check flags decide, not sel, so changes made by CheckRadioButton are seen.
                // If several are set, the first one wins.
                if (Ctl(d.optionIds[size_t(i)]).check) sel = i;
            }
            if (sel < 0 && d.requireSelection) return fail(d, DdxText::kSelectItem);
            *d.iMember = sel;
            break;
        }
        case ControlKind::Check:
        case ControlKind::Check3:
        case ControlKind::ListView:
        case ControlKind::TreeView:
        case ControlKind::Progress: {
            if (!d.iMember) break;
            // The control's one whole number: its check, its selection or its position.
            int& state = d.kind == ControlKind::Progress ? c.progress
                         : d.kind == ControlKind::ListView || d.kind == ControlKind::TreeView
                             ? c.sel
                             : c.check;
            // Copied as it stands, with no range check in either direction.
            if (!save)
                state = *d.iMember;
            else
                *d.iMember = state;
            break;
        }
        // Nothing is bound to this kind; the dialog's own code works with multiSel in the state.
        case ControlKind::MultiList:
            break;
        }
        // Only a load changes what the control shows, so a save sends no notification from here.
        if (!save) Changed(d.id);
    }
    return 1;
}

bool Dialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void Dialog::OnOK() {
    // A refused save has already shown its message and set the focus, so the dialog simply stays
    // open.
    if (UpdateData(true)) EndDialog(IDOK);
}

void Dialog::OnCancel() { EndDialog(IDCANCEL); }

// Only sets the flags that Ended and Result report. The calling code runs on, and ResetRunState
// clears both for another run.
void Dialog::EndDialog(int result) {
    m_ended = true;
    m_result = result;
}

int Dialog::SetTimer(int id, int ms) {
    // Setting a timer that already exists replaces its interval. Nothing here measures time; the
    // table only says which timers are set.
    m_timers[id] = ms;
    return id;
}

void Dialog::KillTimer(int id) { m_timers.erase(id); }

// Fills the control's state from the row before storing it, so the initial items and labels must
// be in def already; changing options through the returned reference does not reach the state.
// That reference is good only until the next Add, because the vector may move its rows.
ControlDef& Dialog::Add(ControlDef def) {
    ControlState& c = Ctl(def.id);
    switch (def.kind) {
    case ControlKind::DropList:
    case ControlKind::MultiList:
        c.items = def.options;
        c.itemData.assign(c.items.size(), 0);
        break;
    case ControlKind::Static:
    case ControlKind::GroupBox:
    case ControlKind::Button:
    case ControlKind::Check:
    case ControlKind::Check3:
        c.text = def.label;
        break;
    case ControlKind::Radio:
        // Labels and ids are paired up to the shorter of the two lists.
        for (size_t i = 0; i < def.optionIds.size() && i < def.options.size(); ++i)
            Ctl(def.optionIds[i]).text = def.options[i];
        break;
    default:
        break;
    }
    // A read-only multi-line text is not disabled here, unlike a read-only single-line one.
    if (def.kind == ControlKind::EditText && def.readOnly) c.enabled = false;
    m_controls.push_back(std::move(def));
    return m_controls.back();
}

ControlDef& Dialog::AddFloat(const std::string& label, int id, float* m, int order, double lo,
                             double hi) {
    return Add(Ranged(Bound(Row(label, id, ControlKind::EditFloat, order), &ControlDef::fMember, m),
                      lo, hi));
}

ControlDef& Dialog::AddFloat(const std::string& label, int id, float* m, int order) {
    return Add(Bound(Row(label, id, ControlKind::EditFloat, order), &ControlDef::fMember, m));
}

ControlDef& Dialog::AddInt(const std::string& label, int id, int* m, int order, double lo,
                           double hi) {
    return Add(Ranged(Bound(Row(label, id, ControlKind::EditInt, order), &ControlDef::iMember, m),
                      lo, hi));
}

ControlDef& Dialog::AddInt(const std::string& label, int id, int* m, int order) {
    return Add(Bound(Row(label, id, ControlKind::EditInt, order), &ControlDef::iMember, m));
}

ControlDef& Dialog::AddText(const std::string& label, int id, std::string* m, int order) {
    return Add(Bound(Row(label, id, ControlKind::EditText, order), &ControlDef::sMember, m));
}

ControlDef& Dialog::AddMultiLine(int id, std::string* m, int order, bool readOnly, int maxChars) {
    ControlDef d = Bound(Row({}, id, ControlKind::MultiLineText, order), &ControlDef::sMember, m);
    d.readOnly = readOnly;
    d.maxChars = maxChars;
    return Add(std::move(d));
}

// Order 0 keeps the swatch out of UpdateData, so its colour first reaches the state through
// PaintSwatch or ExchangeControl.
ControlDef& Dialog::AddSwatch(int id, uint32_t* color) {
    return Add(Bound(Row({}, id, ControlKind::Swatch, 0), &ControlDef::crMember, color));
}

ControlDef& Dialog::AddList(const std::string& label, int id, int* m, int order,
                            std::vector<std::string> items) {
    ControlDef d = Bound(Row(label, id, ControlKind::DropList, order), &ControlDef::iMember, m);
    d.options = std::move(items);
    return Add(std::move(d));
}

ControlDef& Dialog::AddCheck(const std::string& label, int id, int* m, int order) {
    return Add(Bound(Row(label, id, ControlKind::Check, order), &ControlDef::iMember, m));
}

// The group becomes one row under its first button's id and label. A refused save therefore puts
// the focus on the first button, and GetCurSel with that id gives the index set by the last load.
ControlDef& Dialog::AddRadio(const std::vector<std::string>& labels, const std::vector<int>& ids,
                             int* m, int order) {
    ControlDef d;
    d.label = labels.empty() ? std::string() : labels.front();
    d.id = ids.empty() ? 0 : ids.front();
    d.kind = ControlKind::Radio;
    d.order = order;
    d.iMember = m;
    d.options = labels;
    d.optionIds = ids;
    return Add(std::move(d));
}

ControlDef& Dialog::AddButton(const std::string& label, int id) {
    return AddControl(label, id, ControlKind::Button);
}

ControlDef& Dialog::AddStatic(const std::string& label, int id) {
    return AddControl(label, id, ControlKind::Static);
}

// Order 0 and no binding: the row only describes a control, and the dialog's code handles its
// state.
ControlDef& Dialog::AddControl(const std::string& label, int id, ControlKind kind) {
    return Add(Row(label, id, kind, 0));
}
