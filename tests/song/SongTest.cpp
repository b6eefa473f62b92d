/*
 * Checks how CSong reads a ChordPro song's metadata from its text or its file, and how its setters
 * write directives back into the text. The SongTest fixture points the options' source folder at a
 * Songs folder inside the test home, so files written by songFile lie under it and yield
 * categories. A song built by songWithText has no path, so only its text counts. A song built from
 * a path reads its file lazily, on the first getter that needs it, and keeps what it read; several
 * cases depend on the order of construction, file change and first request.
 */
#include "song/Song.h"

#include "settings/Options.h"
#include "support/TestHome.h"

#include <QDateTime>
#include <QFile>

namespace {

// Each test gets a fresh home and fresh options, so files written by one test never reach another.
class SongTest : public HomeTest
{
protected:
    // Setting sourcedir before any song is built makes every CSong in a test measure its category
    // against home/Songs.
    SongTest() { options.sourcedir = home.filePath(QStringLiteral("Songs")); }

    // Builds a song with no file path: its title can fall back to the first line but never to a
    // file name, and nothing is read from disk.
    CSong songWithText(const QString &text) const
    {
        CSong song(options);
        song.setText(text);
        return song;
    }
    // Returns the full path, ready for the CSong path constructor; the default empty content gives
    // an empty file, which the file name fallback cases rely on.
    QString songFile(const QString &name, const QByteArray &content = QByteArray()) const
    {
        return home.writeFile(QStringLiteral("Songs/") + name, content);
    }

    // Shared by every song the fixture builds.
    COptions options;
};

} // namespace

// Title directive names match in any case ("Title"), but a blank before the colon, as in "{title :
// Hello}", makes the line no directive, so the whole trimmed first line becomes the title, chords
// and braces included. Durations read "m:ss" or plain seconds: "4:05" and "4:5" both give 4*60+5 =
// 245, and "245" gives 245. "3:4x" stops at the x, giving 3*60+4 = 184, while "3/4" is a time
// signature and leaves the duration to a later duration directive.
TEST_F(SongTest, MetadataFollowsTheDirectives)
{
    const struct {
        const char *text;
        const char *title;
        const char *subtitle;
        // Seconds; 0 when no directive gives a readable time.
        int duration;
        // Tags are trimmed and exact duplicates dropped: "Rock" and "Rock " merge while "rock"
        // stays apart. Upper-case tag directives count for nothing, and a tag left unclosed at the
        // text's end is lost.
        QStringList tags;
    } cases[] = {
        {"{Title: Hello}", "Hello", "", 0, {}},
        {"{title : Hello}\r\nLa", "{title : Hello}", "", 0, {}},
        {"{t: A}\r\n{title: B}", "B", "", 0, {}},
        {"{title:  Spaced \t}", "Spaced", "", 0, {}},
        {"[G]La la la", "[G]La la la", "", 0, {}},
        {"  \t[G]La la la  \r\nmore", "[G]La la la", "", 0, {}},
        {"{subtitle: X}{artist: Y}", "{subtitle: X}{artist: Y}", "X", 0, {}},
        {"{artist:  Y }\r\n", "{artist:  Y }", "Y", 0, {}},
        {"{st: S}{subtitle: T}", "{st: S}{subtitle: T}", "T", 0, {}},
        {"{time: 3/4}\r\n{duration: 4:05}", "{time: 3/4}", "", 245, {}},
        {"{time: 245}", "{time: 245}", "", 245, {}},
        {"{time: 4:5}", "{time: 4:5}", "", 245, {}},
        {"{time: 3:4x}", "{time: 3:4x}", "", 184, {}},
        {"{time: abc}", "{time: abc}", "", 0, {}},
        {"{duration: 12345:67}", "{duration: 12345:67}", "", 74107, {}},
        {"{tag: Rock}{tag:Rock }{tag: rock}", "{tag: Rock}{tag:Rock }{tag: rock}", "", 0, {"Rock", "rock"}},
        {"{TAG: Rock}{Tag: Pop}", "{TAG: Rock}{Tag: Pop}", "", 0, {}},
        {"{tag: Slow}{tag: Fast", "{tag: Slow}{tag: Fast", "", 0, {"Slow"}},
        // Values end with their line: an unclosed one never takes the next lines in.
        {"{tag: Slow\r\n[G]La}{tag: Pop}", "{tag: Slow", "", 0, {"Pop"}},
        {"{title: Hi\r\n[G]La}", "Hi", "", 0, {}},
        {"{time: 4:05\r\n{duration: 1:00}", "{time: 4:05", "", 245, {}},
    };
    for (const auto &c : cases) {
        const CSong song = songWithText(QString::fromUtf8(c.text));
        EXPECT_EQ(song.getTitle(), QString::fromUtf8(c.title)) << c.text;
        EXPECT_EQ(song.getSubtitle(), QString::fromUtf8(c.subtitle)) << c.text;
        EXPECT_EQ(song.getDuration(), c.duration) << c.text;
        EXPECT_EQ(song.getTags(), c.tags) << c.text;
    }
}

// getTitle(3) puts the number and a blank before the title, giving "3 Waltz". The tempo keeps the
// number of "96 bpm", and a word gives 0. "3:05" comes back as the same text, while a song without
// a time gives an empty duration text rather than "0:00". The expected 6.5 seconds shows which of
// the four pause directives getPauseSeconds counts.
TEST_F(SongTest, NumbersTempoAndPauses)
{
    const CSong song = songWithText(QStringLiteral(
        "{title: Waltz}\r\n{tempo: 96 bpm}\r\n{time: 3:05}\r\n{pause: 2.5}{pause:3}{Pause: 9}{pause: 1e300}"));
    EXPECT_EQ(song.getTitle(3), "3 Waltz");
    EXPECT_EQ(song.getTempo(), 96);
    EXPECT_EQ(song.getDurationText(), "3:05");
    EXPECT_DOUBLE_EQ(song.getPauseSeconds(), 6.5);
    EXPECT_EQ(songWithText("x").getDurationText(), "");
    EXPECT_EQ(songWithText("{tempo: fast}").getTempo(), 0);
}

// With no title directive, or with an empty first line, the title is the file name up to its first
// dot, so "Blank.first.pro" gives "Blank". A name that starts with a dot would leave nothing, so
// ".hidden.pro" stands whole.
TEST_F(SongTest, TitleFallsBackToTheFileName)
{
    const struct {
        const char *name;
        QByteArray content;
        const char *title;
    } cases[] = {
        {"Empty Song.pro", "", "Empty Song"},
        {"Blank.first.pro", "\r\n[G]La", "Blank"},
        {".hidden.pro", "", ".hidden.pro"},
        {"Titled.pro", "{title: Real}", "Real"},
    };
    for (const auto &c : cases) {
        // Each case writes its file before the song asks for its title, since the song reads the
        // file only on that first request.
        const CSong song(songFile(QString::fromUtf8(c.name), c.content), options);
        EXPECT_EQ(song.getTitle(), QString::fromUtf8(c.title)) << c.name;
    }
}

// Files from other programs were listed under their first line, a raw
// "{meta: title ...}" or "{key: G}", instead of their title.
TEST_F(SongTest, MetaDirectivesAndDirectiveLinesDoNotBecomeTheTitle)
{
    // A song built from a file takes a first line that is any directive, even the malformed
    // "{title : A directive}", as no title and falls back to the file name, unlike a pathless
    // song; a lyrics first line still wins. "{t: Plain}" beats the meta title, the meta subtitle
    // beats artist, and the sort title equals the title unless a meta sorttitle gives one.
    const struct {
        const char *name;
        QByteArray content;
        const char *title;
        const char *subtitle;
        const char *sortTitle;
    } cases[] = {
        {"Reel.pro", "{meta: title Abbey Reel (The)}\n{meta: artist Traditional}", "Abbey Reel (The)", "Traditional",
         "Abbey Reel (The)"},
        {"Both.pro", "{meta: title Meta}\n{t: Plain}\n{meta: subtitle S}\n{artist: A}", "Plain", "S", "Plain"},
        {"Sorted.pro", "{title: The Boxer}\n{meta: sorttitle Boxer, The}", "The Boxer", "", "Boxer, The"},
        {"Keyed.pro", "{key: F}\n[F]Line one", "Keyed", "", "Keyed"},
        {"Spaced.pro", "{title : A directive}\nLa", "Spaced", "", "Spaced"},
        {"Lyrics first.pro", "[G]La la\n{key: G}", "[G]La la", "", "[G]La la"},
    };
    for (const auto &c : cases) {
        const CSong song(songFile(QString::fromUtf8(c.name), c.content), options);
        EXPECT_EQ(song.getTitle(), QString::fromUtf8(c.title)) << c.name;
        EXPECT_EQ(song.getSubtitle(), QString::fromUtf8(c.subtitle)) << c.name;
        EXPECT_EQ(song.getSortTitle(), QString::fromUtf8(c.sortTitle)) << c.name;
    }
}

// Meta directives fill in what no plain directive gives. "{meta: time: 3/4}" still counts as a
// signature despite the colon after "time", the meta duration 4:05 gives 245, and meta tags join
// the plain ones. In the second song the plain time 2:00 (120 s) and the plain tempo 80 win over
// their meta values.
TEST_F(SongTest, MetaDirectivesStandInForMissingPlainOnes)
{
    const CSong meta = songWithText(QStringLiteral(
        "{meta: time: 3/4}\r\n{meta: duration 4:05}\r\n{meta: tempo 96}\r\n{meta: tag Reel}{tag: Irish}"));
    EXPECT_EQ(meta.getDuration(), 245);
    EXPECT_EQ(meta.getTempo(), 96);
    EXPECT_EQ(meta.getTags(), (QStringList{"Irish", "Reel"}));
    const CSong plain = songWithText(QStringLiteral("{time: 2:00}{meta: time 3:00}{tempo: 80}{meta: tempo 96}"));
    EXPECT_EQ(plain.getDuration(), 120);
    EXPECT_EQ(plain.getTempo(), 80);
}

// Setting a playing time on a song whose time signature stood only in a
// meta directive hid the signature under a new plain time.
TEST_F(SongTest, SettingTheDurationKeepsAMetaTimeSignature)
{
    // A meta time that holds a signature counts as no duration, so setDuration appends a separate
    // duration directive and leaves the meta line as it is.
    CSong song = songWithText(QStringLiteral("{meta: time 3/4}"));
    song.setDuration(245);
    EXPECT_EQ(song.getText(), "{meta: time 3/4}\r\n{duration: 4:05}");
    // A meta time that holds a duration is not rewritten; a plain time directive is appended
    // instead, and getDuration reads it because plain beats meta.
    song.setText(QStringLiteral("{meta: time 3:00}"));
    song.setDuration(245);
    EXPECT_EQ(song.getText(), "{meta: time 3:00}\r\n{time: 4:05}");
    EXPECT_EQ(song.getDuration(), 245);
}

TEST_F(SongTest, NoteTitleIsItsFirstHundredCharacters)
{
    // setNote(true) comes before setText, and the note's 150-character first line is cut to 100
    // characters for its title.
    CSong note(options);
    note.setNote(true);
    note.setText(QString(150, u'x') + QStringLiteral("\r\nsecond"));
    EXPECT_EQ(note.getTitle(), QString(100, u'x'));
}

TEST_F(SongTest, CategoryComesFromThePathAlone)
{
    const struct {
        QString path;
        const char *category;
    } cases[] = {
        {options.sourcedir + "/Rock/a.pro", "Rock"},
        {options.sourcedir + "/a.pro", ""},
        {options.sourcedir + "/A/B/a.pro", "A/B"},
        {options.sourcedir + "//Rock/./a.pro", "Rock"},
        {home.filePath("Elsewhere/a.pro"), ""},
        {options.sourcedir + "-old/Rock/a.pro", ""},
    };
    // The category is the folder part of the path below sourcedir, with nested folders joined by
    // "/"; "//" and "/./" are normalised away. Paths outside sourcedir give "", including those in
    // a sibling folder whose name merely begins with sourcedir's name. getPath still returns the
    // path exactly as it was given.
    for (const auto &c : cases) {
        const CSong song(c.path, options);
        EXPECT_EQ(song.getCategory(), QString::fromUtf8(c.category)) << c.path.toStdString();
        EXPECT_EQ(song.getPath(), c.path);
    }
}

// Creating a song must not read its file: the list of thousands of songs is
// built from paths alone.
TEST_F(SongTest, FileIsReadOnFirstRequestOnly)
{
    const QString path = songFile(QStringLiteral("Rock/Late.pro"), "{title: Early}");
    // Both songs are built while the file exists, but only early asks for its title before the
    // file is removed.
    const CSong late(path, options);
    const CSong early(path, options);
    EXPECT_EQ(early.getTitle(), "Early");
    ASSERT_TRUE(QFile::remove(path));
    // late reads nothing until now, so its title falls back to the file name, and its category
    // still comes from the path alone.
    EXPECT_EQ(late.getTitle(), "Late");
    EXPECT_EQ(late.getCategory(), "Rock");
    // early keeps the text it read on its first request, so removing the file changes nothing for
    // it.
    EXPECT_EQ(early.getText(), "{title: Early}");
}

TEST_F(SongTest, TextIsDecodedWithCrLfAndReloadedOnRequest)
{
    // The expected text shows the three leading bytes dropped and the two-byte é decoded. Lone LF,
    // lone CR and CRLF each become CRLF, while LF followed by CR counts as two breaks, leaving an
    // empty line between c and d.
    const QString path = songFile(QStringLiteral("Mixed.pro"), "\xEF\xBB\xBF{title: Caf\xC3\xA9}\na\rb\r\nc\n\rd");
    CSong song(path, options);
    EXPECT_EQ(song.getText(), QStringLiteral("{title: Caf\u00e9}\r\na\r\nb\r\nc\r\n\r\nd"));
    song.setText(QStringLiteral("edited"));
    EXPECT_EQ(song.getText(), "edited");
    // reload() drops the edit and reads the file again, bringing back the stored text.
    song.reload();
    EXPECT_EQ(song.getText().left(5), "{titl");
}

TEST_F(SongTest, FileTimeIsReadOnceAndFallsBackToNow)
{
    const QString path = songFile(QStringLiteral("Dated.pro"), "x");
    const QDateTime when = QDateTime::fromSecsSinceEpoch(1500000000);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
    }
    // The file time is read at the first getFileTime call and kept, so removing the file
    // afterwards still leaves 1500000000.
    const CSong song(path, options);
    EXPECT_EQ(song.getFileTime(), 1500000000);
    QFile::remove(path);
    EXPECT_EQ(song.getFileTime(), 1500000000);

    // now is taken before the songs are built, so any fallback to the current time must be at
    // least this value.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    EXPECT_GE(CSong(options).getFileTime(), now);
    EXPECT_GE(CSong(home.filePath("missing.pro"), options).getFileTime(), now);
}

TEST_F(SongTest, PdfHasOnlyATitleAndMusicBesideIt)
{
    // The extension is matched in any case, so ".PDF" counts.
    const QString pdf = songFile(QStringLiteral("Rock/Tune.PDF"), "%PDF-1.4");
    CSong song(pdf, options);
    EXPECT_TRUE(song.isPdf());
    // A PDF's title is its base file name and its subtitle is fixed to "PDF"; it has no text,
    // duration or tags.
    EXPECT_EQ(song.getTitle(), "Tune");
    EXPECT_EQ(song.getSubtitle(), "PDF");
    EXPECT_EQ(song.getText(), "");
    EXPECT_EQ(song.getDuration(), 0);
    EXPECT_TRUE(song.getTags().isEmpty());
    // Text and tags cannot be set on a PDF: after both calls it still has no such tag.
    song.setText(QStringLiteral("{tag: x}"));
    song.addTag(QStringLiteral("Rock"));
    EXPECT_FALSE(song.hasTag(QStringLiteral("Rock")));
    EXPECT_EQ(song.getMusicPath(), "");

    // A new CSong is built after each audio file appears. The music path is relative to sourcedir,
    // uses forward slashes, and pairs the PDF's base name with the audio file's extension.
    songFile(QStringLiteral("Rock/Tune.wav"));
    EXPECT_EQ(CSong(pdf, options).getMusicPath(), "Rock/Tune.wav");
    // With both a wav and an mp3 beside the PDF, the mp3 is chosen.
    songFile(QStringLiteral("Rock/Tune.mp3"));
    const CSong withMp3(pdf, options);
    EXPECT_EQ(withMp3.getMusicPath(), "Rock/Tune.mp3");
    EXPECT_TRUE(withMp3.hasMusic());
    // A bare ".pdf" has no base name, so it is not taken for a PDF.
    EXPECT_FALSE(CSong(QStringLiteral(".pdf"), options).isPdf());
}

// A missing title or subtitle directive is inserted as the first line, while duration, music path
// and tag directives are appended after a CRLF. An existing directive is rewritten in place and
// keeps its short name ("t", "st"). setTitle closes an unclosed title line, drops "}" and turns a
// line break into a blank, so "a}b\r\nc" becomes "ab c". When time holds a signature, or when a
// duration directive already exists, the duration directive takes the value. "{time:}" becomes
// "{time:0:05}" with no blank added, and backslashes in a music path become slashes.
TEST_F(SongTest, SettersPlaceDirectivesWhereTheyBelong)
{
    const struct {
        const char *text;
        void (*change)(CSong &);
        const char *expected;
    } cases[] = {
        {"[G]La", [](CSong &s) { s.setTitle("New"); }, "{title: New}\r\n[G]La"},
        {"{t: Old}\r\nLa", [](CSong &s) { s.setTitle("New"); }, "{t: New}\r\nLa"},
        // The directive the title is read from is the one that changes.
        {"{t: A}\r\n{title: B}", [](CSong &s) { s.setTitle("New"); }, "{t: A}\r\n{title: New}"},
        {"{title: Old\r\n[G]La", [](CSong &s) { s.setTitle("New"); }, "{title: New}\r\n[G]La"},
        {"{title: T}", [](CSong &s) { s.setTitle("a}b\r\nc"); }, "{title: ab c}"},
        {"La", [](CSong &s) { s.setSubtitle("Sub"); }, "{subtitle: Sub}\r\nLa"},
        {"{st: Old}", [](CSong &s) { s.setSubtitle("Sub"); }, "{st: Sub}"},
        {"La", [](CSong &s) { s.setDuration(245); }, "La\r\n{time: 4:05}"},
        {"{time: 3/4}", [](CSong &s) { s.setDuration(245); }, "{time: 3/4}\r\n{duration: 4:05}"},
        {"{time: 3/4}{duration: 1:00}", [](CSong &s) { s.setDuration(245); }, "{time: 3/4}{duration: 4:05}"},
        {"{time: 1:00}", [](CSong &s) { s.setDuration(245); }, "{time: 4:05}"},
        {"{time: 1:00}{duration: 2:00}", [](CSong &s) { s.setDuration(65); }, "{time: 1:00}{duration: 1:05}"},
        {"{time:}", [](CSong &s) { s.setDuration(5); }, "{time:0:05}"},
        {"La", [](CSong &s) { s.setMusicPath("Rock\\a b.mp3"); }, "La\r\n{musicpath: Rock/a b.mp3}"},
        {"{musicpath: old.mp3}", [](CSong &s) { s.setMusicPath("new.mp3"); }, "{musicpath: new.mp3}"},
        {"La", [](CSong &s) { s.addTag("Slow"); }, "La\r\n{tag: Slow}"},
    };
    for (const auto &c : cases) {
        CSong song = songWithText(QString::fromUtf8(c.text));
        // Reading the title and duration first parses the text before the change, so each setter
        // runs on a song that already holds its parsed values.
        song.getTitle();
        song.getDuration();
        c.change(song);
        EXPECT_EQ(song.getText(), QString::fromUtf8(c.expected)) << c.text;
    }
}

TEST_F(SongTest, GettersSeeWhatSettersWrote)
{
    // After each setter the getters return the new values with no reload, and the added tag
    // follows the existing one.
    CSong song = songWithText(QStringLiteral("{t: Old}\r\n{time: 3/4}\r\n{tag: Rock}"));
    EXPECT_EQ(song.getTitle(), "Old");
    EXPECT_TRUE(song.hasTag("Rock"));
    song.setTitle(QStringLiteral("New"));
    song.setSubtitle(QStringLiteral("Sub"));
    song.setDuration(125);
    song.addTag(QStringLiteral("Slow"));
    EXPECT_EQ(song.getTitle(), "New");
    EXPECT_EQ(song.getSubtitle(), "Sub");
    EXPECT_EQ(song.getDuration(), 125);
    EXPECT_EQ(song.getTags(), QStringList({"Rock", "Slow"}));
    EXPECT_FALSE(song.setDirective(QStringLiteral("key"), QStringLiteral("G")));
}

// Expected positions are UTF-16 offsets into the text. The first, 25, is the length of "{title:
// A}\r\n{subtitle: B}", ending before the CRLF that leads to the lyrics. An unclosed directive or
// a lone lyrics line ends the header at the text's end, 5.
TEST_F(SongTest, HeaderEndAndLineWalk)
{
    const struct {
        const char *text;
        qsizetype end;
    } cases[] = {
        {"{title: A}\r\n{subtitle: B}\r\nLa", 25},
        {"{st: S}\r\n{title: T}", 7},
        {"{t: T", 5},
        {"La la", 5},
    };
    for (const auto &c : cases)
        EXPECT_EQ(songWithText(QString::fromUtf8(c.text)).headerEnd(), c.end) << c.text;

    // Unlike the file decoder, the line walk takes "\n\r" as one break and "\r\r" as two, giving
    // a, b, c, an empty line, and d.
    CSong song = songWithText(QStringLiteral("a\r\nb\n\rc\r\rd"));
    QStringList lines;
    QString line;
    // firstLine starts the walk and nextLine continues it; each returns false once no line is
    // left.
    for (bool more = song.firstLine(&line); more; more = song.nextLine(&line))
        lines << line;
    EXPECT_EQ(lines, QStringList({"a", "b", "c", "", "d"}));
}

TEST_F(SongTest, LyricsTextDropsChordsRemarksAndDirectives)
{
    // In the lyrics text a title directive becomes its value and a remark line becomes an empty
    // line. Chords, inline comment directives and the soh/eoh markers are dropped, and the blanks
    // on both sides of a removed directive stay.
    const QString text = QStringLiteral("{title: Hello}\r\n# remark [G]\r\n[G]La [F#]la {c: note} end\r\n{soh}x{eoh}");
    const CSong song = songWithText(text);
    const QString lyrics = song.getLyricsText();
    EXPECT_EQ(lyrics, QStringLiteral("Hello\r\n\r\nLa la  end\r\nx"));
    const qsizetype at = lyrics.indexOf(QStringLiteral("end"));
    // lyricsTextPosition maps a position in the lyrics text back to the song text. 0 maps to 0,
    // and a position past the end maps to the text's length.
    EXPECT_EQ(text.mid(song.lyricsTextPosition(at), 3), "end");
    EXPECT_EQ(song.lyricsTextPosition(0), 0);
    EXPECT_EQ(song.lyricsTextPosition(10000), text.size());
}

TEST_F(SongTest, TitleChangeIsAnnounced)
{
    struct Listener : SongRenameListener {
        void songRenamed(const QString &oldTitle, const QString &newTitle, const QString &oldSubtitle,
                         const QString &newSubtitle) override
        {
            calls << QStringList{oldTitle, newTitle, oldSubtitle, newSubtitle};
        }
        QList<QStringList> calls;
    } listener;
    CSong song = songWithText(QStringLiteral("{title: Old}{st: S}"));
    song.setRenameListener(&listener);
    // setText without a second argument changes the title silently. Only the call that passes true
    // reaches the listener, which gets the title set just before ("Quiet") as the old one and an
    // empty old subtitle.
    song.setText(QStringLiteral("{title: Quiet}"));
    song.setText(QStringLiteral("{title: New}{st: T}"), true);
    ASSERT_EQ(listener.calls.size(), 1);
    EXPECT_EQ(listener.calls.first(), QStringList({"Quiet", "New", "", "T"}));
}
