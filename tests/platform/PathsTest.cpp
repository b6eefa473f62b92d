#include "platform/Paths.h"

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
