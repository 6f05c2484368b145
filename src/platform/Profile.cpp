/*
 * Parses an INI file whole into sections of lines, keeping each line's raw text beside its parsed
 * key and value. Reads go through Load, which reuses the cached document while the file's stat
 * data is unchanged, and then FindKey. Writes change a copy of that document and hand it to Store,
 * which serializes all of it and replaces the file. One static State holds the path and the cache;
 * its mutex is taken by the calls that use the cache and must already be held in Load and Store.
 * SetFile comes first, since a write without a path returns 0.
 */
#include "platform/Profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <mutex>

#include "platform/BinaryFile.h"
#include "platform/OwnFile.h"
#include "platform/TextFormat.h"

namespace {

constexpr size_t kMaxStringChars = 409600;

// One line of the file as read; key lines also carry their parsed key and value.
struct Line {
    Line() = default;
    explicit Line(std::string t) : text(std::move(t)) {}
    Line(std::string t, std::string k, std::string v)
        : text(std::move(t)), isKey(true), key(std::move(k)), value(std::move(v)) {}
    // Serialize writes only this field, so a new value must be put here as well as in value.
    std::string text;
    bool isKey = false;
    std::string key;    // trimmed, original case
    std::string value;  // trimmed
};

// With a header, lines[0] is the header line itself, so keys are inserted at index 1 or later.
struct Section {
    bool hasHeader = false;  // the lines before the first header have none
    std::string name;        // trimmed, original case
    std::vector<Line> lines;
};

struct Document {
    std::vector<Section> sections;
    std::string eol = "\n";
};

struct State {
    std::mutex mutex;
    std::string path;
    // Parsed copy of the file, valid while the file's size and time are unchanged.
    bool cached = false;
    struct timespec mtime {};
    off_t size = -1;
    // A file renamed into place normally has another inode, which exposes a replacement of equal
    // size and time.
    ino_t inode = 0;
    Document doc;
};

State& S() {
    static State s;
    return s;
}

// A byte order mark decides first and is dropped from the result. Without one the zero bytes are
// counted, and anything that does not look like UTF-16LE is passed on byte for byte.
std::string DecodeText(const std::vector<uint8_t>& b) {
    if (b.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        std::u16string u((b.size() - 2) / 2, u'\0');
        for (size_t i = 0; i < u.size(); ++i) u[i] = char16_t(b[2 + 2 * i] | (b[3 + 2 * i] << 8));
        return Utf16ToUtf8(u);
    }
    if (b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
        return std::string(b.begin() + 3, b.end());
    // UTF-8 text never holds a zero byte; UTF-16LE of ASCII text has one in every odd place.
    bool utf16 = false;
    if (b.size() >= 2 && b.size() % 2 == 0) {
        // At least half of the odd-placed bytes in the first 512 must be zero. "A=1" in UTF-16LE
        // is 41 00 3D 00 31 00: look is 6, zeros is 3, and 6 >= 3 holds.
        size_t look = std::min<size_t>(b.size(), 512), zeros = 0;
        for (size_t i = 1; i < look; i += 2) zeros += b[i] == 0;
        utf16 = zeros * 2 >= look / 2;
    }
    if (utf16) {
        std::u16string u(b.size() / 2, u'\0');
        for (size_t i = 0; i < u.size(); ++i) u[i] = char16_t(b[2 * i] | (b[2 * i + 1] << 8));
        return Utf16ToUtf8(u);
    }
    return std::string(b.begin(), b.end());
}

// The first section is the headerless one and exists even for empty text, so sections.back() is
// valid from the start. A single CRLF anywhere makes CRLF the ending for the whole document when
// it is written.
Document Parse(const std::string& text) {
    Document doc;
    doc.sections.push_back(Section{});
    if (text.find("\r\n") != std::string::npos) doc.eol = "\r\n";
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        std::string raw = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        pos = nl == std::string::npos ? text.size() : nl + 1;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::string t = Trim(raw);
        if (!t.empty() && t[0] == '[') {
            size_t close = t.find(']');
            Section sec;
            sec.hasHeader = true;
            // Text after the bracket is not part of the name: "[ Main ] x" gives "Main". Without a
            // closing bracket the rest of the line is the name.
            sec.name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            sec.lines.push_back(Line(raw));
            doc.sections.push_back(std::move(sec));
            continue;
        }
        Line line{raw};
        size_t eq = t.find('=');
        // Only the first equals sign splits, so "a = b=c" has key "a" and value "b=c". Comments
        // and lines without a key name stay as plain text and survive a write.
        if (eq != std::string::npos && eq > 0 && t[0] != ';') {
            line.isKey = true;
            line.key = Trim(t.substr(0, eq));
            line.value = Trim(t.substr(eq + 1));
        }
        doc.sections.back().lines.push_back(std::move(line));
    }
    return doc;
}

// Every line gets the document's ending, so a last line that had no line break gains one.
std::string Serialize(const Document& doc) {
    std::string out;
    for (const Section& sec : doc.sections)
        for (const Line& line : sec.lines) {
            out += line.text;
            out += doc.eol;
        }
    return out;
}

// Loads the file into the cache unless the cached copy is current. Caller holds the mutex.
Document& Load() {
    State& s = S();
    struct stat st {};
    // With no file to stat, reads see an empty document and the next call looks again.
    if (stat(s.path.c_str(), &st) != 0) {
        s.cached = false;
        s.doc = Document{};
        s.doc.sections.push_back(Section{});
        return s.doc;
    }
    if (s.cached && st.st_size == s.size && st.st_ino == s.inode &&
        st.st_mtim.tv_sec == s.mtime.tv_sec && st.st_mtim.tv_nsec == s.mtime.tv_nsec)
        return s.doc;
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(s.path, bytes)) bytes.clear();
    s.doc = Parse(DecodeText(bytes));
    s.cached = true;
    // These come from the stat made before the read, so a change during the read can show up as a
    // difference on the next Load.
    s.size = st.st_size;
    s.inode = st.st_ino;
    s.mtime = st.st_mtim;
    return s.doc;
}

int Store(const Document& doc) {
    State& s = S();
    std::string text = Serialize(doc);
    // Dropped before the attempt, so after a failed write the next Load reads the file again.
    s.cached = false;
    // The rename into place would put a plain file where the link, pipe or device was.
    if (NotPlainAt(s.path)) return 0;
    if (!WriteFileAtomically(s.path, text.data(), text.size())) return 0;
    // What was written is what the next read would parse: keep it.
    struct stat st {};
    if (stat(s.path.c_str(), &st) == 0) {
        s.doc = doc;
        s.cached = true;
        s.size = st.st_size;
        s.inode = st.st_ino;
        s.mtime = st.st_mtim;
    }
    return 1;
}

Section* FindSection(Document& doc, const std::string& name) {
    for (Section& sec : doc.sections)
        if (sec.hasHeader && EqualsNoCase(sec.name, name)) return &sec;
    return nullptr;
}

// The first match wins: keys in a later section of the same name are not seen. The pointer leads
// into doc, so callers copy the value before the document can change or the mutex is released.
const Line* FindKey(Document& doc, const std::string& section, const std::string& key) {
    Section* sec = FindSection(doc, section);
    if (!sec) return nullptr;
    std::string k = Trim(key);
    for (const Line& line : sec->lines)
        if (line.isKey && EqualsNoCase(line.key, k)) return &line;
    return nullptr;
}

// Cuts a UTF-8 string after maxChars code points.
std::string CutChars(const std::string& s, size_t maxChars) {
    if (s.size() <= maxChars) return s;
    size_t chars = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character; any other byte starts one. With
        // maxChars 1, an e-acute followed by "a" is cut at index 2, keeping both bytes of the
        // accented letter.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (chars == maxChars) return s.substr(0, i);
            ++chars;
        }
    }
    return s;
}

// A line break inside a name or value would add lines of its own to the file.
bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

}  // namespace

namespace Profile {

std::string ParsedText(const std::vector<uint8_t>& bytes) {
    return Serialize(Parse(DecodeText(bytes)));
}

std::string ValueIn(const std::vector<uint8_t>& bytes, const std::string& section,
                    const std::string& key, const std::string& def) {
    Document doc = Parse(DecodeText(bytes));
    const Line* line = FindKey(doc, section, key);
    return CutChars(line ? line->value : def, kMaxStringChars);
}

int SetFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(S().mutex);
    State& s = S();
    s.path = path;
    s.cached = false;
    if (access(path.c_str(), R_OK) == 0) return 1;
    // O_EXCL creates the file only when nothing has the name, so an existing unreadable file gives
    // 0 and is left alone.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return 0;  // unreadable, or the folder does not take a new file
    close(fd);
    return 1;
}

const std::string& File() { return S().path; }

int NotPlainError() {
    std::lock_guard<std::mutex> lock(S().mutex);
    return NotPlainAt(S().path);
}

std::string GetProfileString(const std::string& section, const std::string& key,
                             const std::string& def) {
    std::lock_guard<std::mutex> lock(S().mutex);
    const Line* line = FindKey(Load(), section, key);
    return CutChars(line ? line->value : def, kMaxStringChars);
}

bool HasKey(const std::string& section, const std::string& key) {
    std::lock_guard<std::mutex> lock(S().mutex);
    return FindKey(Load(), section, key) != nullptr;
}

int GetProfileInt(const std::string& section, const std::string& key, int def) {
    std::string v;
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        const Line* line = FindKey(Load(), section, key);
        if (!line) return def;
        v = line->value;
    }
    // An optional sign and the leading decimal digits; anything else reads as 0.
    size_t i = 0;
    bool negative = false;
    if (i < v.size() && (v[i] == '-' || v[i] == '+')) negative = v[i++] == '-';
    long long n = 0;
    for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) {
        n = n * 10 + (v[i] - '0');
        // Stopping at INT_MAX + 1 keeps the next multiplication in range and still lets INT_MIN
        // through. "3000000000" is held at 2147483648 and ends as 2147483647, while "-2147483648"
        // is returned exactly.
        if (n > (long long)INT_MAX + 1) n = (long long)INT_MAX + 1;
    }
    if (negative) n = -n;
    if (n > INT_MAX) n = INT_MAX;
    return int(n);
}

int GetProfileBinary(const std::string& section, const std::string& key,
                     std::vector<uint8_t>& out) {
    std::string v;
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        const Line* line = FindKey(Load(), section, key);
        if (!line || line->value.empty()) return 0;
        v = line->value;
    }
    std::vector<uint8_t> bytes(v.size() / 2);
    for (size_t i = 0; i < bytes.size(); ++i) {
        char lo = v[2 * i], hi = v[2 * i + 1];
        if (lo < 'A' || lo > 'P' || hi < 'A' || hi > 'P') return 0;
        // "DK" has low nibble 3 and high nibble 10, giving 0xA3. The caller's vector is replaced
        // only after every pair has passed.
        bytes[i] = uint8_t(((hi - 'A') << 4) | (lo - 'A'));
    }
    out = std::move(bytes);
    return 1;
}

int WriteProfileString(const std::string& section, const char* key, const char* value) {
    std::string sectionName = Trim(section);
    // A bracket or line break in the name would make the header parse back differently.
    if (sectionName.empty() || HasLineBreak(sectionName) ||
        sectionName.find(']') != std::string::npos)
        return 0;
    std::string keyName = key ? Trim(key) : std::string();
    // Such a key would be read back as a header, a comment, or a key split at the wrong place.
    if (key && (keyName.empty() || HasLineBreak(keyName) || keyName.find('=') != std::string::npos ||
                keyName[0] == '[' || keyName[0] == ';'))
        return 0;
    std::string val;
    if (value) {
        val = Trim(value);
        for (char& c : val)
            if (c == '\r' || c == '\n') c = ' ';
    }

    std::lock_guard<std::mutex> lock(S().mutex);
    if (S().path.empty()) return 0;
    // The edits go into a copy, which becomes the cached document only once Store has written it.
    Document doc = Load();
    Section* sec = FindSection(doc, sectionName);
    if (!key) {  // delete the section
        // Deleting what is not there counts as success and leaves the file unwritten.
        if (!sec) return 1;
        for (size_t i = 0; i < doc.sections.size(); ++i)
            if (&doc.sections[i] == sec) {
                doc.sections.erase(doc.sections.begin() + long(i));
                break;
            }
        return Store(doc);
    }
    if (!sec) {
        if (!value) return 1;
        Section ns;
        ns.hasHeader = true;
        ns.name = sectionName;
        ns.lines.push_back(Line("[" + sectionName + "]"));
        doc.sections.push_back(std::move(ns));
        // Taken after the push_back, which may move the sections to new storage.
        sec = &doc.sections.back();
    }
    for (size_t i = 0; i < sec->lines.size(); ++i) {
        Line& line = sec->lines[i];
        if (!line.isKey || !EqualsNoCase(line.key, keyName)) continue;
        if (!value) {
            sec->lines.erase(sec->lines.begin() + long(i));
        } else {
            line.value = val;
            // The key keeps the file's spelling but loses the spacing: "Width = 10" set to 20
            // through "width" becomes "Width=20".
            line.text = line.key + "=" + val;
        }
        return Store(doc);
    }
    if (!value) return 1;
    // A new key goes after the section's last non-blank line, ahead of the blank lines
    // that separate it from the next section.
    size_t at = sec->lines.size();
    while (at > 1 && Trim(sec->lines[at - 1].text).empty()) --at;
    // For a header, "x=1" and one blank line, at goes from 3 to 2, so the new key lands between
    // "x=1" and the blank.
    Line line(keyName + "=" + val, keyName, val);
    sec->lines.insert(sec->lines.begin() + long(at), std::move(line));
    return Store(doc);
}

int WriteProfileInt(const std::string& section, const std::string& key, int value) {
    return WriteProfileString(section, key.c_str(), std::to_string(value).c_str());
}

// The low nibble comes first, so 0xA3 is written as "DK". Empty data is stored as a key with an
// empty value, for which GetProfileBinary returns 0.
int WriteProfileBinary(const std::string& section, const std::string& key,
                       const std::vector<uint8_t>& data) {
    std::string v;
    v.reserve(data.size() * 2);
    for (uint8_t b : data) {
        v += char('A' + (b & 0x0F));
        v += char('A' + (b >> 4));
    }
    return WriteProfileString(section, key.c_str(), v.c_str());
}

}  // namespace Profile
