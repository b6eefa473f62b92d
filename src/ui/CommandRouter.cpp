/*
 * Keeps registered commands in a hash by id and answers each query through find, so an
 * unregistered id runs nothing, counts as enabled and shows no check mark.
 */
#include "ui/CommandRouter.h"

#include "platform/Trace.h"

void CCommandRouter::add(int commandId, const Command &command)
{
    if (m_commands.contains(commandId)) {
        MV_TRACE("Command %d registered twice; the first area keeps it", commandId);
        return;
    }
    m_commands.insert(commandId, command);
}

void CCommandRouter::addRange(int first, int last, const Command &command)
{
    // With first greater than last nothing is registered; each id goes through add, so a taken id
    // keeps its owner while the rest register.
    for (int id = first; id <= last; ++id)
        add(id, command);
}

const CCommandRouter::Command *CCommandRouter::find(int commandId) const
{
    const auto it = m_commands.constFind(commandId);
    // The pointer is into the hash and holds only until the next insertion.
    return it == m_commands.cend() ? nullptr : &it.value();
}

bool CCommandRouter::run(int commandId) const
{
    const Command *command = find(commandId);
    // A registered command with an empty handler also reports false.
    if (!command || !command->run)
        return false;
    command->run(commandId);
    return true;
}

bool CCommandRouter::isEnabled(int commandId) const
{
    const Command *command = find(commandId);
    return !command || !command->enabled || command->enabled(commandId);
}

bool CCommandRouter::hasCheck(int commandId) const
{
    const Command *command = find(commandId);
    return command && command->checked;
}

bool CCommandRouter::isChecked(int commandId) const
{
    const Command *command = find(commandId);
    // Calling an empty std::function would throw bad_function_call, so emptiness is tested first.
    return command && command->checked && command->checked(commandId);
}
