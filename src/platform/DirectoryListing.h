#pragma once

#include <QString>

#include <vector>

// One entry of a folder listing.
struct DirectoryEntry {
    QString name;
    bool isDir = false;
};

// The entries of `folder` (hidden ones included, "." and ".." not), in the
// order the file system gives them; empty when it cannot be listed. A link
// counts as what it points to. Reads the folder only, never the files: a
// scan of 50,000 songs must cost no more than listing them.
std::vector<DirectoryEntry> listDirectory(const QString &folder);
