#include "song/Directives.h"

#include "settings/Options.h"

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Case-insensitive, one character against one, so positions in the text
// stay those of the original (a full lower-case copy may change lengths).
bool matchesAt(QStringView text, qsizetype at, QStringView lowerNeedle)
{
    if (text.size() - at < lowerNeedle.size())
        return false;
    for (qsizetype j = 0; j < lowerNeedle.size(); ++j) {
        if (text[at + j].toLower() != lowerNeedle[j])
            return false;
    }
    return true;
}

} // namespace

qsizetype findDirective(QStringView text, QStringView name, qsizetype from)
{
    QString needle;
    needle.reserve(name.size() + 2);
    needle += u'{';
    for (const QChar c : name)
        needle += c.toLower();
    needle += u':';
    for (qsizetype at = text.indexOf(u'{', from); at >= 0; at = text.indexOf(u'{', at + 1)) {
        if (matchesAt(text, at, needle))
            return at;
    }
    return -1;
}

DirectiveValue findDirectiveValue(QStringView text, QStringView name)
{
    DirectiveValue value;
    const qsizetype at = findDirective(text, name);
    if (at < 0)
        return value;
    qsizetype start = at + name.size() + 2;
    while (start < text.size() && isBlank(text[start]))
        ++start;
    return directiveValueAt(text, start);
}

DirectiveValue directiveValueAt(QStringView text, qsizetype start)
{
    qsizetype end = start;
    while (end < text.size() && text[end] != u'}' && text[end] != u'\r' && text[end] != u'\n')
        ++end;
    DirectiveValue value;
    value.start = start;
    value.end = end;
    value.closed = end < text.size() && text[end] == u'}';
    return value;
}

qsizetype directiveEnd(QStringView text, qsizetype at)
{
    const DirectiveValue value = directiveValueAt(text, at);
    return value.closed ? value.end + 1 : value.end;
}

QString getDirective(QStringView text, QStringView name)
{
    const DirectiveValue value = findDirectiveValue(text, name);
    return value.found() ? text.sliced(value.start, value.end - value.start).toString() : QString();
}

QString getSelectedDirective(QStringView text, QStringView name, const COptions &options)
{
    for (const QString &selector : {options.currentuser, options.instrument}) {
        if (selector.isEmpty())
            continue;
        const QString value = getDirective(text, name.toString() + u'-' + selector);
        if (!value.isEmpty())
            return value;
    }
    return getDirective(text, name);
}

bool replaceDirectiveValue(QString &text, QStringView name, const QString &value)
{
    const DirectiveValue found = findDirectiveValue(text, name);
    if (!found.found())
        return false;
    text.replace(found.start, found.end - found.start, found.closed ? value : value + u'}');
    return true;
}

QString directiveSafeValue(QString value)
{
    value.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    value.replace(u'\r', u' ');
    value.replace(u'\n', u' ');
    value.remove(u'}');
    return value;
}
