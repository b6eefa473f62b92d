#include "platform/CodePage.h"

#include <gtest/gtest.h>

TEST(CodePageTest, DecodesWindows1252)
{
    const QByteArray bytes("caf\xe9 \x80 \x93quoted\x94 \x81", 17);
    EXPECT_EQ(fromAnsi(bytes.constData(), bytes.size()),
              QString::fromUtf16(u"café € \u201Cquoted\u201D \u0081"));
    EXPECT_EQ(fromAnsi("", 0), "");
}

TEST(CodePageTest, EncodesOneBytePerCharacterWithQuestionMarks)
{
    const QString text = QString::fromUtf16(u"café € \u4E2D \U0001F3B8 end");
    EXPECT_EQ(toAnsi(text), QByteArray("caf\xe9 \x80 ? ? end"));
}

// The five bytes the code page leaves unassigned were read as the control
// characters of their value but written back as "?": a song kept in the
// code page lost them on its next save.
TEST(CodePageTest, EveryByteIsWrittenBackAsItWasRead)
{
    QByteArray bytes;
    for (int byte = 1; byte < 256; ++byte)
        bytes.append(char(byte));
    EXPECT_EQ(toAnsi(fromAnsi(bytes.constData(), bytes.size())), bytes);
    EXPECT_EQ(toAnsi(QString::fromUtf16(u"\u0081\u008D\u008F\u0090\u009D")), QByteArray("\x81\x8D\x8F\x90\x9D"));
}
