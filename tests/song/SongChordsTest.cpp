#include "song/Song.h"

#include "chords/ChordNames.h"
#include "formats/TextFile.h"
#include "settings/Options.h"
#include "song/ChordText.h"

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class SongChordsTest : public ::testing::Test
{
protected:
    CSong song(const QString &text) const
    {
        CSong s(options);
        s.setText(text);
        return s;
    }
    COptions options;
};

} // namespace

TEST_F(SongChordsTest, KeyFromDirectiveOrFirstLetterChord)
{
    const std::pair<const char *, const char *> cases[] = {
        {"{key: D}\r\n[Em]La", "D"},
        {"{key: D }\r\n[Em]La", "D"},
        {"[N.C.] [Em7] [D]", "Em"},
        {"[1] [4] [5]", ""},
        {"[F#m7]", "F#m"},
        {"[Bb]", "Bb"},
        {"[C/G]", "C"},
        {"[x] [(Am)]", "Am"},
        {"[/F#] [G]", "G"},
        {"no chords", ""},
        // A "[" closed only on a later line is text, as for transposition.
        {"[G la\r\nla] [Em]", "Em"},
        {"[Am\r\n[C]", "C"},
        // Chords of another notation say nothing about the key.
        {"{start_of_abc}\r\nK: G\r\n[D3B3]\r\n{end_of_abc}\r\n[Em]La", "Em"},
    };
    for (const auto &[text, key] : cases)
        EXPECT_EQ(song(text).getKey(), key) << text;
}

TEST_F(SongChordsTest, SetKeyReplacesOrAppendsTheDirective)
{
    CSong stated = song("{title: X}\r\n{key: C}\r\n[C]La");
    stated.setKey("D");
    EXPECT_EQ(stated.getText(), "{title: X}\r\n{key: D}\r\n[C]La");
    CSong derived = song("[C]La");
    derived.setKey("Am");
    EXPECT_EQ(derived.getText(), "[C]La\r\n{key: Am}");
    EXPECT_EQ(derived.getKey(), "Am");

    // A song without a key keeps that answer only until its text changes.
    CSong keyless = song("no chords");
    EXPECT_EQ(keyless.getKey(), "");
    keyless.setText("[G]La");
    EXPECT_EQ(keyless.getKey(), "G");
    keyless.setKey("E");
    EXPECT_EQ(keyless.getKey(), "E");

    EXPECT_EQ(song("{key: Bb}").transpositionTo("C"), -10) << "not reduced";
    EXPECT_EQ(song("{key: C}").transpositionTo("Bb"), 10);
    EXPECT_EQ(song("no key").transpositionTo("C"), 0);
}

TEST_F(SongChordsTest, CapoIsInsertedAfterTheTitleAndRemovedAgain)
{
    const QString original = "{title: X}\r\n[G]La";
    CSong s = song(original);
    s.setCapo(3);
    EXPECT_EQ(s.getText(), "{title: X}\r\n{Capo: 3}\r\n[G]La");
    EXPECT_EQ(s.getCapo(), 3);
    s.setCapo(5);
    EXPECT_EQ(s.getText(), "{title: X}\r\n{Capo: 5}\r\n[G]La");
    s.setCapo(0);
    EXPECT_EQ(s.getText(), original);
    s.setCapo(0);
    EXPECT_EQ(s.getText(), original);

    CSong empty = song("{capo:}\r\n[G]");
    empty.setCapo(2);
    EXPECT_EQ(empty.getText(), "{capo:2}\r\n[G]");
    EXPECT_EQ(song("{capo: 12345}").getCapo(), 1234);

    // Unclosed title and capo directives end with their lines: the capo goes
    // after the title's line and is removed without the lyrics after it.
    CSong unclosed = song("{title: X\r\n[G]La}");
    unclosed.setCapo(2);
    EXPECT_EQ(unclosed.getText(), "{title: X\r\n{Capo: 2}\r\n[G]La}");
    CSong unclosedCapo = song("{capo: 2\r\n[G]La}");
    unclosedCapo.setCapo(0);
    EXPECT_EQ(unclosedCapo.getText(), "\r\n[G]La}");
    EXPECT_EQ(song("[G]").getCapo(), 0);
}

// A key or capo stated only in a meta directive stayed behind when the
// chords were transposed, and a removed capo came back from the meta one.
TEST_F(SongChordsTest, MetaKeyAndCapoFollowTheCommands)
{
    CSong s = song("{meta: key G}\r\n{meta: capo 2}\r\n[G]La");
    EXPECT_EQ(s.getKey(), "G");
    EXPECT_EQ(s.getCapo(), 2);
    s.transposeText(2, QChar());
    EXPECT_EQ(s.getText(), "{meta: key A}\r\n{meta: capo 2}\r\n[A]La");
    EXPECT_EQ(s.getKey(), "A");
    // Set Key and a capo write the plain directive, which then wins.
    s.setKey("B");
    s.setCapo(3);
    EXPECT_EQ(s.getKey(), "B");
    EXPECT_EQ(s.getCapo(), 3);
    s.setCapo(0);
    EXPECT_EQ(s.getCapo(), 0);
    EXPECT_EQ(s.getText(), "{meta: key A}\r\n[A]La\r\n{key: B}");

    CSong both = song("{key: C}\r\n{meta: key C}\r\n[C]La");
    both.transposeText(-1, u'b');
    EXPECT_EQ(both.getText(), "{key: B}\r\n{meta: key B}\r\n[B]La");
}

TEST_F(SongChordsTest, TransposesBracketsGridsAndKey)
{
    struct Case {
        const char *text;
        int steps;
        QChar accidental;
        const char *expected;
    };
    const Case cases[] = {
        {"{key: Bb}\r\n[Bb]La [F/A]la", 2, QChar(), "{key: C}\r\n[C]La [G/B]la"},
        {"{key: Bb}\r\n[Bb]La [F/A]la", -1, QChar(), "{key: A}\r\n[A]La [E/G#]la"},
        {"[A#m] [D#]", 0, u'b', "[Bbm] [Eb]"},
        {"[C] [F]", 5, QChar(), "[F] [Bb]"},
        {"{sog}\r\nIntro | G . | C . | D . | x2\r\n{eog}", 2, u'#', "{sog}\r\nIntro | A . | D . | E . | x2\r\n{eog}"},
        {"[N.C.] [x] [1] [G]", 2, u'#', "[N.C.] [x] [1] [A]"},
        // An unclosed key directive: its line is the value, the lyrics stay lyrics.
        {"{key: G\r\n[G]x [C]y}", 2, QChar(), "{key: A}\r\n[A]x [D]y}"},
        {"{key: G\n[G]x", 2, QChar(), "{key: A}\n[A]x"},
    };
    for (const Case &c : cases) {
        CSong s = song(c.text);
        s.transposeText(c.steps, c.accidental);
        EXPECT_EQ(s.getText(), c.expected) << c.text;
    }
}

TEST_F(SongChordsTest, ConvertsToNumbersAndBack)
{
    CSong s = song("{key: G}\r\n[G]La [C]la [D7]la [Em]");
    EXPECT_FALSE(s.usesNashvilleNumbers());
    s.convertToNashville();
    EXPECT_EQ(s.getText(), "{key: G}\r\n[1]La [4]la [57]la [6m]");
    EXPECT_TRUE(s.usesNashvilleNumbers());
    s.convertFromNashville();
    EXPECT_EQ(s.getText(), "{key: G}\r\n[G]La [C]la [D7]la [Em]");

    // Without a key directive the key read from the first chord is kept in one.
    CSong derived = song("[Am]La [C]la {sog}\r\n| Am . | G |\r\n{eog}");
    derived.convertToNashville();
    EXPECT_EQ(derived.getText(), "[6m]La [1]la {sog}\r\n| 6m . | 5 |\r\n{eog}\r\n{key: Am}");
    derived.convertFromNashville();
    EXPECT_EQ(derived.getText(), "[Am]La [C]la {sog}\r\n| Am . | G |\r\n{eog}\r\n{key: Am}");

    CSong noKey = song("[1] [4]");
    noKey.convertFromNashville();
    EXPECT_EQ(noKey.getText(), "[1] [4]");
}

// A key that names no note (a meta directive left open over a line of
// lyrics) was copied into a new key directive, lyrics and chords with it,
// so numbering added a chord to the song.
TEST_F(SongChordsTest, AKeyThatIsNoNoteLeavesTheSongAsItIs)
{
    const QString text = "[A]Hello\r\n{meta: key: of my [Bm]heart\r\n";
    CSong s = song(text);
    s.convertToNashville();
    EXPECT_EQ(s.getText(), text);
}

TEST_F(SongChordsTest, ListsChordsOnce)
{
    const CSong s = song("{sog}\r\n| G . | 4 |\r\n{eog}\r\n[C]la [G] [C]\r\n# [F] remark\r\n[c] [Am");
    EXPECT_EQ(s.getChords(), (QStringList{"G", "4", "C", "c"}));
    EXPECT_TRUE(s.usesNashvilleNumbers());
}

// Transposing or numbering a song used to rewrite the ABC chords ([D3B3],
// [G,D]) of its music blocks and break the music.
TEST_F(SongChordsTest, NotationBlocksAreLeftAsWritten)
{
    const QString abc = "{start_of_abc}\r\nX: 1\r\nK: G\r\n[D3B3] [G,D] | \"G\"GAB |\r\n{end_of_abc}\r\n";
    CSong s = song(abc + "[Am]La [C]la");
    EXPECT_EQ(s.getKey(), "Am");
    EXPECT_EQ(s.getChords(), (QStringList{"Am", "C"}));
    s.transposeText(2, u'#');
    EXPECT_EQ(s.getText(), abc + "[Bm]La [D]la");
    s.convertToNashville();
    EXPECT_EQ(s.getText(), abc + "[6m]La [1]la\r\n{key: Bm}");
    s.convertFromNashville();
    EXPECT_EQ(s.getText(), abc + "[Bm]La [D]la\r\n{key: Bm}");
}

TEST_F(SongChordsTest, LongChordIsTransposedFromItsFirst90Characters)
{
    const QString tail = QString(58, u'7') + "/E";
    CSong s = song("[C" + QString(89, u'7') + tail + u']');
    s.transposeText(2, u'#');
    EXPECT_EQ(s.getText(), "[D" + QString(89, u'7') + tail + u']');
}

namespace {

// The text of every notation block, in order.
QStringList notationBlocks(const QString &text)
{
    QStringList blocks;
    qsizetype from = 0;
    for (const TextRange &range : chordTextRanges(text)) {
        if (range.start > from)
            blocks << text.sliced(from, range.start - from);
        from = range.end;
    }
    if (from < text.size())
        blocks << text.sliced(from);
    return blocks;
}

} // namespace

// Every song of the corpus: +k then -k with the same accidental gives back
// every chord, and a song with a key survives the trip to numbers and back.
// Notation blocks (ABC music) come through every pass as written.
TEST_F(SongChordsTest, CorpusRoundTrips)
{
    const QString corpus = QStringLiteral(MELVANE_CORPUS);
    if (!QFile::exists(corpus))
        GTEST_SKIP() << "no corpus at " << corpus.toStdString();
    int songs = 0;
    int nashvilleSongs = 0;
    int notationSongs = 0;
    QDirIterator it(corpus, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(".tsv") || path.endsWith(".md"))
            continue;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = normalizeLineEnds(readTextFile(file));
        const QStringList before = songChordList(text);
        const QStringList blocks = notationBlocks(text);
        notationSongs += blocks.isEmpty() ? 0 : 1;
        ++songs;
        for (const QChar accidental : {u'#', u'b'}) {
            for (const int steps : {1, 5, 7}) {
                CSong s = song(text);
                s.transposeText(steps, accidental);
                ASSERT_EQ(notationBlocks(s.getText()), blocks) << path.toStdString();
                s.transposeText(-steps, accidental);
                const QStringList after = songChordList(s.getText());
                ASSERT_EQ(after.size(), before.size()) << path.toStdString();
                for (qsizetype i = 0; i < before.size(); ++i) {
                    if (!isChordName(before[i]) || before[i].size() >= longChordName)
                        continue;
                    // Each chord is converted exactly once per pass and comes back
                    // to the same notes (spelled in the accidental asked for).
                    const QString there = transposeChordName(before[i], steps, accidental, false);
                    EXPECT_EQ(after[i], transposeChordName(there, -steps, accidental, false))
                        << path.toStdString() << " steps " << steps;
                    EXPECT_EQ(noteIndex(after[i]), noteIndex(before[i])) << path.toStdString();
                }
            }
        }
        CSong numbered = song(text);
        if (numbered.getKey().isEmpty() || noteIndex(numbered.getKey()) == 255 || numbered.usesNashvilleNumbers())
            continue;
        ++nashvilleSongs;
        numbered.convertToNashville();
        ASSERT_EQ(notationBlocks(numbered.getText()), blocks) << path.toStdString();
        numbered.convertFromNashville();
        const QStringList back = songChordList(numbered.getText());
        ASSERT_EQ(back.size(), before.size()) << path.toStdString();
        for (qsizetype i = 0; i < before.size(); ++i) {
            if (!isChordName(before[i]) || before[i].size() > maxChordNameLength)
                continue;
            EXPECT_EQ(noteIndex(back[i]), noteIndex(before[i])) << path.toStdString() << " " << before[i].toStdString();
        }
    }
    EXPECT_GT(songs, 100);
    EXPECT_GT(nashvilleSongs, 50);
    EXPECT_GT(notationSongs, 500);
}
