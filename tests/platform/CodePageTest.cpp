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
