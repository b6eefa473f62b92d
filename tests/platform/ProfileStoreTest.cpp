/*
 * Checks the per-user settings store against a scratch home folder from HomeTest. Values written
 * by the set calls read back under their own section, and missing or unreadable values give the
 * caller's default. Overlong texts are refused on read, and the backing file is kept private to
 * its owner.
 */
#include "platform/ProfileStore.h"
#include "support/TestHome.h"

#include <QFile>

using ProfileStoreTest = HomeTest;

TEST_F(ProfileStoreTest, RoundTripsIntegersAndTextsPerSection)
{
    // An empty section name is a section of its own: writetrace set there is not seen under
    // Options, as the last check of this test shows.
    EXPECT_TRUE(setProfileInt("Options", "cx", 812));
    EXPECT_TRUE(setProfileString("Options", "sourcedir", "/songs/with, comma"));
    EXPECT_TRUE(setProfileInt(QString(), "writetrace", 1));

    EXPECT_EQ(getProfileInt("Options", "cx", 0), 812);
    EXPECT_EQ(getProfileString("Options", "sourcedir", "x"), "/songs/with, comma");
    EXPECT_EQ(getProfileInt(QString(), "writetrace", 0), 1);
    EXPECT_EQ(getProfileInt("Options", "writetrace", 7), 7) << "sections are separate";

    EXPECT_TRUE(deleteProfileValue("Options", "cx"));
    EXPECT_EQ(getProfileInt("Options", "cx", -5), -5);
}

TEST_F(ProfileStoreTest, UnreadableValuesGiveTheDefault)
{
    // The file is written directly rather than through the set calls, so it can hold texts the
    // store never writes itself, such as a non-number under an integer key.
    home.writeFile(".config/Ardentis/Melvane.ini",
                   "[Options]\nsorttype=7\nnotanumber=abc\nlisty=a,b\n");
    EXPECT_EQ(getProfileInt("Options", "missing", 42), 42);
    EXPECT_EQ(getProfileInt("Options", "notanumber", 42), 42);
    EXPECT_EQ(getProfileInt("Options", "sorttype", 0), 7) << "no range check on read";
    EXPECT_EQ(getProfileString("Options", "listy", ""), "a,b");
    EXPECT_EQ(getProfileString("Missing", "x", "dflt"), "dflt");
}

TEST_F(ProfileStoreTest, TextsOfTenThousandCharactersAreNotRead)
{
    // 9999 characters is the longest text that reads back; with one more, the read gives the
    // default even though the write went through.
    setProfileString("Options", "longest", QString(9999, u'a'));
    setProfileString("Options", "toolong", QString(10000, u'a'));
    EXPECT_EQ(getProfileString("Options", "longest", "d").size(), 9999);
    EXPECT_EQ(getProfileString("Options", "toolong", "d"), "d");
}

TEST_F(ProfileStoreTest, StoreIsReadableByItsOwnerOnly)
{
    setProfileString("Options", "token", "secret");
    const QFile::Permissions perms = QFile::permissions(home.settingsFile());
    EXPECT_FALSE(perms & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther));
}
