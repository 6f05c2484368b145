/*
 * Finds, removes and reads marks by looking for a lead and then the first closing bracket after
 * it. Has, Drop and BadMarkBody share MarkEnd, so a lead without a bracket counts as no mark in
 * each; BadPoints and BadCount parse the text BadMarkBody cuts out.
 */
#include "app/NoteMarks.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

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
        // Takes one space along, the one Append put in, so "a" plus a mark comes back as "a".
        const size_t from = at > 0 && note[at - 1] == ' ' ? at - 1 : at;
        note.erase(from, end - from);
        // The rest of the note has moved up to this place, so the search goes on here and finds a
        // mark that followed directly.
        at = from;
    }
}

namespace {
// The text of the bad-readings mark after its lead, up to its closing bracket.
bool BadMarkBody(const std::string& note, std::string& body) {
    const size_t at = note.find(kBadLead);
    if (at == std::string::npos) return false;
    const size_t end = MarkEnd(note, at);
    if (end == std::string::npos) return false;
    const size_t from = at + std::strlen(kBadLead);
    body = note.substr(from, end - 1 - from);
    return true;
}
}  // namespace

std::vector<long> BadPoints(const std::string& note) {
    std::vector<long> points;
    std::string body;
    if (!BadMarkBody(note, body)) return points;
    const size_t list = body.find(" at point ");
    if (list == std::string::npos) return points;
    const char* p = body.c_str() + list + std::strlen(" at point ");
    for (;;) {
        char* end = nullptr;
        const long v = std::strtol(p, &end, 10);
        if (end == p) break;  // "..." or the end of the list
        // Turns the mark's 1-based numbers into indexes and skips 0 and below: "57, 9, 57" gives
        // 56, 8, 56, then 8, 56 once sorted and made unique.
        if (v >= 1) points.push_back(v - 1);
        p = end;
        while (*p == ',' || *p == ' ') ++p;
    }
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
}

int BadCount(const std::string& note) {
    std::string body;
    if (!BadMarkBody(note, body)) return 0;
    const long v = std::strtol(body.c_str(), nullptr, 10);
    // strtol answers 0 without digits and the largest long on overflow; both end as 0 here, and
    // the cast to int stays in range.
    return v > 0 && v < 2147483647L ? int(v) : 0;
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
