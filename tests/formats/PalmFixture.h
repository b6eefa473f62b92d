#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QtEndian>

// Builds the bytes of a small Palm database in the big-endian file layout.
struct PalmFixture {
    struct Record {
        QByteArray data;
        quint8 attributes = 0;
        quint32 uniqueId = 0;
    };

    QByteArray name = "Fixture";
    QByteArray type = "DATA";
    QByteArray creator = "TEST";
    bool resource = false;
    QByteArray appInfo; // without the two filler bytes; none when empty
    QList<Record> records;

    static void putBe16(QByteArray &bytes, qsizetype at, quint16 value) { qToBigEndian(value, bytes.data() + at); }
    static void putBe32(QByteArray &bytes, qsizetype at, quint32 value) { qToBigEndian(value, bytes.data() + at); }

    // Where the record list starts, and one entry's size.
    static constexpr qsizetype listStart = 78;
    qsizetype entrySize() const { return resource ? 10 : 8; }

    QByteArray bytes() const
    {
        const qsizetype headerEnd = listStart + entrySize() * records.size();
        QByteArray file(headerEnd, '\0');
        file.replace(0, qMin<qsizetype>(name.size(), 31), name.left(31));
        putBe16(file, 32, resource ? 1 : 0);
        file.replace(60, 4, type);
        file.replace(64, 4, creator);
        putBe16(file, 76, quint16(records.size()));
        file += QByteArray(2, '\0') + appInfo;
        for (qsizetype i = 0; i < records.size(); ++i) {
            const qsizetype entry = listStart + entrySize() * i;
            if (resource) {
                putBe32(file, entry + 6, quint32(file.size()));
            } else {
                putBe32(file, entry, quint32(file.size()));
                putBe32(file, entry + 4, records[i].attributes << 24 | (records[i].uniqueId & 0xFFFFFF));
            }
            file += records[i].data;
        }
        return file;
    }

    // The standard category block: a 16-bit field, then 16 names of 16 bytes.
    static QByteArray categories(const QStringList &names)
    {
        QByteArray block(2 + 16 * 16, '\0');
        for (qsizetype i = 0; i < names.size() && i < 16; ++i)
            block.replace(2 + 16 * i, names[i].size(), names[i].toLatin1());
        return block;
    }

    // A chord record: six fret bytes, two spare bytes, the name from byte 8.
    static Record chord(const QByteArray &name, const QList<int> &frets)
    {
        QByteArray data(8, '\0');
        for (qsizetype i = 0; i < frets.size() && i < 6; ++i)
            data[i] = char(frets[i]);
        return {data + name + '\0'};
    }

    // The header record of a chord database: FE FE CE CE, the instrument's
    // name from byte 4, its string count at byte 24, padded to 48 bytes.
    static Record chordHeader(const QByteArray &instrument, quint16 stringCount)
    {
        QByteArray data(48, '\0');
        data.replace(0, 4, QByteArray("\xFE\xFE\xCE\xCE", 4));
        data.replace(4, qMin<qsizetype>(instrument.size(), 20), instrument.left(20));
        putBe16(data, 24, stringCount);
        return {data};
    }
};
