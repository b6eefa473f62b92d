/*
 * Stores the synchronisation state as a little-endian archive and reads it back. The writer puts
 * an entry count, then for each entry its key string, a class tag and the file's name, etag, size
 * and time; the first entry carries the full class description, later ones only a reference to it.
 * The reader accepts exactly that layout with nothing after it, and hands back a map only when
 * every entry was read.
 */
#include "formats/SyncState.h"

#include "formats/TextFile.h"
#include "platform/CodePage.h"

#include <QFile>

#include <optional>

namespace {

constexpr char className[] = "CSyncFile";
constexpr quint16 newClassTag = 0xFFFF;
constexpr quint16 firstClassReference = 0x8001;
constexpr quint16 schema = 1;
constexpr quint16 wideStringMark = 0xFFFE;

class ArchiveWriter
{
public:
    void u8(quint8 value) { m_bytes.append(char(value)); }
    void u16(quint16 value)
    {
        u8(quint8(value));
        u8(quint8(value >> 8));
    }
    void u32(quint32 value)
    {
        u16(quint16(value));
        u16(quint16(value >> 16));
    }
    void count(quint32 value)
    {
        // Counts below 0xFFFF take two bytes; others get the 0xFFFF escape and four bytes, so
        // 70,000 is written FF FF 70 11 01 00.
        if (value < 0xFFFF) {
            u16(quint16(value));
            return;
        }
        u16(0xFFFF);
        u32(value);
    }
    void string(const QString &text)
    {
        // Strings are always written as 16-bit text: "abc" becomes FF FE FF 03 61 00 62 00 63 00.
        u8(0xFF);
        u16(wideStringMark);
        const auto length = quint32(text.size());
        if (length < 0xFF) {
            u8(quint8(length));
        } else if (length < 0xFFFE) {
            u8(0xFF);
            u16(quint16(length));
        } else {
            u8(0xFF);
            u16(0xFFFF);
            u32(length);
        }
        for (const QChar c : text)
            u16(c.unicode());
    }
    void raw(QByteArrayView bytes) { m_bytes.append(bytes); }

    QByteArray bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// Every read checks the bytes left first, so a truncated or hostile file
// ends the read rather than reaching past its end.
class ArchiveReader
{
public:
    explicit ArchiveReader(QByteArrayView bytes) : m_bytes(bytes) {}

    bool atEnd() const { return m_pos == m_bytes.size(); }

    std::optional<quint8> u8()
    {
        // The subtraction keeps the check free of overflow.
        if (m_bytes.size() - m_pos < 1)
            return std::nullopt;
        return quint8(m_bytes[m_pos++]);
    }
    std::optional<quint16> u16()
    {
        const auto low = u8();
        const auto high = low ? u8() : std::nullopt;
        if (!high)
            return std::nullopt;
        return quint16(*low | (*high << 8));
    }
    std::optional<quint32> u32()
    {
        const auto low = u16();
        const auto high = low ? u16() : std::nullopt;
        if (!high)
            return std::nullopt;
        return quint32(*low) | (quint32(*high) << 16);
    }
    std::optional<quint32> count()
    {
        const auto shortCount = u16();
        // Mirrors ArchiveWriter::count: 0xFFFF announces a 32-bit count.
        if (shortCount && *shortCount == 0xFFFF)
            return u32();
        return shortCount;
    }
    std::optional<QByteArrayView> take(qint64 length)
    {
        if (length < 0 || m_bytes.size() - m_pos < length)
            return std::nullopt;
        const QByteArrayView part = m_bytes.sliced(m_pos, length);
        m_pos += length;
        return part;
    }

    // A string of 16-bit characters after the FF FFFE mark, or of 8-bit
    // characters in the code page without it.
    std::optional<QString> string()
    {
        bool wide = false;
        std::optional<quint32> length = stringLength(&wide);
        // After the wide mark the real length follows; a second mark is refused.
        if (length && wide) {
            bool nestedMark = false;
            length = stringLength(&nestedMark);
            if (nestedMark)
                return std::nullopt;
        }
        if (!length)
            return std::nullopt;
        // The byte count is computed in 64 bits, so a length near 2^32 cannot wrap before take
        // checks it against the bytes left.
        const auto bytes = take(qint64(*length) * (wide ? 2 : 1));
        if (!bytes)
            return std::nullopt;
        if (!wide)
            return fromAnsi(bytes->data(), bytes->size());
        QString text(qsizetype(*length), Qt::Uninitialized);
        for (quint32 i = 0; i < *length; ++i)
            text[i] = QChar(quint16(quint8((*bytes)[2 * i]) | (quint8((*bytes)[2 * i + 1]) << 8)));
        return text;
    }

private:
    std::optional<quint32> stringLength(bool *wideMark)
    {
        const auto shortLength = u8();
        // Lengths below 0xFF fit one byte; 0xFF escapes to 16 bits, where 0xFFFE is the wide mark
        // and 0xFFFF escapes to 32 bits.
        if (!shortLength || *shortLength < 0xFF)
            return shortLength;
        const auto wordLength = u16();
        if (!wordLength)
            return std::nullopt;
        if (*wordLength == wideStringMark) {
            *wideMark = true;
            return 0;
        }
        if (*wordLength < 0xFFFF)
            return wordLength;
        return u32();
    }

    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
};

bool readClassTag(ArchiveReader &reader, bool first)
{
    const auto tag = reader.u16();
    if (!tag)
        return false;
    // Entries after the first may only refer back to the class.
    if (!first)
        return *tag == firstClassReference;
    if (*tag != newClassTag)
        return false;
    const auto classSchema = reader.u16();
    const auto nameLength = classSchema ? reader.u16() : std::nullopt;
    const auto name = nameLength ? reader.take(*nameLength) : std::nullopt;
    // The first entry must describe the class with schema 1 and this class name.
    return name && *classSchema == schema && *name == QByteArrayView(className);
}

std::optional<CSyncFile> readEntry(ArchiveReader &reader)
{
    CSyncFile file;
    const auto name = reader.string();
    // Each field is read only if the ones before it were, so the first failure ends the entry.
    const auto etag = name ? reader.string() : std::nullopt;
    const auto size = etag ? reader.u32() : std::nullopt;
    const auto modified = size ? reader.u32() : std::nullopt;
    if (!modified)
        return std::nullopt;
    file.name = *name;
    file.etag = *etag;
    // The 32-bit values come back signed, as encodeSyncState wrote them from signed fields.
    file.size = qint32(*size);
    file.modified = qint32(*modified);
    return file;
}

} // namespace

QByteArray encodeSyncState(const SyncFileMap &state)
{
    ArchiveWriter writer;
    // Entries go out in the map's key order.
    writer.count(quint32(state.size()));
    bool first = true;
    for (const auto &[key, file] : state) {
        // The key is written as the map holds it; decodeSyncState lowers it again on reading.
        writer.string(key);
        if (first) {
            writer.u16(newClassTag);
            writer.u16(schema);
            writer.u16(quint16(qstrlen(className)));
            writer.raw(className);
            first = false;
        } else {
            writer.u16(firstClassReference);
        }
        writer.string(file.name);
        writer.string(file.etag);
        writer.u32(quint32(file.size));
        writer.u32(quint32(file.modified));
    }
    return writer.bytes();
}

bool decodeSyncState(QByteArrayView bytes, SyncFileMap *state)
{
    // The result is built in a local map and assigned only on success, so a failed decode leaves
    // `state` empty.
    state->clear();
    ArchiveReader reader(bytes);
    const auto count = reader.count();
    if (!count)
        return false;
    SyncFileMap read;
    // Nothing is reserved for the count, so a huge count in a short file fails at the first
    // missing byte instead of allocating.
    for (quint32 i = 0; i < *count; ++i) {
        const auto key = reader.string();
        if (!key || !readClassTag(reader, i == 0))
            return false;
        const auto file = readEntry(reader);
        if (!file)
            return false;
        // The key is the map's own: keep entries findable whatever the
        // writer put there.
        read[syncKey(*key)] = *file;
    }
    // Trailing bytes make the whole state invalid.
    if (!reader.atEnd())
        return false;
    *state = std::move(read);
    return true;
}

bool readSyncState(const QString &path, SyncFileMap *state)
{
    state->clear();
    QFile file(path);
    // A missing or unreadable file gives false with an empty state.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return decodeSyncState(file.readAll(), state);
}

bool writeSyncState(const QString &path, const SyncFileMap &state, QString *error)
{
    // Returns what saveFileBytes returns, with its message in `error`.
    return saveFileBytes(path, encodeSyncState(state), error);
}
