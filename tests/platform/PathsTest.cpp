#include "platform/Paths.h"

#include "InstallDirs.h"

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
