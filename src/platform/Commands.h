#pragma once
#include <functional>
#include <string>
#include <vector>

// In place of message maps: commands are entries of a table, invoked by id from menus,
// toolbars, accelerators, macros and tests. A state handler (the command's rule) answers
// enabled/checked/text; the last call holds. A rule that greys a command says why in words
// (Refuse): the menu greys from it, and a command given anyway shows that reason.
class CommandState {
public:
    void Enable(bool on = true) {
        enabled = on;
        if (on) reason.clear();
    }
    void Refuse(std::string why) {
        enabled = false;
        reason = std::move(why);
    }
    void SetCheck(int check = 1) { checked = check; }
    void SetText(const std::string& t) { text = t; hasText = true; }
    bool enabled = true;
    int checked = 0;
    std::string text;
    bool hasText = false;
    std::string reason;  // why the command cannot act now; empty while it can
};

struct CommandEntry {
    int id = 0;
    std::string menuPath;  // "&Control/&Run Experiment"
    std::string prompt;    // "prompt\ntooltip" where one is given
    std::function<void()> handler;
    std::function<void(CommandState&)> update;
};

// Routing as the framework does it: a table per command target; the first target in the
// route (active view, document, child frame, main frame, application) that has the id wins.
class CommandTable {
public:
    void Add(CommandEntry entry);
    void On(int id, std::function<void()> handler, std::function<void(CommandState&)> update = {});
    const CommandEntry* Find(int id) const;
    CommandEntry* Find(int id);
    const std::vector<CommandEntry>& Entries() const { return m_entries; }
    // With a state handler the state comes from it; with a handler only: enabled;
    // with neither: disabled. Returns false when the id is not in the table.
    bool QueryState(int id, CommandState& state) const;
    // Calls the handler when the command is enabled; returns 1 when it ran. A command its
    // rule refuses shows the rule's reason instead.
    int Invoke(int id) const;

private:
    std::vector<CommandEntry> m_entries;
};

// A route of tables, searched in order.
class CommandRoute {
public:
    void Push(const CommandTable* table) { if (table) m_tables.push_back(table); }
    bool QueryState(int id, CommandState& state) const;  // false: nobody handles it (disabled)
    // The handler when the rule lets it act; else the rule's reason is shown, and 0.
    int Invoke(int id) const;
    // Whether some table of the route has a handler for the id (enabled or not).
    bool HasHandler(int id) const;

private:
    std::vector<const CommandTable*> m_tables;
};
