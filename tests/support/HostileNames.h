#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>

#include <vector>

// Names as a file, a paste, a drop, a Palm database, a playlist, a song
// directive or a server may hand them over: each place that turns one into a
// path, a command line or a page runs through the whole table.
struct HostileName {
    const char *label;
    QByteArray bytes; // as they arrive, possibly not UTF-8 at all

    QString text() const { return QString::fromUtf8(bytes); }
};

inline const std::vector<HostileName> &hostileNames()
{
    static const std::vector<HostileName> names{
        {"parent", ".."},
        {"this folder", "."},
        {"climber", "../../x"},
        {"backslash climber", "..\\..\\x"},
        {"absolute", "/etc/passwd"},
        {"home", "~/x"},
        {"option", "-rf"},
        {"long option", "--help"},
        {"quotes", "it's \"quoted\" `here`"},
        {"shell", "$(touch x); x | y & z"},
        {"script", "<script>alert('x')</script>"},
        {"entity", "&amp; &lt;"},
        {"line feed", "a\nb"},
        {"carriage return", "a\rb"},
        {"nul", QByteArray("a\0b", 3)},
        {"escape", "a\x1b[31mb"},
        {"format", "%1 %s %n"},
        {"url", "file:///etc/passwd"},
        {"300 bytes", QByteArray(300, 'x')},
        {"300 bytes wide", QString(150, QChar(0xe9)).toUtf8()},
        {"5000 bytes", QByteArray(5000, 'y')},
        {"invalid UTF-8", "\xff\xfe\xc0\xae\xc0\xae"},
        {"slashes only", "///"},
    };
    return names;
}

// True when `name` can stand as one file name in a folder: not empty, no
// folder of its own, no control character, and short enough for the file
// system (255 bytes).
inline bool isPlainFileName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return name.toUtf8().size() <= 255;
}

// True when `path` names something directly in `folder`.
inline bool liesDirectlyIn(const QString &path, const QString &folder)
{
    const QString clean = QDir::cleanPath(path);
    return clean.section(u'/', 0, -2) == QDir::cleanPath(folder) && isPlainFileName(clean.section(u'/', -1));
}
