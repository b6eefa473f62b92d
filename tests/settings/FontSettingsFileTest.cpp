/*
 * Tests exporting and importing the text, chord, tab, comment and highlight fonts as a JSON
 * document through COptions. Export writes one line with sections and members in sorted order.
 * Import reads each member by its own type rule and keeps the current value for any member or
 * section it cannot read. It leaves charset and the other fonts as they were, and changes nothing
 * for a document that is not a readable JSON object.
 */
#include "settings/Options.h"
#include "support/TestHome.h"

#include <gtest/gtest.h>

namespace {

QString section(const char *name, const QString &members)
{
    // Builds {"name":{members}} so a case can give one section's members on its own; members is
    // pasted in raw and must already be valid member text.
    return QStringLiteral("{\"%1\":{%2}}").arg(QLatin1String(name), members);
}

} // namespace

using FontSettingsFileTest = HomeTest;

TEST_F(FontSettingsFileTest, FactoryFontsExportAsOneSortedLineWithBlueFirstColours)
{
    const COptions factory;
    // Colours are written as six lower-case hex digits of the stored value as it stands, which the
    // test name calls blue first: the chord font's 0xff0000 comes out as "#ff0000". bold and
    // italic appear as 0 or 1, and the text ends in one newline.
    EXPECT_EQ(factory.exportFontSettings(),
              "{\"chord\":{\"backgroundColor\":\"#ffffff\",\"bold\":0,\"color\":\"#ff0000\",\"fontName\":\"Arial\","
              "\"italic\":0,\"size\":10},"
              "\"comment\":{\"backgroundColor\":\"#000000\",\"bold\":0,\"color\":\"#ffffff\",\"fontName\":\"Arial\","
              "\"italic\":0,\"size\":10},"
              "\"highlight\":{\"backgroundColor\":\"#00ffff\",\"bold\":0,\"color\":\"#000000\",\"fontName\":\"Arial\","
              "\"italic\":0,\"size\":10},"
              "\"tab\":{\"backgroundColor\":\"#ffffff\",\"bold\":0,\"color\":\"#000000\",\"fontName\":\"Courier New\","
              "\"italic\":0,\"size\":10},"
              "\"text\":{\"backgroundColor\":\"#ffffff\",\"bold\":0,\"color\":\"#000000\",\"fontName\":\"Arial\","
              "\"italic\":0,\"size\":10}}\n");
}

TEST_F(FontSettingsFileTest, ExportThenImportReproducesTheFiveFontsAndNothingElse)
{
    COptions source;
    // These names carry non-Latin letters, an emoji outside the basic plane, a quote and a
    // backslash, so the export must escape them and the import must undo it.
    const QString names[] = {QString::fromUtf16(u"Noto Serif 日本語"), QString::fromUtf16(u"Škoda Sans"),
                             QString::fromUtf16(u"Ωmega Mono"), QString::fromUtf16(u"Ärger \"Quote\" \\ Back"),
                             QString::fromUtf16(u"😀 Emoji")};
    CFontOptions *fonts[] = {&source.textfont, &source.chordfont, &source.tabfont, &source.commentfont,
                             &source.highlightfont};
    // Every value differs from font to font. For example, i = 2 (tab) gets size 13, bold 0, italic
    // 1, foreground 0x123458 and background 0xABCDED, so a section read into the wrong font fails
    // the check.
    for (int i = 0; i < 5; ++i) {
        fonts[i]->fontName = names[i];
        fonts[i]->size = 11 + i;
        fonts[i]->bold = i % 2;
        fonts[i]->italic = 1 - i % 2;
        fonts[i]->fgcolor = 0x123456u + unsigned(i);
        fonts[i]->bgcolor = 0xABCDEFu - unsigned(i);
        fonts[i]->charset = 7; // not in the file
    }

    // The target's title, list and text-charset values are changed first, so the test can tell a
    // kept value from a factory one.
    COptions target;
    target.titlefont.fontName = "Title Face";
    target.listfont.size = 33;
    target.textfont.charset = 2;
    const COptions before = target;
    target.importFontSettings(source.exportFontSettings());

    for (CFontOptions COptions::*font : {&COptions::textfont, &COptions::chordfont, &COptions::tabfont,
                                         &COptions::commentfont, &COptions::highlightfont}) {
        CFontOptions expected = source.*font;
        // charset is not in the file, so the expected font takes the target's own charset.
        expected.charset = (before.*font).charset;
        EXPECT_TRUE(target.*font == expected) << qPrintable((source.*font).fontName);
    }
    EXPECT_EQ(target.textfont.charset, 2);
    EXPECT_TRUE(target.titlefont == before.titlefont);
    EXPECT_TRUE(target.subtitlefont == before.subtitlefont);
    EXPECT_TRUE(target.editfont == before.editfont);
    EXPECT_TRUE(target.listfont == before.listfont);

    // Reading a file is no saving: the store still holds the factory fonts.
    COptions stored;
    // A fresh object loaded from the store still has the factory text font, because the import
    // wrote nothing there.
    stored.load(false);
    EXPECT_TRUE(stored.textfont == COptions().textfont);
}

TEST_F(FontSettingsFileTest, EachMemberIsReadByItsRuleAndAMalformedOneKeepsTheValue)
{
    // The chord font starts as Arial 10, blue (0xff0000) on white, regular.
    struct Case {
        const char *members;
        unsigned fgcolor;
        unsigned bgcolor;
        int size;
        int bold;
        int italic;
        const char *fontName;
    };
    // Each case imports into fresh factory options, so an expected Arial 10, 0xFF0000 on 0xFFFFFF,
    // regular, means the member was refused. bold and italic take true, false and numbers (7
    // becomes 1) but not strings or null. Colours take up to six hex digits, with or without '#',
    // and "#abc" gives 0x000ABC without widening. Sizes take 14 but not "14", 0, -12, 100000 or
    // 12.5. fontName takes any string, even an empty one.
    const Case cases[] = {
        {R"("bold":1,"italic":true)", 0xFF0000, 0xFFFFFF, 10, 1, 1, "Arial"},
        {R"("bold":true,"italic":7)", 0xFF0000, 0xFFFFFF, 10, 1, 1, "Arial"},
        {R"("bold":0,"italic":false)", 0xFF0000, 0xFFFFFF, 10, 0, 0, "Arial"},
        {R"("bold":"1","italic":null)", 0xFF0000, 0xFFFFFF, 10, 0, 0, "Arial"},
        // An alpha pair or "0x" in front of eight digits is dropped.
        {R"("color":"#80123456","backgroundColor":"0x00ff00")", 0x123456, 0x00FF00, 10, 0, 0, "Arial"},
        {R"("color":"00FF00","backgroundColor":"#abc")", 0x00FF00, 0x000ABC, 10, 0, 0, "Arial"},
        {R"("color":"#12345g","backgroundColor":"#1234567")", 0xFF0000, 0xFFFFFF, 10, 0, 0, "Arial"},
        {R"("color":"#","backgroundColor":"#-12345")", 0xFF0000, 0xFFFFFF, 10, 0, 0, "Arial"},
        {R"("color":255,"backgroundColor":" 12345")", 0xFF0000, 0xFFFFFF, 10, 0, 0, "Arial"},
        {R"("size":14,"fontName":"Georgia")", 0xFF0000, 0xFFFFFF, 14, 0, 0, "Georgia"},
        {R"("size":"14","fontName":5)", 0xFF0000, 0xFFFFFF, 10, 0, 0, "Arial"},
        {R"("size":0)", 0xFF0000, 0xFFFFFF, 10, 0, 0, "Arial"},
        {R"("size":-12)", 0xFF0000, 0xFFFFFF, 10, 0, 0, "Arial"},
        {R"("size":100000)", 0xFF0000, 0xFFFFFF, 10, 0, 0, "Arial"},
        {R"("size":12.5)", 0xFF0000, 0xFFFFFF, 10, 0, 0, "Arial"},
        {R"("fontName":"")", 0xFF0000, 0xFFFFFF, 10, 0, 0, ""},
    };
    for (const Case &c : cases) {
        COptions options;
        options.importFontSettings(section("chord", QString::fromUtf8(c.members)));
        const CFontOptions &chord = options.chordfont;
        EXPECT_EQ(chord.fgcolor, c.fgcolor) << c.members;
        EXPECT_EQ(chord.bgcolor, c.bgcolor) << c.members;
        EXPECT_EQ(chord.size, c.size) << c.members;
        EXPECT_EQ(chord.bold, c.bold) << c.members;
        EXPECT_EQ(chord.italic, c.italic) << c.members;
        EXPECT_EQ(chord.fontName, QString::fromUtf8(c.fontName)) << c.members;
    }
}

TEST_F(FontSettingsFileTest, MalformedDocumentsChangeOnlyWhatTheyHoldWell)
{
    const COptions factory;
    const char *nothing[] = {
        "", "not json", "{\"text\":{\"size\":20}", "[{\"text\":{\"size\":20}}]", "20", "\"text\"", "null",
        R"({"text":5,"chord":[],"tab":"Courier","comment":null})", R"({"Text":{"size":20}})",
    };
    // A non-object, an unterminated object, sections of the wrong type and a key that differs from
    // "text" only in case all leave every option equal to the factory ones.
    for (const char *json : nothing) {
        COptions options;
        options.importFontSettings(QString::fromUtf8(json));
        EXPECT_TRUE(options == factory) << json;
    }

    // A section on its own is read; the others keep their fonts. Comments are allowed.
    COptions options;
    options.importFontSettings(QStringLiteral("// one look\n{\"tab\":{\"size\":20 /* large */},\"text\":7}"));
    EXPECT_EQ(options.tabfont.size, 20);
    EXPECT_EQ(options.tabfont.fontName, "Courier New");
    options.tabfont.size = factory.tabfont.size;
    EXPECT_TRUE(options == factory);
}

// A file nested deeper than the JSON reader allows made the reader throw,
// and the import ended the program.
TEST_F(FontSettingsFileTest, DeeplyNestedDocumentsChangeNothing)
{
    const COptions factory;
    // Both documents stay unclosed after 5000 levels, so the only passing result is factory
    // options with nothing thrown out of the import.
    for (const QString &json : {QString(5000, u'['), QStringLiteral("{\"text\":").repeated(5000)}) {
        COptions options;
        options.importFontSettings(json);
        EXPECT_TRUE(options == factory);
    }
}
