/*
 * Reads a Palm database file into memory, refusing it when its parts do not fit the file. readFile
 * maps or reads the whole file once, then takes the 78-byte header, the record list after it, the
 * application-info block up to the first record, and each record's bytes up to the next record's
 * offset. read wraps it so that any refusal leaves an empty database. Category names are read from
 * the application-info block once and copied into each record.
 */
#include "formats/PalmDatabase.h"

#include "platform/CodePage.h"
#include "platform/Trace.h"

#include <QFile>
#include <QtEndian>

#include <array>

namespace {

constexpr qint64 headerSize = 78;
constexpr qint64 recordEntrySize = 8;
constexpr qint64 resourceEntrySize = 10;
constexpr int categoryNameSize = 16;

quint16 be16(const QByteArray &bytes, qsizetype at)
{
    // No bounds check here: callers pass offsets inside blocks whose size readAt already fixed,
    // such as bytes 76 and 77 of the 78-byte header.
    return qFromBigEndian<quint16>(bytes.constData() + at);
}

quint32 be32(const QByteArray &bytes, qsizetype at)
{
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

// Zero-terminated 8-bit text in at most `size` bytes from `at`, clipped to the block.
QString ansiText(const QByteArray &bytes, qsizetype at, qsizetype size)
{
    if (at >= bytes.size())
        return QString();
    // A 16-byte field at 40 in a 50-byte block is clipped to the 10 bytes left.
    const QByteArrayView field = QByteArrayView(bytes).sliced(at, std::min(size, bytes.size() - at));
    const qsizetype end = field.indexOf('\0');
    return fromAnsi(field.data(), end < 0 ? field.size() : end);
}

// The bytes of the whole file, mapped where the system can, else read: a
// chord database is thousands of small records, and a read for each one
// costs more than the program's start.
class CFileBytes
{
public:
    explicit CFileBytes(QFile &file)
    {
        const qint64 size = file.size();
        // An empty file is not mapped; readAll then yields no bytes and the header read fails.
        if (uchar *mapped = size > 0 ? file.map(0, size) : nullptr) {
            m_view = QByteArrayView(mapped, size);
        } else {
            m_read = file.readAll();
            m_view = m_read;
        }
    }

    // Exactly `size` bytes at `offset`; false when the file is shorter.
    bool readAt(qint64 offset, qint64 size, QByteArray *bytes) const
    {
        // Two comparisons instead of offset + size keep huge values from overflowing.
        if (offset < 0 || size < 0 || offset > m_view.size() || size > m_view.size() - offset)
            return false;
        *bytes = m_view.sliced(offset, size).toByteArray();
        return true;
    }

private:
    QByteArray m_read;
    QByteArrayView m_view;
};

} // namespace

QString CPalmRecord::text() const
{
    const qsizetype end = data.indexOf('\0');
    return fromAnsi(data.constData(), end < 0 ? data.size() : end);
}

int CPalmDatabase::read(const QString &path, int recordLimit)
{
    *this = CPalmDatabase();
    const int result = readFile(path, recordLimit);
    if (result != ReadOk) {
        MV_TRACE("Palm database %s refused (%d)\n", qUtf8Printable(path), result);
        *this = CPalmDatabase();
    }
    return result;
}

int CPalmDatabase::readFile(const QString &path, int recordLimit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return CannotOpen;
    const CFileBytes bytes(file);
    const qint64 fileSize = file.size();

    QByteArray header;
    if (!bytes.readAt(0, headerSize, &header))
        return Malformed;
    m_name = ansiText(header, 0, 32);
    // Bit 0 of the attribute word marks a resource database, whose list entries take 10 bytes
    // instead of 8.
    m_isResourceDatabase = (be16(header, 32) & 0x0001) != 0;
    m_type = be32(header, 60);
    m_creator = be32(header, 64);
    const int count = be16(header, 76);

    const qint64 entrySize = m_isResourceDatabase ? resourceEntrySize : recordEntrySize;
    // Three record entries end the list at 78 + 8 × 3 = 102.
    const qint64 listEnd = headerSize + entrySize * count;
    QByteArray list;
    if (!bytes.readAt(headerSize, entrySize * count, &list))
        return Malformed;

    // Records follow one another in list order, the first after the header
    // and the application-info block, the last running to the end of the file.
    std::vector<qint64> offsets;
    offsets.reserve(size_t(count));
    m_records.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const qsizetype at = qsizetype(entrySize * i);
        CPalmRecord record;
        qint64 offset;
        if (m_isResourceDatabase) {
            record.resourceType = be32(list, at);
            record.resourceId = be16(list, at + 4);
            offset = be32(list, at + 6);
        } else {
            offset = be32(list, at);
            record.attributes = quint8(list[at + 4]);
            // The attribute byte is this word's high byte, so the mask leaves the 24-bit id.
            record.uniqueId = be32(list, at + 4) & 0xFFFFFF;
        }
        const qint64 previous = offsets.empty() ? listEnd : offsets.back();
        // An offset may not go back or pass the end of the file, so every record spans a
        // non-negative range inside it.
        if (offset < previous || offset > fileSize)
            return Malformed;
        offsets.push_back(offset);
        m_records.push_back(record);
    }

    // Without records the block runs to the end of the file.
    const qint64 blockEnd = offsets.empty() ? fileSize : offsets.front();
    QByteArray block;
    if (!bytes.readAt(listEnd, std::min(blockEnd - listEnd, maxBlockSize), &block))
        return Malformed;
    // Two bytes are dropped here; categoryName skips two more before the 16-byte names.
    if (block.size() > 2)
        m_appInfo = block.sliced(2);

    // A chord database holds thousands of records of a few categories.
    std::array<QString, 16> categoryNames;
    for (int category = 0; category < 16; ++category)
        categoryNames[size_t(category)] = categoryName(category);
    // Truncation follows the check of every offset; kept records still end at the next offset,
    // since `last` counts all offsets: with a limit of 1 of 5 records, record 0 ends at
    // offsets[1].
    if (recordLimit >= 0 && size_t(recordLimit) < m_records.size())
        m_records.resize(size_t(recordLimit));
    for (size_t i = 0; i < m_records.size(); ++i) {
        CPalmRecord &record = m_records[i];
        const bool last = i + 1 == offsets.size();
        // The last record at offset 1,000 in a 500,000-byte file is read up to 101,000.
        const qint64 end = last ? std::min(fileSize, offsets[i] + maxBlockSize) : offsets[i + 1];
        if (!bytes.readAt(offsets[i], end - offsets[i], &record.data))
            return Malformed;
        record.length = quint32(record.data.size());
        // Resource databases leave attributes at 0, so their records get category 0's name.
        record.categoryName = categoryNames[record.attributes & 0x0F];
    }
    return ReadOk;
}

CPalmRecord CPalmDatabase::getRecord(int index) const
{
    // An index out of range gives an empty record, not an error.
    if (index < 0 || index >= recordCount())
        return CPalmRecord();
    return m_records[size_t(index)];
}

QString CPalmDatabase::categoryName(int category) const
{
    if (category < 0 || category > 15)
        return QString();
    return ansiText(m_appInfo, 2 + categoryNameSize * category, categoryNameSize);
}

bool CPalmDatabase::isSongDatabase() const
{
    return m_creator == palmCode("SoNG") && (m_type == palmCode("SONG") || m_type == palmCode("SONM"));
}
