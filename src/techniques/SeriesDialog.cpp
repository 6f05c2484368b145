/*
 * Turns a constant table into a working parameter dialog and can print the same table as text.
 * SeriesRows expands the table into one row per member element; the constructor gives the rows
 * storage, places their controls and registers names and enable rules, and the dump prints from
 * the same rows. Values live in two vectors, one of floats and one of ints, and the controls and
 * rules hold pointers into them. When the dialog opens, lists are filled before selections and
 * derived state is set before enabling; afterwards clicks and list changes run through the table's
 * handlers until OnOK reads the controls back.
 */
#include "techniques/SeriesDialog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "app/Globals.h"
#include "platform/Ui.h"
#include "techniques/ParamDispatch.h"

namespace {

// A null name matches nothing, not even another null, so a vocabulary entry without a member picks
// up no range and no default.
bool Same(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

// The name prefix, not the row kind, decides which store a member lives in. Constructor, lookups
// and sample fill all ask this one test, so a slot's index is read against the same vector it was
// counted for.
bool IsFloatMember(const char* name) { return std::strncmp(name, "m_f", 3) == 0; }

// Lists and radio groups start without a selection; everything else at 0.
double BaseDefault(SRowKind k) { return k == SRowKind::List || k == SRowKind::Radio ? -1 : 0; }

// Maps a row kind to the field kind Place expects. The return after the switch covers a value
// outside the enumerators.
FieldKind FieldOf(SRowKind k) {
    switch (k) {
        case SRowKind::Float: return FieldKind::Decimal;
        case SRowKind::Int: return FieldKind::Integer;
        case SRowKind::List: return FieldKind::ListAny;
        case SRowKind::Check: return FieldKind::Check;
        case SRowKind::Check3: return FieldKind::Check3;
        case SRowKind::Radio: return FieldKind::RadioAny;
        case SRowKind::Member: return FieldKind::Member;
        case SRowKind::Button: return FieldKind::Button;
    }
    return FieldKind::Member;
}

std::string Num(double v) { return FormatDialogFloat(v); }

// The names of an alias list for the element `e` of a row whose first element is `first`.
void AddNames(const char* list, int first, int e, std::vector<std::pair<std::string, int>>& out) {
    // Walks the list word by word; a null or empty list adds nothing, and runs of spaces are
    // skipped.
    for (const char* p = list; p && *p;) {
        while (*p == ' ') ++p;
        const char* q = p;
        while (*q && *q != ' ') ++q;
        // Reached after trailing spaces, where no word is left.
        if (q == p) break;
        std::string name(p, q);
        p = q;
        // Elements are counted from the row's first one, then shifted by the bracket number. With
        // first 2 and e 3, a plain name answers as element 1 and "gain[4]" as element 1 + 4 = 5.
        int element = e - first;
        const size_t open = name.find('[');
        if (open != std::string::npos && name.back() == ']') {
            element += std::atoi(name.c_str() + open + 1);
            // Cuts the bracket off, so the stored name is bare and the element travels beside it.
            name.resize(open);
        }
        out.emplace_back(std::move(name), element);
    }
}

}  // namespace

// The cache is keyed by the list's address, so two list objects with equal contents are generated
// separately.
const std::vector<std::string>& SeriesListItems(const SeriesList& list) {
    // Generated once per list; the lists live as long as the program.
    static std::map<const SeriesList*, std::vector<std::string>> cache;
    auto it = cache.find(&list);
    // make runs only on the first request. The returned reference stays valid while other lists
    // are added, because std::map does not move its nodes.
    if (it == cache.end()) it = cache.emplace(&list, list.make()).first;
    return it->second;
}

const char* SeriesKindName(SRowKind kind) {
    switch (kind) {
        case SRowKind::Float: return "float";
        case SRowKind::Int: return "int";
        case SRowKind::List: return "list";
        case SRowKind::Check: return "check";
        case SRowKind::Check3: return "check3";
        case SRowKind::Radio: return "radio";
        case SRowKind::Member: return "member";
        case SRowKind::Button: return "button";
    }
    return "?";
}

const char* SeriesHandlerName(SHandler kind) {
    switch (kind) {
        case SHandler::ToggleEnable: return "toggle-and-enable";
        case SHandler::SetRow: return "set-row";
        case SHandler::CopySelection: return "copy-selection";
        case SHandler::CopyValue: return "copy-value";
        case SHandler::ModeRadio: return "mode-radio";
        case SHandler::StoreSelection: return "store-selection";
        case SHandler::RadioStore: return "radio-store";
        case SHandler::ChannelSelect: return "channel-select";
        case SHandler::Exclusive: return "exclusive";
        case SHandler::ToggleClears: return "toggle-clears";
        case SHandler::FilterType: return "filter-type";
        case SHandler::Submit: return "submit";
        case SHandler::AutoSwitch: return "auto-switch";
        case SHandler::SubDialog: return "sub-dialog";
        case SHandler::ResetLists: return "reset-lists";
    }
    return "?";
}

// Expands the parts of the exchange order into rows, one per element, resolving for each its id,
// label, names, range and default. The constructor and the dump both start here, so they agree on
// row order and on what a row contains.
std::vector<SeriesMemberRow> SeriesRows(const SeriesDialogSpec& table) {
    std::vector<SeriesMemberRow> rows;
    for (std::span<const SeriesOrd> part : table.order) {
        for (const SeriesOrd& o : part) {
            const SeriesVoc& v = *o.voc;
            // A radio group also has ids, but they belong to its buttons, not to elements, so the
            // group stays a single value with element 0.
            const bool array = v.ids && v.kind != SRowKind::Radio;
            // Runs over the class's own part of the array: first 2 and count 3 give elements 2, 3
            // and 4, with the ids and labels stored at those positions.
            for (int e = o.first; e < o.first + o.count; ++e) {
                SeriesMemberRow r{};
                r.member = v.member ? v.member : "";
                r.element = array ? e : 0;
                r.array = array;
                r.kind = v.kind;
                r.id = v.ids ? v.ids[e] : v.id;
                // The class's label wins, then the one for this element, then the entry's common
                // label; without any of them the label is empty.
                r.label = o.label ? o.label : v.labels ? v.labels[e] : v.label ? v.label : "";
                r.def = BaseDefault(v.kind);
                // Vocabulary names count from element 0, class names from the row's first element,
                // hence the different second arguments. The vocabulary's names must go in first,
                // because alias is taken from the front before the class's names are added.
                AddNames(v.alias, 0, r.element, r.names);
                if (!r.names.empty()) r.alias = r.names.front().first;
                AddNames(o.alias, array ? o.first : 0, r.element, r.names);
                // Rows without a value-carrying control get no exchange number, whatever the
                // table's flag says.
                r.exchanged = o.exchanged && v.kind != SRowKind::Member && v.kind != SRowKind::Button;
                r.voc = &v;
                // No early exit: a later matching range overwrites an earlier one. A general range
                // followed by one for element 2 therefore narrows only that element. Without a
                // match, ranged stays false and both bounds stay 0.
                for (const SeriesRange& g : table.ranges) {
                    if (Same(g.member, v.member) && (g.element < 0 || g.element == e)) {
                        r.lo = g.lo;
                        r.hi = g.hi;
                        r.ranged = true;
                    }
                }
                // A default goes by name alone, so it reaches every element of an array; the last
                // match wins.
                for (const SeriesDefault& d : table.defaults) {
                    if (Same(d.member, v.member)) r.def = d.value;
                }
                rows.push_back(std::move(r));
            }
        }
    }
    return rows;
}

// Builds the dialog in a fixed sequence: storage, frames and headers, names, controls in tab
// order, then hidden controls and enable rules. Pointers into the two stores are handed out along
// the way, so neither vector may change size after it has been assigned here.
CSeriesDialog::CSeriesDialog(const SeriesDialogSpec& table)
    : CParamDialog(table.resource, table.title, table.widthDlu, table.heightDlu), m_table(table) {
    const std::vector<SeriesMemberRow> rows = SeriesRows(table);
    // The store is sized once, before any control points into it.
    size_t nf = 0, ni = 0;
    for (const SeriesMemberRow& r : rows) {
        // A button has no value. It takes no place in either store and is marked below with index
        // -1, which later loops test before touching storage.
        if (r.kind == SRowKind::Button) continue;
        (IsFloatMember(r.member.c_str()) ? nf : ni)++;
    }
    m_f.assign(nf, 0.0f);
    m_i.assign(ni, 0);
    m_slots.reserve(rows.size());
    // Each store has its own running index, so a slot's index means nothing until IsFloatMember
    // has told which vector it belongs to.
    size_t fi = 0, ii = 0;
    for (const SeriesMemberRow& r : rows) {
        if (r.kind == SRowKind::Button) {
            m_slots.push_back({r, -1});
            continue;
        }
        const bool isF = IsFloatMember(r.member.c_str());
        m_slots.push_back({r, int(isF ? fi++ : ii++)});
        if (isF)
            m_f[size_t(m_slots.back().index)] = float(r.def);
        else
            m_i[size_t(m_slots.back().index)] = int(r.def);
    }

    // Frames first, so the host finds them when it places their controls.
    std::vector<std::string> frames;
    // Each group name gets one frame, in the order in which the slots first mention it.
    for (const Slot& s : m_slots) {
        const SeriesVoc& v = *s.row.voc;
        const char* g = v.group;
        if (g && std::find(frames.begin(), frames.end(), g) == frames.end()) {
            frames.push_back(g);
            AddControl(g, -1, ControlKind::GroupBox);
        }
    }
    // Row headers of the grid frames.
    std::vector<std::pair<std::string, int>> headers;
    for (const Slot& s : m_slots) {
        const SeriesVoc& v = *s.row.voc;
        // Headers are made only for members laid as rows; an array spread over columns through
        // gridCols has no row of its own to name.
        if (!v.rowLabels || v.gridCol < 0 || v.gridCols) continue;
        // rowLabels is indexed by grid row, not by element: with gridRow0 1, element 2 lies in row
        // 3 and takes rowLabels[3].
        const int row = v.gridRows ? v.gridRows[s.row.element] : v.gridRow0 + s.row.element;
        // Several members can share a row in different columns, so the pair of group and row keeps
        // its header from being added twice. An entry with rowLabels must also name its group,
        // since a string is built from it here.
        if (std::find(headers.begin(), headers.end(), std::make_pair(std::string(v.group), row)) !=
            headers.end())
            continue;
        headers.emplace_back(v.group, row);
        ControlDef& h = AddStatic(v.rowLabels[row], -1);
        h.group = v.group;
        h.gridRow = row;
        // Column 0 is taken by the header, so members of such a grid need columns from 1 up.
        h.gridCol = 0;
    }

    // Exchange order numbers, in slot order (a radio group's further elements share its row).
    std::vector<int> exchangeOrder(m_slots.size(), 0);
    // Numbers start at 1; a slot that keeps 0 is not exchanged.
    int order = 0;
    for (size_t k = 0; k < m_slots.size(); ++k) {
        const SeriesMemberRow& r = m_slots[k].row;
        if (r.voc->kind == SRowKind::Radio && r.element > 0) continue;
        if (r.exchanged) exchangeOrder[k] = ++order;
    }
    // Registers a member under its own name and every further one, all with the same storage.
    // Exactly one of the two pointers is set, which tells a float from an int.
    for (Slot& s : m_slots) {
        if (s.index < 0) continue;
        const SeriesMemberRow& r = s.row;
        float* f = IsFloatMember(r.member.c_str()) ? &m_f[size_t(s.index)] : nullptr;
        int* i = f ? nullptr : &m_i[size_t(s.index)];
        NameMember(r.member, r.element, f, i);
        for (const auto& [name, element] : r.names) NameMember(name, element, f, i);
    }
    // Places the control of one slot. It is a separate step because controls are created in tab
    // order while their exchange numbers were fixed in slot order.
    const auto placeSlot = [&](size_t k) {
        Slot& s = m_slots[k];
        const SeriesMemberRow& r = s.row;
        const SeriesVoc& v = *r.voc;
        float* f = nullptr;
        int* i = nullptr;
        if (s.index >= 0) {
            if (IsFloatMember(r.member.c_str()))
                f = &m_f[size_t(s.index)];
            else
                i = &m_i[size_t(s.index)];
        }
        std::vector<std::string> options;
        std::vector<int> optionIds;
        // A radio group hands over its button labels and ids in parallel, so option k and id k
        // must describe the same button.
        if (v.kind == SRowKind::Radio) {
            for (int n = 0; n < v.nOptions; ++n) {
                options.push_back(v.options[n]);
                optionIds.push_back(v.ids[n]);
            }
        } else if (v.kind == SRowKind::List && v.options) {
            // A template's own items, in the control before the first exchange.
            for (int n = 0; n < v.nOptions; ++n) options.push_back(v.options[n]);
        }
        const bool grid = v.gridCol >= 0;
        const int gridCol = !grid ? -1 : v.gridCols ? v.gridCols[r.element] : v.gridCol;
        // A radio group takes one row at gridRow0. Other entries use the row given for the
        // element, or count on from gridRow0; outside a grid both coordinates are -1.
        const int gridRow = !grid                        ? -1
                            : v.kind == SRowKind::Radio ? v.gridRow0
                            : v.gridRows                ? v.gridRows[r.element]
                                                        : v.gridRow0 + r.element;
        // The whole radio group goes by the id of its first button, the same id that WriteControl
        // and the tab order use.
        const int id = v.kind == SRowKind::Radio ? v.ids[0] : r.id;
        if (v.kind == SRowKind::Radio && r.element > 0) return;  // one group, one row
        Place(r.label.c_str(), id, FieldOf(v.kind), f, i, exchangeOrder[k], r.lo, r.hi, ListSource::None,
              nullptr, std::move(options), std::move(optionIds), v.group, gridRow, gridCol);
    };
    // The controls are laid in tab order (which the hosts follow); each keeps its exchange
    // number, so the exchange and its first refusal are unchanged.
    std::vector<bool> placed(m_slots.size(), false);
    // Splits the listed controls at the IDOK entry. For slots 10, 30, 40, 20 and the tab order 20,
    // 10, IDOK, 30, the controls are created as 20, 10, then the unlisted 40, then the dialog
    // buttons, then 30.
    std::vector<size_t> first, afterButtons;
    bool buttonsListed = false;
    for (int id : table.tabOrder) {
        if (id == IDOK) {
            buttonsListed = true;
            continue;
        }
        for (size_t k = 0; k < m_slots.size(); ++k) {
            const SeriesMemberRow& r = m_slots[k].row;
            const int control = r.voc->kind == SRowKind::Radio ? r.voc->ids[0] : r.id;
            // The placed mark keeps a control that is listed twice from being created twice. An id
            // that matches no slot is passed over.
            if (placed[k] || control != id) continue;
            placed[k] = true;
            (buttonsListed ? afterButtons : first).push_back(k);
        }
    }
    for (size_t k : first) placeSlot(k);
    for (size_t k = 0; k < m_slots.size(); ++k)
        if (!placed[k]) placeSlot(k);
    AddButtons(table.helpId);
    for (size_t k : afterButtons) placeSlot(k);
    // Adds names that lead to an element already stored under another name. An entry whose member
    // has no slot is skipped; FindSlot returns only slots with storage, so the index can be used
    // directly.
    for (const SeriesName& n : table.names) {
        const Slot* s = FindSlot(n.member, n.memberElement);
        if (!s) continue;
        const bool isF = IsFloatMember(s->row.member.c_str());
        NameMember(n.name, n.element, isF ? &m_f[size_t(s->index)] : nullptr, isF ? nullptr : &m_i[size_t(s->index)]);
    }
    for (int id : table.hidden) {
        ShowWindow(id, false);
        EnableWindow(id, false);
    }

    // A rule is registered with the address of its int in the store, the same address the handlers
    // pass to ApplyEnableRules after a change. Int returns null for a float or unknown member, so
    // such a rule is not added.
    for (auto part : table.rules)
        for (const SeriesRule& rule : part) {
        if (const int* m = Int(rule.member, rule.element)) AddEnableRule(m, rule.value, rule.target);
    }
}

// Gives a repeatable test value for a row. A range of 1 to 10 gives 1 + 9/4 = 3.25, which an
// integer edit takes as 3; an edit without a range gets 1.
double SeriesSampleValue(const SeriesMemberRow& r) {
    switch (r.kind) {
        case SRowKind::Float:
        case SRowKind::Int: {
            if (!r.ranged) return 1;
            const double v = r.lo + (r.hi - r.lo) / 4;
            // Rounded to the type of the store, so the value returned equals the one FillSamples
            // leaves in the member.
            return r.kind == SRowKind::Int ? double(int(v)) : double(float(v));
        }
        case SRowKind::List:
        case SRowKind::Radio:
            return 1;
        case SRowKind::Check:
        case SRowKind::Check3:
            return r.element % 2 == 0 ? 1 : 0;
        // Without a control there is no range or state to try, so the default stands.
        case SRowKind::Member:
        case SRowKind::Button:
            return r.def;
    }
    return 0;
}

// Changes only the stores; a control shows the new value after the next write from member to
// control.
void CSeriesDialog::FillSamples() {
    for (const Slot& s : m_slots) {
        if (s.index < 0) continue;
        const double v = SeriesSampleValue(s.row);
        if (IsFloatMember(s.row.member.c_str()))
            m_f[size_t(s.index)] = float(v);
        else
            m_i[size_t(s.index)] = int(v);
    }
}

// Looks a slot up by its own name or a further one, with the element that name uses. The first
// match in slot order wins, even if a later slot has the name as its own. Buttons are never
// returned. The name becomes a std::string, so a null pointer must not be passed; the result
// points into m_slots.
const CSeriesDialog::Slot* CSeriesDialog::FindSlot(const std::string& member, int element) const {
    for (const Slot& s : m_slots) {
        if (s.index < 0) continue;
        if (s.row.member == member && s.row.element == element) return &s;
        for (const auto& [name, e] : s.row.names)
            if (name == member && e == element) return &s;
    }
    return nullptr;
}

// Access to an int member by name. Null means the name is unknown or belongs to a float, and
// callers use that to skip a table row that does not apply to this class.
int* CSeriesDialog::Int(const std::string& member, int element) {
    const Slot* s = FindSlot(member, element);
    if (!s || IsFloatMember(s->row.member.c_str())) return nullptr;
    return &m_i[size_t(s->index)];
}

// Collects the elements in slot order and, unlike FindSlot, by the member's own name only. Callers
// use the indexes directly on one store, so the member must be of the type they expect.
std::vector<const CSeriesDialog::Slot*> CSeriesDialog::Elements(const std::string& member) const {
    std::vector<const Slot*> out;
    for (const Slot& s : m_slots) {
        if (s.row.member == member && s.index >= 0) out.push_back(&s);
    }
    return out;
}

// Shows one member in its control and leaves the other controls alone, so text being typed
// elsewhere is not overwritten. Rows without a value control are ignored.
void CSeriesDialog::WriteControl(const Slot& s) {
    if (s.row.kind == SRowKind::Member || s.row.kind == SRowKind::Button) return;
    const int id = s.row.kind == SRowKind::Radio ? s.row.voc->ids[0] : s.row.id;
    ExchangeControl(id, false);
}

// Fills the lists, then sets the selections in a second pass.
void CSeriesDialog::FillLists() {
    for (const SeriesListChoice& c : m_table.lists) {
        const SeriesList* list = c.fixed;
        if (!list && c.selector) {
            const int* sel = Int(c.selector);
            // Starts from the fallback and lets a matching case replace it; the last match wins.
            // If the selector member is not found, no case is tried and the fallback stays.
            list = c.otherwise;
            for (int k = 0; k < c.nCases && sel; ++k) {
                if (c.cases[size_t(k)].value == *sel) list = c.cases[size_t(k)].list;
            }
        }
        // A null list is a valid choice and leaves the control without entries.
        if (!list) continue;
        for (const std::string& item : SeriesListItems(*list)) AddString(c.id, item);
    }
    // Selections once every list holds its entries.
    for (const SeriesListChoice& c : m_table.lists) {
        const ControlDef* d = FindControl(c.id);
        const int v = d && d->iMember ? *d->iMember : -1;
        const int n = int(Ctl(c.id).items.size());
        // A member that lies outside the entries shows no selection: with 5 entries, 4 selects the
        // last and 5 gives -1. The member itself keeps its value.
        SetCurSel(c.id, v >= 0 && v < n ? v : -1);
    }
}

// Runs the table's init steps in two passes around the enabling: the first sets state that the
// rules depend on, the second does the rest in table order.
bool CSeriesDialog::OnInitDialog() {
    Dialog::OnInitDialog();
    FillLists();
    // State the enabling reads comes first: the mode from its flags, the channel boxes.
    for (auto part : m_table.init)
        for (const SeriesInit& s : part) {
        if (s.kind == SInit::ModeFromFlags && m_table.modeLink) {
            int mode = 0;
            // No early exit, so the highest set flag decides: with flags 1 and 3 set the mode is
            // 3, and with none it is 0.
            for (int k = 0; k < 3; ++k) {
                const char* flag = m_table.modeLink->flags[size_t(k)];
                const int* f = flag ? Int(flag) : nullptr;
                if (f && *f) mode = k + 1;
            }
            if (int* m = Int(m_table.modeLink->mode)) *m = mode;
            if (const Slot* s2 = FindSlot(m_table.modeLink->mode, 0)) WriteControl(*s2);
        } else if (s.kind == SInit::Channels && m_table.channels) {
            const SeriesChannelLink& ch = *m_table.channels;
            const int* cur = Int(ch.current);
            // The current channel is selected on opening; the range test skips a value that is no
            // channel.
            if (cur && *cur >= 0 && *cur < 8) {
                if (int* a = Int(ch.apply, *cur)) *a = 1;
            }
            RefreshChannels();
        }
    }
    ApplyEnableRules();
    for (auto part : m_table.handlers)
        for (const SeriesHandler& h : part) {
            // Filter rows are not enable rules, since they test for "above 1" rather than for one
            // value, so their edit needs its first state here. A type that cannot be found
            // disables it.
            if (h.kind != SHandler::FilterType) continue;
            const int* type = Int(h.member);
            EnableWindow(h.sourceId, type && *type > 1);
        }
    for (auto part : m_table.init)
        for (const SeriesInit& s : part) {
        switch (s.kind) {
            case SInit::DeriveAll: {
                // Starts from true, so a target without elements counts as all set. The result
                // only ever raises the member to 1 and is not drawn; a later step such as
                // SecondWrite has to show it.
                bool all = true;
                for (const Slot* e : Elements(s.target)) all = all && m_i[size_t(e->index)] != 0;
                if (int* m = Int(s.member); m && all) *m = 1;
                break;
            }
            case SInit::SecondWrite:
                UpdateData(false);
                break;
            case SInit::TitleSwitch:
                if (const int* m = Int(s.member); m && *m == s.value && s.text) SetCaption(s.text);
                break;
            case SInit::Show:
                if (const Slot* sl = FindSlot(s.member, 0)) WriteControl(*sl);
                break;
            case SInit::Caption:
                if (s.text) SetDlgItemText(s.value, s.text);
                break;
            case SInit::DeriveNone:
                DeriveNone(s.member, s.target);
                break;
            // Done in the first pass.
            case SInit::ModeFromFlags:
            case SInit::Channels:
                break;
        }
    }
    return true;
}

// Unlike DeriveAll this sets the member both ways, 1 or 0, and shows it at once. A target without
// elements gives 1.
void CSeriesDialog::DeriveNone(const char* member, const char* target) {
    int* m = Int(member);
    if (!m) return;
    bool none = true;
    for (const Slot* e : Elements(target)) none = none && m_i[size_t(e->index)] == 0;
    *m = none ? 1 : 0;
    if (const Slot* s = FindSlot(member, 0)) WriteControl(*s);
}

// Opens another table-driven dialog on the elements of h.target and takes its result back. The
// child is a separate object with its own stores, so values are copied in before DoModal and
// copied out after it.
void CSeriesDialog::RunSubDialog(const SeriesHandler& h) {
    std::unique_ptr<Dialog> d = CreateParamDialog(h.dialog ? h.dialog : "");
    auto* child = dynamic_cast<CSeriesDialog*>(d.get());
    // An unknown class, or a dialog that is not built from a table, ends the handler with nothing
    // changed.
    if (!child) return;
    // Element k of ours is element k of the child's; what we do not pass cannot be chosen
    // there, since nothing would keep it.
    const std::vector<const Slot*> ours = Elements(h.target);
    for (const Slot* c : child->Elements(h.target)) {
        // ours is indexed by element number, which needs our elements to start at 0 and be listed
        // in order. If we have 4 and the child 8, elements 0 to 3 are copied and 4 to 7 are
        // disabled.
        const int k = c->row.element;
        if (k < int(ours.size()))
            child->m_i[size_t(c->index)] = m_i[size_t(ours[size_t(k)]->index)];
        else
            child->EnableWindow(c->row.id, false);
    }
    // After Cancel the child's values are dropped and our members stay as they were.
    if (child->DoModal() == IDCANCEL) return;
    for (const Slot* o : ours) {
        if (const int* v = child->Int(h.target, o->row.element)) m_i[size_t(o->index)] = *v;
    }
    DeriveNone(h.member, h.target);
    // The box is addressed by the handler's sourceId, whatever control the member's own row has.
    if (const int* m = Int(h.member)) CheckDlgButton(h.sourceId, *m);
}

// Reads the controls, settles the values that depend on others, and closes. A refused value
// returns before anything else is changed, leaving the dialog open.
void CSeriesDialog::OnOK() {
    if (!UpdateData(true)) return;
    // The flags follow the mode the radio group shows: one set, or none for Off.
    if (m_table.modeLink) {
        const int* mode = Int(m_table.modeLink->mode);
        for (int k = 0; k < 3; ++k) {
            const char* flag = m_table.modeLink->flags[size_t(k)];
            // Flag k stands for mode k + 1: mode 2 gives 0, 1, 0. Mode 0, -1 or a missing mode
            // member clears all three.
            if (int* f = flag ? Int(flag) : nullptr) *f = mode && *mode == k + 1 ? 1 : 0;
        }
    }
    // A running channel is never selected, whatever its box shows.
    if (m_table.channels) {
        // Must follow UpdateData, which could otherwise put a box's state back into the member.
        for (int n = 0; n < 8; ++n) {
            if (ChannelRunning(n)) {
                if (int* a = Int(m_table.channels->apply, n)) *a = 0;
            }
        }
    }
    EndDialog(IDOK);
}

// The range test comes first, so the global array is not read outside its eight channels.
bool CSeriesDialog::ChannelRunning(int n) const { return n >= 0 && n < 8 && g_bChannelRunning[n]; }

// Redraws the channel boxes from members and running state. It uses m_table.channels without a
// test; callers check it first.
void CSeriesDialog::RefreshChannels() {
    const SeriesChannelLink& ch = *m_table.channels;
    for (int n = 0; n < 8; ++n) {
        const int* a = Int(ch.apply, n);
        // State 2, the third state, marks a running channel and takes precedence over the member:
        // a selected channel that is running shows 2, not 1.
        CheckDlgButton(ch.firstId + n, ChannelRunning(n) ? 2 : a && *a ? 1 : 0);
    }
    // The box and its member never disagree.
    if (const int* all = Int(ch.all)) CheckDlgButton(ch.allId, *all ? 1 : 0);
}

// Changes one channel's selection and then works out "All" again from the eight channels.
void CSeriesDialog::ChannelClicked(int n) {
    const SeriesChannelLink& ch = *m_table.channels;
    int* a = Int(ch.apply, n);
    if (!a) return;
    // A click on a running channel cannot select it: the member is cleared and the box goes back
    // to the third state.
    if (ChannelRunning(n)) {
        *a = 0;
        CheckDlgButton(ch.firstId + n, 2);
        return;
    }
    // The current channel cannot be deselected; clicking it leaves 1, while any other channel
    // toggles.
    const int* cur = Int(ch.current);
    *a = cur && *cur == n ? 1 : !*a;
    // Running channels count as selected here. With 3 and 5 running and the other six selected,
    // "All" is therefore set.
    bool all = true;
    for (int k = 0; k < 8; ++k) {
        const int* ak = Int(ch.apply, k);
        all = all && (ChannelRunning(k) || (ak && *ak));
    }
    if (int* m = Int(ch.all)) *m = all ? 1 : 0;
    RefreshChannels();
}

// Toggles "All" and gives its new value to every channel that is not running; running ones keep
// their member.
void CSeriesDialog::AllChannelsClicked() {
    const SeriesChannelLink& ch = *m_table.channels;
    int* all = Int(ch.all);
    if (!all) return;
    *all = !*all;
    for (int k = 0; k < 8; ++k) {
        if (int* a = Int(ch.apply, k); a && !ChannelRunning(k)) *a = *all;
    }
    // Clearing would also drop the current channel, so it is selected again unless it is running.
    // With channel 2 current, clearing "All" leaves 2 as the only idle channel selected.
    if (!*all) {
        const int* cur = Int(ch.current);
        if (cur && *cur >= 0 && *cur < 8 && !ChannelRunning(*cur)) {
            if (int* a = Int(ch.apply, *cur)) *a = 1;
        }
    }
    RefreshChannels();
}

// Stores a radio choice and shows it. Only a ModeRadio handler also rewrites the flags; for
// RadioStore the index is all there is. Enabling comes last, once the new mode is in the member.
void CSeriesDialog::ModeClicked(const SeriesHandler& h, int mode) {
    int* m = Int(h.member);
    if (!m) return;
    *m = mode;
    if (const Slot* s = FindSlot(h.member, 0)) WriteControl(*s);
    if (h.kind == SHandler::ModeRadio && m_table.modeLink) {
        for (int k = 0; k < 3; ++k) {
            const char* flag = m_table.modeLink->flags[size_t(k)];
            if (int* f = flag ? Int(flag) : nullptr) *f = mode == k + 1 ? 1 : 0;
        }
    }
    ApplyEnableRules(m);
}

// Runs the table's handlers for a click after the base class has had it. A break leaves only the
// switch, so the loop goes on and several handlers may answer one id, in table order. Toggles
// change the member first and then draw the box from it, so the member decides what is shown.
void CSeriesDialog::OnCommand(int id) {
    CParamDialog::OnCommand(id);
    for (auto part : m_table.handlers)
        for (const SeriesHandler& h : part) {
        switch (h.kind) {
            case SHandler::ToggleEnable: {
                if (h.id != id) break;
                int* m = Int(h.member, h.element);
                if (!m) break;
                *m = !*m;
                CheckDlgButton(id, *m);
                ApplyEnableRules(m);
                break;
            }
            case SHandler::Exclusive: {
                if (h.id != id) break;
                int* m = Int(h.member, h.element);
                const int* block = h.target ? Int(h.target) : nullptr;
                if (!m) break;
                *m = block && *block ? 0 : !*m;
                CheckDlgButton(id, *m);
                break;
            }
            case SHandler::ToggleClears: {
                if (h.id != id) break;
                int* m = Int(h.member, h.element);
                if (!m) break;
                *m = !*m;
                CheckDlgButton(id, *m);
                // Only switching on clears the target; switching off leaves it as it is.
                if (*m && h.target) {
                    if (int* t = Int(h.target)) *t = 0;
                    if (const Slot* ts = FindSlot(h.target, 0)) WriteControl(*ts);
                }
                break;
            }
            case SHandler::SetRow: {
                // Only the row's members and the controls of that row change.
                if (h.id != id) break;
                int* m = Int(h.member);
                if (!m) break;
                *m = !*m;
                CheckDlgButton(id, *m);
                for (const Slot* e : Elements(h.target)) {
                    m_i[size_t(e->index)] = *m;
                    WriteControl(*e);
                    // Each element can have rules of its own, and rules are found by the member's
                    // address, so they are applied element by element.
                    ApplyEnableRules(&m_i[size_t(e->index)]);
                }
                break;
            }
            case SHandler::CopyValue: {
                if (h.id != id) break;
                // Only the row's edit is read; a bad value there copies nothing.
                if (!ExchangeControl(h.sourceId, true)) break;
                const Slot* src = FindSlot(h.member, 0);
                // The copy goes through the float store, so both the source and the target
                // elements must be float members.
                if (!src || !IsFloatMember(h.member)) break;
                const float v = m_f[size_t(src->index)];
                for (const Slot* e : Elements(h.target)) {
                    m_f[size_t(e->index)] = v;
                    WriteControl(*e);
                }
                break;
            }
            case SHandler::ModeRadio:
            case SHandler::RadioStore: {
                // There is no id test first, because any button of the group may have been clicked
                // while the handler knows only the first id.
                const Slot* s = FindSlot(h.member, 0);
                if (!s || s->row.kind != SRowKind::Radio) break;
                const SeriesVoc& v = *s->row.voc;
                for (int k = 0; k < v.nOptions; ++k) {
                    // The position of the clicked id is the value: in a group 101, 102, 103 with
                    // handler id 101, a click on 103 gives 2. The second test ties the handler to
                    // its own group.
                    if (v.ids[k] == id && v.ids[0] == h.id) ModeClicked(h, k);
                }
                break;
            }
            case SHandler::ChannelSelect:
                if (!m_table.channels) break;
                // The channel ids are consecutive: with firstId 200, id 203 is channel 3, counted
                // from 0.
                if (id >= m_table.channels->firstId && id < m_table.channels->firstId + 8)
                    ChannelClicked(id - m_table.channels->firstId);
                else if (id == m_table.channels->allId)
                    AllChannelsClicked();
                break;
            case SHandler::Submit:
                // The request stays recorded when a bad value keeps the dialog open.
                if (h.id != id) break;
                if (int* m = Int(h.member)) *m = 1;
                OnOK();
                break;
            case SHandler::AutoSwitch: {
                if (h.id != id) break;
                int* m = Int(h.member);
                if (!m) break;
                // A click while the member is already 1 changes no member and only draws the box
                // as checked again.
                if (!*m) {
                    *m = 1;
                    for (const Slot* e : Elements(h.target)) m_i[size_t(e->index)] = 0;
                }
                CheckDlgButton(id, *m);
                break;
            }
            case SHandler::SubDialog:
                if (h.id == id) RunSubDialog(h);
                break;
            case SHandler::ResetLists:
                if (h.id != id) break;
                for (const Slot* e : Elements(h.member)) {
                    // Entry 0 is a real selection, unlike -1, which shows none.
                    m_i[size_t(e->index)] = 0;
                    WriteControl(*e);
                }
                break;
            // These belong to lists and act in OnSelChange.
            case SHandler::CopySelection:
            case SHandler::StoreSelection:
            case SHandler::FilterType:
                break;
        }
    }
}

// Handles a changed list selection. As with clicks, all handlers for the id run in table order;
// one whose member has no int slot is skipped.
void CSeriesDialog::OnSelChange(int id) {
    for (auto part : m_table.handlers)
        for (const SeriesHandler& h : part) {
        if (h.id != id) continue;
        int* m = Int(h.member);
        if (!m) continue;
        if (h.kind == SHandler::StoreSelection) {
            *m = GetCurSel(id);
        } else if (h.kind == SHandler::FilterType) {
            // The save shows its message when a value is bad; the cutoff edit follows the
            // type picked either way, so a bad cutoff can always be reached and corrected.
            UpdateData(true);
            // Uses the list's own selection, since the member may still hold the old type after a
            // refused exchange.
            EnableWindow(h.sourceId, GetCurSel(id) > 1);
        } else if (h.kind == SHandler::CopySelection) {
            *m = GetCurSel(id);
            // Every target list takes the same index, so the lists should offer matching entries;
            // an index of -1 is passed on as well.
            for (const Slot* e : Elements(h.target)) {
                m_i[size_t(e->index)] = *m;
                WriteControl(*e);
            }
        }
    }
}

// Writes the table as text without creating a dialog, working from the resolved rows, so ids,
// ranges and defaults appear as the constructor would use them.
std::string DumpSeriesDialog(const SeriesDialogSpec& table) {
    std::string out;
    char buf[512];
    std::snprintf(buf, sizeof buf, "class %s template %d title \"%s\" size %dx%d help %d\n",
                  table.name, table.resource, table.title, table.widthDlu, table.heightDlu,
                  table.helpId);
    out += buf;
    auto listText = [](const SeriesList* l) {
        return l ? std::string(l->name) + "(" + std::to_string(l->count) + ")" : std::string("empty");
    };
    int order = 0;
    for (const SeriesMemberRow& r : SeriesRows(table)) {
        std::string line = "  ";
        // Counts the same way as the constructor, from 1 and only for exchanged rows, so the
        // numbers match the exchange order; other rows show a dash.
        line += r.exchanged ? std::to_string(++order) : std::string("-");
        line += " " + (r.member.empty() ? std::string("-") : r.member);
        if (r.array) line += "[" + std::to_string(r.element) + "]";
        for (size_t k = 0; k < r.names.size(); ++k) {
            const auto& [name, element] = r.names[k];
            line += (k == 0 ? " alias " : " ") + name;
            // The element is printed only where it differs from the row's: a name that answers as
            // 5 on row element 3 appears with [5], one that answers as 3 stays plain.
            if (element != r.element) line += "[" + std::to_string(element) + "]";
        }
        line += " " + (r.kind == SRowKind::Member ? std::string("-") : std::to_string(r.id));
        line += std::string(" ") + SeriesKindName(r.kind);
        if (r.ranged && (r.kind == SRowKind::Float || r.kind == SRowKind::Int))
            line += " " + Num(r.lo) + ".." + Num(r.hi);
        // Only a default that departs from the kind's starting value is printed, so a list shows 0
        // but not -1.
        if (r.def != BaseDefault(r.kind)) line += " default " + Num(r.def);
        for (const SeriesListChoice& c : table.lists) {
            if (c.id != r.id || r.kind != SRowKind::List) continue;
            // Same precedence as FillLists: a fixed list hides the selector, and a null list
            // prints as "empty".
            if (c.fixed) {
                line += " items " + listText(c.fixed);
            } else if (c.selector) {
                line += std::string(" by ") + c.selector + ":";
                for (int k = 0; k < c.nCases; ++k)
                    line += " " + std::to_string(c.cases[size_t(k)].value) + " " +
                            listText(c.cases[size_t(k)].list) + ",";
                line += " else " + listText(c.otherwise);
            }
        }
        if (r.kind == SRowKind::List && r.voc->options)
            line += " template items(" + std::to_string(r.voc->nOptions) + ")";
        if (r.kind == SRowKind::Radio) {
            for (int k = 0; k < r.voc->nOptions; ++k)
                line += (k ? "," : " buttons ") + std::to_string(r.voc->ids[k]);
        }
        line += " \"" + r.label + "\"\n";
        out += line;
    }
    // Indexed by the numeric value of SInit, so the names must stay in the order of the
    // enumerators, and a new step needs its name at the same position.
    static const char* const kInitNames[] = {"derive-all",  "second-write", "mode-from-flags",
                                             "channels",    "title-switch", "show",
                                             "caption",     "derive-none"};
    for (auto part : table.init)
        for (const SeriesInit& s : part) {
        out += std::string("  init ") + kInitNames[int(s.kind)];
        if (s.member) out += std::string(" ") + s.member;
        if (s.target) out += std::string(" from ") + s.target;
        if (s.kind == SInit::TitleSwitch)
            out += " = " + std::to_string(s.value) + " \"" + (s.text ? s.text : "") + "\"";
        if (s.kind == SInit::Caption)
            out += " " + std::to_string(s.value) + " \"" + (s.text ? s.text : "") + "\"";
        out += "\n";
    }
    for (auto part : table.rules)
        for (const SeriesRule& r : part) {
        std::snprintf(buf, sizeof buf, "  rule %d enabled when %s[%d] == %d\n", r.target, r.member,
                      r.element, r.value);
        out += buf;
    }
    for (auto part : table.handlers)
        for (const SeriesHandler& h : part) {
        std::snprintf(buf, sizeof buf, "  handler %s %d %s[%d]%s%s\n", SeriesHandlerName(h.kind),
                      h.id, h.member ? h.member : "-", h.element, h.target ? " -> " : "",
                      h.target ? h.target : "");
        out += buf;
        if (h.dialog) {
            // Takes off the line end just written, so the sub-dialog's details continue on the
            // handler's line.
            out.pop_back();
            out += std::string(" opens ") + h.dialog + " updating " + std::to_string(h.sourceId) + "\n";
        }
    }
    if (!table.hidden.empty()) {
        out += "  hidden";
        for (int id : table.hidden) out += " " + std::to_string(id);
        out += "\n";
    }
    for (const SeriesName& n : table.names) {
        std::snprintf(buf, sizeof buf, "  name %s[%d] is %s[%d]\n", n.name, n.element, n.member, n.memberElement);
        out += buf;
    }
    if (table.variant != SRowVariant::None)
        out += table.variant == SRowVariant::Direct ? "  row-variant direct\n"
                                                   : "  row-variant reading\n";
    return out;
}
