#pragma once

#include <QString>

#include <map>

// One file as the cloud listing, the disk or the last synchronisation saw
// it. Times are whole seconds since 1970 (UTC); sizes and times keep the
// 32 bits the state file stores.
class CSyncFile
{
public:
    virtual ~CSyncFile() = default;

    bool operator==(const CSyncFile &other) const = default;

    QString name;     // without folder
    QString etag;     // lower-case hexadecimal MD5 of the bytes, no quotes; "" when unknown
    qint32 size = 0;
    qint32 modified = 0;
};

// Files by their lower-cased name: names compare without regard to case.
using SyncFileMap = std::map<QString, CSyncFile>;

// The key a file is kept under in a SyncFileMap.
inline QString syncKey(const QString &name)
{
    return name.toLower();
}
