// melvane-chordgen OUTDIR: writes the chord database of every built-in
// instrument into OUTDIR, where the program finds them beside itself.

#include "ChordDatabaseWriter.h"
#include "InstrumentChords.h"
#include "chords/ChordNames.h"
#include "chords/ChordQuality.h"
#include "chords/ChordTones.h"
#include "chords/ShapeBook.h"
#include "chords/Voicer.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace {

// A hand-kept shape that is not a right voicing of its chord is a typing
// mistake in the book: fail the build rather than ship it.
bool shapeBookIsSound(const CInstrument &instrument)
{
    const CVoicer voicer(instrument);
    bool sound = true;
    for (const CShapeBook::NamedShape &shape : CShapeBook(instrument.name).openShapes()) {
        const ChordQuality *quality = findQuality(shape.suffix);
        // Hand-kept shapes may leave out the fifth, as players do.
        if (!quality
            || !voicer.cost(shape.frets,
                            CChordTones(shape.rootClass, quality->intervals, shape.bassInterval, instrument.stringCount).withoutFifth())) {
            std::fprintf(stderr, "melvane-chordgen: %s shape for %s%s%s is not a voicing of it\n",
                         qPrintable(instrument.name), qPrintable(noteName(shape.rootClass, false)),
                         qPrintable(shape.suffix),
                         shape.bassInterval ? qPrintable(u'/' + noteName((shape.rootClass + *shape.bassInterval) % 12, false)) : "");
            sound = false;
        }
    }
    return sound;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "Usage: melvane-chordgen OUTDIR\n");
        return 1;
    }
    const QDir folder(arguments.at(1));
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "melvane-chordgen: cannot create %s\n", qPrintable(folder.path()));
        return 2;
    }
    for (const QString &name : builtInInstrumentNames()) {
        const CInstrument instrument = builtInInstrument(name);
        if (!shapeBookIsSound(instrument))
            return 1;
        const QByteArray bytes = chordDatabaseBytes(name, instrument.stringCount, instrumentChords(instrument));
        const QString path = folder.filePath(name + QStringLiteral(".pdb"));
        QString error;
        if (!writeChordDatabase(path, bytes, &error)) {
            std::fprintf(stderr, "melvane-chordgen: %s: %s\n", qPrintable(path), qPrintable(error));
            return 2;
        }
    }
    return 0;
}
