#include "platform/CodePage.h"

#include <iconv.h>

#include <cstring>

namespace {

// One conversion descriptor per call: iconv_t must not be shared between threads.
class Converter
{
public:
    Converter(const char *to, const char *from) : m_cd(iconv_open(to, from)) {}
    ~Converter()
    {
        if (valid())
            iconv_close(m_cd);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts as much as possible; returns false at an invalid or unconvertible sequence.
    bool convert(char **in, size_t *inLeft, char **out, size_t *outLeft)
    {
        return iconv(m_cd, in, inLeft, out, outLeft) != size_t(-1);
    }

private:
    iconv_t m_cd;
};

bool isUnassignedByte(char16_t c)
{
    return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

} // namespace

QString fromAnsi(const char *data, qsizetype size)
{
    QString result(size, Qt::Uninitialized);
    Converter cd("UTF-16LE", "WINDOWS-1252");
    char *in = const_cast<char *>(data);
    size_t inLeft = size_t(size);
    char *outStart = reinterpret_cast<char *>(result.data());
    char *out = outStart;
    size_t outLeft = size_t(size) * 2;
    while (inLeft > 0) {
        if (cd.valid() && cd.convert(&in, &inLeft, &out, &outLeft))
            break;
        // Unassigned byte (or no converter at all): keep its value, as Windows does.
        const char16_t c = static_cast<unsigned char>(*in);
        std::memcpy(out, &c, 2);
        out += 2;
        outLeft -= 2;
        ++in;
        --inLeft;
    }
    result.truncate((out - outStart) / 2);
    return result;
}

QByteArray toAnsi(QStringView text)
{
    QByteArray result(text.size(), Qt::Uninitialized);
    Converter cd("WINDOWS-1252", "UTF-16LE");
    const char16_t *chars = text.utf16();
    char *out = result.data();
    size_t outLeft = size_t(result.size());
    qsizetype i = 0;
    while (i < text.size()) {
        // One character (or surrogate pair) at a time only after a failure; the
        // common case converts the rest in one call.
        char *in = reinterpret_cast<char *>(const_cast<char16_t *>(chars + i));
        size_t inLeft = size_t(text.size() - i) * 2;
        if (cd.valid() && cd.convert(&in, &inLeft, &out, &outLeft))
            break;
        i = text.size() - qsizetype(inLeft / 2);
        const bool pair = QChar::isHighSurrogate(chars[i]) && i + 1 < text.size()
                          && QChar::isLowSurrogate(chars[i + 1]);
        // The unassigned bytes were read as the control character of their
        // value: written back as that byte, a file keeps them.
        *out++ = isUnassignedByte(chars[i]) ? char(chars[i]) : '?';
        --outLeft;
        i += pair ? 2 : 1;
    }
    result.truncate(out - result.data());
    return result;
}
