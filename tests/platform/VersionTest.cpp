/*
 * Checks four-part version numbers. parseVersion reads dotted text into four integers,
 * isNewerVersion compares two of them part by part, and formatVersion writes them back.
 * versionFromDocument takes the version text out of a versioninfo XML document and gives an empty
 * text for anything else.
 */
#include "platform/Version.h"

#include <gtest/gtest.h>

TEST(VersionNumber, ReadsWhatTheVersionFileHolds)
{
    // Reading is forgiving: missing parts become 0 and surrounding blanks are skipped. A part that
    // is not a number stops the reading and leaves it and every later part 0. A fifth part is
    // dropped, and a part too big for int is held at 2147483647.
    const struct { const char *text; VersionNumber version; } cases[] = {
        {"2.5.0.0", {2, 5, 0, 0}},
        {"3.1", {3, 1, 0, 0}},             // missing parts are 0
        {" 4.0.12.7\n", {4, 0, 12, 7}},    // the element's blanks
        {"2.x.3.4", {2, 0, 0, 0}},         // reading stops at the first non-number
        {"1.2.3.4.5", {1, 2, 3, 4}},
        {"", {0, 0, 0, 0}},
        {"99999999999.1", {2147483647, 1, 0, 0}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseVersion(QString::fromUtf8(c.text)), c.version) << c.text;
    // formatVersion writes all four parts, so a short version comes back padded with zeros.
    EXPECT_EQ(formatVersion(parseVersion(QStringLiteral("3.1"))), QStringLiteral("3.1.0.0"));
}

TEST(VersionNumber, ANewerVersionIsLaterInTheFirstPartThatDiffers)
{
    const struct { const char *newest; const char *current; bool newer; } cases[] = {
        {"2.5.0.0", "2.4.9.9", true},
        {"2.4.9.9", "2.5.0.0", false},
        {"2.5.0.0", "2.5.0.0", false},
        {"3.1", "3.1.0.0", false},
        {"3.1", "3.0.99.99", true},
        {"2.4.10.0", "2.4.9.9", true},   // parts compare as numbers, not as text
        {"1.0.0.1", "1.0.0.0", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isNewerVersion(parseVersion(QString::fromUtf8(c.newest)), parseVersion(QString::fromUtf8(c.current))),
                  c.newer)
            << c.newest << " against " << c.current;
}

TEST(VersionNumber, TheVersionDocumentGivesItsVersionElement)
{
    // Anything short of a complete versioninfo element holding a version element gives an empty
    // text, so an error page or a truncated download reads as no version at all.
    const struct { const char *xml; const char *version; } cases[] = {
        {"<?xml version=\"1.0\"?>\n<versioninfo>\n  <version>2.5.0.0</version>\n</versioninfo>\n", "2.5.0.0"},
        {"<versioninfo><date>2026-12-01</date><version>3.1</version></versioninfo>", "3.1"},
        {"<versioninfo><release/></versioninfo>", ""},                 // no version element
        {"<other><version>9.9.9.9</version></other>", ""},             // not a version file
        {"<versioninfo><version>2.5.0.0</version>", ""},               // cut off
        {"<html><body>Not Found</body></html>", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(versionFromDocument(QByteArray(c.xml)), QString::fromUtf8(c.version)) << c.xml;
}
