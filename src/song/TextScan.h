#pragma once

#include <QString>
#include <QStringList>

#include <string_view>
#include <vector>

// Small readers of numbers and words inside directive values.

// The text without leading and trailing blanks, tabs and line breaks.
QString trimmed(QStringView s);
QStringView trimmedView(QStringView s);

// The C library's atoi on at most the first `limit` characters: optional
// white space and sign, then decimal digits up to the first other character.
int leadingInt(QStringView s, qsizetype limit = 4);

// Distinct texts in the order first met. It keeps views, not copies, until
// the list is asked for (a pasted song may hold a hundred thousand names):
// the texts they look into must outlive it.
class CDistinctTexts
{
public:
    void add(QStringView text) { m_texts.emplace_back(text.utf16(), size_t(text.size())); }
    QStringList list() const;

private:
    std::vector<std::u16string_view> m_texts;
};
