#include "render/HtmlChordPictures.h"

#include "render/HtmlPage.h"

namespace {

// What a picture shows: the name, the instrument and the frets.
QString pictureKey(const QString &name, const CChord &chord, const QString &instrument)
{
    QString key = name + u'\t' + instrument.toLower();
    for (const int fret : chord.frets)
        key += u'\t' + QString::number(fret);
    return key;
}

} // namespace

QString CHtmlChordPictures::fileFor(const QString &name, const CChord &chord, const QString &instrument, bool *isNew)
{
    const QString key = pictureKey(name, chord, instrument);
    if (const auto known = m_files.constFind(key); known != m_files.constEnd()) {
        *isNew = false;
        return *known;
    }
    // "~" never appears in a plain picture name (it is written "_7E"), so a
    // numbered one cannot meet another chord's.
    const QString plain = chordPictureFileName(name);
    QString file = plain;
    for (int number = 2; m_taken.contains(file.toLower()); ++number)
        file = plain.chopped(4) + u'~' + QString::number(number) + QLatin1String(".png");
    m_taken.insert(file.toLower());
    m_files.insert(key, file);
    *isNew = true;
    return file;
}
