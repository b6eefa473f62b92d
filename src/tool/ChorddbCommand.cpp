/*
 * Implements the chorddb command. It copies the run's options, loads the instruments from the
 * program data folder, loads the current instrument's chord database, and prints each matching
 * fingering as one JSON line. A summary line comes last. That line is built only after the
 * fingerings because loading the chords may retune the instrument, so the instrument is looked up
 * again by name before its tuning is written.
 */
#include "tool/ChorddbCommand.h"

#include "chords/Chords.h"
#include "chords/Instruments.h"
#include "platform/Paths.h"
#include "tool/JsonOutput.h"

namespace {

const char chorddbUsage[] =
    "Usage: melvane-tool [GLOBAL OPTIONS] chorddb [NAME...]\n"
    "\n"
    "Prints the chord database of the current instrument (--instrument, else the\n"
    "stored setting), loaded as the chord window loads it: the chord folder, the\n"
    "databases shipped beside the program and the chord file of the song folder.\n"
    "One object per fingering, in the database's order, of the chords NAME (looked\n"
    "up as the chord window looks names up, sharps and flats alike) or of all\n"
    "chords: name, frets (six numbers as stored), baseFret, favourite, defined,\n"
    "computed (worked out from the name's notes: no database holds it).\n"
    "Then one object {\"instrument\": NAME, \"strings\": N, \"tuning\": TEXT}.\n";

// Builds the object the usage text describes for one fingering. The three flags are stored as
// integers and become true for any nonzero value.
Json::Value fingering(const CChord &chord)
{
    Json::Value line(Json::objectValue);
    line["name"] = jsonText(chord.getName());
    Json::Value frets(Json::arrayValue);
    for (const int fret : chord.frets)
        frets.append(fret);
    line["frets"] = frets;
    line["baseFret"] = chord.getBaseFret();
    line["favourite"] = chord.favourite != 0;
    line["defined"] = chord.defined != 0;
    line["computed"] = chord.computed != 0;
    return line;
}

int runChorddb(ToolRun &run, const QStringList &names)
{
    // Any argument starting with "--" is refused before anything is loaded, so a misspelt option
    // never prints part of a database.
    for (const QString &name : names) {
        if (name.startsWith(QLatin1String("--")))
            return run.usageError(QStringLiteral("chorddb: unknown option '%1'").arg(name));
    }
    COptions options = run.options;
    CInstruments instruments(options);
    instruments.load(programDataFolder(programFolder()));
    const CInstrument current = instruments.getCurrent();
    CChords chords(options, instruments);
    chords.load(current);

    // With no names, every fingering is printed in database order. A name that matches nothing
    // prints no fingering lines, but the summary still follows.
    if (names.isEmpty()) {
        for (int i = 0; i < chords.count(); ++i)
            run.printLine(jsonLine(fingering(chords.at(i))));
    }
    for (const QString &name : names) {
        for (std::optional<CChord> chord = chords.findFirst(name); chord; chord = chords.findNext(name))
            run.printLine(jsonLine(fingering(*chord)));
    }
    // The chord file may have retuned the instrument while loading.
    const CInstrument loaded = instruments.find(current.name).value_or(current);
    Json::Value summary(Json::objectValue);
    summary["instrument"] = jsonText(chords.name());
    summary["strings"] = chords.stringCount();
    summary["tuning"] = jsonText(loaded.getTuningText(false));
    run.printLine(jsonLine(summary));
    return ToolRun::Success;
}

} // namespace

ToolCommand chorddbCommand()
{
    return {"chorddb", "the current instrument's chord fingerings as JSON Lines", chorddbUsage, runChorddb};
}
