#pragma once

#include "chords/Chord.h"
#include "chords/Instrument.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class COptions;
class CInstruments;

// The chord fingerings of one instrument, from its Palm chord database and
// its chord file "<instrument>.chords.txt" in the song folder. Kept sorted:
// by root (unknown roots last), name, favourites first, base fret, highest fret.
class CChords
{
public:
    CChords(const COptions &options, CInstruments &instruments);
    virtual ~CChords() = default;
    Q_DISABLE_COPY_MOVE(CChords)

    // Reads the instrument's Palm database (when its path is one) and its
    // chord file.
    void load(const CInstrument &instrument);
    // Reads the chord file of instrument `name`, when there is one. Its "#"
    // line retunes the instrument in the list unless a song has set the
    // tuning; with `tuningOnly` nothing else is read.
    void readChordFile(const QString &name, bool tuningOnly);
    // Writes the tuning and every defined or favourite chord to the chord
    // file. A failure is shown to the user and leaves the old file whole.
    bool save();

    // Fingerings named `name` or its normalised spelling, returned under the
    // name asked for, with listIndex set. A name the list lacks gets the
    // fingerings worked out from its notes (computed, no listIndex).
    std::optional<CChord> findFirst(const QString &name);
    std::optional<CChord> findNext(const QString &name);
    // One fingering per chord name with that root (sharp spelling).
    std::optional<CChord> findFirstByRoot(const QString &rootName);
    std::optional<CChord> findNextByRoot(const QString &rootName);
    // Every root of the list once, in root order; "" at the end.
    QString firstRootName();
    QString nextRootName();

    // Replaces the chord at its listIndex, or appends it when it has none.
    void addOrReplace(const CChord &chord);
    void removeAt(int index);
    // An empty guitar list.
    void clear();
    // An empty list for the instrument, filled from its chord file.
    void reset(const QString &name, int stringCount);
    // Makes the fingering at the chord's listIndex the only favourite of its
    // name, or no longer one when the chord was.
    void toggleFavourite(const CChord &chord);
    // Names of other chords with the same frets on the instrument's strings.
    QStringList findIdentical(const CChord &chord) const;

    int count() const { return int(m_chords.size()); }
    // 0 <= index < count()
    const CChord &at(int index) const
    {
        Q_ASSERT(index >= 0 && index < count());
        return m_chords[size_t(index)];
    }
    QString name() const { return m_name; }
    int stringCount() const { return m_stringCount; }
    QString path() const { return m_path; }
    // The list's instrument as the instrument list holds it now (its tuning).
    CInstrument instrument() const;

private:
    void sort();
    QString chordFilePath(const QString &name) const;
    std::optional<CChord> takeFrom(size_t index, const QString &askedName);
    const std::vector<size_t> &positionsOf(const QString &name);
    void listChanged() { m_positions.clear(); }

    const COptions *m_options;
    CInstruments *m_instruments;
    std::vector<CChord> m_chords;
    // Where each name lies in the list, in list order, made on the first
    // lookup after a change: a song of many chords looks each up without a
    // walk over thousands of fingerings.
    QHash<QString, std::vector<size_t>> m_positions;
    QString m_name;
    int m_stringCount = 6;
    QString m_path;
    QString m_lastName;
    size_t m_cursor = 0;
    std::vector<CChord> m_computed;
    QString m_computedName;
    size_t m_computedCursor = 0;
};

// Makes the instrument and tuning a song names current (empty texts when the
// song names none) and returns the current instrument. A song's tuning holds
// until a song without one comes; then the chord file's tuning returns.
CInstrument applySongInstrument(CInstruments &instruments, CChords &chords, const QString &songInstrument,
                                const QString &songTuning);
