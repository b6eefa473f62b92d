#pragma once

#include "chords/Instrument.h"

#include <QString>

#include <optional>
#include <vector>

class COptions;

// Every instrument the program knows, in load order, and the one the current
// song asks for. Made by the application and handed to whoever needs it.
class CInstruments
{
public:
    // `options` gives the chord folder, the song folder and the chosen
    // instrument (cleared by getCurrent when it no longer exists).
    explicit CInstruments(COptions &options);
    virtual ~CInstruments() = default;
    Q_DISABLE_COPY_MOVE(CInstruments)

    // Loads the chord databases of the chord folder, then those of
    // `programFolder` and the chord files of the song folder whose instrument
    // is not known yet. Files that cannot be read are skipped.
    void load(const QString &programFolder);

    int count() const { return int(m_instruments.size()); }
    // The first instrument of that name, ignoring case; "" finds the first.
    std::optional<CInstrument> find(const QString &name) const;
    // The song's instrument when it exists, else the chosen one, else the
    // first (a guitar when the list is empty).
    CInstrument getCurrent();
    // The same instrument, for readers that must leave the choice alone.
    CInstrument current() const;

    void setSongInstrument(const QString &name);
    void resetSongInstrument();
    QString songInstrument() const { return m_songInstrument; }

    // Replaces every instrument of the same name (ignoring case).
    void update(const CInstrument &instrument);
    void remove(const QString &name);

    // Iteration over the list; none at the end.
    std::optional<CInstrument> first();
    std::optional<CInstrument> next();

private:
    std::optional<CInstrument> findChosen() const;
    CInstrument firstOrGuitar() const;
    void add(const QString &path, const QString &name, int stringCount);
    void addPalmDatabase(const QString &path, bool onlyNew);
    void addChordFile(const QString &path);

    COptions *m_options;
    std::vector<CInstrument> m_instruments;
    QString m_songInstrument;
    size_t m_cursor = 0;
};
