#pragma once

#include <QString>
#include <QStringList>

#include <string_view>
#include <unordered_set>

// Small readers of numbers and words inside directive values.

// The text without leading and trailing blanks, tabs and line breaks.
QString trimmed(QStringView s);
QStringView trimmedView(QStringView s);

// The C library's atoi on at most the first `limit` characters: optional
// white space and sign, then decimal digits up to the first other character.
int leadingInt(QStringView s, qsizetype limit = 4);

// Distinct texts in the order first met. It keeps views, not copies, for
// the check (a song may list thousands of names): the texts they look into
// must outlive it.
class CDistinctTexts
{
public:
    void add(QStringView text);
    const QStringList &list() const { return m_list; }

private:
    std::unordered_set<std::u16string_view> m_seen;
    QStringList m_list;
};
