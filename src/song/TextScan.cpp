#include "song/TextScan.h"

namespace {

bool isTrimmed(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

} // namespace

QString trimmed(QStringView s)
{
    return trimmedView(s).toString();
}

QStringView trimmedView(QStringView s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isTrimmed(s[begin]))
        ++begin;
    while (end > begin && isTrimmed(s[end - 1]))
        --end;
    return s.sliced(begin, end - begin);
}

int leadingInt(QStringView s, qsizetype limit)
{
    s = s.left(limit);
    qsizetype i = 0;
    while (i < s.size() && (s[i] == u' ' || (s[i] >= u'\t' && s[i] <= u'\r')))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        negative = s[i++] == u'-';
    int value = 0;
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i)
        value = value * 10 + (s[i].unicode() - u'0');
    return negative ? -value : value;
}

void CDistinctTexts::add(QStringView text)
{
    if (m_seen.insert(std::u16string_view(text.utf16(), size_t(text.size()))).second)
        m_list.append(text.toString());
}
