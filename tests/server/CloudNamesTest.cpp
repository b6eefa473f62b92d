/*
 * Checks the naming rules for stored files and folders. isSafeName decides whether one name may be
 * stored, and isSafeFolder accepts a slash-joined path of such names. parentFolder and lastName
 * split that path at its last slash.
 */
#include "server/CloudNames.h"

#include <gtest/gtest.h>

namespace {

TEST(CloudNamesTest, OnlyPlainNamesPass)
{
    // Each row pairs a name with the answer isSafeName must give. The message shows the failing
    // name.
    const struct
    {
        std::string name;
        bool safe;
    } cases[] = {
        {"Song.pro", true},
        {"Ünïcödé – Lied.pro", true},
        {"a b (live) [2].pdf", true},
        {std::string(255, 'a'), true},
        {std::string(256, 'a'), false},
        {"", false},
        {".", false},
        {"..", false},
        {".sync", false},
        {"a/b", false},
        {"a\\b", false},
        {"C:", false},
        {"tab\there", false},
        {"new\nline", false},
        {std::string("nul\0x", 5), false},
        {"del\x7f", false},
        {"\xc0\xae\xc0\xae", false},   // overlong "..": one name must have one spelling
        {"\xed\xa0\x80", false},       // a UTF-16 surrogate
        {"cut\xc3", false},            // UTF-8 cut short
        {"\xff", false},
    };
    for (const auto &test : cases)
        EXPECT_EQ(cloudnames::isSafeName(test.name), test.safe) << test.name;
}

TEST(CloudNamesTest, FolderPathsAreSafeNamesJoinedBySlashes)
{
    // An empty path is the root folder, so it passes here though an empty name fails.
    EXPECT_TRUE(cloudnames::isSafeFolder(""));
    EXPECT_TRUE(cloudnames::isSafeFolder("Rock"));
    EXPECT_TRUE(cloudnames::isSafeFolder("Rock/Live"));
    // Eight levels are accepted; the nine-level path below is refused, so eight is the deepest.
    EXPECT_TRUE(cloudnames::isSafeFolder("1/2/3/4/5/6/7/8"));
    for (const char *bad : {"/Rock", "Rock/", "Rock//Live", "Rock/..", "../Rock", "Rock\\Live", "1/2/3/4/5/6/7/8/9"})
        EXPECT_FALSE(cloudnames::isSafeFolder(bad)) << bad;
    EXPECT_EQ(cloudnames::parentFolder("Rock/Live"), "Rock");
    // A path without a slash has the root, the empty string, as its parent.
    EXPECT_EQ(cloudnames::parentFolder("Rock"), "");
    EXPECT_EQ(cloudnames::lastName("Rock/Live"), "Live");
}

} // namespace
