#pragma once
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "techniques/ParamDialog.h"
#include "techniques/ParamDispatch.h"
#include "techniques/RecordDispatch.h"

// Stand-in dialogs for the record tests and the command-line check: one per class a record
// opens, generated from the members the record's rows name. A dialog records the values it
// was given, applies the scripted member values and ends with the scripted result; a script
// may also make creation fail.
struct RecordingScript {
    enum class End { Ok, Cancel, Fail } end = End::Ok;
    std::vector<std::pair<std::pair<std::string, int>, double>> set;  // member, element -> value
    // What the last dialog was given, and its class.
    std::string shownClass;
    std::map<std::pair<std::string, int>, double> given;
    int created = 0;
};

inline RecordingScript& CurrentRecordingScript() {
    static RecordingScript script;
    return script;
}

class RecordingDialog : public CParamDialog {
public:
    RecordingDialog(const std::string& cls, const std::set<std::pair<std::string, int>>& members)
        : CParamDialog(1, cls.c_str(), 100, 100), m_class(cls) {
        for (const auto& [name, element] : members) {
            if (name.rfind("m_f", 0) == 0) {
                m_f.push_back(0);
                NameMember(name, element, &m_f.back(), nullptr);
            } else {
                m_i.push_back(-1);  // a list the record gives no entry keeps no selection
                NameMember(name, element, nullptr, &m_i.back());
            }
            m_members.push_back({name, element});
        }
    }

    int DoModal() override {
        RecordingScript& s = CurrentRecordingScript();
        s.shownClass = m_class;
        s.given.clear();
        for (const auto& [name, element] : m_members)
            s.given[{name, element}] = Value(name, element);
        if (s.end == RecordingScript::End::Cancel) return 2;
        for (const auto& [member, v] : s.set) {
            if (float* f = FloatMember(member.first, member.second)) *f = float(v);
            if (int* i = IntMember(member.first, member.second)) *i = int(v);
        }
        return 1;
    }

    double Value(const std::string& name, int element) {
        if (float* f = FloatMember(name, element)) return *f;
        if (int* i = IntMember(name, element)) return *i;
        return 0;
    }

private:
    std::string m_class;
    std::deque<float> m_f;
    std::deque<int> m_i;
    std::vector<std::pair<std::string, int>> m_members;
};

// Registers a recording dialog under every class a policy's rows name (members: the union
// over the rows), keeping what was registered before so that it can be put back.
class RecordingDialogs {
public:
    explicit RecordingDialogs(const RecordPolicy& policy) {
        std::map<std::string, std::set<std::pair<std::string, int>>> members;
        for (const RecordDispatchRow& row : policy.rows) {
            for (int slot = 0; slot < 2; ++slot) {
                const char* cls = row.classes[slot];
                if (!cls) continue;
                auto& m = members[cls];
                // Rows without moves take the bindings the class registered.
                const ParamDialogClass* old = FindParamDialogClass(cls);
                if (row.moves.empty() && old) m_bindings[cls] = old->bindings;
                const std::span<const RecordMove> moves =
                    row.moves.empty() ? std::span<const RecordMove>(m_bindings[cls]) : row.moves;
                for (const RecordMove& mv : moves) {
                    if (mv.onlyClass >= 0 && mv.onlyClass != slot) continue;
                    if (mv.member && *mv.member) m.insert({mv.member, mv.memberElement});
                }
                for (const RecordPreset& p : row.presets) m.insert({p.member, 0});
            }
        }
        for (auto& [cls, set] : members) {
            if (const ParamDialogClass* old = FindParamDialogClass(cls)) m_saved[cls] = *old;
            m_names.push_back(cls);
            RegisterParamDialogClass(cls, {[cls = cls, set = set]() -> std::unique_ptr<Dialog> {
                                               RecordingScript& s = CurrentRecordingScript();
                                               if (s.end == RecordingScript::End::Fail)
                                                   return nullptr;
                                               ++s.created;
                                               return std::make_unique<RecordingDialog>(cls, set);
                                           },
                                           m_bindings[cls]});
        }
        CurrentRecordingScript() = RecordingScript();
    }
    ~RecordingDialogs() {
        for (const std::string& cls : m_names) {
            UnregisterParamDialogClass(cls);
            if (m_saved.count(cls)) RegisterParamDialogClass(cls, m_saved[cls]);
        }
    }
    RecordingDialogs(const RecordingDialogs&) = delete;
    RecordingDialogs& operator=(const RecordingDialogs&) = delete;

private:
    std::vector<std::string> m_names;
    std::map<std::string, ParamDialogClass> m_saved;
    std::map<std::string, std::vector<ParamBinding>> m_bindings;
};
