/*
 * Tests the reading of Palm database files that PalmFixture builds byte by byte and the tests
 * write into a test home. It covers header fields, record and resource entries, the category
 * block, the size limit on the app-info block and the last record, and the refusal of damaged
 * files. read returns ReadOk, CannotOpen or Malformed. After a Malformed read the database holds
 * no records and no name, even when it held content before.
 */
#include "formats/PalmDatabase.h"

#include "formats/PalmFixture.h"
#include "support/TestHome.h"

namespace {

class PalmDatabaseTest : public HomeTest
{
protected:
    // Every call overwrites the same db.pdb, so each read sees only the bytes written last.
    QString write(const QByteArray &bytes) const { return home.writeFile(QStringLiteral("db.pdb"), bytes); }

    // A record database with three records of 3, 0 and 5 bytes.
    static PalmFixture threeRecords()
    {
        PalmFixture fixture;
        // Each record gives data, attributes and unique id; the empty second record makes two
        // entries with the same offset, and with no app-info block the records have no category
        // names.
        fixture.records = {{"abc", 1, 7}, {"", 0, 8}, {"vwxyz", 2, 9}};
        return fixture;
    }
};

} // namespace

TEST_F(PalmDatabaseTest, ReadsHeaderRecordsAndCategories)
{
    PalmFixture fixture;
    fixture.name = "My Songs";
    fixture.type = "SONM";
    fixture.creator = "SoNG";
    fixture.appInfo = PalmFixture::categories({"Unfiled", "Rock"});
    // The attributes pick the category by index into the app-info names, so 1 gives "Rock" and 0
    // "Unfiled"; the unique id fits in the 24 bits that the entry holds for it.
    fixture.records = {{"first", 1, 0x123456}, {"second", 0, 2}};

    CPalmDatabase database;
    ASSERT_EQ(database.read(write(fixture.bytes())), CPalmDatabase::ReadOk);
    EXPECT_EQ(database.name(), "My Songs");
    EXPECT_EQ(database.creator(), 0x536F4E47u);
    EXPECT_EQ(database.type(), palmCode("SONM"));
    EXPECT_FALSE(database.isResourceDatabase());
    // The fixture writes two zero bytes before the app-info block; the block that is read must
    // equal the fixture's without them.
    EXPECT_EQ(database.appInfo(), fixture.appInfo) << "the two filler bytes are not part of it";
    ASSERT_EQ(database.recordCount(), 2);

    const CPalmRecord first = database.getRecord(0);
    EXPECT_EQ(first.data, "first");
    EXPECT_EQ(first.length, 5u);
    EXPECT_EQ(first.attributes, 1);
    EXPECT_EQ(first.uniqueId, 0x123456u);
    EXPECT_EQ(first.categoryName, "Rock");
    EXPECT_EQ(database.getRecord(1).data, "second");
    EXPECT_EQ(database.getRecord(1).categoryName, "Unfiled");
    // Indexes outside 0 to recordCount()-1, such as 2 and -1 here, give an empty record instead of
    // failing.
    EXPECT_EQ(database.getRecord(2).length, 0u) << "outside the list: an empty record";
    EXPECT_EQ(database.getRecord(-1).length, 0u);
}

TEST_F(PalmDatabaseTest, RecordsWithoutAppInfoHaveNoCategory)
{
    CPalmDatabase database;
    ASSERT_EQ(database.read(write(threeRecords().bytes())), CPalmDatabase::ReadOk);
    EXPECT_TRUE(database.appInfo().isEmpty());
    ASSERT_EQ(database.recordCount(), 3);
    EXPECT_EQ(database.getRecord(1).length, 0u) << "two equal offsets make an empty record";
    EXPECT_EQ(database.getRecord(2).data, "vwxyz");
    EXPECT_EQ(database.getRecord(2).categoryName, "");
}

TEST_F(PalmDatabaseTest, ResourceDatabaseEntries)
{
    PalmFixture fixture;
    fixture.resource = true;
    fixture.records = {{"one"}, {"two!"}};
    QByteArray bytes = fixture.bytes();
    // The first resource entry starts at listStart, 78: its bytes 0 to 3 take the type and bytes 4
    // and 5 the id, ahead of the offset the fixture put at byte 6.
    bytes.replace(78, 4, "tSTR");
    PalmFixture::putBe16(bytes, 82, 1000);

    CPalmDatabase database;
    ASSERT_EQ(database.read(write(bytes)), CPalmDatabase::ReadOk);
    EXPECT_TRUE(database.isResourceDatabase());
    ASSERT_EQ(database.recordCount(), 2);
    EXPECT_EQ(database.getRecord(0).resourceType, palmCode("tSTR"));
    EXPECT_EQ(database.getRecord(0).resourceId, 1000);
    EXPECT_EQ(database.getRecord(0).data, "one");
    EXPECT_EQ(database.getRecord(1).data, "two!");
}

TEST_F(PalmDatabaseTest, LastRecordAndAppInfoReadUpToTheLimit)
{
    PalmFixture fixture;
    fixture.appInfo = PalmFixture::categories({"Unfiled"}) + QByteArray(200000, 'a');
    fixture.records = {{"small"}, {QByteArray(150000, 'z')}};
    CPalmDatabase database;
    ASSERT_EQ(database.read(write(fixture.bytes())), CPalmDatabase::ReadOk);
    // The app-info block ends where the first record starts and the last record ends at the file's
    // end; here both are larger than maxBlockSize and are cut to it, the block losing the two
    // filler bytes, while the category names at its start still read.
    EXPECT_EQ(database.appInfo().size(), CPalmDatabase::maxBlockSize - 2) << "the filler counts against the limit";
    EXPECT_EQ(database.categoryName(0), "Unfiled");
    EXPECT_EQ(database.getRecord(0).data, "small");
    EXPECT_EQ(database.getRecord(1).length, quint32(CPalmDatabase::maxBlockSize));
    // The cut record keeps its first maxBlockSize bytes, all of them 'z'.
    EXPECT_EQ(database.getRecord(1).data, QByteArray(CPalmDatabase::maxBlockSize, 'z'));
}

TEST_F(PalmDatabaseTest, NoRecordsIsAnEmptyDatabase)
{
    CPalmDatabase database;
    ASSERT_EQ(database.read(write(PalmFixture().bytes())), CPalmDatabase::ReadOk);
    EXPECT_EQ(database.recordCount(), 0);
    // A database with no records still reads, keeping the fixture's default name.
    EXPECT_EQ(database.name(), "Fixture");
}

TEST_F(PalmDatabaseTest, MissingFileCannotBeOpened)
{
    CPalmDatabase database;
    // A path that does not exist gives CannotOpen, not Malformed.
    EXPECT_EQ(database.read(home.filePath(QStringLiteral("none.pdb"))), CPalmDatabase::CannotOpen);
}

// Crafted files: every one is refused as a whole, nothing is read past the
// file, and the database is left empty.
TEST_F(PalmDatabaseTest, CraftedFilesAreRefused)
{
    const QByteArray good = threeRecords().bytes();
    const qsizetype firstEntry = PalmFixture::listStart;
    // Data entries are 8 bytes each, so the second entry starts 8 bytes after listStart.
    const qsizetype secondEntry = PalmFixture::listStart + 8;
    const auto withBe32 = [&](qsizetype at, quint32 value) {
        QByteArray bytes = good;
        PalmFixture::putBe32(bytes, at, value);
        return bytes;
    };
    QByteArray hugeCount = good;
    // A count of 0xFFFF would need 78 + 8 × 65535 bytes of record list, far more than the file
    // holds.
    PalmFixture::putBe16(hugeCount, 76, 0xFFFF);

    // With three records the list ends at 102, two filler bytes follow and the records start at
    // 104; cutting at listStart + 12 = 90 stops inside the second entry, a second offset of 102
    // lies before the first, and a first offset of 10 points into the header.
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"empty file", QByteArray()},
        {"shorter than the header", good.left(60)},
        {"record list cut short", good.left(PalmFixture::listStart + 12)},
        {"record count beyond the file", hugeCount},
        {"offset past the end", withBe32(secondEntry, quint32(good.size() + 1))},
        {"offset far past the end", withBe32(secondEntry, 0xFFFFFFFF)},
        {"offsets running backwards", withBe32(secondEntry, quint32(PalmFixture::listStart + 24))},
        {"first offset inside the record list", withBe32(firstEntry, 10)},
    };
    for (const auto &c : cases) {
        CPalmDatabase database;
        // A new database for each case, so every case starts from an empty one.
        EXPECT_EQ(database.read(write(c.bytes)), CPalmDatabase::Malformed) << c.what;
        EXPECT_EQ(database.recordCount(), 0) << c.what;
        EXPECT_TRUE(database.name().isEmpty()) << c.what;
    }
}

TEST_F(PalmDatabaseTest, ReadingAgainReplacesTheContent)
{
    CPalmDatabase database;
    ASSERT_EQ(database.read(write(threeRecords().bytes())), CPalmDatabase::ReadOk);
    // Ten bytes are shorter than a header, and this failed second read also drops the three
    // records of the first.
    EXPECT_EQ(database.read(write(QByteArray(10, 'x'))), CPalmDatabase::Malformed);
    EXPECT_EQ(database.recordCount(), 0);
}
