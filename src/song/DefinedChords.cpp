#include "song/DefinedChords.h"

#include "chords/ChordDefinition.h"
#include "song/Song.h"

#include <algorithm>

namespace {

// How many blanks and tabs `line` starts with.
qsizetype blanksAt(QStringView line)
{
    qsizetype start = 0;
    while (start < line.size() && (line[start] == u' ' || line[start] == u'\t'))
        ++start;
    return start;
}

// The text after "{define" or "{define-INSTRUMENT" up to the closing brace;
// null for any other line.
QStringView definitionOf(QStringView line, const QString &instrument)
{
    QStringView rest = line.sliced(blanksAt(line));
    if (!rest.startsWith(u"{define", Qt::CaseInsensitive))
        return {};
    rest = rest.sliced(7);
    if (rest.startsWith(u'-')) {
        // A fingering for another instrument is not this one's.
        const QString selector = u'-' + instrument;
        if (instrument.isEmpty() || !rest.startsWith(selector, Qt::CaseInsensitive))
            return {};
        rest = rest.sliced(selector.size());
    }
    if (!rest.isEmpty() && rest[0] != u':' && rest[0] != u' ' && rest[0] != u'\t' && rest[0] != u'}')
        return {}; // "{defines}", "{define-guitarist}": another word
    const qsizetype close = rest.indexOf(u'}');
    return close >= 0 ? rest.first(close) : rest;
}

} // namespace

std::vector<CChord> songChordDefinitions(QStringView text, const QString &instrument)
{
    std::vector<CChord> definitions;
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = pos;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        const QStringView definition = definitionOf(text.sliced(pos, end - pos), instrument);
        if (!definition.isNull())
            definitions.push_back(parseChordDefinition(definition));
        pos = end + 1;
    }
    return definitions;
}

bool findDefinedChord(const std::vector<CChord> &definitions, const QString &name, CChord *chord)
{
    for (const CChord &definition : definitions) {
        if (!definition.name.isEmpty() && definition.name.compare(name, Qt::CaseInsensitive) == 0) {
            *chord = definition;
            return true;
        }
    }
    return false;
}

bool findDefinedChord(const CSong &song, const QString &instrument, const QString &name, CChord *chord)
{
    return findDefinedChord(songChordDefinitions(song.getText(), instrument), name, chord);
}

QString withChordDefinition(const QString &text, const CChord &chord)
{
    const QString lineBreak = QStringLiteral("\r\n");
    QStringList kept;
    for (const QString &line : text.split(lineBreak)) {
        // Found as songChordDefinitions finds them: indented and in any case
        // too, or the old fingering would still be the one read.
        const QStringView directive = QStringView(line).sliced(blanksAt(line));
        if (directive.startsWith(u"{define", Qt::CaseInsensitive)) {
            // "{define NAME ...}", "{define: NAME ...}" or "{define-INSTRUMENT: NAME ...}"
            QStringView body = directive.sliced(7);
            if (body.startsWith(u'-'))
                body = body.sliced(std::max<qsizetype>(0, body.indexOf(u':')));
            if (body.startsWith(u':'))
                body = body.sliced(1);
            const qsizetype end = body.indexOf(u'}');
            const CChord defined = parseChordDefinition((end < 0 ? body : body.first(end)).trimmed());
            if (!defined.name.isEmpty() && defined.name.compare(chord.name, Qt::CaseInsensitive) == 0)
                continue;
        }
        kept << line;
    }
    return kept.join(lineBreak) + lineBreak + QStringLiteral("{define ") + writeChordDefinition(chord) + u'}';
}
