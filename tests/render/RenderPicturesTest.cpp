// Pictures of laid-out songs for looking at by eye, written only when
// MELVANE_RENDER_PICTURES names a folder: layout mistakes such as overlaps
// and clipped descenders show there long before a geometry test names them.

#include "render/RenderFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// One song that uses most features at once: chords over words, a coloured highlight, a link, a
// chorus, a labelled block, a tab with long lines, a grid with a repeat mark, a chord-only line
// and an inline comment. The escaped bytes are UTF-8, read with fromUtf8 below.
const char *const sampleSong = "{title: Sample Song}\n{subtitle: Everything at once}\n"
                               "{c: Intro}\n[G]Hello [C]world, [D7]h\xc3\xa9llo W\xc3\xb6rld\n"
                               "Hal[C]le[Gsus4]lu[Am]jah [F]and [G] a {soh #ff8080}highlighted [C]phrase{eoh} "
                               "see www.example.com\n\n{soc}\n[G]This is the [C]chorus, [D]sing it [G]loud\n"
                               "[Em]Second [Am7]line of the [D]chorus\n{eoc}\n\n{soblk: Bridge}\n[Am]Block "
                               "[F]line\n{eoblk}\n{sot}\n"
                               "e|---0---------0---------0---------0---------0---------0---------0---------0---------0---|\n"
                               "B|-----1---------1---------1---------1---------1---------1---------1---------1--------1-|\n"
                               "G|-------2---------2---------2---------2---------2---------2---------2---------2------2-|\n"
                               "{eot}\n{sog}\nIntro | G . | C . | D . | x2\n| Am . | F . | G . | C . |\n{eog}\n"
                               "[G] [C] [D]\n[G] Amazing grace, {ci: softly}how [C]sweet the [G]sound\n";

} // namespace

TEST_F(RenderTest, PicturesForTheEye)
{
    const QString folder = qEnvironmentVariable("MELVANE_RENDER_PICTURES");
    // With no folder the test is skipped, so ordinary runs write no files.
    if (folder.isEmpty())
        GTEST_SKIP() << "set MELVANE_RENDER_PICTURES to a folder to get the pictures";
    QDir().mkpath(folder);
    struct Song
    {
        QString name;
        QString text;
    };
    std::vector<Song> songs{{"sample", QString::fromUtf8(sampleSong)}};
    // Extra song files are listed with colons between them. Empty pieces are dropped, and a file
    // that does not open is passed over without failing the test.
    for (const QString &path : qEnvironmentVariable("MELVANE_RENDER_SONGS").split(u':', Qt::SkipEmptyParts)) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            songs.push_back({QFileInfo(path).baseName(), QString::fromUtf8(file.readAll())});
    }
    // The chord databases built beside the tool, for the diagrams.
    instruments.load(QFileInfo(QStringLiteral(MELVANE_TOOL)).absolutePath());
    // Loaded after the instruments, so getCurrent names an instrument from the databases just
    // read.
    chords.load(instruments.getCurrent());
    struct Variant
    {
        const char *name;
        int chorus;
        int transpose;
        int dpi;
        int diagrams = 0;
    };
    const Variant variants[] = {{"bar", 0, 0, 96},     {"indent", 1, 0, 96},         {"shade", 2, 0, 96},
                                {"bar-up2", 0, 2, 96}, {"bar-300dpi", 0, 0, 300}, {"diagrams", 0, 0, 96, 1}};
    for (const Song &song : songs) {
        for (const Variant &variant : variants) {
            options.chorus = variant.chorus;
            render.setTargetKey(variant.transpose);
            options.showChordDiagrams = variant.diagrams;
            // The width grows with the dpi so that each picture spans the same 700 pixels at 96
            // dpi: at 300 dpi it is 700 * 300 / 96 = 2187.
            const int width = 700 * variant.dpi / 96;
            QImage image = device(variant.dpi, QSize(width, 10));
            QSize size;
            // This first layout, on an image 10 high, only gives the song's height. The image is
            // then made that height plus 20, and the song is drawn into it.
            render.init(size, image, song.text, QString(), width - 20, 0, 10, 10);
            image = device(variant.dpi, QSize(width, size.height() + 20));
            QPainter dc(&image);
            render.draw(dc, width - 20, 0, 0);
            dc.end();
            image.save(folder + u'/' + song.name + u'-' + QLatin1String(variant.name) + QStringLiteral(".png"));
        }
    }
}
