// Pictures of the chord windows with the shipped chord databases, to look at:
//   MELVANE_SCREENSHOTS=/some/folder melvane_ui_tests --gtest_also_run_disabled_tests
//       --gtest_filter='ChordWindows*'
#include "chords/Chords.h"
#include "chords/Instruments.h"
#include "settings/Options.h"
#include "song/Song.h"
#include "support/TestHome.h"
#include "ui/chords/ChordOverviewDlg.h"
#include "ui/chords/ChordViewDlg.h"

#include <QDir>
#include <QFileInfo>

TEST(ChordWindows, DISABLED_Screenshots)
{
    TestHome home;
    // Falls back to a fixed folder under /tmp when MELVANE_SCREENSHOTS is unset; mkpath creates it
    // if missing.
    const QString folder = qEnvironmentVariable("MELVANE_SCREENSHOTS", QStringLiteral("/tmp/melvane-screenshots"));
    QDir().mkpath(folder);
    COptions options;
    options.sourcedir = home.filePath("Songs");
    CInstruments instruments{options};
    CChords chords{options, instruments};
    // Loads the shipped databases from beside the test executable, so the pictures show them and
    // not a chord file written by the test.
    instruments.load(QFileInfo(QStringLiteral(MELVANE_BINARY)).absolutePath());

    const struct {
        const char *file;
        const char *instrument;
        const char *chord;
        int reverseStrings;
        const char *tuning;
    } views[] = {
        {"chord-view-guitar", "Guitar", "G", 0, nullptr},
        {"chord-view-ukulele", "Ukulele_C", "C7", 0, nullptr},
        {"chord-view-piano", "Piano", "Am7", 0, nullptr},
        {"chord-view-left-handed", "Guitar", "C", 1, nullptr},
        {"chord-view-drop-d", "Guitar", "D", 0, "# D A D G B E"},
        {"chord-view-base-fret", "Guitar", "Bb7", 0, nullptr},
        {"chord-view-computed-guitar", "Guitar", "A7(#9#5)", 0, nullptr},
        {"chord-view-computed-ukulele", "Ukulele_C", "Bm7sus2", 0, nullptr},
        {"chord-view-computed-piano", "Piano", "Caug9", 0, nullptr},
        {"chord-view-computed-drop-d", "Guitar", "Asus4/A#", 1, "# D A D G B E"},
    };
    // Each view sets instrument, chord and string order, then either sets the tuning or resets it,
    // so a drop-D tuning from one view does not carry into the next guitar view.
    for (const auto &item : views) {
        options.instrument = item.instrument;
        options.curchord = item.chord;
        options.reversestrings = item.reverseStrings;
        // Works on a local copy of the current instrument, so the tuning change takes effect only
        // through the update call.
        CInstrument instrument = instruments.getCurrent();
        if (item.tuning)
            instrument.setTuningFromText(QString::fromLatin1(item.tuning));
        else
            instrument.resetTuning();
        instruments.update(instrument);
        CChordViewDlg view(options, instruments, chords);
        view.resize(640, 420);
        view.refresh();
        view.show();
        // Grabs the shown window, resized to 640 by 420, and saves it as a PNG named after the
        // view.
        view.grab().save(QDir(folder).filePath(QString::fromLatin1(item.file) + QStringLiteral(".png")));
    }

    options.instrument = "Guitar";
    options.reversestrings = 0;
    // Reads the song from the test corpus with the guitar in standard string order, as set on the
    // two lines above.
    CSong song(QStringLiteral(MELVANE_CORPUS "/chordii/love-me-tender.cho"), options);
    CChordOverviewDlg overview(options, instruments, chords);
    overview.setSong(&song, 0, QChar());
    overview.resize(640, 420);
    overview.refresh();
    overview.show();
    overview.grab();
    overview.grab().save(QDir(folder).filePath(QStringLiteral("chord-overview.png")));
}
