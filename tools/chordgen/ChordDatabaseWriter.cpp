/*
 * Builds a chord database as a Palm database image in memory, then writes it to disk.
 * chordDatabaseBytes makes one header record plus one record per chord. It lays them out as a
 * 78-byte header, an 8-byte list entry per record, two filler bytes, then the records in the same
 * order. Each list entry holds the byte offset where its record starts. writeChordDatabase commits
 * the finished bytes through QSaveFile.
 */
#include "ChordDatabaseWriter.h"

#include <QSaveFile>
#include <QtEndian>

namespace {

constexpr qsizetype palmHeaderSize = 78;
constexpr qsizetype recordEntrySize = 8;
constexpr qsizetype chordHeaderSize = 48;
constexpr qsizetype instrumentNameSize = 20;
constexpr qsizetype palmNameSize = 31;

void putBe16(QByteArray &bytes, qsizetype at, quint16 value)
{
    qToBigEndian(value, bytes.data() + at);
}

void putBe32(QByteArray &bytes, qsizetype at, quint32 value)
{
    qToBigEndian(value, bytes.data() + at);
}

QByteArray headerRecord(const QByteArray &name, int stringCount)
{
    QByteArray record(chordHeaderSize, '\0');
    record.replace(0, 4, QByteArray("\xFE\xFE\xCE\xCE", 4));
    // Copies at most 19 name bytes, so byte 23 stays zero and ends the name inside its 20-byte
    // field.
    record.replace(4, std::min(name.size(), instrumentNameSize - 1), name.left(instrumentNameSize - 1));
    putBe16(record, 24, quint16(stringCount));
    return record;
}

QByteArray chordRecord(const CChord &chord)
{
    QByteArray record(8, '\0');
    for (size_t s = 0; s < chord.frets.size(); ++s)
        record[qsizetype(s)] = char(quint8(chord.frets[s]));
    return record + chord.name.toLatin1() + '\0';
}

} // namespace

QByteArray chordDatabaseBytes(const QString &instrumentName, int stringCount, const std::vector<CChord> &chords)
{
    const QByteArray name = instrumentName.toLatin1();
    std::vector<QByteArray> records{headerRecord(name, stringCount)};
    for (const CChord &chord : chords)
        records.push_back(chordRecord(chord));

    // Three chords give four records, so listEnd is 78 + 4 * 8 = 110 and the first record starts
    // at 112, after the filler.
    const qsizetype listEnd = palmHeaderSize + recordEntrySize * qsizetype(records.size());
    QByteArray file(listEnd, '\0');
    // Copies at most 31 bytes, so byte 31 stays zero and ends the database name.
    file.replace(0, std::min(name.size(), palmNameSize), name.left(palmNameSize));
    file.replace(60, 4, "Chrd");
    file.replace(64, 4, "Mlvn");
    putBe16(file, 76, quint16(records.size()));
    file += QByteArray(2, '\0'); // the filler between record list and data
    for (size_t i = 0; i < records.size(); ++i) {
        const qsizetype entry = palmHeaderSize + recordEntrySize * qsizetype(i);
        // The offset is read before the record is appended, so it is where this record begins.
        putBe32(file, entry, quint32(file.size()));
        // The mask keeps the ID to 24 bits and leaves the entry's top byte, the attributes, zero.
        putBe32(file, entry + 4, quint32(i + 1) & 0xFFFFFF); // unique id, attributes 0
        file += records[i];
    }
    return file;
}

bool writeChordDatabase(const QString &path, const QByteArray &bytes, QString *error)
{
    // `error` is dereferenced on failure, so it must not be null.
    QSaveFile file(path);
    // Commits only after every byte is written. On any failure the temporary file is dropped and
    // an existing file at `path` is left as it was.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    *error = file.errorString();
    return false;
}
