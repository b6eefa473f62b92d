#include "formats/TextFile.h"

#include "platform/CodePage.h"
#include "platform/Trace.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QIODevice>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <unistd.h>
#include <utility>

namespace {

// Bytes past the end read as zero, as if the content sat in a zero-padded
// buffer: the format tests look a few bytes ahead without bounds of their own.
unsigned char byteAt(QByteArrayView bytes, qsizetype i)
{
    return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0;
}

// UTF-16 LE code units up to the first zero unit; a lone last byte becomes a
// unit of its own (its high byte zero).
QString decodeUtf16(QByteArrayView bytes)
{
    const qsizetype units = (bytes.size() + 1) / 2;
    QString text(units, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    qsizetype n = 0;
    for (; n < units; ++n) {
        const char16_t unit = char16_t(byteAt(bytes, 2 * n) | (byteAt(bytes, 2 * n + 1) << 8));
        if (unit == 0)
            break;
        out[n] = unit;
    }
    text.truncate(n);
    return text;
}

QByteArrayView upToFirstZero(QByteArrayView bytes)
{
    const void *zero = std::memchr(bytes.data(), 0, size_t(bytes.size()));
    return zero ? bytes.first(static_cast<const char *>(zero) - bytes.data()) : bytes;
}

// The first character at or below CR (line breaks, tabs and other
// controls), or `end`. Looks at four characters at a time: lyrics are long
// runs of printable characters between the breaks.
const char16_t *nextControl(const char16_t *p, const char16_t *end)
{
    constexpr quint64 belowCr = 0x000E000E000E000EULL;
    constexpr quint64 highBits = 0x8000800080008000ULL;
    for (; end - p >= 4; p += 4) {
        quint64 x;
        std::memcpy(&x, p, sizeof x);
        // Sets a lane's high bit for a lane below 0x0E (and, through the
        // borrow, possibly for lanes after a real hit): no hit, no control.
        if (((x - belowCr) & ~x & highBits) == 0)
            continue;
        for (int i = 0; i < 4; ++i) {
            if (p[i] <= u'\r')
                return p + i;
        }
    }
    while (p < end && *p > u'\r')
        ++p;
    return p;
}

bool isBreak(char16_t c)
{
    return c == u'\r' || c == u'\n';
}

bool decodeStrictUtf8(QByteArrayView bytes, QString *text)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    *text = decoder.decode(bytes);
    return !decoder.hasError();
}

QByteArray encodeText(QStringView text, bool nonUnicode)
{
    if (!nonUnicode)
        MV_TRACE("Writing UTF8 file\n");
    QByteArray bytes = nonUnicode ? toAnsi(text) : text.toUtf8();
    // A reader ends the text at its first zero byte: one written would cut
    // off everything after it.
    bytes.removeIf([](char c) { return c == 0; });
    return bytes;
}

} // namespace

QString decodeText(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return QString();
    const unsigned char b0 = byteAt(bytes, 0);
    const unsigned char b1 = byteAt(bytes, 1);
    if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF)) {
        MV_TRACE("Reading Unicode file\n");
        if (b0 == 0xFE)
            MV_TRACE("Wrong endian\n");
        return decodeUtf16(bytes.sliced(2));
    }
    if (b1 == 0 && byteAt(bytes, 2) != 0 && byteAt(bytes, 3) == 0)
        return decodeUtf16(bytes);

    QByteArrayView utf8 = bytes;
    if (utf8.startsWith("\xEF\xBB\xBF"))
        utf8 = utf8.sliced(3);
    QString text;
    if (decodeStrictUtf8(upToFirstZero(utf8), &text))
        return text;
    // Not UTF-8: the code page, mark bytes included, as the file has them.
    const QByteArrayView ansi = upToFirstZero(bytes);
    return fromAnsi(ansi.data(), ansi.size());
}

QString readTextFile(QIODevice &file)
{
    return decodeText(file.readAll());
}

bool writeAllBytes(QIODevice &file, QByteArrayView bytes)
{
    // A short write is retried, so that a real failure leaves its reason on
    // the device rather than just a byte count.
    for (qsizetype done = 0; done < bytes.size();) {
        const qint64 written = file.write(bytes.data() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    // The device buffers: only the flush shows whether the disk took it all.
    auto *fileDevice = qobject_cast<QFileDevice *>(&file);
    return !fileDevice || fileDevice->flush();
}

bool commitComplete(QSaveFile &file)
{
    if (file.flush() && file.error() == QFileDevice::NoError)
        return file.commit();
    file.cancelWriting();
    return false;
}

bool writeTextFile(QIODevice &file, QStringView text, bool nonUnicode)
{
    return writeAllBytes(file, encodeText(text, nonUnicode));
}

QString normalizeLineEnds(const QString &text)
{
    return withLineBreaks(text, LineBreak::CrLf);
}

QString withLineBreaks(const QString &text, LineBreak lineBreak)
{
    // Runs for every song that is read: one pass to see how the length
    // changes and whether any break differs, then one pass copying the runs
    // between breaks. A text already in the wanted form is handed back.
    const QStringView written = lineBreak == LineBreak::CrLf ? u"\r\n" : lineBreak == LineBreak::Lf ? u"\n" : u"\r";
    const char16_t *begin = reinterpret_cast<const char16_t *>(text.constData());
    const char16_t *end = begin + text.size();
    qsizetype size = text.size();
    bool changed = false;
    for (const char16_t *p = nextControl(begin, end); p < end; p = nextControl(p + 1, end)) {
        if (!isBreak(*p))
            continue;
        const qsizetype length = *p == u'\r' && p + 1 < end && p[1] == u'\n' ? 2 : 1;
        changed = changed || QStringView(p, length) != written;
        size += written.size() - length;
        p += length - 1;
    }
    if (!changed)
        return text;

    QString result(size, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(result.data());
    const char16_t *run = begin;
    for (const char16_t *p = nextControl(begin, end); p < end; p = nextControl(p + 1, end)) {
        if (!isBreak(*p))
            continue;
        out = std::copy(run, p, out);
        out = std::copy(written.utf16(), written.utf16() + written.size(), out);
        if (*p == u'\r' && p + 1 < end && p[1] == u'\n')
            ++p;
        run = p + 1;
    }
    std::copy(run, end, out);
    return result;
}

LineBreak dominantLineBreak(QStringView text)
{
    const char16_t *begin = text.utf16();
    const char16_t *end = begin + text.size();
    qsizetype counts[3] = {0, 0, 0}; // by LineBreak
    std::optional<LineBreak> first;
    for (const char16_t *p = nextControl(begin, end); p < end; p = nextControl(p + 1, end)) {
        if (!isBreak(*p))
            continue;
        LineBreak kind = *p == u'\n' ? LineBreak::Lf : LineBreak::Cr;
        if (*p == u'\r' && p + 1 < end && p[1] == u'\n') {
            kind = LineBreak::CrLf;
            ++p;
        }
        ++counts[int(kind)];
        if (!first)
            first = kind;
    }
    if (!first)
        return LineBreak::Lf;
    LineBreak most = *first;
    for (const LineBreak kind : {LineBreak::Lf, LineBreak::CrLf, LineBreak::Cr}) {
        if (counts[int(kind)] > counts[int(most)])
            most = kind;
    }
    return most;
}

namespace {

// A random name beside `path`. Its ending is never a song's, so a file left
// under it by a killed program does not show in the song list.
QString nameBeside(const QString &path)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString name = path + u'.';
    for (int i = 0; i < 6; ++i)
        name += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
    return name;
}

// Opens the file the new content goes into. Unnamed where the file system
// allows it (nothing is left behind if the program dies while writing);
// `*temporary` is then empty. Otherwise under a new name beside `path`.
// Either way with the permissions any new file gets (umask).
bool openNewFile(const QString &path, QFile *file, QString *temporary)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int unnamed = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (unnamed >= 0)
        return file->open(unnamed, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
    for (int attempt = 0; attempt < 100; ++attempt) {
        *temporary = nameBeside(path);
        file->setFileName(*temporary);
        if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return true;
        if (!QFileInfo::exists(*temporary))
            break;
    }
    temporary->clear();
    return false;
}

// Gives the complete unnamed file a name beside `path`; "" on failure.
QString nameUnnamedFile(const QString &path, const QFile &file)
{
    const QByteArray source = "/proc/self/fd/" + QByteArray::number(file.handle());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = nameBeside(path);
        if (::linkat(AT_FDCWD, source.constData(), AT_FDCWD, QFile::encodeName(name).constData(), AT_SYMLINK_FOLLOW)
            == 0)
            return name;
        if (errno != EEXIST)
            break;
    }
    return QString();
}

} // namespace

bool saveFileBytes(const QString &path, QByteArrayView bytes, QString *error, DiskSync sync)
{
    const QFileInfo existing(path);
    if (existing.exists() && !existing.isWritable()) {
        *error = qt_error_string(EACCES);
        return false;
    }
    if (sync == DiskSync::Skip) {
        // What QSaveFile does, without its sync to disk.
        CFileReplacement file(path);
        if (file.open() && file.write(bytes) && file.commit())
            return true;
        *error = file.errorString();
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !writeAllBytes(file, bytes) || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

bool saveTextFile(const QString &path, QStringView text, bool nonUnicode, LineBreak lineBreak, QString *error)
{
    return saveFileBytes(path, encodeText(withLineBreaks(text.toString(), lineBreak), nonUnicode), error);
}

CFileReplacement::CFileReplacement(QString path)
    : m_path(std::move(path))
{
}

CFileReplacement::~CFileReplacement()
{
    drop();
}

bool CFileReplacement::open()
{
    const QFileInfo existing(m_path);
    if (existing.exists() && !existing.isWritable()) {
        m_error = qt_error_string(EACCES);
        return false;
    }
    if (openNewFile(m_path, &m_file, &m_temporary))
        return true;
    m_error = m_file.errorString();
    return false;
}

bool CFileReplacement::write(QByteArrayView bytes)
{
    if (m_failed || !m_file.isOpen())
        return false;
    if (!writeAllBytes(m_file, bytes)) {
        m_error = m_file.errorString();
        m_failed = true;
    }
    return !m_failed;
}

bool CFileReplacement::commit()
{
    bool written = !m_failed && m_file.isOpen();
    if (written && m_temporary.isEmpty()) {
        m_temporary = nameUnnamedFile(m_path, m_file);
        written = !m_temporary.isEmpty();
        if (!written)
            m_error = qt_error_string(errno);
    }
    // Closing writes what is still buffered: a full disk shows here.
    m_file.close();
    if (written && m_file.error() != QFileDevice::NoError) {
        m_error = m_file.errorString();
        written = false;
    }
    const QFileInfo existing(m_path);
    if (written && existing.exists())
        QFile::setPermissions(m_temporary, existing.permissions());
    if (written && ::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_path).constData()) != 0) {
        m_error = qt_error_string(errno);
        written = false;
    }
    if (written)
        m_temporary.clear();
    else
        m_failed = true;
    drop();
    return written;
}

void CFileReplacement::drop()
{
    m_file.close();
    if (!m_temporary.isEmpty())
        QFile::remove(m_temporary);
    m_temporary.clear();
}
