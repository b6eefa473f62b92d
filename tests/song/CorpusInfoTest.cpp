/*
 * Runs the tool's info command through runTool and checks the JSON object it prints for each song
 * file. One test writes a song that uses every directive the object reports and compares the whole
 * object. Another feeds every file of a corpus and checks three fields: the file path, the
 * category taken from the folders below the song directory, and the PDF flag. A third checks the
 * marked field. ToolOutput collects the exit code, the error text and the parsed objects, and
 * HomeTest provides the scratch home folder the files are written into.
 */
#include "support/TestHome.h"
#include "support/ToolProcess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>


using InfoToolTest = HomeTest;

TEST_F(InfoToolTest, PrintsEveryFieldOfASong)
{
    const QString songs = home.filePath(QStringLiteral("Songs"));
    const QString path = home.writeFile(QStringLiteral("Songs/Rock/Tune.pro"),
                                        "{title: Tune}\n{artist: Band}\n{time: 3/4}\n{duration: 4:05}\n{tempo: 120}\n"
                                        "{pause: 1.5}{tag: Rock}{tag: Slow}{musicpath: Rock/tune.mp3}\n"
                                        "{instrument-anna: ukulele}{tuning: DADGAD}{capo-anna: 3}\n[G]La [D7]la [4]");
    // The second path does not exist. The tool names it on stderr, still prints the object for the
    // first song and exits with 2, so one missing file does not stop the others.
    const ToolOutput output = runTool({"--songdir", songs, "--user", "anna", "info", path, home.filePath("none.pro")});
    EXPECT_EQ(output.exitCode, 2);
    EXPECT_TRUE(output.err.contains("none.pro: No such file or directory")) << output.err.toStdString();
    ASSERT_EQ(output.objects.size(), 1);
    const QJsonObject info = output.objects.first();
    // Worked values: the duration 4:05 becomes 245 seconds (4*60+5). With no key directive, the
    // key G is the first chord. Capo 3 and the ukulele come from the directives suffixed for anna,
    // because --user anna is given. Nashville is true because the chord list holds "4". The
    // category is the folder Rock below the song directory.
    const QJsonObject expected{
        {"file", path}, {"category", "Rock"}, {"title", "Tune"}, {"subtitle", "Band"}, {"key", "G"},
        {"capo", 3}, {"duration", 245}, {"durationText", "4:05"}, {"tempo", 120}, {"pauseSeconds", 1.5},
        {"tags", QJsonArray{"Rock", "Slow"}}, {"chords", QJsonArray{"G", "D7", "4"}}, {"musicPath", "Rock/tune.mp3"},
        {"instrument", "ukulele"}, {"tuning", "DADGAD"}, {"nashville", true}, {"marked", false}, {"isPdf", false},
    };
    EXPECT_EQ(info, expected) << QJsonDocument(info).toJson().toStdString();
}

// Real files written by others: any of them may be malformed.
TEST_F(InfoToolTest, EveryCorpusFileGoesThrough)
{
    const QString corpus = QStringLiteral(MELVANE_CORPUS);
    const QStringList files = filesBelow(corpus);
    // A missing or empty corpus skips the test rather than failing it.
    if (files.isEmpty())
        GTEST_SKIP() << "no corpus at " << corpus.toStdString();

    const ToolOutput output = runTool(QStringList{"--songdir", corpus, "info"} + files);
    ASSERT_TRUE(output.finished);
    EXPECT_EQ(output.exitCode, 0) << output.err.toStdString();
    EXPECT_TRUE(output.err.isEmpty()) << output.err.toStdString();
    // One object per file, in argument order, is what lets the loop below pair each object with
    // its file by index.
    ASSERT_EQ(output.objects.size(), files.size());
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QJsonObject &info = output.objects.at(i);
        EXPECT_EQ(info.value("file").toString(), files.at(i));
        // The mid call drops the corpus folder and its slash. The section call keeps every folder
        // but the file name, so "Rock/Slow/Tune.pro" gives "Rock/Slow", and a file lying directly
        // in the corpus gives "".
        const QString relative = files.at(i).mid(corpus.size() + 1);
        EXPECT_EQ(info.value("category").toString(), relative.section(u'/', 0, -2)) << relative.toStdString();
        EXPECT_EQ(info.value("isPdf").toBool(), files.at(i).endsWith(".pdf", Qt::CaseInsensitive));
    }
}

TEST_F(InfoToolTest, MarkedIsReadFromTheFile)
{
    // The upper-case TRUE shows that the value is read without regard to case.
    const QString marked = home.writeFile(QStringLiteral("a.pro"), "{title: A}\n{marked: TRUE}");
    const QString unmarked = home.writeFile(QStringLiteral("b.pro"), "{title: B}\n{marked: false}");
    const ToolOutput output = runTool({"info", marked, unmarked});
    ASSERT_EQ(output.objects.size(), 2);
    EXPECT_TRUE(output.objects.at(0).value("marked").toBool());
    EXPECT_FALSE(output.objects.at(1).value("marked").toBool());
}
