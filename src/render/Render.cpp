/*
 * Measures and lays out song text for drawing, working in twips (1440 per inch) and converting to
 * and from device pixels at the device's dpi. init fixes the dpi, builds the fonts at the
 * requested scale and derives line metrics from them. With chord diagrams on, it also prepares the
 * chord renderer before layout runs. The resulting lines, links, pauses and chord hit boxes then
 * answer queries given in device coordinates. Font faces are shared per family, weight and italic,
 * and advances, shaped texts and laid-out texts are cached under size limits.
 */
#include "render/Render.h"

#include "chords/ChordNames.h"
#include "chords/Chords.h"
#include "chords/Instruments.h"
#include "platform/Trace.h"
#include "render/RenderPrivate.h"
#include "settings/Options.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

// Computes a × b / c rounded half away from zero, keeping the product in 64 bits so large values
// do not overflow; c must not be 0. For example, 96 × 10000 / 254 = 3779.53 rounds to 3780.
int mulDivRound(int a, int b, int c)
{
    const qint64 product = qint64(a) * b;
    const qint64 half = c / 2;
    return int(product >= 0 ? (product + half) / c : (product - half) / c);
}

CRender::Private::Face::Face(const QFont &font)
    : metrics(font)
{
    // −1 marks a character whose advance has not been measured yet.
    characterAdvances.fill(-1);
    // tightBoundingRect's top is negative above the baseline, so negating it gives how high
    // accented capitals reach, in reference-size pixels.
    capitalsTop = -metrics.tightBoundingRect(QStringLiteral("ÅÉĆÖÛÑŚ")).top();
}

qreal CRender::Private::Face::advance(QStringView text)
{
    // Single characters below the table's size use the array; longer texts and other characters go
    // to the map.
    if (text.size() == 1 && text[0].unicode() < characterAdvances.size()) {
        qreal &known = characterAdvances[text[0].unicode()];
        if (known < 0)
            known = metrics.horizontalAdvance(text[0]);
        return known;
    }
    // Wraps the characters without copying them for the look-up.
    const QString key = QString::fromRawData(text.data(), text.size());
    const auto known = advances.find(key);
    if (known != advances.end())
        return known->second;
    // A view that shows song after song keeps no words without end.
    if (advances.size() > 100000)
        advances.clear();
    const qreal width = metrics.horizontalAdvance(key);
    // The stored key is a deep copy, because the raw-data key points into the caller's text, which
    // need not outlive the cache.
    advances.emplace(text.toString(), width);
    return width;
}

const QStaticText &CRender::Private::Font::shaped(QStringView text) const
{
    const QString key = QString::fromRawData(text.data(), text.size());
    auto known = shapedTexts.find(key);
    if (known != shapedTexts.end())
        return known->second;
    // Clearing drops every entry, so a reference returned earlier stays valid only until a later
    // call clears the cache.
    if (shapedTexts.size() > 20000)
        shapedTexts.clear();
    QStaticText shapedText(text.toString());
    shapedText.setTextFormat(Qt::PlainText);
    return shapedTexts.emplace(text.toString(), std::move(shapedText)).first->second;
}

const QTextLayout &CRender::Private::Font::laidOut(QStringView text, const QFont &painterFont, int dpi) const
{
    // Layouts depend on the painter's font and dpi, so a change of either empties the cache.
    if (painterFont != laidOutFont || dpi != laidOutDpi) {
        laidOutTexts.clear();
        laidOutFont = painterFont;
        laidOutDpi = dpi;
    }
    const QString key = QString::fromRawData(text.data(), text.size());
    auto known = laidOutTexts.find(key);
    if (known != laidOutTexts.end())
        return *known->second;
    if (laidOutTexts.size() > 5000)
        laidOutTexts.clear();
    // Held by unique_ptr, so the returned QTextLayout keeps its address whatever the map does with
    // its entries.
    auto layout = std::make_unique<QTextLayout>(text.toString(), painterFont);
    layout->setTextOption(QTextOption());
    layout->setCacheEnabled(true);
    // Laid out as QPainter lays out a plain static text: lines as wide as
    // its fixed-point numbers go, leading included.
    constexpr qreal unlimitedWidth = std::numeric_limits<int>::max() / 256;
    qreal height = 0;
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(unlimitedWidth);
        line.setPosition(QPointF(0, height));
        height += line.height();
        // A negative leading shortens the stack by its ceiling; for example, −1.4 takes off 1.
        if (line.leading() < 0)
            height += std::ceil(line.leading());
    }
    layout->endLayout();
    return *laidOutTexts.emplace(text.toString(), std::move(layout)).first->second;
}

CRender::Private::Private(COptions &options, CInstruments &instruments, CChords &chords)
    : options(options), instruments(instruments), chords(chords), song(options)
{
}

void CRender::Private::createFonts(int scale)
{
    // The title fonts always follow the text font; the settings keep them so.
    const CFontOptions &textFont = options.textfont;
    // In integer arithmetic the title becomes 13/10 and the subtitle 12/10 of the text size; a
    // size of 10 gives 13 and 12, and 11 gives 14 and 13.
    options.titlefont.fontName = textFont.fontName;
    options.titlefont.size = textFont.size * 13 / 10;
    options.titlefont.bold = 1;
    options.titlefont.italic = 0;
    options.subtitlefont.fontName = textFont.fontName;
    options.subtitlefont.size = textFont.size * 12 / 10;
    options.subtitlefont.bold = 0;
    options.subtitlefont.italic = 1;

    // scale 0 gives a factor of 20 and scale −5 gives 15, and the factor never drops below 2;
    // pixel sizes are size × factor, so a size of 10 at scale 0 becomes 200.
    const int factor = std::max(2, scale + 20);
    zoomFactor = factor;
    // This order must match the indexes of fonts, and fonts may hold no more entries than this
    // array.
    const CFontOptions *settings[] = {&options.textfont,      &options.chordfont, &options.tabfont,
                                      &options.commentfont,   &options.highlightfont,
                                      &options.titlefont,     &options.subtitlefont};
    for (size_t i = 0; i < fonts.size(); ++i) {
        const CFontOptions &setting = *settings[i];
        QFont font(setting.fontName);
        font.setPixelSize(std::max(1, setting.size * factor));
        font.setWeight(setting.bold ? QFont::Bold : QFont::Normal);
        font.setItalic(setting.italic != 0);
        font.setStyleHint(QFont::SansSerif);
        // Twips are far finer than pixels: hinting would bend the advances
        // towards a pixel grid that is not the one drawn on.
        font.setHintingPreference(QFont::PreferNoHinting);
        Font &f = fonts[i];
        // Shaped texts belong to the old font, so they are dropped when the font changes.
        if (f.font != font)
            f.shapedTexts.clear();
        f.font = font;
        f.face = faceOf(font);
        // Metrics come from the shared face at its reference size, scaled linearly to this font's
        // pixel size and rounded to whole units.
        f.scale = qreal(font.pixelSize()) / Face::referenceSize;
        const QFontMetricsF &reference = f.face->metrics;
        f.baseline = reference.ascent() * f.scale;
        f.ascent = qRound(f.baseline);
        f.descent = qRound(reference.descent() * f.scale);
        f.height = f.ascent + f.descent;
        f.leading = qRound(reference.leading() * f.scale);
        // Never less than the ascent, so capitalsTop − ascent in the chord row height is zero or
        // more.
        f.capitalsTop = std::max(f.ascent, qRound(f.face->capitalsTop * f.scale));
    }
}

CRender::Private::Face *CRender::Private::faceOf(const QFont &font)
{
    // Faces are keyed by family, weight and italic only, so every size of a style shares one face
    // and its caches.
    const QString key = font.family() + u'|' + QString::number(font.weight()) + u'|' + QString::number(font.italic());
    std::unique_ptr<Face> &face = faces[key];
    if (!face) {
        QFont reference = font;
        reference.setPixelSize(Face::referenceSize);
        face = std::make_unique<Face>(reference);
    }
    return face.get();
}

void CRender::Private::loadCurrentChords()
{
    // The list follows the instrument the song made current; the program
    // starts with an empty one.
    const CInstrument current = instruments.current();
    // The list is loaded only when the current instrument's name or path differs, so repeated
    // layouts do not reload it.
    if (chords.name() != current.name || chords.path() != current.path)
        chords.load(current);
}

int CRender::Private::diagramPercent() const
{
    // Scales the diagram-size setting by the zoom; for example, 100 percent at factor 15 gives 75,
    // and at scale 0 the result is the setting itself.
    return options.chordDiagramSizePercent * zoomFactor / 20;
}

void CRender::Private::measureMetrics()
{
    const Font &textFont = font(RenderFont::Text);
    m.textLineHeight = textFont.height + textFont.leading;
    m.spaceWidth = textFont.width(u" ");
    m.chorusBarWidth = m.spaceWidth / 2;
    // One twentieth of the text font's height, and at least 1.
    m.penWidth = std::max(1, textFont.height / 20);
    // Chord names end a pen's width above the highest accent of the lyrics,
    // which may reach above the text font's ascent: a chord's foot (or its
    // descender) never touches the Ć below it. Diagrams keep a gap of their own.
    const Font &chordFont = font(RenderFont::Chord);
    // With diagrams, the row height follows the diagram size. Without them, it is the chord font's
    // height, plus how far accented capitals rise above the ascent, plus one pen width.
    m.chordRowHeight = options.showChordDiagrams
        ? diagramPercent() * 14 + 100 * zoomFactor / 20
        : chordFont.height + textFont.capitalsTop - textFont.ascent + m.penWidth;
    const Font &tabFont = font(RenderFont::Tab);
    m.tabLineHeight = tabFont.height + tabFont.leading;
    m.tabCharWidth = std::max(1, tabFont.width(u"0"));
    m.titleLineHeight = font(RenderFont::Title).height + font(RenderFont::Title).leading;
    m.subtitleLineHeight = font(RenderFont::Subtitle).height + font(RenderFont::Subtitle).leading;
}

CRender::CRender(COptions &options, CInstruments &instruments, CChords &chords)
    : d(std::make_unique<Private>(options, instruments, chords))
{
}

CRender::~CRender() = default;

void CRender::init(QSize &size, QPaintDevice &device, const QString &text, const QString &category, int width,
                   int scale, int originX, int originY)
{
    // Measuring needs no painter on the device (the metrics are the fonts'
    // own), so a device that is being painted on already works too.
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    // Converts dots per inch to dots per meter by multiplying by 10000 / 254; 96 dpi gives 3780.
    scratch.setDotsPerMeterX(mulDivRound(device.logicalDpiX(), 10000, 254));
    scratch.setDotsPerMeterY(mulDivRound(device.logicalDpiY(), 10000, 254));
    QPainter dc(&scratch);
    initAt(size, dc, device.logicalDpiX(), device.logicalDpiY(), text, category, width, scale, originX, originY);
}

void CRender::init(QSize &size, QPainter &dc, const QString &text, const QString &category, int width, int scale,
                   int originX, int originY)
{
    const QPaintDevice *device = dc.device();
    // A painter without a device is measured at 96 dpi.
    initAt(size, dc, device ? device->logicalDpiX() : 96, device ? device->logicalDpiY() : 96, text, category,
           width, scale, originX, originY);
}

void CRender::initAt(QSize &size, QPainter &dc, int dpiX, int dpiY, const QString &text, const QString &category,
                     int width, int scale, int originX, int originY)
{
    MV_TRACE("CRender::init width %d", width);
    // A dpi of zero or less falls back to 96.
    d->dpiX = dpiX > 0 ? dpiX : 96;
    d->dpiY = dpiY > 0 ? dpiY : 96;
    // screenDpi is shared by every render and takes its value from the first init only.
    if (Private::screenDpi == 0)
        Private::screenDpi = d->dpiX;
    d->text = text;
    d->category = category;
    d->song.setText(text);
    d->song.setCategory(category);
    d->createFonts(scale);
    d->measureMetrics();
    d->chordRenderReady = false;
    if (d->options.showChordDiagrams) {
        d->loadCurrentChords();
        // Diagrams in the song take the renderer's cell width when that is wider.
        if (!d->chordRender)
            d->chordRender = std::make_unique<CChordRender>(d->options, d->instruments, d->chords);
        // save and restore keep anything the chord renderer's setup changes on the painter out of
        // the caller's painter state.
        dc.save();
        d->chordRender->sizePercent = d->diagramPercent();
        // The diagram cell is diagramPercent × 10 twips wide, converted to device pixels for the
        // chord renderer.
        d->chordRender->setup(dc, 1, toDeviceX(d->diagramPercent() * 10), false);
        dc.restore();
    }
    // Origin and width arrive in device pixels; from here on, layout and hit tests work in twips.
    d->originX = toTwipsX(originX);
    d->originY = toTwipsY(originY);
    layout(dc, text, toTwipsX(width), d->showChords, d->showLyrics);

    int height = 0;
    int widest = 0;
    // The song's size is the sum of its line heights by its widest line; songWidth keeps twips,
    // while size gets device pixels.
    for (const LineInfo &line : d->lines) {
        height += line.height;
        widest = std::max(widest, line.width);
    }
    d->songWidth = widest;
    size = QSize(toDeviceX(widest), toDeviceY(height));
}

void CRender::layout(QPainter &, const QString &text, int width, bool showChords, bool showLyrics)
{
    // Compared by address, so only a call that passes d->text itself skips resetting the song
    // text.
    if (&text != &d->text) {
        d->text = text;
        d->song.setText(text);
    }
    // A missing face means the fonts were never created; scale-0 fonts let layout run without
    // init.
    if (!d->fonts[0].face) {
        // Laid out before any init: the fonts of scale 0.
        d->createFonts(0);
        d->measureMetrics();
    }
    d->laidOutWithChords = showChords;
    d->laidOutWithLyrics = showLyrics;
    d->runLayout(width, showChords, showLyrics);
}

void CRender::setTargetKey(int index)
{
    d->targetKey = index;
}

void CRender::setOriginalKey(int index)
{
    d->originalKey = index;
}

void CRender::setAccidentalPreference(bool flats, bool sharps)
{
    d->preferFlats = flats;
    d->preferSharps = sharps;
}

int CRender::getTransposition() const
{
    // Target minus original, in semitones, with no wrapping into an octave.
    return d->targetKey - d->originalKey;
}

QString CRender::getAccidentalPreference() const
{
    // Flats win when both are set; when neither is set, the result is an empty string.
    if (d->preferFlats)
        return QStringLiteral("b");
    return d->preferSharps ? QStringLiteral("#") : QString();
}

QString CRender::getDisplayAccidental() const
{
    const QChar accidental = d->displayAccidental();
    return accidental.isNull() ? QString() : QString(accidental);
}

QChar CRender::Private::displayAccidental() const
{
    // Untransposed text keeps its own spelling, shown by a null character.
    if (transposition() == 0)
        return {};
    const QString key = song.getKey();
    const int root = noteIndex(key);
    // A song without a key gives no lead; sharps are the plain spelling.
    if (root == 255)
        return u'#';
    // The accidental follows the key the song lands in: its root plus the transposition, read as
    // minor when the song's key is minor.
    return keyUsesFlats(transposition() + root, isMinorChord(key)) ? u'b' : u'#';
}

void CRender::setPrintMode(bool printing)
{
    d->printMode = printing;
}

void CRender::setShowChords(bool show)
{
    d->showChords = show;
}

void CRender::setShowLyrics(bool show)
{
    d->showLyrics = show;
}

int CRender::yOfTextOffset(int offset) const
{
    int y = 0;
    for (const LineInfo &line : d->lines) {
        // A recalled line counts at its recall offset. Every line starting at or before offset
        // adds its height, giving the bottom of the last such line when lines run in offset order;
        // a negative offset gives the whole song's height.
        if (offset < 0 || (line.recalledAt >= 0 ? line.recalledAt : line.textOffset) <= offset)
            y += line.height;
    }
    return toDeviceY(y);
}

std::optional<CChord> CRender::chordAt(QPoint point) const
{
    // Converts the device point to twips relative to the layout's origin, where the hit boxes
    // live; the first box in list order wins.
    const QPoint at(toTwipsX(point.x()) - d->originX, toTwipsY(point.y()) - d->originY);
    for (const CChord &chord : d->chordHits) {
        if (chord.rect.contains(at))
            return chord;
    }
    return std::nullopt;
}

std::optional<LinkInfo> CRender::linkAt(QPoint point) const
{
    const QPoint at(toTwipsX(point.x()) - d->originX, toTwipsY(point.y()) - d->originY);
    for (const LinkInfo &link : d->links) {
        if (link.rect.contains(at))
            return link;
    }
    return std::nullopt;
}

std::optional<AutoscrollPause> CRender::pauseAt(int y) const
{
    // Pauses are compared without subtracting the origin, and each one covers [position, position
    // + height).
    const int at = toTwipsY(y);
    for (const AutoscrollPause &pause : d->pauses) {
        if (pause.position <= at && at < pause.position + pause.height)
            return pause;
    }
    return std::nullopt;
}

QPoint CRender::origin() const
{
    return QPoint(toDeviceX(d->originX), toDeviceY(d->originY));
}

int CRender::toDeviceX(int twips) const
{
    // 1440 twips make an inch, so 1440 twips at 96 dpi are 96 pixels.
    return mulDivRound(twips, d->dpiX, 1440);
}

int CRender::toDeviceY(int twips) const
{
    return mulDivRound(twips, d->dpiY, 1440);
}

int CRender::toTwipsX(int device) const
{
    // A dpi of zero or less leaves the value unconverted rather than dividing by it.
    return d->dpiX > 0 ? mulDivRound(device, 1440, d->dpiX) : device;
}

int CRender::toTwipsY(int device) const
{
    return d->dpiY > 0 ? mulDivRound(device, 1440, d->dpiY) : device;
}

const std::vector<LineInfo> &CRender::lines() const
{
    return d->lines;
}

const std::vector<LinkInfo> &CRender::links() const
{
    return d->links;
}

const std::vector<AutoscrollPause> &CRender::pauses() const
{
    return d->pauses;
}

const std::vector<CChord> &CRender::chordHits() const
{
    return d->chordHits;
}

const std::vector<CChord> &CRender::songChords() const
{
    return d->songChords;
}

int CRender::songWidth() const
{
    return d->songWidth;
}

int CRender::layoutWidth() const
{
    return d->width;
}

const RenderMetrics &CRender::metrics() const
{
    return d->m;
}

QFont CRender::font(RenderFont which) const
{
    return d->font(which).font;
}

int CRender::dpiX() const
{
    return d->dpiX;
}

int CRender::dpiY() const
{
    return d->dpiY;
}

void CRender::setRecordDrawing(bool record)
{
    d->recording = record;
}

const std::vector<DrawnText> &CRender::drawnTexts() const
{
    return d->drawnTexts;
}

const std::vector<QLine> &CRender::drawnExtenders() const
{
    return d->drawnExtenders;
}

bool CRender::Private::isDirective(QStringView line, QStringView name)
{
    qsizetype i = 0;
    // Spaces and tabs may come before the brace.
    while (i < line.size() && (line[i] == u' ' || line[i] == u'\t'))
        ++i;
    if (i >= line.size() || line[i] != u'{')
        return false;
    // An empty name matches any directive.
    if (name.isEmpty())
        return true;
    const QStringView rest = line.sliced(i + 1);
    if (!rest.startsWith(name, Qt::CaseInsensitive))
        return false;
    const QChar last = name.back();
    // A name ending in ':', '-' or '}' carries its own boundary, so the prefix alone decides.
    if (last == u':' || last == u'-' || last == u'}')
        return true;
    if (rest.size() == name.size())
        return false;
    const QChar next = rest[name.size()];
    // Otherwise the name must end at a space, tab, ':' or '}', so "title" matches "{title: X}" and
    // "{title}" but not "{titles}".
    return next == u'\t' || next == u' ' || next == u':' || next == u'}';
}

bool CRender::isDirective(const QString &line, const QString &name)
{
    return Private::isDirective(line, name);
}

QStringList CRender::Private::selectors() const
{
    QStringList list;
    // The instrument is always listed, even when empty, and the current user only when set; both
    // callers skip empty selectors.
    list << options.instrument;
    if (!options.currentuser.isEmpty())
        list << options.currentuser;
    return list;
}

QStringView CRender::Private::selectorAt(QStringView text, qsizetype at)
{
    qsizetype end = at;
    // The selector ends at ':', '}', a space, a tab or the end of the text.
    while (end < text.size() && text[end] != u':' && text[end] != u'}' && text[end] != u' ' && text[end] != u'\t')
        ++end;
    return text.sliced(at, end - at);
}

bool CRender::Private::selectorApplies(QStringView selector) const
{
    const bool negated = selector.startsWith(u'!');
    if (negated)
        selector = selector.sliced(1);
    bool matches = false;
    for (const QString &current : selectors())
        matches = matches || (!current.isEmpty() && selector.compare(current, Qt::CaseInsensitive) == 0);
    // A match flipped by '!': "!guitar" applies to any instrument and user but guitar, while an
    // empty selector or a bare "!" never applies.
    return !selector.isEmpty() && matches != negated;
}

bool CRender::Private::isDirectiveFor(QStringView line, QStringView name) const
{
    if (isDirective(line, name))
        return true;
    // "{c-!guitar: ...}": for every instrument and user but guitar.
    const QStringView bareName = name.endsWith(u':') ? name.chopped(1) : name;
    // For "c:" the negated prefix is "c-!".
    const QString negatedName = bareName.toString() + QStringLiteral("-!");
    const qsizetype brace = line.indexOf(u'{');
    // When the negated form is present it decides alone; if it does not apply, the positive forms
    // are never tried.
    if (brace >= 0 && line.first(brace).trimmed().isEmpty()
        && line.sliced(brace + 1).startsWith(negatedName, Qt::CaseInsensitive))
        return selectorApplies(selectorAt(line.sliced(brace + 1), bareName.size() + 1));
    const bool withColon = name.endsWith(u':');
    const QStringView bare = withColon ? name.chopped(1) : name;
    for (const QString &selector : selectors()) {
        if (selector.isEmpty())
            continue;
        // Builds positive forms such as "c-guitar:" or "c-guitar", putting the colon back when the
        // name had one.
        QString selected = bare.toString() + u'-' + selector;
        if (withColon)
            selected += u':';
        if (isDirective(line, selected))
            return true;
    }
    return false;
}

bool CRender::isDirectiveFor(const QString &line, const QString &name) const
{
    return d->isDirectiveFor(line, name);
}

bool CRender::isLink(const QString &text, int n)
{
    const QStringView head = QStringView(text).left(std::max(0, n));
    // Only the first n characters are examined: "www" needs n above 3 and "http" needs n above 5,
    // while "://" counts anywhere within them.
    return (n > 3 && head.startsWith(u"www", Qt::CaseInsensitive))
        || (n > 5 && head.startsWith(u"http", Qt::CaseInsensitive)) || head.contains(u"://");
}
