/*
 * Finds, reads and rewrites brace directives in song text by position. findDirective locates
 * "{name:" with the name in any case, directiveValueAt measures a value up to "}" or the end of
 * its line, and the getters, replacers and meta variants are built on those two. Meta directives
 * are found by checking each "{meta:" with metaValueStart. getSelectedDirective puts user,
 * instrument and negated selectors ahead of the plain lookup.
 */
#include "song/Directives.h"

#include "settings/Options.h"
#include "song/TextScan.h"

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Case-insensitive, one character against one, so positions in the text
// stay those of the original (a full lower-case copy may change lengths).
// No lower-case copy of the needle either: songs are asked for their
// directives a great many times.
bool matchesAt(QStringView text, qsizetype at, QStringView needle)
{
    // Subtracting sizes avoids the overflow that at + needle.size() could cause; a needle that
    // runs past the text end fails, so callers need not check for room first.
    if (at < 0 || text.size() - at < needle.size())
        return false;
    for (qsizetype j = 0; j < needle.size(); ++j) {
        if (text[at + j].toLower() != needle[j].toLower())
            return false;
    }
    return true;
}

// After "{meta:" and blanks at `at`: where the value of `name` starts, or
// -1 when the meta directive there names something else.
qsizetype metaValueStart(QStringView text, qsizetype at, QStringView name)
{
    // Example: in "{meta: Tag: rock}" with at = 6, the blank is skipped, "Tag" matches "tag", and
    // ": " is skipped, so the result is the position of "rock".
    while (at < text.size() && isBlank(text[at]))
        ++at;
    if (!matchesAt(text, at, name))
        return -1;
    at += name.size();
    // The name must end here, so "{meta: tagline x}" is not a "tag" directive: a letter follows
    // the matched name, not a blank, colon or brace.
    if (at < text.size() && !isBlank(text[at]) && text[at] != u':' && text[at] != u'}')
        return -1;
    while (at < text.size() && isBlank(text[at]))
        ++at;
    if (at < text.size() && text[at] == u':')
        ++at;
    while (at < text.size() && isBlank(text[at]))
        ++at;
    return at;
}

} // namespace

qsizetype findDirective(QStringView text, QStringView name, qsizetype from)
{
    // Each brace is tried in turn. The colon must follow the name directly, so "{title :" and
    // "{titles:" never count as "title".
    for (qsizetype at = text.indexOf(u'{', from); at >= 0; at = text.indexOf(u'{', at + 1)) {
        const qsizetype colon = at + 1 + name.size();
        if (colon < text.size() && text[colon] == u':' && matchesAt(text, at + 1, name))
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
    // A value stops at the first "}" or line break. An empty value gives start == end; an unclosed
    // value stops at its own line break.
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
    // With both selectors set, "{capo-USER:" wins over "{capo-INSTRUMENT:", and that wins over any
    // negated or plain form. An empty selector is skipped, and so is an empty value found for a
    // selector.
    for (const QString &selector : {options.currentuser, options.instrument}) {
        if (selector.isEmpty())
            continue;
        const QString value = getDirective(text, name.toString() + u'-' + selector);
        if (!value.isEmpty())
            return value;
    }
    // "{capo-!piano: 2}": for every user and instrument but the piano.
    const QString negated = u'{' + name.toString() + QStringLiteral("-!");
    for (qsizetype at = text.indexOf(negated, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(negated, at + 1, Qt::CaseInsensitive)) {
        const qsizetype start = at + negated.size();
        qsizetype end = start;
        while (end < text.size() && !QStringView(u":} \t\r\n").contains(text[end]))
            ++end;
        const QStringView selector = text.sliced(start, end - start);
        // A negated directive naming the current user or instrument excludes this reader, and
        // "{capo-!:" names nobody; both are passed over.
        const bool own = selector.compare(options.currentuser, Qt::CaseInsensitive) == 0
                         || selector.compare(options.instrument, Qt::CaseInsensitive) == 0;
        if (selector.isEmpty() || own)
            continue;
        // Looks up the name exactly as written, such as "capo-!piano". When no colon follows that
        // name here, getDirective finds nothing and the search moves on.
        const QString value = getDirective(text, text.sliced(at + 1, end - at - 1));
        if (!value.isEmpty())
            return value;
    }
    return getDirective(text, name);
}

namespace {

bool replaceValue(QString &text, const DirectiveValue &found, const QString &value)
{
    if (!found.found())
        return false;
    // The start lies after the blanks that follow the colon, so those blanks stay. An unclosed
    // value gets the "}" it lacked.
    text.replace(found.start, found.end - found.start, found.closed ? value : value + u'}');
    return true;
}

} // namespace

bool replaceDirectiveValue(QString &text, QStringView name, const QString &value)
{
    return replaceValue(text, findDirectiveValue(text, name), value);
}

QString directiveSafeValue(QString value)
{
    value.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    value.replace(u'\r', u' ');
    value.replace(u'\n', u' ');
    value.remove(u'}');
    return value;
}

qsizetype findMetaDirective(QStringView text, QStringView name, qsizetype from)
{
    for (qsizetype at = findDirective(text, u"meta", from); at >= 0; at = findDirective(text, u"meta", at + 1)) {
        if (metaValueStart(text, at + 6, name) >= 0)
            return at;
    }
    return -1;
}

DirectiveValue findMetaValue(QStringView text, QStringView name, qsizetype from)
{
    const qsizetype at = findMetaDirective(text, name, from);
    if (at < 0)
        return DirectiveValue();
    return directiveValueAt(text, metaValueStart(text, at + 6, name));
}

QString getMetaDirective(QStringView text, QStringView name)
{
    const DirectiveValue value = findMetaValue(text, name);
    return value.found() ? text.sliced(value.start, value.end - value.start).toString() : QString();
}

QString getMetadata(QStringView text, std::initializer_list<QStringView> names)
{
    // Every plain name is tried before any meta form. A value made only of blanks counts as empty,
    // but a value that is returned keeps its blanks.
    for (QStringView name : names) {
        QString value = getDirective(text, name);
        if (!trimmedView(value).isEmpty())
            return value;
    }
    for (QStringView name : names) {
        QString value = getMetaDirective(text, name);
        if (!trimmedView(value).isEmpty())
            return value;
    }
    return QString();
}

bool replaceMetaValue(QString &text, QStringView name, const QString &value)
{
    return replaceValue(text, findMetaValue(text, name), value);
}

void removeMetaDirective(QString &text, qsizetype at)
{
    const qsizetype end = directiveEnd(text, at);
    qsizetype start = at;
    // A directive followed by a line break or the text end stands on its own line, so the break
    // before it (CRLF or LF) goes too. Example: "a\r\n{meta: x 1}\r\nb" becomes "a\r\nb".
    const bool ownLine = end >= text.size() || text[end] == u'\r' || text[end] == u'\n';
    if (ownLine && start >= 1 && text[start - 1] == u'\n')
        start -= start >= 2 && text[start - 2] == u'\r' ? 2 : 1;
    text.remove(start, end - start);
}
