#include "song/TextScan.h"

#include <algorithm>
#include <numeric>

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

QStringList CDistinctTexts::list() const
{
    // Sorted by text and, among equal texts, by when they were met: the
    // first of each run of equal texts is the one to keep. No allocation
    // per text, unlike a hash set.
    std::vector<quint32> order(m_texts.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [this](quint32 a, quint32 b) { return m_texts[a] < m_texts[b]; });
    std::vector<bool> kept(m_texts.size());
    for (size_t i = 0; i < order.size(); ++i)
        kept[order[i]] = i == 0 || m_texts[order[i]] != m_texts[order[i - 1]];
    QStringList list;
    for (size_t i = 0; i < m_texts.size(); ++i) {
        if (kept[i])
            list.append(QStringView(m_texts[i].data(), qsizetype(m_texts[i].size())).toString());
    }
    return list;
}
