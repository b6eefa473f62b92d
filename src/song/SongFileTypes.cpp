#include "song/SongFileTypes.h"

#include <algorithm>
#include <iterator>

bool isSongFile(QStringView name)
{
    // Called for every file of a scan: no allocation here.
    // Dots are few: looking at each is cheaper than a substring search.
    for (qsizetype dot = name.indexOf(u'.'); dot >= 0; dot = name.indexOf(u'.', dot + 1)) {
        if (name.sliced(dot).startsWith(u".chords.txt"))
            return false;
    }
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    static constexpr QStringView extensions[] = {u"pro", u"txt", u"chopro", u"cho", u"tab",
                                                 u"chordpro", u"crd", u"cpm", u"pdf"};
    const QStringView extension = QStringView(name).sliced(dot + 1);
    return std::any_of(std::begin(extensions), std::end(extensions), [extension](QStringView known) {
        return extension.compare(known, Qt::CaseInsensitive) == 0;
    });
}

bool isPdfPath(const QString &path)
{
    return path.size() >= 5 && path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
}
