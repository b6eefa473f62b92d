#include "FuzzGui.h"
#include "FuzzInput.h"

#include "chords/Chords.h"
#include "chords/Instruments.h"
#include "render/HTMLSongWriter.h"
#include "render/HtmlLineTokens.h"
#include "settings/Options.h"
#include "song/Song.h"

#include <QDir>

namespace {

bool isVoidElement(QStringView name)
{
    return name == u"br" || name == u"img" || name == u"meta" || name == u"link";
}

// Every element the page opens is closed, innermost first: no text of the
// song came through as markup.
bool isWellFormed(QStringView page)
{
    QList<QStringView> open;
    for (qsizetype at = page.indexOf(u'<'); at >= 0; at = page.indexOf(u'<', at + 1)) {
        if (page.sliced(at).startsWith(u"<!"))
            continue;
        const bool closing = at + 1 < page.size() && page[at + 1] == u'/';
        const qsizetype start = at + (closing ? 2 : 1);
        qsizetype end = start;
        while (end < page.size() && page[end].isLetterOrNumber())
            ++end;
        const QStringView name = page.sliced(start, end - start);
        const qsizetype close = page.indexOf(u'>', end);
        if (name.isEmpty() || close < 0)
            return false;
        if (closing) {
            if (open.isEmpty() || open.takeLast() != name)
                return false;
        } else if (!isVoidElement(name) && page[close - 1] != u'/') {
            open.append(name);
        }
    }
    return open.isEmpty();
}

// The tokeniser moves on with every token and keeps chord names short.
void checkTokens(QStringView line)
{
    CHtmlLineTokens tokens(line);
    qsizetype count = 0;
    while (const std::optional<HtmlToken> token = tokens.next()) {
        FUZZ_CHECK(++count <= line.size());
        if (token->type == HtmlToken::Chord)
            FUZZ_CHECK(token->text.size() <= CHtmlLineTokens::longestChordName);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    startOffscreenApplication(argc, argv);
    silenceUserPrompts();
    return 0;
}

// The input as a song exported to an HTML page, the first byte choosing the
// transposition and the chord pictures; each line also goes through the
// tokeniser on its own.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > largestFuzzInput)
        return 0;
    static const QTemporaryDir folder;
    static COptions options = [] {
        COptions own;
        own.sourcedir = folder.filePath(QStringLiteral("Songs"));
        return own;
    }();
    static CInstruments instruments(options);
    static CChords chords(options, instruments);

    const QString text = fuzzSongText(data + 1, size - 1);
    for (const QString &line : text.split(QStringLiteral("\r\n")))
        checkTokens(line);

    CSong song(options);
    song.setText(text);
    const QString output = folder.filePath(QStringLiteral("out"));
    QDir(output).removeRecursively();
    FUZZ_CHECK(QDir().mkpath(output));
    // Chord pictures (worked out and drawn for each new name) are the slow
    // part: only every other input asks for them.
    options.htmlchords = (data[0] >> 4) & 1;
    HtmlExportView view;
    view.transpose = (data[0] & 15) % 12;
    CHTMLSongWriter writer(options, instruments, chords, song, output, view);
    writer.setPageName(QStringLiteral("song.html"));
    FUZZ_CHECK(writer.write());
    QFile page(writer.getPagePath());
    FUZZ_CHECK(page.open(QIODevice::ReadOnly));
    FUZZ_CHECK(isWellFormed(QString::fromUtf8(page.readAll())));
    return 0;
}
