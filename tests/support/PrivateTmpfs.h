#pragma once

#include <QString>

#include <cstddef>

// Mounts a tmpfs of `bytes` over `folder`, seen by this process (and its
// children) only: the process first moves into a mount namespace of its own,
// as root directly, otherwise inside a user namespace in which it is root.
// Call it before any thread starts (a user namespace refuses threaded
// processes). "" on success, else why neither way worked.
QString mountPrivateTmpfs(const QString &folder, std::size_t bytes);
