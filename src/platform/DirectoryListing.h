#pragma once

#include <QString>

#include <vector>

// One entry of a folder listing: its full path ("folder/name"), with the
// name as a view into it, so that a scan makes one string per file.
struct DirectoryEntry {
    QString path;
    qsizetype nameStart = 0;
    bool isDir = false;

    QStringView name() const { return QStringView(path).sliced(nameStart); }
};

// The entries of `folder` (hidden ones included, "." and ".." not), in the
// order the file system gives them; empty when it cannot be listed. A link
// counts as what it points to. Reads the folder only, never the files: a
// scan of 50,000 songs must cost no more than listing them.
std::vector<DirectoryEntry> listDirectory(const QString &folder);
