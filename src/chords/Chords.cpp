/*
 * Holds one instrument's fingerings in a list kept sorted by sortsBefore. The list is filled from
 * a Palm chord database, then from the instrument's chord file, whose entries replace database
 * ones with the same name and frets. The find functions share a cursor (m_cursor) and a remembered
 * name (m_lastName): each First call resets both and each Next call continues from them. Name
 * lookups use a name-to-positions index that listChanged clears on every change and positionsOf
 * rebuilds when next needed. A name the list lacks falls back to computed fingerings, handed out
 * after the listed ones run out.
 */
#include "chords/Chords.h"

#include "chords/ChordDefinition.h"
#include "chords/ChordNames.h"
#include "chords/ComputedChords.h"
#include "chords/Instruments.h"
#include "formats/PalmDatabase.h"
#include "formats/TextFile.h"
#include "platform/Paths.h"
#include "platform/StringTable.h"
#include "platform/Trace.h"
#include "platform/UserPrompt.h"
#include "settings/Options.h"

#include <QFile>

#include <algorithm>
#include <tuple>

namespace {

const int stringCantWriteFile = 2;
const int stringGuitar = 5;

// Root (unknown last), name, favourites first, base fret, highest fret.
bool sortsBefore(const CChord &a, const CChord &b)
{
    // std::cref keeps the tuple from copying each name at every comparison. The favourite flag is
    // negated so that a set flag (1 becomes -1) sorts before an unset one (0).
    const auto key = [](const CChord &c) {
        return std::make_tuple(noteIndex(c.name), std::cref(c.name), -c.favourite, c.getBaseFret(), c.getMaxFret());
    };
    return key(a) < key(b);
}

} // namespace

CChords::CChords(const COptions &options, CInstruments &instruments)
    : m_options(&options)
    , m_instruments(&instruments)
    , m_name(loadString(stringGuitar))
{
}

void CChords::load(const CInstrument &instrument)
{
    m_name = instrument.name;
    m_stringCount = instrument.stringCount;
    MV_TRACE("Reading %s chords from %s\n", qUtf8Printable(m_name), qUtf8Printable(instrument.path));
    // The list is emptied and the position index dropped before anything is read, so a failed read
    // leaves an empty list rather than the previous instrument's chords.
    m_chords.clear();
    listChanged();
    m_path = instrument.path;
    m_lastName.clear();
    m_cursor = 0;

    // A chord file as the instrument's path has no Palm records to offer.
    CPalmDatabase database;
    // Only a path ending in ".pdb" that reads without error contributes records; otherwise the
    // list is filled from the chord file alone.
    if (m_path.endsWith(QStringLiteral(".pdb"), Qt::CaseInsensitive) && database.read(m_path) == CPalmDatabase::ReadOk) {
        for (int i = 0; i < database.recordCount(); ++i) {
            const QByteArray record = database.getRecord(i).data;
            // Only record 0 is tested as a header; a first record that is not one is read as an
            // ordinary chord.
            const std::optional<ChordDatabaseHeader> header = i == 0 ? readChordDatabaseHeader(record) : std::nullopt;
            if (header) {
                m_name = header->name;
                m_stringCount = header->stringCount;
            } else {
                m_chords.push_back(CChord::fromPalmRecord(record));
            }
        }
    }
    // The chord file is looked up under m_name, which a database header may just have replaced, so
    // the file follows the database's own instrument name.
    readChordFile(m_name, false);
    sort();
}

QString CChords::chordFilePath(const QString &name) const
{
    // The name may come from a database header: it must stay a plain file name.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.contains(QChar(0)))
        return QString();
    const QString path = m_options->sourcedir + u'/' + name + QStringLiteral(".chords.txt");
    // Rejects any path that resolves outside the song folder, for example through "..", so both
    // reading and saving stay inside it.
    return isPathInsideFolder(path, m_options->sourcedir) ? path : QString();
}

void CChords::readChordFile(const QString &name, bool tuningOnly)
{
    const QString path = chordFilePath(name);
    QFile file(path);
    if (path.isEmpty() || !file.exists())
        return;
    MV_TRACE("Reading additional chords from %s\n", qUtf8Printable(path));
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Line ends are normalized first so that the split on CR LF works whatever breaks the file
    // uses.
    const QStringList lines = normalizeLineEnds(readTextFile(file)).split(QStringLiteral("\r\n"));
    for (const QString &line : lines) {
        // Every "#" line retunes the instrument, except while a song has set its tuning; with
        // tuningOnly the first such line ends the read.
        if (line.startsWith(u'#')) {
            std::optional<CInstrument> instrument = m_instruments->find(name);
            if (instrument && !instrument->songTuning) {
                instrument->setTuningFromText(line);
                m_instruments->update(*instrument);
            }
            if (tuningOnly)
                return;
        } else if (!tuningOnly && !line.isEmpty()) {
            const CChord chord = parseChordDefinition(line);
            // A file entry with the same name and frets as a listed one replaces it, so reading a
            // file never duplicates a fingering.
            std::erase_if(m_chords, [&](const CChord &known) {
                return known.name == chord.name && known.frets == chord.frets;
            });
            if (!chord.name.isEmpty())
                m_chords.push_back(chord);
        }
    }
}

bool CChords::save()
{
    const QString path = chordFilePath(m_name);
    if (path.isEmpty()) {
        MV_TRACE("Chord file name refused for instrument %s\n", qUtf8Printable(m_name));
        showMessage(formatMessage(loadString(stringCantWriteFile),
                                  {m_name + QStringLiteral(".chords.txt"),
                                   QStringLiteral("The instrument name cannot be used as a file name.")}),
                    UserPrompt::Icon::Error);
        return false;
    }
    // The tuning line comes first, where readChordFile expects it.
    QString text = instrument().getTuningText(true) + QStringLiteral("\r\n");
    for (const CChord &chord : m_chords) {
        // Chords that are neither defined nor favourite are not written out, since they come from
        // the database.
        if (chord.defined || chord.favourite)
            text += writeChordDefinition(chord) + QStringLiteral("\r\n");
    }
    QString error;
    if (!saveTextFile(path, text, m_options->writeNonUnicode != 0, LineBreak::CrLf, &error)) {
        MV_TRACE("Can't write chord file %s: %s\n", qUtf8Printable(path), qUtf8Printable(error));
        showMessage(formatMessage(loadString(stringCantWriteFile), {path, error}), UserPrompt::Icon::Error);
        return false;
    }
    return true;
}

std::optional<CChord> CChords::takeFrom(size_t index, const QString &askedName)
{
    // The cursor moves past the taken chord, so the next findNext call starts after it.
    m_cursor = index + 1;
    CChord chord = m_chords[index];
    chord.listIndex = int(index);
    // The copy carries the name that was asked for, while listIndex still points at the listed
    // original for addOrReplace and toggleFavourite.
    if (!askedName.isEmpty())
        chord.setName(askedName);
    m_lastName = chord.name;
    return chord;
}

const std::vector<size_t> &CChords::positionsOf(const QString &name)
{
    // Built in list order, each name's positions are ascending, which the lower_bound in findNext
    // relies on.
    if (m_positions.isEmpty()) {
        for (size_t i = 0; i < m_chords.size(); ++i)
            m_positions[m_chords[i].name].push_back(i);
    }
    // A name with no entries gets a shared empty vector, because the result is returned by
    // reference.
    static const std::vector<size_t> none;
    const auto found = m_positions.constFind(name);
    return found == m_positions.constEnd() ? none : *found;
}

std::optional<CChord> CChords::findFirst(const QString &name)
{
    m_lastName.clear();
    m_cursor = 0;
    // Stale computed fingerings of an earlier name are dropped before the new lookup.
    m_computed.clear();
    if (std::optional<CChord> listed = findNext(name))
        return listed;
    // Only a name the list lacks gets fingerings worked out from its notes.
    m_computed = computedFingerings(name, instrument());
    m_computedName = name;
    m_computedCursor = 0;
    return findNext(name);
}

std::optional<CChord> CChords::findNext(const QString &name)
{
    size_t next = m_chords.size();
    // Both spellings are searched, and the nearer position wins, so their fingerings come out
    // interleaved in list order. Example: positions {3, 7} and {5} with the cursor at 4 give 5,
    // and then 7.
    for (const QString &listed : {name, normalizeChordName(name)}) {
        const std::vector<size_t> &positions = positionsOf(listed);
        const auto at = std::lower_bound(positions.begin(), positions.end(), m_cursor);
        if (at != positions.end())
            next = std::min(next, *at);
    }
    if (next < m_chords.size())
        return takeFrom(next, name);
    // With the listed fingerings used up, the cursor is parked at the end so that later calls skip
    // straight to the computed ones. Those are handed out only while the name matches the one they
    // were computed for.
    m_cursor = m_chords.size();
    if (name == m_computedName && m_computedCursor < m_computed.size())
        return m_computed[m_computedCursor++];
    return std::nullopt;
}

// An instrument that the instruments list lacks gets the built-in tuning for its name and the
// list's string count.
CInstrument CChords::instrument() const
{
    CInstrument standard;
    standard.name = m_name;
    standard.stringCount = m_stringCount;
    standard.setTuningByName();
    CInstrument known = m_instruments->find(m_name).value_or(standard);
    return known;
}

std::optional<CChord> CChords::findFirstByRoot(const QString &rootName)
{
    m_lastName.clear();
    m_cursor = 0;
    return findNextByRoot(rootName);
}

std::optional<CChord> CChords::findNextByRoot(const QString &rootName)
{
    for (size_t i = m_cursor; i < m_chords.size(); ++i) {
        // The list is sorted by name within a root, so skipping the last name taken yields one
        // fingering per name.
        if (m_chords[i].getRootName() == rootName && m_chords[i].name != m_lastName)
            return takeFrom(i, QString());
    }
    m_cursor = m_chords.size();
    return std::nullopt;
}

QString CChords::firstRootName()
{
    m_lastName.clear();
    m_cursor = 0;
    return nextRootName();
}

QString CChords::nextRootName()
{
    // Equal roots sit next to each other in the sorted list, so comparing with the last root
    // returned finds each root once. m_lastName holds a root here, not a chord name.
    for (; m_cursor < m_chords.size(); ++m_cursor) {
        const QString root = m_chords[m_cursor].getRootName();
        if (root != m_lastName) {
            m_lastName = root;
            // The return skips the loop's own increment, so the cursor is advanced here.
            ++m_cursor;
            return root;
        }
    }
    return QString();
}

void CChords::addOrReplace(const CChord &chord)
{
    // A chord whose listIndex is negative or out of range is appended. The sort that follows can
    // move every chord, so listIndex values read earlier no longer hold.
    if (chord.listIndex >= 0 && size_t(chord.listIndex) < m_chords.size())
        m_chords[size_t(chord.listIndex)] = chord;
    else
        m_chords.push_back(chord);
    sort();
}

void CChords::removeAt(int index)
{
    if (index >= 0 && size_t(index) < m_chords.size())
        m_chords.erase(m_chords.begin() + index);
    // The index is dropped even when nothing was erased.
    listChanged();
}

void CChords::clear()
{
    m_chords.clear();
    listChanged();
    m_path.clear();
    m_name = loadString(stringGuitar);
    m_stringCount = 6;
    m_lastName.clear();
    m_cursor = 0;
}

void CChords::reset(const QString &name, int stringCount)
{
    clear();
    m_name = name;
    m_stringCount = stringCount;
    readChordFile(name, false);
    sort();
}

void CChords::toggleFavourite(const CChord &chord)
{
    if (chord.listIndex < 0 || size_t(chord.listIndex) >= m_chords.size())
        return;
    // The listed fingering's own name: a lookup may have renamed the copy (Db7 for C#7).
    const QString name = m_chords[size_t(chord.listIndex)].name;
    // Every fingering of that name loses its favourite flag first, so at most one stays a
    // favourite.
    for (CChord &known : m_chords) {
        if (known.name == name)
            known.favourite = 0;
    }
    // The flag is set from the passed chord, not from the list. Example: a chord passed with
    // favourite 1 leaves all fingerings of its name at 0.
    m_chords[size_t(chord.listIndex)].favourite = chord.favourite ? 0 : 1;
    sort();
}

QStringList CChords::findIdentical(const CChord &chord) const
{
    // Only the instrument's strings are compared, clamped to the frets a chord stores.
    const int strings = std::clamp(m_stringCount, 0, CChord::stringCount);
    QStringList names;
    for (const CChord &known : m_chords) {
        // The chord's own name (in any case) and names already collected are skipped, so each
        // other name appears once.
        if (known.name.compare(chord.name, Qt::CaseInsensitive) == 0 || names.contains(known.name))
            continue;
        if (std::equal(known.frets.begin(), known.frets.begin() + strings, chord.frets.begin()))
            names << known.name;
    }
    return names;
}

void CChords::sort()
{
    // A stable sort keeps chords with equal keys in the order they were read or added.
    std::stable_sort(m_chords.begin(), m_chords.end(), sortsBefore);
    listChanged();
}

CInstrument applySongInstrument(CInstruments &instruments, CChords &chords, const QString &songInstrument,
                                const QString &songTuning)
{
    CInstrument instrument;
    if (!songInstrument.isEmpty()) {
        instruments.setSongInstrument(songInstrument);
        instrument = instruments.getCurrent();
        if (!songTuning.isEmpty()) {
            // The "# " prefix lets setTuningFromText read a bare tuning text.
            instrument.setTuningFromText(QStringLiteral("# ") + songTuning);
            instrument.songTuning = 1;
            instruments.update(instrument);
            // A song tuning is applied and marked, and the chord file is not consulted.
            return instrument;
        }
    } else {
        instruments.resetSongInstrument();
        instrument = instruments.getCurrent();
    }
    // songTuning has to be cleared and stored before the chord file is read, because readChordFile
    // ignores the tuning line while it is set.
    if (instrument.songTuning) {
        // Back to the standard tuning first, so that the chord file's tuning
        // line, read next, is the one that stays.
        instrument.songTuning = 0;
        instrument.resetTuning();
        instruments.update(instrument);
        chords.readChordFile(instrument.name, true);
        // The instrument is fetched again to pick up the tuning that the chord file just stored.
        instrument = instruments.find(instrument.name).value_or(instrument);
    }
    return instrument;
}
