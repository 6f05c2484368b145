#pragma once
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/Dialog.h"
#include "techniques/DialogLists.h"

// Base of the parameter dialogs. Each dialog is a struct of public members and one static
// table of rows; the generic code here builds the controls, gives the members their initial
// values, fills the lists and selects the members' indexes, and answers "&Help".
enum class FieldKind {
    Decimal,  // float edit, ranged
    Integer,  // int edit, ranged
    List,     // drop-down list, selection required on OK
    Check,    // check box 0/1
    Radio,    // group of three, selection required on OK
    Button,   // push button handled by the dialog's hook
    Static,   // label or heading
    Group,    // group frame
    Member,   // not shown, not exchanged: only its initial value
    ListAny,  // drop-down list that may stay without selection (-1, no message)
    RadioAny, // radio group of any size that may stay without a checked button (-1)
    Check3,   // three-state check box 0/1/2
};

inline constexpr int kIdHelp = 9;

template <class D>
struct ParamRow {
    const char* label = "";
    int id = -1;
    FieldKind kind = FieldKind::Static;
    float D::*f = nullptr;
    int D::*i = nullptr;
    int (D::*i12)[12] = nullptr;  // or an element of a member array of twelve
    int element = 0;
    int order = 0;
    double lo = 0, hi = 0;
    double initial = 0;
    ListSource list = ListSource::None;
    int D::*listMode = nullptr;                 // member choosing the sensitivity list variant
    std::span<const char* const> options = {};  // radio labels
    std::span<const int> optionIds = {};
    const char* group = nullptr;  // group frame the control sits in
    int gridRow = -1, gridCol = -1;
    const char* member = nullptr;  // the member's name, by which records reach it
};

template <class D>
struct ParamTable {
    int resourceId;
    const char* caption;
    int width, height;
    std::span<const ParamRow<D>> rows;
    int helpId = kIdHelp;  // 0: the template has no Help
};

class CParamDialog : public Dialog {
public:
    bool OnInitDialog() override;
    void OnCommand(int id) override;

    // A member by its name (and element, for arrays): what a record's binding rows name. Null
    // when the dialog has no such member of that kind.
    virtual float* FloatMember(const std::string& name, int element = 0);
    virtual int* IntMember(const std::string& name, int element = 0);

protected:
    CParamDialog(int resourceId, const char* caption, int width, int height)
        : Dialog(resourceId, caption, width, height) {}

    // One generic pass over the table: initial values, controls, list sources.
    template <class D>
    void Lay(D& self, const ParamTable<D>& table) {
        for (const ParamRow<D>& r : table.rows) {
            float* f = r.f ? &(self.*r.f) : nullptr;
            int* i = r.i ? &(self.*r.i) : r.i12 ? &(self.*r.i12)[r.element] : nullptr;
            if (f) *f = float(r.initial);
            if (i) *i = int(r.initial);
            if (r.member) NameMember(r.member, r.i12 ? r.element : 0, f, i);
            Place(r.label, r.id, r.kind, f, i, r.order, r.lo, r.hi, r.list,
                  r.listMode ? &(self.*r.listMode) : nullptr,
                  std::vector<std::string>(r.options.begin(), r.options.end()),
                  std::vector<int>(r.optionIds.begin(), r.optionIds.end()), r.group, r.gridRow,
                  r.gridCol);
        }
        AddButtons(table.helpId);
    }

    // OK, Cancel and, unless helpId is 0, Help with that id.
    void AddButtons(int helpId);

    // Enabling rule: control `target` is enabled exactly when *member equals value.
    void AddEnableRule(const int* member, int value, int target);
    // Applies every rule (or only those of one member).
    void ApplyEnableRules(const int* member = nullptr);

    void Place(const char* label, int id, FieldKind kind, float* f, int* i, int order, double lo,
               double hi, ListSource list, int* listMode, std::vector<std::string> options,
               std::vector<int> optionIds, const char* group, int gridRow, int gridCol);

    // Fills every list from its source and selects its member's index.
    void FillLists();

    // Enters a member into the name lookup.
    void NameMember(const std::string& name, int element, float* f, int* i);

private:
    static const char* const kOkLabel;
    static const char* const kCancelLabel;
    static const char* const kHelpLabel;
    struct EnableRule {
        const int* member;
        int value;
        int target;
    };
    std::vector<EnableRule> m_rules;
    int m_helpId = kIdHelp;
    struct ListFill {
        int id;
        int* member;
        ListSource source;
        int* mode;
    };
    std::vector<ListFill> m_lists;
    std::map<std::pair<std::string, int>, std::pair<float*, int*>> m_named;
};
