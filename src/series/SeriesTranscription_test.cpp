// The dialog tables against their hand-typed transcriptions (testdata/series-dialogs/
// transcribed/<family>.txt), and the dump against the golden files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "techniques/SeriesDialog.h"
#include "series/SeriesRegistry.h"
#include "testing/GoldenText.h"

namespace {

std::string Dir() { return std::string(QEL_SOURCE_DIR) + "/testdata/series-dialogs/"; }

// One expected row of a class. Compare matches rows by position, so their order counts as much as
// their content.
struct TRow {
    std::string member;
    // Index within an array member; 0 for a plain one.
    int element = 0;
    std::string id;  // "-" for a member without a control
    std::string kind;
};

// What one class block of a transcription says. Members are keyed by name and controls by id,
// since Compare looks each up from a row of the table.
struct TClass {
    std::string name, title;
    int resource = 0;
    std::vector<TRow> rows;
    // Starts as a copy of the allrange entries read so far; the class's own range lines then
    // overwrite single members.
    std::map<std::string, std::pair<double, double>> ranges;
    std::map<std::string, double> defaults;
    // Control id to the list's description, spelled exactly as ListText or the template branch of
    // Compare builds it.
    std::map<int, std::string> lists;
    std::set<std::pair<std::string, int>> handlers;
    std::map<int, std::string> captions;
    std::set<int> notExchanged;  // controls only a handler reads
    std::map<std::string, std::pair<double, double>> firstRanges;  // element 0's own range
    std::map<std::pair<std::string, int>, std::pair<double, double>> elementRanges;  // any element's
};

// Keeps empty parts and returns at least one: "a,,b" gives three parts and "" gives one empty
// part. Read relies on this when it takes ids[0].
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

// The rest of a line after `n` words.
std::string Rest(const std::string& line, int n) {
    // Each round moves p just past the next single space, so two spaces in a row count as an extra
    // word. For the line list 321 D3-9 and n = 2, p goes 0, 5, 9 and the result is D3-9. With too
    // few words the result is empty.
    size_t p = 0;
    for (int k = 0; k < n && p != std::string::npos; ++k) {
        p = line.find(' ', p);
        if (p != std::string::npos) ++p;
    }
    return p == std::string::npos ? std::string() : line.substr(p);
}

std::string Unquote(std::string s) {
    // The size check keeps a lone quote from serving as both the opening and the closing one.
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
    return s;
}

struct Transcription {
    std::vector<TClass> classes;
    std::vector<std::string> errors;
};

// Reads a family's file line by line, the first word choosing the action. Problems are collected
// in errors instead of stopping the read, so the test can report them. Lines act in file order:
// ids and orders must stand before the members line that uses them.
Transcription Read(const std::string& family) {
    Transcription t;
    std::ifstream in(Dir() + "transcribed/" + family + ".txt");
    if (!in) {
        t.errors.push_back("no transcription for " + family);
        return t;
    }
    struct Id {
        std::vector<std::string> ids;
        std::string kind;
    };
    // Family ids hold for all later classes; class ids hold until the next class line and win over
    // a family id of the same name.
    std::map<std::string, Id> familyIds, classIds;
    std::map<std::string, std::vector<std::string>> orders;
    std::map<std::string, std::pair<double, double>> allRanges;
    TClass* cur = nullptr;
    std::string line;
    // Turns one token of a members line into rows. The lambda receives itself as an argument
    // because an order name expands to further tokens, which may be order names too. An order must
    // therefore not contain itself, or the recursion would not end.
    auto expand = [&](const std::string& token, auto& self) -> void {
        if (orders.count(token)) {
            for (const std::string& m : orders[token]) self(m, self);
            return;
        }
        std::string name = token;
        int count = 0, only = -1;
        // m*3 stands for elements 0, 1 and 2, m[2] for element 2 alone, and a bare m for a single
        // row with element 0. For the bracket form stoi stops at the closing bracket.
        if (size_t p = name.find('*'); p != std::string::npos) {
            count = std::stoi(name.substr(p + 1));
            name = name.substr(0, p);
        } else if (size_t b = name.find('['); b != std::string::npos) {
            only = std::stoi(name.substr(b + 1));
            name = name.substr(0, b);
        }
        const Id* id = classIds.count(name) ? &classIds[name] : familyIds.count(name) ? &familyIds[name] : nullptr;
        if (!id) {
            t.errors.push_back(cur->name + ": no id line for " + name);
            return;
        }
        if (count == 0 && only < 0) {
            cur->rows.push_back({name, 0, id->ids[0], id->kind});
            return;
        }
        const int first = only >= 0 ? only : 0, last = only >= 0 ? only + 1 : count;
        for (int e = first; e < last; ++e) {
            // An index beyond the listed ids adds an error and no row, so an array member needs
            // one id for each element used.
            if (size_t(e) >= id->ids.size()) {
                t.errors.push_back(cur->name + ": " + name + " has no element " + std::to_string(e));
                continue;
            }
            cur->rows.push_back({name, e, id->ids[size_t(e)], id->kind});
        }
    };
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ws(line);
        std::string word;
        ws >> word;
        if (word == "shared") {  // what follows is the family's again, not the last class's
            cur = nullptr;
        } else if (word == "id") {
            std::string member, ids, kind;
            ws >> member >> ids >> kind;
            (cur ? classIds : familyIds)[member] = {Split(ids, ','), kind};
        } else if (word == "order") {
            std::string name, m;
            ws >> name;
            while (ws >> m) orders[name].push_back(m);
        } else if (word == "allrange") {
            std::string member;
            double lo = 0, hi = 0;
            ws >> member >> lo >> hi;
            // Reaches only classes that start later, because the class line copies this map.
            allRanges[member] = {lo, hi};
        } else if (word == "class") {
            t.classes.emplace_back();
            // Taken afresh for each class, since emplace_back may move the vector's elements and
            // leave an older pointer dangling.
            cur = &t.classes.back();
            classIds.clear();
            ws >> cur->name >> cur->resource;
            cur->title = Unquote(Rest(line, 3));
            cur->ranges = allRanges;
        } else if (!cur) {
            // Everything tested below this branch writes through cur, so the branch has to come
            // before them.
            t.errors.push_back("line outside a class: " + line);
        } else if (word == "members") {
            std::string m;
            while (ws >> m) expand(m, expand);
        } else if (word == "range") {
            std::string members;
            double lo = 0, hi = 0;
            ws >> members >> lo >> hi;
            // One range line can serve several members separated by commas; each gets the same
            // bounds.
            for (const std::string& m : Split(members, ',')) cur->ranges[m] = {lo, hi};
        } else if (word == "firstrange") {
            std::string member;
            double lo = 0, hi = 0;
            ws >> member >> lo >> hi;
            cur->firstRanges[member] = {lo, hi};
        } else if (word == "elementrange") {
            std::string member;
            int element = 0;
            double lo = 0, hi = 0;
            ws >> member >> element >> lo >> hi;
            cur->elementRanges[{member, element}] = {lo, hi};
        } else if (word == "default") {
            std::string member;
            double v = 0;
            ws >> member >> v;
            cur->defaults[member] = v;
        } else if (word == "list") {
            std::string ids;
            ws >> ids;
            for (const std::string& id : Split(ids, ',')) cur->lists[std::stoi(id)] = Rest(line, 2);
        } else if (word == "handler") {
            std::string kind, ids;
            ws >> kind >> ids;
            for (const std::string& id : Split(ids, ',')) cur->handlers.insert({kind, std::stoi(id)});
        } else if (word == "noexchange") {
            int id = 0;
            ws >> id;
            cur->notExchanged.insert(id);
        } else if (word == "caption") {
            int id = 0;
            ws >> id;
            cur->captions[id] = Unquote(Rest(line, 2));
        } else {
            t.errors.push_back("unknown line: " + line);
        }
    }
    return t;
}

// Flattens a list choice to one line for comparison. A fixed list gives just its name; otherwise
// the result is the selector followed by its cases, such as sel 1=A 2=B else=C.
std::string ListText(const SeriesListChoice& c) {
    if (c.fixed) return c.fixed->name;
    std::string s = c.selector ? c.selector : "";
    for (int k = 0; k < c.nCases; ++k)
        s += " " + std::to_string(c.cases[size_t(k)].value) + "=" + c.cases[size_t(k)].list->name;
    if (c.otherwise) s += std::string(" else=") + c.otherwise->name;
    return s;
}

// Compares at float precision: 0.1 read from text as a double differs from 0.1 stored as a float,
// yet both round to the same float.
bool SameFloat(double a, double b) { return float(a) == float(b); }

// Returns one text per difference, empty when table and transcription agree. It carries on after a
// mismatch, so one run shows them all.
std::vector<std::string> Compare(const SeriesDialogSpec& table, const TClass& t) {
    std::vector<std::string> d;
    auto diff = [&](const std::string& what) { d.push_back(t.name + ": " + what); };
    if (table.resource != t.resource) diff("template " + std::to_string(table.resource));
    if (table.title != t.title) diff(std::string("title \"") + table.title + "\"");
    std::vector<SeriesMemberRow> rows;
    // Buttons are left out because the transcription has no rows for them; counting them would
    // shift every later position.
    for (const SeriesMemberRow& r : SeriesRows(table))
        if (r.kind != SRowKind::Button) rows.push_back(r);
    if (rows.size() != t.rows.size())
        diff("member count " + std::to_string(rows.size()) + " vs " + std::to_string(t.rows.size()));
    // Stops at the shorter side; the count difference has been reported above. One missing row
    // makes the rows after it mismatch too.
    for (size_t k = 0; k < rows.size() && k < t.rows.size(); ++k) {
        const SeriesMemberRow& r = rows[k];
        const TRow& tr = t.rows[k];
        const std::string id = r.kind == SRowKind::Member ? "-" : std::to_string(r.id);
        if (r.member != tr.member || r.element != tr.element || id != tr.id || SeriesKindName(r.kind) != tr.kind)
            diff("row " + std::to_string(k + 1) + " " + r.member + "[" + std::to_string(r.element) + "] " + id + " " +
                 SeriesKindName(r.kind) + " vs " + tr.member + "[" + std::to_string(tr.element) + "] " + tr.id + " " + tr.kind);
        // The two flags must be opposites. Equal values mean either an exchanged control listed
        // under noexchange or an unexchanged one that isn't listed.
        if (r.kind != SRowKind::Member && r.exchanged == (t.notExchanged.count(r.id) > 0))
            diff("exchange of " + std::to_string(r.id));
        if (r.kind == SRowKind::Float || r.kind == SRowKind::Int) {
            // The most specific range wins: the element's own, then firstrange for element 0, then
            // the member's.
            const std::pair<double, double>* want = nullptr;
            if (t.elementRanges.count({r.member, r.element}))
                want = &t.elementRanges.at({r.member, r.element});
            else if (r.element == 0 && t.firstRanges.count(r.member))
                want = &t.firstRanges.at(r.member);
            else if (t.ranges.count(r.member))
                want = &t.ranges.at(r.member);
            // A numeric row needs a range on both sides, so a missing one is a difference even if
            // the other side has none.
            if (!want || !r.ranged)
                diff("range of " + r.member + (r.ranged ? " not transcribed" : " missing"));
            else if (!SameFloat(r.lo, want->first) || !SameFloat(r.hi, want->second))
                diff("range of " + r.member + "[" + std::to_string(r.element) + "] " + FormatDialogFloat(r.lo) + ".." + FormatDialogFloat(r.hi));
        }
        // Without a default line, List and Radio rows are expected to start at -1 and all others
        // at 0. Defaults are keyed by member, so the elements of an array share one.
        const double base = r.kind == SRowKind::List || r.kind == SRowKind::Radio ? -1 : 0;
        const auto def = t.defaults.find(r.member);
        if (r.def != (def == t.defaults.end() ? base : def->second)) diff("default of " + r.member);
        if (const auto cap = t.captions.find(r.id); cap != t.captions.end() && r.kind != SRowKind::Member &&
                                                    cap->second != r.label)
            diff("caption of " + std::to_string(r.id) + " \"" + r.label + "\"");
        if (r.kind == SRowKind::List) {
            std::string have;
            for (const SeriesListChoice& c : table.lists)
                if (c.id == r.id) have = ListText(c);
            // Options in the vocabulary replace whatever the table's lists gave, and are written
            // out as template "A" "B".
            if (r.voc->options) {
                have = "template";
                for (int i = 0; i < r.voc->nOptions; ++i) have += std::string(" \"") + r.voc->options[i] + "\"";
            }
            const auto want = t.lists.find(r.id);
            if (want == t.lists.end() || want->second != have)
                diff("list of " + std::to_string(r.id) + " \"" + have + "\"");
        }
    }
    // The row loop checks a caption only when it meets the id, so a caption for an id without a
    // row would otherwise pass unnoticed.
    for (const auto& [id, text] : t.captions) {
        bool found = false;
        for (const SeriesMemberRow& r : rows) found = found || r.id == id;
        if (!found) diff("no control " + std::to_string(id) + " for its caption");
    }
    // Sets ignore order and repetition, so only which kind and id pairs exist is compared.
    std::set<std::pair<std::string, int>> handlers;
    for (auto part : table.handlers)
        for (const SeriesHandler& h : part) handlers.insert({SeriesHandlerName(h.kind), h.id});
    if (handlers != t.handlers) {
        std::string s;
        for (const auto& [k, id] : handlers) s += " " + k + ":" + std::to_string(id);
        diff("handlers" + s);
    }
    return d;
}

TEST(SeriesTranscription, EveryClassAgreesWithItsTranscription) {
    for (const SeriesFamily& f : SeriesDialogFamilies()) {
        SCOPED_TRACE(f.name);
        const Transcription t = Read(f.name);
        EXPECT_TRUE(t.errors.empty()) << t.errors.front();
        // The loop below walks the transcribed classes only; this count exposes a table that was
        // left out of the transcription. A missing file yields no classes and fails here as well.
        ASSERT_EQ(t.classes.size(), f.tables.size());
        for (const TClass& c : t.classes) {
            const SeriesDialogSpec* table = FindSeriesDialog(c.name);
            ASSERT_NE(table, nullptr) << c.name;
            const std::vector<std::string> d = Compare(*table, c);
            // The message is evaluated only on failure, so front() is not called on an empty
            // vector.
            EXPECT_TRUE(d.empty()) << d.size() << " differences, first: " << d.front();
        }
    }
}

// The comparison itself catches a wrong range, id, order and list.
TEST(SeriesTranscription, ComparisonNoticesDifferences) {
    const Transcription t = Read("ca");
    ASSERT_FALSE(t.classes.empty());
    const SeriesDialogSpec* table = FindSeriesDialog(t.classes[0].name);
    ASSERT_NE(table, nullptr);
    TClass c = t.classes[0];
    // The untouched copy must agree first; otherwise the altered copies could differ for some
    // other reason and prove nothing.
    ASSERT_TRUE(Compare(*table, c).empty());
    TClass range = c;
    range.ranges["m_fInitE"].second = 9.5;
    TClass order = c;
    // Both rows stay present, so the member count still matches and only the comparison by
    // position can notice the swap.
    std::swap(order.rows[0], order.rows[1]);
    TClass list = c;
    list.lists[321] = "D3-9";
    TClass handler = c;
    handler.handlers.insert({"toggle-and-enable", 538});
    for (const TClass* bad : {&range, &order, &list, &handler}) EXPECT_FALSE(Compare(*table, *bad).empty());
}

TEST(SeriesTranscription, DumpEqualsTheGoldenFiles) {
    for (const SeriesFamily& f : SeriesDialogFamilies()) {
        std::string dump;
        // Dumps are joined in table order, so reordering a family's table changes its golden text.
        for (const SeriesDialogSpec& s : f.tables) dump += DumpSeriesDialog(s);
        CompareWithGolden(Dir() + f.name + ".golden", dump);
    }
}

}  // namespace
