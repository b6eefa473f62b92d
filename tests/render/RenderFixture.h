#pragma once

#include "chords/Chords.h"
#include "chords/Instruments.h"
#include "render/Render.h"
#include "settings/Options.h"
#include "support/TestHome.h"

#include <QImage>
#include <QPainter>

// A layout on settings of a temporary home, with the Liberation fonts so
// that measurements are the same on every machine. Laid out for a device of
// 1440 dpi unless a test says otherwise, so device units are twips.
class RenderTest : public HomeTest
{
protected:
    RenderTest()
    {
        options.load(false);
        for (CFontOptions *font : {&options.textfont, &options.chordfont, &options.commentfont,
                                   &options.highlightfont})
            font->fontName = QStringLiteral("Liberation Sans");
        options.tabfont.fontName = QStringLiteral("Liberation Mono");
        options.instrument = QStringLiteral("guitar");
        options.sourcedir = home.filePath(QStringLiteral("songs"));
        // Tests that centre say so; positions from the left are easier to read.
        options.centerNarrowSongs = 0;
    }

    static QImage device(int dpi, QSize size = QSize(1, 1))
    {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
        image.fill(Qt::white);
        return image;
    }

    // Lays `text` out `width` twips wide and draws it, recording what is drawn.
    QSize layout(const QString &text, int width = 10000, int scale = 0)
    {
        QImage image = device(1440);
        QSize size;
        render.init(size, image, text, QString(), width, scale, 0, 0);
        render.setRecordDrawing(true);
        QPainter dc(&image);
        render.draw(dc, width, 0, 0);
        return size;
    }

    // The drawn pieces of text, in drawing order.
    QStringList drawnTexts() const
    {
        QStringList texts;
        for (const DrawnText &drawn : render.drawnTexts())
            texts << drawn.text;
        return texts;
    }

    // The first drawn piece with that text.
    DrawnText drawn(const QString &text) const
    {
        for (const DrawnText &piece : render.drawnTexts())
            if (piece.text == text)
                return piece;
        ADD_FAILURE() << "not drawn: " << text.toStdString();
        return {};
    }

    int textWidth(RenderFont which, const QString &text) const
    {
        return qRound(QFontMetricsF(render.font(which)).horizontalAdvance(text));
    }

    COptions options;
    CInstruments instruments{options};
    CChords chords{options, instruments};
    CRender render{options, instruments, chords};
};
