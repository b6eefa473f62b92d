#include "song/SongFileTypes.h"

#include <QStringList>

bool isSongFile(const QString &name)
{
    if (name.contains(QLatin1String(".chords.txt")))
        return false;
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    static const QStringList extensions = {
        QStringLiteral("pro"), QStringLiteral("txt"), QStringLiteral("chopro"),
        QStringLiteral("cho"), QStringLiteral("tab"), QStringLiteral("chordpro"),
        QStringLiteral("crd"), QStringLiteral("cpm"), QStringLiteral("pdf"),
    };
    return extensions.contains(name.mid(dot + 1).toLower());
}

bool isPdfPath(const QString &path)
{
    return path.size() >= 5 && path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
}
