#include "song/TextFile.h"

#include "platform/CodePage.h"
#include "platform/Trace.h"

#include <QFileDevice>
#include <QIODevice>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>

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

// Every LF becomes CR LF (a text without CR).
QString expandLineFeeds(QStringView text, qsizetype lineFeeds)
{
    QString result(text.size() + lineFeeds, Qt::Uninitialized);
    QChar *out = result.data();
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(u'\n'); at >= 0; at = text.indexOf(u'\n', from)) {
        out = std::copy(text.begin() + from, text.begin() + at, out);
        *out++ = u'\r';
        *out++ = u'\n';
        from = at + 1;
    }
    std::copy(text.begin() + from, text.end(), out);
    return result;
}

QString normalizeMixedLineEnds(QStringView text)
{
    QString result;
    result.reserve(text.size() + text.size() / 16 + 2);
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n') {
            result += c;
            continue;
        }
        result += u"\r\n";
        if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
            ++i;
    }
    return result;
}

bool decodeStrictUtf8(QByteArrayView bytes, QString *text)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    *text = decoder.decode(bytes);
    return !decoder.hasError();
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

bool writeTextFile(QIODevice &file, QStringView text, bool nonUnicode)
{
    QByteArray bytes;
    if (nonUnicode) {
        bytes = toAnsi(text);
    } else {
        MV_TRACE("Writing UTF8 file\n");
        bytes = text.toUtf8();
    }
    // A short write is retried, so that a real failure leaves its reason on
    // the device rather than just a byte count.
    for (qsizetype done = 0; done < bytes.size();) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    auto *fileDevice = qobject_cast<QFileDevice *>(&file);
    return !fileDevice || fileDevice->flush();
}

QString normalizeLineEnds(const QString &text)
{
    // Files are mostly all CR LF or all LF: those two are found with fast
    // character searches; only mixed files take the character-by-character way.
    const QStringView view(text);
    qsizetype lineFeeds = 0;
    qsizetype pairs = 0;
    for (qsizetype at = view.indexOf(u'\n'); at >= 0; at = view.indexOf(u'\n', at + 1)) {
        ++lineFeeds;
        pairs += at > 0 && view[at - 1] == u'\r';
    }
    qsizetype returns = 0;
    for (qsizetype at = view.indexOf(u'\r'); at >= 0 && returns <= pairs; at = view.indexOf(u'\r', at + 1))
        ++returns;
    if (returns == pairs && lineFeeds == pairs)
        return text;
    if (returns == 0)
        return expandLineFeeds(view, lineFeeds);
    return normalizeMixedLineEnds(view);
}
