/*
 * Checks the shipped guitar database against a corpus of real songs. The tool's info command
 * reports each song's chords, and isGeneratedChord keeps the names the databases are meant to
 * cover. The tool's chorddb command must then return a fingering for every one of them. The test
 * is skipped when the corpus folder is missing.
 */
#include "chords/ChordNames.h"
#include "chords/ChordQuality.h"
#include "song/SongFileTypes.h"
#include "support/TestHome.h"
#include "support/ToolProcess.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <iostream>

namespace {

// The distinct chord names the corpus songs use, as `info` reports them.
QStringList corpusChordNames(const QString &corpus)
{
    QStringList files;
    QDirIterator it(corpus, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // PDF files are left out even when isSongFile accepts them.
        if (isSongFile(file) && !file.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
            files << file;
    }
    QStringList names;
    for (const QJsonObject &song : runTool(QStringList{QStringLiteral("info")} + files).objects) {
        for (const QJsonValue &chord : song[QLatin1String("chords")].toArray())
            names << chord.toString();
    }
    names.removeDuplicates();
    return names;
}

// Whether the shipped databases are meant to hold the chord: a known root,
// a generated quality, and a slash bass among the quality's common ones.
bool isGeneratedChord(const QString &name)
{
    if (!isChordName(name))
        return false;
    const QString chord = normalizeChordName(name);
    const int root = noteIndex(chord);
    // A noteIndex above 11 means no note name was recognised at the start.
    if (root > 11)
        return false;
    // The quality text starts after the root letter and one optional sharp or flat: "F#m7/E" gives
    // "m7/E".
    const QString rest = chord.mid(chord.size() > 1 && (chord[1] == u'#' || chord[1] == u'b') ? 2 : 1);
    const qsizetype slash = rest.indexOf(u'/');
    // With no slash, indexOf gives -1 and left(-1) returns the whole rest, so the full text is
    // looked up as a quality.
    const ChordQuality *quality = findQuality(rest.left(slash));
    if (!quality)
        return false;
    if (slash < 0)
        return true;
    const QString bass = rest.mid(slash + 1);
    const int bassClass = noteIndex(bass);
    const std::vector<int> basses = slashBassIntervals(*quality);
    // The bass must be exactly one note name with an optional accidental, and its interval above
    // the root must be one of the quality's slash basses. A root at index 9 and a bass at 1 give
    // (1 - 9 + 12) % 12 = 4.
    return bassClass <= 11 && bass.size() == (bass.size() > 1 && (bass[1] == u'#' || bass[1] == u'b') ? 2 : 1)
        && std::find(basses.begin(), basses.end(), (bassClass - root + 12) % 12) != basses.end();
}

} // namespace

using CorpusChordsTest = HomeTest;

TEST_F(CorpusChordsTest, EveryGeneratedChordOfTheCorpusHasAGuitarFingering)
{
    const QString corpus = QStringLiteral(MELVANE_CORPUS);
    if (!QDir(corpus).exists())
        GTEST_SKIP() << "no corpus";
    const QStringList names = corpusChordNames(corpus);
    ASSERT_FALSE(names.isEmpty());
    QStringList generated;
    std::copy_if(names.begin(), names.end(), std::back_inserter(generated), isGeneratedChord);
    ASSERT_FALSE(generated.isEmpty());

    QSet<QString> fingered;
    for (const QJsonObject &line : runTool(QStringList{"--instrument", "Guitar", "chorddb"} + generated).objects) {
        // Only fingering objects carry a name, so the summary object is skipped this way.
        if (line.contains(QLatin1String("name")))
            fingered << line[QLatin1String("name")].toString();
    }
    for (const QString &name : generated)
        EXPECT_TRUE(fingered.contains(name)) << name.toStdString();
    // The coverage is printed for information only; the outcome rests on the expectations above.
    std::cout << "corpus chords with a guitar fingering: " << fingered.size() << " of " << names.size()
              << " distinct names, " << generated.size() << " of a generated quality\n";
}
