// The song's chords as a whole: key, capo, chord list, transposition and
// Nashville numbers. Each operation rewrites the text in memory; callers save.
#include "song/Song.h"

#include "chords/ChordNames.h"
#include "settings/Options.h"
#include "song/ChordText.h"
#include "song/Directives.h"
#include "song/TextScan.h"

namespace {

bool isLetterChordStart(QChar c)
{
    return c >= u'A' && c <= u'H';
}

bool isNashvilleTokenStart(QChar c)
{
    return c == u'(' || (c >= u'0' && c <= u'9') || isLetterChordStart(c);
}

// The key a chord suggests: its root, with "m" when it is minor. Parentheses
// of an optional chord are not part of it.
QString keyOfChord(QString name)
{
    if (name.size() >= 2 && name.startsWith(u'(') && name.endsWith(u')'))
        name = name.mid(1, name.size() - 2);
    if (name.size() == 1)
        return name;
    const qsizetype rootLength = name[1] == u'#' || name[1] == u'b' ? 2 : 1;
    return name.left(rootLength) + (isMinorChord(name) ? QStringLiteral("m") : QString());
}

} // namespace

QString CSong::keyFromFirstChord() const
{
    QString key;
    forEachBracketChord(getText(), [&key](QStringView name, qsizetype) {
        // A bass note alone ("/F#") says nothing about the key.
        if (!isChordName(name) || name.startsWith(u'/'))
            return true;
        key = keyOfChord(name.toString());
        return false;
    });
    return key;
}

QString CSong::getKey() const
{
    // A song without a key is asked again and again by the list's Key column;
    // its empty answer is kept as well until the text changes.
    if (m_keyKnown || m_isPdf)
        return m_key;
    QString key = trimmed(getMetadata(getText(), {u"key"}));
    if (key.isEmpty())
        key = keyFromFirstChord();
    m_key = key;
    m_keyKnown = true;
    return m_key;
}

void CSong::setKey(const QString &key)
{
    if (m_isPdf)
        return;
    if (!setDirective(QStringLiteral("key"), key))
        setText(getText() + QStringLiteral("\r\n{key: ") + directiveSafeValue(key) + u'}');
}

int CSong::transpositionTo(const QString &targetKey) const
{
    const int from = noteIndex(getKey());
    const int to = noteIndex(targetKey);
    return from == 255 || to == 255 ? 0 : to - from;
}

int CSong::getCapo() const
{
    if (m_isPdf)
        return 0;
    const QString text = getText();
    const QString capo = getSelectedDirective(text, u"capo", *m_options);
    return leadingInt(trimmedView(capo).isEmpty() ? getMetaDirective(text, u"capo") : capo);
}

void CSong::setCapo(int fret)
{
    if (m_isPdf)
        return;
    QString text = getText();
    // The directive is found by its form, so an empty "{capo:}" is replaced
    // or removed rather than left to shadow a second one.
    const qsizetype at = findDirective(text, u"capo");
    if (at >= 0 && fret != 0) {
        setDirective(QStringLiteral("capo"), QString::number(fret));
    } else if (at >= 0) {
        const qsizetype start = at >= 2 && QStringView(text).sliced(at - 2, 2) == u"\r\n" ? at - 2 : at;
        text.remove(start, directiveEnd(text, at) - start);
        setText(text);
    } else if (fret != 0) {
        text.insert(headerEnd(), QStringLiteral("\r\n{Capo: %1}").arg(fret));
        setText(text);
    }
    // A capo stated in a meta directive would come back from under the
    // removed one; a new capo is written plain and wins over it.
    if (fret == 0) {
        text = getText();
        const qsizetype before = text.size();
        for (qsizetype meta = findMetaDirective(text, u"capo"); meta >= 0; meta = findMetaDirective(text, u"capo"))
            removeMetaDirective(text, meta);
        if (text.size() != before)
            setText(text);
    }
}

QStringList CSong::getChords() const
{
    return m_isPdf ? QStringList() : songChordList(getText());
}

bool CSong::usesNashvilleNumbers() const
{
    return !m_isPdf && anySongChord(getText(), [](QStringView name) { return isNashvilleChord(name); });
}

void CSong::transposeText(int semitones, QChar accidental)
{
    if (m_isPdf)
        return;
    const QString key = getKey();
    if (accidental.isNull())
        accidental = keyUsesFlats(noteIndex(key) + semitones, isMinorChord(key)) ? u'b' : u'#';
    const ChordRewrite rewrite{isLetterChordStart, nullptr, [](QStringView name) { return isChordName(name); },
                               [&](const QString &name) { return transposeChordName(name, semitones, accidental, false); }};
    setText(rewriteChords(getText(), rewrite));
    if (!key.isEmpty())
        setDirective(QStringLiteral("key"), transposeChordName(key, semitones, accidental, false));
    // A key stated in a meta directive moves with the chords as well.
    const QString metaKey = trimmed(getMetaDirective(getText(), u"key"));
    if (!metaKey.isEmpty()) {
        QString text = getText();
        replaceMetaValue(text, u"key", transposeChordName(metaKey, semitones, accidental, false));
        setText(text);
    }
    invalidateCaches();
}

void CSong::convertToNashville()
{
    const QString key = getKey();
    // Numbers count from a note: a key that names none changes nothing.
    if (m_isPdf || noteIndex(key) == 255)
        return;
    // A key read from the first chord would be lost with the letters.
    if (findDirective(getText(), u"key") < 0)
        setKey(key);
    const ChordRewrite rewrite{isLetterChordStart, nullptr, [](QStringView name) { return isChordName(name); },
                               [&](const QString &name) { return chordToNashville(name, key, QChar()); }};
    setText(rewriteChords(getText(), rewrite));
}

void CSong::convertFromNashville()
{
    const QString key = getKey();
    if (m_isPdf || key.isEmpty())
        return;
    const auto accepts = [](QStringView name) { return isNashvilleChord(name); };
    const ChordRewrite rewrite{isNashvilleTokenStart, accepts, accepts,
                               [&](const QString &name) { return nashvilleToChord(name, key, QChar()); }};
    setText(rewriteChords(getText(), rewrite));
}
