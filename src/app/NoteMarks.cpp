#include "app/NoteMarks.h"

#include "platform/TextFormat.h"

namespace NoteMarks {

namespace {
// The mark at `at` runs to its closing bracket; npos when the lead has none after it.
size_t MarkEnd(const std::string& note, size_t at) {
    const size_t close = note.find(']', at);
    return close == std::string::npos ? close : close + 1;
}
}  // namespace

bool Has(const std::string& note, const char* lead) {
    const size_t at = note.find(lead);
    return at != std::string::npos && MarkEnd(note, at) != std::string::npos;
}

void Drop(std::string& note, const char* lead) {
    size_t at = 0;
    while ((at = note.find(lead, at)) != std::string::npos) {
        const size_t end = MarkEnd(note, at);
        if (end == std::string::npos) return;
        const size_t from = at > 0 && note[at - 1] == ' ' ? at - 1 : at;
        note.erase(from, end - from);
        at = from;
    }
}

void Append(std::string& note, const std::string& mark) {
    note = note.empty() ? mark : note + " " + mark;
}

std::string UserText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) out += c;
    return out;
}

std::string Readable(const std::string& note) {
    return UserText(note);
}

std::string Title(const std::string& name, const std::string& note) {
    return Has(note, kEarlyLead) ? Format(kEarlyTitleFormat, name.c_str()) : name;
}

}  // namespace NoteMarks
