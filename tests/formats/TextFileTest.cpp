/*
 * Tests the text-file helpers in memory and on disk. readTextFile recognises UTF-8 and UTF-16 LE,
 * with or without a byte-order mark, falls back to Windows-1252, and stops at the first zero
 * character. normalizeLineEnds turns every break into CR LF for the text in memory,
 * dominantLineBreak finds the break style a file uses, and withLineBreaks and saveTextFile write
 * that style back. writeTextFile writes UTF-8 without a mark or one byte per character, and drops
 * zero characters.
 */
#include "formats/TextFile.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Copies the string's UTF-16 code units as raw bytes, two per character, with no byte-order mark.
QByteArray utf16le(const QString &text)
{
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

// Reads through a QBuffer, so each case decodes from memory rather than from a file.
QString decode(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readTextFile(buffer);
}

} // namespace

TEST(TextFileTest, EveryEncodingReadsToTheSameText)
{
    // The text holds é, ü and ï, which are single bytes in Windows-1252, so the same string can be
    // spelled in all five encodings.
    const QString text = QStringLiteral("Caf\u00e9 \u00fcber na\u00efve\r\n[G]Line two");
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"UTF-8", text.toUtf8()},
        {"UTF-8 with mark", "\xEF\xBB\xBF" + text.toUtf8()},
        {"UTF-16 LE with mark", "\xFF\xFE" + utf16le(text)},
        {"UTF-16 LE without mark", utf16le(text)},
        {"Windows-1252", "Caf\xE9 \xFC" "ber na\xEFve\r\n[G]Line two"},
    };
    // Every encoding must decode to the same QString, including UTF-16 without a mark, which is
    // recognised from its bytes alone.
    for (const auto &c : cases)
        EXPECT_EQ(decode(c.bytes), text) << c.name;
}

TEST(TextFileTest, OddContentDecodesWithinBounds)
{
    const struct {
        const char *name;
        QByteArray bytes;
        QString expected;
    } cases[] = {
        {"empty", QByteArray(), QString()},
        {"big-endian mark is read unswapped", QByteArray("\xFE\xFF\x00\x41\x00\x42", 6), QStringLiteral("\u4100\u4200")},
        {"mark only", QByteArray("\xFF\xFE", 2), QString()},
        {"odd UTF-16 length", QByteArray("\xFF\xFE\x41\x00\x42", 5), QStringLiteral("AB")},
        {"three bytes look like UTF-16", QByteArray("A\x00" "B", 3), QStringLiteral("AB")},
        {"zero ends UTF-8", QByteArray("ab\xC3\xA9\x00" "cd", 7), QStringLiteral("ab\u00e9")},
        {"zero ends the code page", QByteArray("\xE9\xE9\x00\xE9", 4), QStringLiteral("\u00e9\u00e9")},
        {"zero character ends UTF-16", QByteArray("\xFF\xFE\x41\x00\x00\x00\x42\x00", 8), QStringLiteral("A")},
        {"invalid UTF-8 falls back", QByteArray("\xC3\x28"), QStringLiteral("\u00c3(")},
        {"truncated sequence falls back", QByteArray("caf\xC3"), QStringLiteral("caf\u00c3")},
        {"overlong sequence falls back", QByteArray("\xC0\xAF"), QStringLiteral("\u00c0\u00af")},
        {"encoded surrogate falls back", QByteArray("\xED\xA0\x80"), QStringLiteral("\u00ed\u00a0\u20ac")},
        {"mark kept when not UTF-8", QByteArray("\xEF\xBB\xBF\xE9"), QStringLiteral("\u00ef\u00bb\u00bf\u00e9")},
    };
    // FE FF 00 41 is read as little-endian pairs, giving U+4100; an odd trailing byte after UTF-16
    // is dropped; the three bytes A, 0, B are taken for UTF-16; bytes that are not valid UTF-8
    // decode one by one as Windows-1252, where 0x80 becomes the euro sign and a UTF-8 mark stays
    // as three characters.
    for (const auto &c : cases)
        EXPECT_EQ(decode(c.bytes), c.expected) << c.name;
}

TEST(TextFileTest, LineEndsBecomeCrLf)
{
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {"a\nb", "a\r\nb"},
        {"a\rb", "a\r\nb"},
        {"a\r\nb", "a\r\nb"},
        {"a\n\rb", "a\r\n\r\nb"},
        {"\r\r\n\n", "\r\n\r\n\r\n"},
        {"a\r\nb\nc\r", "a\r\nb\r\nc\r\n"},
        {"\nx\n", "\r\nx\r\n"},
        {"no break", "no break"},
        {"", ""},
    };
    // A lone CR or LF becomes CR LF and an existing CR LF stays, so "\n\r" counts as two breaks
    // and gives two CR LF pairs.
    for (const auto &c : cases)
        EXPECT_EQ(normalizeLineEnds(c.in), c.out) << c.in.toStdString();
}

TEST(TextFileTest, LineBreaksOfAFileAreFoundAndWrittenBack)
{
    const struct {
        QString file;
        LineBreak found;
    } files[] = {
        {"a\nb\n", LineBreak::Lf},
        {"a\r\nb\r\n", LineBreak::CrLf},
        {"a\rb\r", LineBreak::Cr},
        // Mixed: the kind most lines end with; a tie goes to the first met.
        {"a\r\nb\nc\nd", LineBreak::Lf},
        {"a\nb\r\nc", LineBreak::Lf},
        {"a\r\nb\nc\r\n", LineBreak::CrLf},
        {"a\n\rb", LineBreak::Lf},
        // Without a break: as a new file.
        {"one line", LineBreak::Lf},
        {"", LineBreak::Lf},
    };
    for (const auto &c : files)
        EXPECT_EQ(dominantLineBreak(c.file), c.found) << c.file.toStdString();

    const QString inMemory = "a\r\nb\r\n\r\nc";
    EXPECT_EQ(withLineBreaks(inMemory, LineBreak::Lf), "a\nb\n\nc");
    EXPECT_EQ(withLineBreaks(inMemory, LineBreak::Cr), "a\rb\r\rc");
    EXPECT_EQ(withLineBreaks(inMemory, LineBreak::CrLf), inMemory);
    // Text with mixed breaks is brought to the chosen style too: each lone CR or LF becomes one
    // LF, and "\n\r" becomes two.
    EXPECT_EQ(withLineBreaks("a\nb\rc\n\r", LineBreak::Lf), "a\nb\nc\n\n");

    QTemporaryDir folder;
    const QString path = folder.filePath("song.pro");
    QString error;
    // Saved with LF, the CR LF text in memory reaches the disk with bare LF breaks.
    ASSERT_TRUE(saveTextFile(path, inMemory, false, LineBreak::Lf, &error));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "a\nb\n\nc");
}

TEST(TextFileTest, WritesUtf8WithoutMarkOrOneBytePerCharacter)
{
    // ł (U+0142) has no single-byte form in the one-byte mode, so it is written as '?', while é
    // becomes 0xE9.
    const QString text = QStringLiteral("Caf\u00e9 \u0142\r\n");
    const struct {
        bool nonUnicode;
        QByteArray expected;
    } cases[] = {
        {false, "Caf\xC3\xA9 \xC5\x82\r\n"},
        {true, "Caf\xE9 ?\r\n"},
    };
    for (const auto &c : cases) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        // The UTF-8 output begins directly with the text, with no EF BB BF mark.
        EXPECT_TRUE(writeTextFile(buffer, text, c.nonUnicode));
        EXPECT_EQ(buffer.data(), c.expected) << c.nonUnicode;
    }
}

// A zero character pasted into a song was written as a zero byte, and the
// next reading ended the song there: everything after it was lost.
TEST(TextFileTest, ZeroCharactersAreNeverWritten)
{
    const QString text = QStringLiteral("a") + QChar(0) + QStringLiteral("b\r\nafter");
    for (const bool nonUnicode : {false, true}) {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        EXPECT_TRUE(writeTextFile(buffer, text, nonUnicode));
        // The zero character is dropped in both modes, so reading the bytes back keeps the text
        // after it.
        EXPECT_EQ(buffer.data(), "ab\r\nafter") << nonUnicode;
        buffer.seek(0);
        EXPECT_EQ(readTextFile(buffer), "ab\r\nafter") << nonUnicode;
    }
}
