#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// One record of a Palm database, owning a copy of its bytes.
class CPalmRecord
{
public:
    CPalmRecord() = default;
    virtual ~CPalmRecord() = default;
    CPalmRecord(const CPalmRecord &) = default;
    CPalmRecord &operator=(const CPalmRecord &) = default;

    quint32 resourceType = 0; // resource databases only
    quint16 resourceId = 0;   // resource databases only
    quint16 attributes = 0;   // record databases: the attribute byte; low 4 bits the category
    quint32 uniqueId = 0;     // record databases: 24 bits
    QByteArray data;
    quint32 length = 0;
    QString categoryName; // from the application-info block; "" without one

    // The bytes up to the first zero (or all of them) as 8-bit text, as a
    // song database stores a song.
    QString text() const;
};

// A Palm database (".pdb") read whole into memory: the song and chord
// databases of handhelds. Only read, never written. The file is not trusted:
// a header, record list or record offsets that do not fit the file make read
// fail, and nothing is read outside the file.
class CPalmDatabase
{
public:
    enum ReadResult { ReadOk = 0, CannotOpen = 1, Malformed = 2 };

    // The application-info block (with its two filler bytes) and the last
    // record are read up to this many bytes.
    static constexpr qint64 maxBlockSize = 100000;

    CPalmDatabase() = default;
    virtual ~CPalmDatabase() = default;
    CPalmDatabase(const CPalmDatabase &) = default;
    CPalmDatabase &operator=(const CPalmDatabase &) = default;

    // ReadOk, or why the file was refused; a refused file leaves the
    // database empty. With `recordLimit` only that many records are kept
    // (the whole file is still checked).
    int read(const QString &path, int recordLimit = -1);

    int recordCount() const { return int(m_records.size()); }
    // A copy of record `index`; an empty record outside 0..recordCount()-1.
    CPalmRecord getRecord(int index) const;

    QString name() const { return m_name; }
    // Four-character codes, the first character in the most significant byte.
    quint32 creator() const { return m_creator; }
    quint32 type() const { return m_type; }
    bool isResourceDatabase() const { return m_isResourceDatabase; }
    // Creator "SoNG" with type "SONG" or "SONM": one song per record.
    bool isSongDatabase() const;
    QByteArray appInfo() const { return m_appInfo; }
    // The name of category 0-15 in the application-info block ("" when absent).
    QString categoryName(int category) const;

private:
    int readFile(const QString &path, int recordLimit);

    std::vector<CPalmRecord> m_records;
    QString m_name;
    quint32 m_creator = 0;
    quint32 m_type = 0;
    bool m_isResourceDatabase = false;
    QByteArray m_appInfo;
};

// The four-character code "SoNG" as 0x536F4E47.
constexpr quint32 palmCode(const char (&code)[5])
{
    return quint32(quint8(code[0])) << 24 | quint32(quint8(code[1])) << 16 | quint32(quint8(code[2])) << 8
        | quint32(quint8(code[3]));
}
