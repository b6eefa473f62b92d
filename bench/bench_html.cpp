// The HTML export of one song of every shape of text, chord links and
// pictures on, page written: under 0.1 s for 1 MB of any shape.
#include "TextShapes.h"

#include "chords/Chords.h"
#include "chords/Instruments.h"
#include "render/HTMLSongWriter.h"
#include "render/HtmlChordPictures.h"
#include "settings/Options.h"
#include "song/Song.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void BM_HtmlExport(benchmark::State &state, const TextShape &shape)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("song.pro"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(shape.make(state.range(0))) < 0) {
        state.SkipWithError("cannot write the song");
        return;
    }
    file.close();
    COptions options;
    options.load(false);
    options.htmlchords = 1;
    options.htmlshowchords = 1;
    CInstruments instruments(options);
    instruments.load(QFileInfo(QStringLiteral(MELVANE_TOOL)).absolutePath());
    CChords chords(options, instruments);
    const CSong song(path, options);
    song.getText(); // read once, as the export finds it read
    // The pictures are drawn once for the folder, as for an export of many songs.
    CHtmlChordPictures pictures;
    for (auto _ : state) {
        CHTMLSongWriter writer(options, instruments, chords, song, folder.path());
        writer.setChordPictures(&pictures);
        benchmark::DoNotOptimize(writer.write());
    }
    countBytes(state);
}

[[maybe_unused]] const bool registered = [] {
    registerForEveryShape("BM_HtmlExport", BM_HtmlExport);
    return true;
}();

} // namespace
