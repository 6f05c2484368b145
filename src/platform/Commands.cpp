#include "platform/Commands.h"

#include "platform/Ui.h"

namespace {
constexpr const char* kCommandNotBuilt = "This command is not part of this program.";
constexpr const char* kCommandRefusedCaption = "Not available";
}  // namespace

// Adding an id that is already in the table completes the entry: what the new entry
// gives replaces what was there, the rest stays (a handler and its state handler may be
// added separately).
void CommandTable::Add(CommandEntry entry) {
    if (CommandEntry* e = Find(entry.id)) {
        if (!entry.menuPath.empty()) e->menuPath = std::move(entry.menuPath);
        if (!entry.prompt.empty()) e->prompt = std::move(entry.prompt);
        if (entry.handler) e->handler = std::move(entry.handler);
        if (entry.update) e->update = std::move(entry.update);
        return;
    }
    m_entries.push_back(std::move(entry));
}

void CommandTable::On(int id, std::function<void()> handler,
                      std::function<void(CommandState&)> update) {
    CommandEntry e;
    e.id = id;
    e.handler = std::move(handler);
    e.update = std::move(update);
    Add(std::move(e));
}

const CommandEntry* CommandTable::Find(int id) const {
    for (const CommandEntry& e : m_entries)
        if (e.id == id) return &e;
    return nullptr;
}

CommandEntry* CommandTable::Find(int id) {
    for (CommandEntry& e : m_entries)
        if (e.id == id) return &e;
    return nullptr;
}

bool CommandTable::QueryState(int id, CommandState& state) const {
    CommandRoute route;
    route.Push(this);
    return route.QueryState(id, state) || Find(id) != nullptr;
}

int CommandTable::Invoke(int id) const {
    CommandRoute route;
    route.Push(this);
    return route.Invoke(id);
}

// The first target with a state handler decides; without one anywhere, a command some
// target handles is enabled and any other is disabled.
bool CommandRoute::QueryState(int id, CommandState& state) const {
    state = CommandState{};
    for (const CommandTable* t : m_tables) {
        const CommandEntry* e = t->Find(id);
        if (e && e->update) {
            e->update(state);
            return true;
        }
    }
    for (const CommandTable* t : m_tables) {
        const CommandEntry* e = t->Find(id);
        if (e && e->handler) return true;
    }
    state.Refuse(kCommandNotBuilt);
    return false;
}

int CommandRoute::Invoke(int id) const {
    CommandState state;
    const bool handled = QueryState(id, state);
    if (!state.enabled) {
        // Nothing happens without a word: the user learns why, and how to get out.
        if (handled && !state.reason.empty())
            ShowMessage(state.reason, kCommandRefusedCaption, MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    if (!handled) return 0;
    for (const CommandTable* t : m_tables) {
        const CommandEntry* e = t->Find(id);
        if (e && e->handler) {
            // A copy: the handler may change the table it came from.
            std::function<void()> fn = e->handler;
            fn();
            return 1;
        }
    }
    return 0;
}

bool CommandRoute::HasHandler(int id) const {
    for (const CommandTable* t : m_tables) {
        const CommandEntry* e = t->Find(id);
        if (e && e->handler) return true;
    }
    return false;
}
