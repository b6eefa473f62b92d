#include "platform/Paths.h"

#include "InstallDirs.h"
#include "support/HostileNames.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(PathsTest, InsideMeansWholePathComponents)
{
    struct Case {
        const char *path;
        const char *folder;
        bool inside;
    };
    const Case cases[] = {
        {"/home/u/Songs", "/home/u/Songs", true},
        {"/home/u/Songs/Rock", "/home/u/Songs", true},
        {"/home/u/Songs/Rock/", "/home/u/Songs/", true},
        {"/home/u/Songs-old", "/home/u/Songs", false},
        {"/home/u/SongsAndMore/Rock", "/home/u/Songs", false},
        {"/home/u/songs/Rock", "/home/u/Songs", false},
        {"/home/u/Songs/../Other", "/home/u/Songs", false},
        {"/home/u/Songs", "", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isPathInsideFolder(c.path, c.folder), c.inside) << c.path << " in " << c.folder;
}

// A title or name of 300 bytes, or one with control characters, made a file
// name the file system refused, or one a terminal listing turned into
// commands: the song or playlist could not be saved.
TEST(PathsTest, FileNamesFromTextFitTheFileSystemAndHoldNoControlCharacters)
{
    for (const HostileName &hostile : hostileNames()) {
        const QString name = fileNameFromText(hostile.text(), u"/\\", 8);
        EXPECT_TRUE(name.isEmpty() || isPlainFileName(name + QStringLiteral(".pro1999"))) << hostile.label;
        EXPECT_EQ(name.isEmpty(), hostile.text().remove(u'/').isEmpty()) << hostile.label;
    }
    const struct {
        QString text;
        qsizetype suffixBytes;
        QString name;
    } cases[] = {
        {"a\x1b[31mb\tc\u0085d\u007f", 0, "a[31mbcd"},
        {"x/y\\z", 4, "xyz"},
        // Cut at a whole character: two bytes of "é" never split, nor a pair of surrogates.
        {QString(200, QChar(0xe9)), 4, QString(125, QChar(0xe9))},
        {QString(252, u'x') + QString::fromUcs4(U"\U0001F3B8"), 0, QString(252, u'x')},
        {QString(251, u'x') + QString::fromUcs4(U"\U0001F3B8"), 0, QString(251, u'x') + QString::fromUcs4(U"\U0001F3B8")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fileNameFromText(c.text, u"/\\", c.suffixBytes), c.name) << c.text.size();
}

TEST(PathsTest, ShippedFilesComeFromTheInstalledDataFolderOrBesideTheProgram)
{
    // Installed, the programs looked beside themselves in bin/ and found no chord databases.
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString bin = root.filePath("usr/bin");
    const QString data = QDir::cleanPath(bin + "/" MELVANE_DATA_FROM_PROGRAM);
    const QString build = root.filePath("build/src");
    ASSERT_TRUE(QDir().mkpath(bin) && QDir().mkpath(data) && QDir().mkpath(build));
    EXPECT_EQ(programDataFolder(bin), data);
    EXPECT_EQ(programDataFolder(build), build);
}
