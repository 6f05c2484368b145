#pragma once
#include <mutex>
#include <set>
#include <string>

// The rules that write a record field by name get a scratch value when no field answers to
// the name, so that a record lacking a field still checks. A misspelt name would then go
// unseen: each miss is kept here, and the record tests drive every rule and ask for none.
namespace UnknownFieldNames {

inline std::mutex& Lock() {
    static std::mutex m;
    return m;
}
inline std::set<std::string>& Names() {
    static std::set<std::string> names;
    return names;
}
inline void Note(const char* name) {
    std::lock_guard<std::mutex> hold(Lock());
    Names().insert(name ? name : "");
}
// The names missed since the last call, and forgets them.
inline std::set<std::string> Take() {
    std::lock_guard<std::mutex> hold(Lock());
    std::set<std::string> out;
    out.swap(Names());
    return out;
}

}  // namespace UnknownFieldNames
