/*
 * Tests the sync state encoding, a map from lower-case file keys to entries of name, etag, size
 * and modification time, against exact bytes. encodeSyncState and decodeSyncState must round-trip,
 * long and 8-bit strings must read, and any damaged input must be refused with the map emptied.
 * writeSyncState and readSyncState are checked to store and read back the same bytes that the
 * encoder gives.
 */
#include "formats/SyncState.h"

#include "support/TestHome.h"

namespace {

QByteArray hex(const char *text)
{
    // Spaces are dropped before decoding, so the byte strings can be written in readable groups.
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// The one-entry state of a file Song.pro: empty etag, 1234 bytes, day one.
const QByteArray songState = hex("01 00"
                                 "FF FE FF 08 73 00 6F 00 6E 00 67 00 2E 00 70 00 72 00 6F 00"
                                 "FF FF 01 00 09 00 43 53 79 6E 63 46 69 6C 65"
                                 "FF FE FF 08 53 00 6F 00 6E 00 67 00 2E 00 70 00 72 00 6F 00"
                                 "FF FE FF 00"
                                 "D2 04 00 00"
                                 "00 F1 53 65");

// Builds one state entry from its four fields, leaving any other fields at their defaults.
CSyncFile entry(const QString &name, const QString &etag, qint32 size, qint32 modified)
{
    CSyncFile file;
    file.name = name;
    file.etag = etag;
    file.size = size;
    file.modified = modified;
    return file;
}

} // namespace

TEST(SyncStateTest, OneEntryComesOutByteForByte)
{
    // The key is the lower-case form of the file's name, while the name keeps its letter case.
    const SyncFileMap state{{QStringLiteral("song.pro"), entry(QStringLiteral("Song.pro"), QString(), 1234, 1700000000)}};
    EXPECT_EQ(encodeSyncState(state).toHex(' '), songState.toHex(' '));
    SyncFileMap read;
    ASSERT_TRUE(decodeSyncState(songState, &read));
    // Reading the reference bytes must give back the same map, so both directions are pinned to
    // songState.
    EXPECT_EQ(read, state);
}

TEST(SyncStateTest, LaterObjectsReferToTheClassAndLongTextsKeepTheirLengths)
{
    SyncFileMap state;
    state[QStringLiteral("a.pro")] = entry(QStringLiteral("A.pro"), QStringLiteral("0123456789abcdef0123456789abcdef"), -1, 0);
    state[QStringLiteral("b.pro")] = entry(QString(300, u'b') + QStringLiteral("é.pro"), QString(), 7, 42);
    // The name of 300 'b's plus "é.pro" has 305 characters, more than 255, and 70000 is more than
    // 65535, so the two names test the longer length forms.
    state[QStringLiteral("c.pro")] = entry(QString(70000, u'c'), QString(), 0, -5);
    const QByteArray bytes = encodeSyncState(state);
    // Three entries, yet the class name appears once: the first object names its class and the
    // others refer back to it.
    EXPECT_EQ(bytes.count(QByteArray("CSyncFile")), 1);
    EXPECT_TRUE(bytes.contains(hex("01 80"))) << "the class reference 0x8001";
    EXPECT_TRUE(bytes.contains(hex("FF FE FF FF 31 01"))) << "305 characters: FF and a 16-bit length";
    EXPECT_TRUE(bytes.contains(hex("FF FE FF FF FF FF 70 11 01 00"))) << "70000 characters: a 32-bit length";
    SyncFileMap read;
    ASSERT_TRUE(decodeSyncState(bytes, &read));
    EXPECT_EQ(read, state);
}

TEST(SyncStateTest, ReadsEightBitStringsAndKeysThemLowerCase)
{
    // Key and name are stored as 8-bit strings; \xE9 reads as é, and the key is lower-cased on
    // reading, so KEY\xE9 becomes "keyé".
    const QByteArray bytes = hex("01 00 04") + "KEY\xE9" + hex("FF FF 01 00 09 00") + "CSyncFile" + hex("04") + "Caf\xE9"
                             + hex("00 01 00 00 00 02 00 00 00");
    SyncFileMap read;
    ASSERT_TRUE(decodeSyncState(bytes, &read));
    ASSERT_EQ(read.count(QStringLiteral("keyé")), 1u);
    EXPECT_EQ(read.at(QStringLiteral("keyé")), entry(QStringLiteral("Café"), QString(), 1, 2));
}

// A damaged state file was read in part, and the files it lost were then
// taken for deletions on the other side.
TEST(SyncStateTest, DamagedOrTruncatedFilesAreRefusedWhole)
{
    QByteArray twoEntries = encodeSyncState({{QStringLiteral("a"), entry(QStringLiteral("a"), {}, 1, 1)},
                                             {QStringLiteral("b"), entry(QStringLiteral("b"), {}, 2, 2)}});
    QByteArray wrongClass = songState;
    // Each altered copy changes one byte of a good encoding; the list below adds empty, cut and
    // lengthened inputs and counts or lengths that promise more bytes than follow.
    wrongClass[32] = 'X';
    QByteArray wrongSchema = songState;
    wrongSchema[24] = 2;
    QByteArray badReference = twoEntries;
    badReference[badReference.indexOf(hex("01 80"))] = 2;
    const QList<QByteArray> damaged = {
        QByteArray(), hex("01"), songState.left(songState.size() - 1), songState + '\0',
        twoEntries.left(twoEntries.size() / 2), wrongClass, wrongSchema, badReference,
        hex("FF FF FF FF FF 7F"),                 // two billion entries announced, none there
        hex("01 00 FF FE FF FF FF FF FF FF FF 7F"), // a key of two billion characters
        hex("01 00 FF FE FF FF FE FF"),           // the wide mark twice
    };
    for (const QByteArray &bytes : damaged) {
        // The map starts with an entry so the test can see that a failed decode empties it instead
        // of leaving it as it was.
        SyncFileMap read{{QStringLiteral("x"), CSyncFile()}};
        EXPECT_FALSE(decodeSyncState(bytes, &read)) << bytes.toHex(' ').toStdString();
        EXPECT_TRUE(read.empty());
    }
    SyncFileMap empty;
    // Two zero bytes decode successfully, into a map with no entries.
    EXPECT_TRUE(decodeSyncState(hex("00 00"), &empty));
}

TEST(SyncStateTest, WritesAndReadsFiles)
{
    TestHome home;
    const QString path = home.filePath(QStringLiteral(".sync"));
    SyncFileMap read;
    // A state file that does not exist reads as false.
    EXPECT_FALSE(readSyncState(path, &read)) << "missing";
    const SyncFileMap state{{QStringLiteral("song.pro"), entry(QStringLiteral("Song.pro"), QString(), 1234, 1700000000)}};
    QString error;
    ASSERT_TRUE(writeSyncState(path, state, &error)) << error.toStdString();
    // The file holds exactly the encoder's bytes.
    EXPECT_EQ(readAll(path), songState);
    ASSERT_TRUE(readSyncState(path, &read));
    EXPECT_EQ(read, state);
}
