/*
 * Checks reading and rewriting single directive values in song text. getDirective finds the first
 * {name: value} whose name matches without regard to case. getSelectedDirective chooses among the
 * user and instrument variants named in COptions. The meta functions do the same for {meta: name
 * value}. Every edit changes only the value or the one directive and keeps the text around it.
 */
#include "song/Directives.h"

#include "settings/Options.h"

#include <gtest/gtest.h>

TEST(DirectivesTest, FindsOnlyTheExactMetadataForm)
{
    // Each row gives the text, the name asked for and the expected value, where "" means no match.
    // The colon must follow the name directly, so "{title : Hello}" misses. In "{t:\t  A }" the
    // blanks after the colon are dropped but the trailing space stays. The first of two keys wins,
    // and a directive inside a remark line is still found.
    const struct {
        const char *text;
        const char *name;
        const char *expected;
    } cases[] = {
        {"{Title: Hello}", "title", "Hello"},
        {"{title : Hello}", "title", ""},
        {"{title}", "title", ""},
        {"{t:\t  A }", "t", "A "},
        {"x {key:G} {key:A}", "KEY", "G"},
        {"# {tempo: 90}", "tempo", "90"},
        // An unclosed value ends with its line, never taking the lyrics after it.
        {"{title: runs\r\non", "title", "runs"},
        {"{key: G\n[G]x}", "key", "G"},
        {"{key: G\r", "key", "G"},
        {"{key: G", "key", "G"},
        {"{st: X}", "subtitle", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(getDirective(QString::fromUtf8(c.text), QString::fromUtf8(c.name)), QString::fromUtf8(c.expected))
            << c.text;
}

TEST(DirectivesTest, SelectedDirectivePrefersUserThenInstrument)
{
    // The user directive beats the instrument one, which beats the plain one. "JOSÉ" matches
    // "José", so user names compare without regard to case beyond ASCII, while the unknown user
    // anna falls through to the instrument.
    const QString text = QStringLiteral("{capo: 1}\r\n{capo-ukulele: 3}\r\n{capo-Jos\u00e9: 5}");
    const struct {
        const char *user;
        const char *instrument;
        const char *expected;
    } cases[] = {
        {"", "ukulele", "3"},
        {"", "guitar", "1"},
        {"", "", "1"},
        {"JOS\u00c9", "ukulele", "5"},
        {"anna", "ukulele", "3"},
    };
    for (const auto &c : cases) {
        COptions options;
        options.currentuser = QString::fromUtf8(c.user);
        options.instrument = QString::fromUtf8(c.instrument);
        EXPECT_EQ(getSelectedDirective(text, u"capo", options), QString::fromUtf8(c.expected)) << c.user << c.instrument;
    }
}

TEST(DirectivesTest, ANegatedSelectorServesEveryoneButItsOwn)
{
    // {capo-!piano: 2} was once never read: the piano kept the plain capo,
    // and so did everybody else.
    const QString text = QStringLiteral("{capo: 1}\r\n{capo-!Piano: 2}\r\n{capo-ukulele: 3}");
    // A negated selector excludes a match on either the user or the instrument, so user piano also
    // gets the plain 1. An empty instrument is not piano and gets 2, but a positive ukulele match
    // still comes first.
    const struct {
        const char *user;
        const char *instrument;
        const char *expected;
    } cases[] = {
        {"", "guitar", "2"},
        {"", "piano", "1"},
        {"piano", "guitar", "1"},
        {"", "ukulele", "3"}, // a positive selector still comes first
        {"", "", "2"},
    };
    for (const auto &c : cases) {
        COptions options;
        options.currentuser = QString::fromUtf8(c.user);
        options.instrument = QString::fromUtf8(c.instrument);
        EXPECT_EQ(getSelectedDirective(text, u"capo", options), QString::fromUtf8(c.expected)) << c.user << c.instrument;
    }
}

TEST(DirectivesTest, ReplacesTheValueAndKeepsTheRest)
{
    // The old value loses its surrounding blanks. The new one is written straight after the colon,
    // with no space added.
    const struct {
        const char *text;
        const char *expected; // "" when there is nothing to replace
    } cases[] = {
        {"a {Title:  Old  } b", "a {Title:  New} b"},
        {"{title:}", "{title:New}"},
        {"{title : Old}", ""},
        // No closing brace: the value stops at its line, so the song after it stays.
        {"{title: Old\r\n[G]La la", "{title: New}\r\n[G]La la"},
    };
    for (const auto &c : cases) {
        QString text = QString::fromUtf8(c.text);
        const bool replaced = replaceDirectiveValue(text, u"title", QStringLiteral("New"));
        EXPECT_EQ(replaced, *c.expected != 0) << c.text;
        // When nothing is replaced, the text must come back unchanged.
        EXPECT_EQ(text, replaced ? QString::fromUtf8(c.expected) : QString::fromUtf8(c.text));
    }
}

TEST(DirectivesTest, MetaDirectivesNameTheirMetadata)
{
    // For meta directives, a colon after the name is optional and the name must be a whole word,
    // so "titles" and x_alt_title miss. getMetadata prefers the plain directive unless its value
    // is empty, as "{title: }" shows.
    const struct {
        const char *text;
        const char *name;
        const char *meta;     // getMetaDirective
        const char *metadata; // getMetadata: the plain one first
    } cases[] = {
        {"{meta: title Abbey Reel (The)}", "title", "Abbey Reel (The)", "Abbey Reel (The)"},
        {"{META:Title: Two words}", "title", "Two words", "Two words"},
        {"{meta: title\t: X }", "title", "X ", "X "},
        {"{meta: titles X}", "title", "", ""},
        {"{meta: x_alt_title A}{meta: title B}", "title", "B", "B"},
        {"{title: Plain}\n{meta: title Meta}", "title", "Meta", "Plain"},
        {"{title: }\n{meta: title Meta}", "title", "Meta", "Meta"},
        {"{meta: key G}", "key", "G", "G"},
        {"{meta key G}", "key", "", ""},
        {"{meta: key}", "key", "", ""},
        // Ended at its line, as every directive value is.
        {"{meta: key G\n[A]la}", "key", "G", "G"},
        {"{meta:}", "key", "", ""},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(getMetaDirective(text, name), QString::fromUtf8(c.meta)) << c.text;
        EXPECT_EQ(getMetadata(text, {name}), QString::fromUtf8(c.metadata)) << c.text;
    }
}

TEST(DirectivesTest, MetaValuesAreReplacedAndRemovedInPlace)
{
    QString text = QStringLiteral("{title: T}\r\n{meta: key: G}\r\nLa");
    EXPECT_TRUE(replaceMetaValue(text, u"key", QStringLiteral("A")));
    // The "key: " form of the meta directive is kept, and only the value changes.
    EXPECT_EQ(text, "{title: T}\r\n{meta: key: A}\r\nLa");
    EXPECT_FALSE(replaceMetaValue(text, u"capo", QStringLiteral("2")));
    removeMetaDirective(text, findMetaDirective(text, u"key"));
    // A meta directive alone on its line goes together with its line end.
    EXPECT_EQ(text, "{title: T}\r\nLa");
    // Inside a line only the directive goes.
    text = QStringLiteral("a {meta: capo 2} b");
    removeMetaDirective(text, findMetaDirective(text, u"capo"));
    EXPECT_EQ(text, "a  b");
}
