#pragma once

#include <QString>

#include <initializer_list>

class COptions;

// Metadata directives are found only in the exact form "{" name ":" with the
// name in any case, anywhere in the text (inside a lyrics line or a remark
// too). The value starts after the colon and any blanks or tabs and ends
// before the next "}", or at the end of its line when the line has none: a
// directive never takes in the lines after it.

// Where a directive's value lies in a text.
struct DirectiveValue {
    qsizetype start = -1; // -1: no such directive
    qsizetype end = -1;   // the closing "}", or the line break or text end
    bool closed = false;  // a "}" ends the value

    bool found() const { return start >= 0; }
};

// The first "{" + name + ":" of `text` (names compared without case), or -1.
qsizetype findDirective(QStringView text, QStringView name, qsizetype from = 0);

DirectiveValue findDirectiveValue(QStringView text, QStringView name);

// The value that starts at `start`, ended as every directive value is.
DirectiveValue directiveValueAt(QStringView text, qsizetype start);

// Just past a directive whose text goes on at `at`: after its "}", or at
// the end of its line (the line break stays) when it is not closed there.
qsizetype directiveEnd(QStringView text, qsizetype at);

// The value of the first such directive as written (its end not trimmed), or "".
QString getDirective(QStringView text, QStringView name);

// The value for the current user (name + "-" + currentuser), else for the
// current instrument (name + "-" + instrument), else the first negated one
// that excludes neither (name + "-!" + selector), else the plain directive.
QString getSelectedDirective(QStringView text, QStringView name, const COptions &options);

// The text with the value of the first such directive replaced by `value`;
// the white space after the colon stays. Returns false (text unchanged) when
// there is none. A value without its "}" is closed with one.
bool replaceDirectiveValue(QString &text, QStringView name, const QString &value);

// Files written for other programs carry metadata as "{meta: name value}"
// or "{meta: name: value}" (the name in any case, followed by blanks or a
// colon). Where the value of the first such directive for `name` lies; its
// start is after the blanks and the colon that follow the name.
DirectiveValue findMetaValue(QStringView text, QStringView name, qsizetype from = 0);
// Where the "{" of that directive stands, or -1.
qsizetype findMetaDirective(QStringView text, QStringView name, qsizetype from = 0);
QString getMetaDirective(QStringView text, QStringView name);
// As replaceDirectiveValue, for the first meta directive of `name`.
bool replaceMetaValue(QString &text, QStringView name, const QString &value);
// Cuts the meta directive whose "{" stands at `at` out of `text`, with the
// line break before it when it stands on a line of its own.
void removeMetaDirective(QString &text, qsizetype at);

// A metadata value: the first of the plain directives `names` that is not
// empty; when all are, the first meta directive of those names that is not.
// So the plain directive always wins over its meta form.
QString getMetadata(QStringView text, std::initializer_list<QStringView> names);

// A value made safe to write inside a directive: a "}" or a line break would
// end the directive early and spill the rest of the value into the song.
QString directiveSafeValue(QString value);
