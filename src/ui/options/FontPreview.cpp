/*
 * Paints a fixed sample song with a renderer built over the options passed in, so the fonts and
 * colours those options hold at paint time are what appears. The sample covers lyrics with chords,
 * a comment, a highlight and a tab block, and then a chorus after two blank lines.
 */
#include "ui/options/FontPreview.h"

#include "render/ColorRef.h"
#include "render/Render.h"
#include "settings/Options.h"

#include <QPainter>

CFontPreview::CFontPreview(COptions &options, CInstruments &instruments, CChords &chords, QWidget *parent)
    : QWidget(parent)
    , m_options(options)
    , m_render(std::make_unique<CRender>(options, instruments, chords))
{
    setMinimumSize(220, 140);
}

CFontPreview::~CFontPreview() = default;

QString CFontPreview::sampleText()
{
    return QStringLiteral("Al[Am]as, my [C]love, you [G]do me [Em]wrong\n"
                          "{c: Comment} {soh}Highlight{eoh}\n"
                          "{sot}\n"
                          "E|---|------|-0--10-|------|---\n"
                          "B|---|-1--3-|-1-----|-3--0-|---\n"
                          "G|-2-|-2----|-0-----|-0----|-0-\n"
                          "{eot}");
}

// Drawn after the sample, apart from it, so that the chorus style shows.
QString CFontPreview::chorusSample()
{
    return QStringLiteral("\n\n{start_of_chorus}\n[D]Sing it a[G]gain\n{end_of_chorus}");
}

void CFontPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), fromColorRef(m_options.textfont.bgcolor));
    painter.setClipRect(rect());
    // Laid out at every paint: each font or colour change repaints.
    QSize size;
    // The sample and the chorus are joined into one song text, so the chorus is laid out below the
    // sample.
    m_render->init(size, painter, sampleText() + chorusSample(), QString(), width(), 0, 0, 0);
    m_render->draw(painter, width(), 0, 0);
}
