#pragma once

#include <QHash>

#include <functional>

// Which code runs a command of the main window, whether the command may run
// now and whether its menu item shows a check mark. The command areas
// register their ids; the window asks here and knows no command itself.
class CCommandRouter
{
public:
    using Handler = std::function<void(int commandId)>;
    using Rule = std::function<bool(int commandId)>;

    struct Command
    {
        Handler run;
        // Empty: always enabled.
        Rule enabled = {};
        // Empty: the command has no check mark.
        Rule checked = {};
    };

    // Registers one id, or the ids first to last alike (the numbered menu
    // items). An id belongs to one area: a second registration is refused
    // and traced, keeping the first.
    void add(int commandId, const Command &command);
    void addRange(int first, int last, const Command &command);

    // Runs the command's handler; false when no area handles the id.
    bool run(int commandId) const;
    // Commands nobody handles yet stay enabled, as their menu items do.
    bool isEnabled(int commandId) const;
    bool hasCheck(int commandId) const;
    bool isChecked(int commandId) const;

private:
    const Command *find(int commandId) const;

    QHash<int, Command> m_commands;
};
