/*
 * Checks that numbered texts come from the string table, that an unknown number gives an empty
 * text, and that formatMessage fills printf-style placeholders from a list of ready-made strings.
 */
#include "platform/StringTable.h"

#include <gtest/gtest.h>

TEST(StringTableTest, TextsComeFromTheTable)
{
    EXPECT_EQ(loadString(4), "My Songs");
    EXPECT_EQ(loadString(32881),
              "Command line options\n\n<file>\topen song\n<directory>\topen Melvane on given directory");
    EXPECT_EQ(loadString(123456), "");
}

TEST(StringTableTest, FormatsPrintfPlaceholders)
{
    struct Case {
        const char *format;
        QStringList args;
        const char *expected;
    };
    // Every placeholder, %d and widths included, takes the next string as it stands. %% gives one
    // percent sign, a missing argument gives nothing, and inserted text is not scanned again.
    const Case cases[] = {
        {"Can't write file %s.\n%s", {"a.pro", "Disk full"}, "Can't write file a.pro.\nDisk full"},
        {"%d files renamed", {"3"}, "3 files renamed"},
        {"100%% of %5s", {"x"}, "100% of x"},
        {"%s and %s", {"one"}, "one and "},
        {"trailing %", {}, "trailing %"},
        {"%s", {"%s stays"}, "%s stays"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatMessage(c.format, c.args), c.expected) << c.format;
}
