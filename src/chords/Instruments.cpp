/*
 * Builds the instrument list from three folders and answers which instrument is in use. load
 * empties the list and adds every chord database of the options' chord folder. It then adds the
 * program folder's databases and the song folder's chord files, but only under names not yet
 * listed. Because find returns the first match, the earlier folder wins a shared name. The choice
 * is layered: first the song's instrument, then the one in the options, then the first listed.
 */
#include "chords/Instruments.h"

#include "formats/PalmDatabase.h"
#include "platform/StringTable.h"
#include "platform/Trace.h"
#include "settings/Options.h"

#include <QDir>

namespace {

const QString chordFileSuffix = QStringLiteral(".chords.txt");

QStringList filesIn(const QString &folder, const QString &pattern)
{
    // QDir with an empty path means the current directory, so an unset folder option would
    // otherwise list whatever lies there.
    if (folder.isEmpty())
        return {};
    const QDir dir(folder);
    QStringList paths;
    // Sorted by name, so the order within a folder, and thus which duplicate find reaches first,
    // does not depend on the file system.
    for (const QString &file : dir.entryList({pattern}, QDir::Files, QDir::Name))
        paths << dir.filePath(file);
    return paths;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

CInstruments::CInstruments(COptions &options)
    : m_options(&options)
{
}

void CInstruments::load(const QString &programFolder)
{
    m_instruments.clear();
    m_cursor = 0;
    for (const QString &path : filesIn(m_options->chorddir, QStringLiteral("*.pdb")))
        addPalmDatabase(path, false);
    for (const QString &path : filesIn(programFolder, QStringLiteral("*.pdb")))
        addPalmDatabase(path, true);
    for (const QString &path : filesIn(m_options->sourcedir, u'*' + chordFileSuffix))
        addChordFile(path);
}

void CInstruments::addPalmDatabase(const QString &path, bool onlyNew)
{
    MV_TRACE("Loading chord database %s\n", qUtf8Printable(path));
    CPalmDatabase database;
    // Only the header record names the instrument.
    if (database.read(path, 1) != CPalmDatabase::ReadOk)
        return;
    // The sample song database lies beside the chord databases: songs are no instrument.
    if (database.creator() == palmCode("SoNG"))
        return;
    // A database without records, or whose first record readChordDatabaseHeader rejects, falls
    // back to the database's own name and to the string count defaultStringCount gives for that
    // name.
    const std::optional<ChordDatabaseHeader> header = database.recordCount() > 0
        ? readChordDatabaseHeader(database.getRecord(0).data)
        : std::nullopt;
    const QString name = header ? header->name : database.name();
    if (onlyNew && find(name))
        return;
    add(path, name, header ? header->stringCount : defaultStringCount(name));
}

void CInstruments::addChordFile(const QString &path)
{
    MV_TRACE("Loading chord database %s\n", qUtf8Printable(path));
    const QString fileName = QFileInfo(path).fileName();
    const QString name = fileName.first(fileName.size() - chordFileSuffix.size());
    // A file named just the suffix gives an empty name, which find would treat as a request for
    // the first instrument; it is skipped instead.
    if (!name.isEmpty() && !find(name))
        add(path, name, defaultStringCount(name));
}

void CInstruments::add(const QString &path, const QString &name, int stringCount)
{
    CInstrument instrument;
    instrument.name = name;
    instrument.stringCount = stringCount;
    instrument.path = path;
    instrument.setTuningByName();
    m_instruments.push_back(instrument);
}

std::optional<CInstrument> CInstruments::find(const QString &name) const
{
    if (m_instruments.empty())
        return std::nullopt;
    // An empty name stands for no preference and yields the first loaded instrument.
    if (name.isEmpty())
        return m_instruments.front();
    for (const CInstrument &instrument : m_instruments) {
        if (sameName(instrument.name, name))
            return instrument;
    }
    return std::nullopt;
}

std::optional<CInstrument> CInstruments::findChosen() const
{
    if (!m_songInstrument.isEmpty()) {
        // A song's instrument missing from the list is only traced; the options' choice is used
        // instead and m_songInstrument is kept.
        if (const std::optional<CInstrument> instrument = find(m_songInstrument))
            return instrument;
        MV_TRACE("Song specific instrument %s not found\n", qUtf8Printable(m_songInstrument));
    }
    // Nothing chosen yet (a new user): the guitar, as start-up sets it up,
    // rather than whichever database happens to be listed first.
    return find(m_options->instrument.isEmpty() ? loadString(5) : m_options->instrument);
}

CInstrument CInstruments::firstOrGuitar() const
{
    return m_instruments.empty() ? CInstrument() : m_instruments.front();
}

CInstrument CInstruments::current() const
{
    return findChosen().value_or(firstOrGuitar());
}

CInstrument CInstruments::getCurrent()
{
    if (const std::optional<CInstrument> chosen = findChosen())
        return *chosen;
    // Forgetting a choice that names no loaded instrument makes later lookups fall back to the
    // default name instead of failing again.
    m_options->instrument.clear();
    return firstOrGuitar();
}

void CInstruments::setSongInstrument(const QString &name)
{
    m_songInstrument = name;
}

void CInstruments::resetSongInstrument()
{
    if (m_songInstrument.isEmpty())
        return;
    MV_TRACE("Resetting instrument to default: %s\n", qUtf8Printable(m_options->instrument));
    m_songInstrument.clear();
}

void CInstruments::update(const CInstrument &instrument)
{
    for (CInstrument &known : m_instruments) {
        if (sameName(known.name, instrument.name))
            known = instrument;
    }
}

void CInstruments::remove(const QString &name)
{
    // Removes all entries of that name, ignoring case, so duplicates from different folders go
    // together.
    std::erase_if(m_instruments, [&](const CInstrument &instrument) { return sameName(instrument.name, name); });
}

std::optional<CInstrument> CInstruments::first()
{
    m_cursor = 0;
    return next();
}

std::optional<CInstrument> CInstruments::next()
{
    // Once past the end, next keeps returning none until first or load resets the cursor.
    if (m_cursor >= m_instruments.size())
        return std::nullopt;
    return m_instruments[m_cursor++];
}
