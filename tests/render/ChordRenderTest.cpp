/*
 * Checks the chord diagram renderer and the note arithmetic it uses: cell layout from setup,
 * fretboard, keyboard and staff geometry, and hit testing of drawn chords. The fixture paints on a
 * 400-pixel white image at 96 dpi. Instead of reading pixels, the tests inspect the shapes the
 * renderer records for its last fretboard, keyboard or staff, and its list of drawn chords. Each
 * drawing test calls setup first, because setup fixes the cell size, grid and font metrics that
 * the draw methods then use. Setup returns heights in device pixels, while the recorded shapes are
 * in twips.
 */
#include "render/ChordRender.h"

#include "chords/Chords.h"
#include "chords/Instruments.h"
#include "render/Note.h"
#include "settings/Options.h"
#include "support/TestHome.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <array>

namespace {

// A short alias so that each fret array reads like tablature, with x for a string not played.
constexpr int x = CChord::notPlayed;

// Sets only a name and six fret values, leaving every other chord field at its default.
CChord chordOf(const char *name, std::array<int, 6> frets)
{
    CChord chord;
    chord.setName(QString::fromLatin1(name));
    chord.frets = frets;
    return chord;
}

// A 96 dpi picture: 400 pixels are 6,000 twips.
QImage canvas(int width = 400, int height = 400)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.setDotsPerMeterX(3780); // 96.01 dpi, read back as 96
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    return image;
}

class ChordRenderTest : public HomeTest
{
protected:
    ChordRenderTest()
    {
        options.sourcedir = home.filePath(QStringLiteral("Songs"));
        options.chorddir = home.filePath(QStringLiteral("Chords"));
        QDir().mkpath(options.sourcedir);
    }

    // An instrument known by its chord file in the song folder.
    void useInstrument(const QString &name)
    {
        // The chord file may be empty. Instruments are reloaded after the option is set, and
        // chords are then loaded for the instrument that became current, in that order.
        home.writeFile(QStringLiteral("Songs/") + name + QStringLiteral(".chords.txt"), "");
        options.instrument = name;
        instruments.load(QString());
        chords.load(instruments.getCurrent());
    }

    // Six diagrams per 6,000-twip row: 1,000 x 1,200-twip cells.
    void setupSixPerRow(bool withNames = false)
    {
        // With fixed cells the width comes from the per-row setting: 6,000 twips over 6 gives
        // 1,000.
        render.fixedCells = true;
        options.printNumChordsPerRow = 6;
        render.setup(painter, 1, 400, withNames);
    }

    COptions options;
    CInstruments instruments{options};
    CChords chords{options, instruments};
    // Members initialise in declaration order, and each of these takes the ones above it by
    // reference, so options, instruments, chords and renderer must stay in this order, as must the
    // image before its painter.
    CChordRender render{options, instruments, chords};
    QImage image = canvas();
    QPainter painter{&image};
};

// Each column of the last fretboard as one character: "x", "o", or the fret
// space (1 = next to the nut) its dot stands in, found from the drawn
// fret lines.
std::string columns(const CChordRender::FretboardShape &shape)
{
    std::string text(shape.stringX.size(), '?');
    // Turns a centre's x into its string index, or -1 when it matches no string exactly.
    auto columnOf = [&](int centreX) {
        const auto at = std::find(shape.stringX.begin(), shape.stringX.end(), centreX);
        return at == shape.stringX.end() ? -1 : int(at - shape.stringX.begin());
    };
    for (const CChordRender::Mark &mark : shape.marks) {
        const int column = columnOf(mark.centre.x());
        if (column >= 0)
            text[size_t(column)] = mark.text.toStdString()[0];
    }
    for (const QPoint &dot : shape.dots) {
        const int column = columnOf(dot.x());
        // A dot lying strictly between fret lines space and space + 1 is in fret space space + 1,
        // so a dot between the first two lines gives '1'.
        for (size_t space = 0; column >= 0 && space + 1 < shape.fretY.size(); ++space) {
            if (shape.fretY[space] < dot.y() && dot.y() < shape.fretY[space + 1])
                text[size_t(column)] = char('1' + space);
        }
    }
    return text;
}

} // namespace

TEST(NoteTest, KeysAndStaffPositions)
{
    // Notes 0 and 12 are each the first white key of an octave, at indices 0 and 7. Each white key
    // raises the staff position by a half. A black key takes the position and the white-key index
    // of the white key below it: 5 and 6 both give 0.5 and index 3.
    const struct {
        int note;
        bool black;
        double staffPosition; // raw
        int whiteKey;
    } cases[] = {
        {0, false, -1.0, 0},   {1, true, -1.0, 0},   {2, false, -0.5, 1},  {4, false, 0.0, 2},
        {5, false, 0.5, 3},    {6, true, 0.5, 3},    {10, true, 1.5, 5},   {11, false, 2.0, 6},
        {12, false, 2.5, 7},   {13, true, 2.5, 7},   {-1, false, -1.5, -1}, {-2, true, -2.0, -2},
        {-12, false, -4.5, -7}, {-11, true, -4.5, -7}, {24, false, 6.0, 14},
    };
    for (const auto &c : cases) {
        const CNote note(c.note);
        EXPECT_EQ(note.isBlack(), c.black) << c.note;
        EXPECT_DOUBLE_EQ(note.staffPosition(true), c.staffPosition) << c.note;
        // The two staff choices differ by the same 2.5 positions for every note.
        EXPECT_DOUBLE_EQ(note.staffPosition(false), c.staffPosition + 2.5) << c.note;
        EXPECT_EQ(note.whiteKeyIndex(), c.whiteKey) << c.note;
    }
}

TEST_F(ChordRenderTest, SixPerRowAcrossSixThousandTwipsGivesThousandByTwelveHundred)
{
    render.fixedCells = true;
    options.printNumChordsPerRow = 6;
    // 1,200 twips at 96 dpi are 1,200 × 96 / 1,440 = 80 pixels.
    EXPECT_EQ(render.setup(painter, 6, 400, false), 80) << "one row of 1,200 twips";
    EXPECT_EQ(render.totalWidth, 6000);
    EXPECT_EQ(render.cellWidth, 1000);
    EXPECT_EQ(render.cellHeight, 1200);
    EXPECT_EQ(render.dotRadius, 50);
    EXPECT_EQ(render.gridLeft, 50);
    // The grid gets the cell height less 50 twips and the mark row.
    EXPECT_EQ(render.gridHeight, 1200 - 50 - render.markRowHeight);
    EXPECT_EQ(render.setup(painter, 7, 400, false), 160) << "the seventh starts a second row";

    const int withNames = render.setup(painter, 6, 400, true);
    EXPECT_EQ(render.cellHeight, 1200 + render.nameRowHeight);
    // The name row adds to the cell height, and the returned pixel height follows it.
    EXPECT_EQ(withNames, render.toDeviceY(1200 + render.nameRowHeight));
    // The painter now maps twips to pixels, one twip being 96/1,440 of a pixel.
    EXPECT_DOUBLE_EQ(painter.worldTransform().m11(), 96.0 / 1440);
}

TEST_F(ChordRenderTest, DiagramFontFollowsTheSizeSetting)
{
    render.setup(painter, 1, 400, false);
    const int normal = render.spaceWidth;
    const int normalHeight = render.markRowHeight;
    // 10 points are 200 twips: Liberation Sans (Arial's metrics) is 230 high.
    EXPECT_NEAR(normalHeight, 230, 10);
    // Pen and grid widths derive from the font metrics, so a larger diagram size scales them too.
    EXPECT_EQ(render.penWidth, normalHeight / 20);
    EXPECT_EQ(render.gridWidth, normal * 18);

    options.chordDiagramSizePercent = 200;
    render.setup(painter, 1, 400, false);
    // 200 percent doubles the metrics to within 2 twips of rounding.
    EXPECT_NEAR(render.spaceWidth, 2 * normal, 2);
    EXPECT_NEAR(render.markRowHeight, 2 * normalHeight, 2);
}

TEST_F(ChordRenderTest, FretboardMarksDotsNutAndLabel)
{
    const struct {
        const char *name;
        std::array<int, 6> frets;
        bool reversed;
        const char *columns;
        bool nut;
        const char *label;
    } cases[] = {
        {"C", {x, 3, 2, 0, 1, 0}, false, "x32o1o", true, ""},
        {"C", {x, 3, 2, 0, 1, 0}, true, "o1o23x", true, ""},
        {"C", {8, 10, 10, 9, 8, 8}, false, "133211", false, "8"},
        {"C", {8, 10, 10, 9, 8, 8}, true, "112331", false, "8"},
        // The 15th fret is stored as 239.
        {"D", {x, x, 12, 14, CChord::fifteenthFret, 14}, false, "xx1343", false, "12"},
        // Frets beyond the five shown are marked as not played.
        {"X", {1, 9, x, 0, x, x}, false, "1xxoxx", true, ""},
    };
    // Columns count from the lowest fret played. 8 10 10 9 8 8 puts fret 8 in space 1, giving
    // 133211 with "8" drawn in place of the nut. 12 14 15 14 gives xx1343 with the label 12.
    // Reversing the strings mirrors the columns and moves the thick line to the last string.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.columns));
        options.reversestrings = c.reversed;
        setupSixPerRow();
        render.drawFretboard(painter, chordOf(c.name, c.frets), 0, 0, false, Qt::black);
        const CChordRender::FretboardShape &shape = render.lastFretboard;
        EXPECT_EQ(columns(shape), c.columns);
        EXPECT_EQ(shape.nut, c.nut);
        EXPECT_EQ(shape.thickString, c.reversed ? 5 : 0) << "the first string is the thick line";
        EXPECT_EQ(shape.baseFretLabel, QString::fromLatin1(c.label));
        if (!shape.baseFretLabel.isEmpty()) {
            EXPECT_GT(shape.baseFretLabelAt.x(), shape.grid.right()) << "right of the grid";
            EXPECT_EQ(shape.baseFretLabelAt.y(), shape.grid.top()) << "level with the grid's top";
        }
        ASSERT_EQ(shape.fretY.size(), 6u) << "five fret spaces";
        // The first string sits at gridLeft, 50 twips in, and the last string one grid width
        // further on.
        EXPECT_EQ(shape.stringX.front(), 50);
        EXPECT_EQ(shape.stringX.back(), 50 + render.gridWidth);
        EXPECT_EQ(shape.grid.top(), render.markRowHeight);
        EXPECT_EQ(shape.fretY.back(), render.markRowHeight + render.gridHeight);
    }
}

TEST_F(ChordRenderTest, DotsSitInTheMiddleOfTheirFretSpace)
{
    setupSixPerRow();
    render.drawFretboard(painter, chordOf("C", {x, 3, 2, 0, 1, 0}), 1000, 200, false, Qt::black);
    const CChordRender::FretboardShape &shape = render.lastFretboard;
    ASSERT_EQ(shape.dots.size(), 3u);
    const int top = 200 + render.markRowHeight;
    const int space = render.gridHeight / 5;
    // Dots follow string order: the second string at fret 3 is in the third space, the third
    // string at fret 2 in the second, and the fifth string at fret 1 in the first. Strings stand a
    // fifth of the grid width apart.
    EXPECT_NEAR(shape.dots[0].y(), top + 2 * space + space / 2, 1);
    EXPECT_NEAR(shape.dots[1].y(), top + 1 * space + space / 2, 1);
    EXPECT_NEAR(shape.dots[2].y(), top + space / 2, 1);
    EXPECT_EQ(shape.dots[0].x(), 1000 + 50 + render.gridWidth / 5);
}

TEST_F(ChordRenderTest, HitAreaNameAndFavourite)
{
    CChord chord = chordOf("Am", {x, 0, 2, 2, 1, 0});
    chord.favourite = 1;
    // With this notation the Am chord is drawn as LAm.
    options.chordnamesnotation = 1; // Latin

    render.setup(painter, 1, 400, true);
    render.drawFretboard(painter, chord, 0, 0, true, Qt::black);
    const CChordRender::FretboardShape &free = render.lastFretboard;
    EXPECT_EQ(free.name, QStringLiteral("LAm"));
    EXPECT_GT(free.grid.top(), free.nameAt.y() + render.markRowHeight) << "the grid starts below the name";
    EXPECT_TRUE(free.heart) << "favourites are marked in the chord windows";
    EXPECT_LT(free.heartAt.y(), free.grid.top());
    EXPECT_LT(free.rect.width(), render.cellWidth) << "no fret label: the hit area is narrower";
    EXPECT_EQ(free.rect.height(), render.cellHeight);

    // With fixed cells the same favourite draws no heart, and a chord with a base-fret label
    // widens its hit area to the full cell.
    setupSixPerRow(true);
    render.drawFretboard(painter, chord, 0, 0, true, Qt::black);
    EXPECT_FALSE(render.lastFretboard.heart) << "no favourite mark in songs and print";
    render.drawFretboard(painter, chordOf("C", {8, 10, 10, 9, 8, 8}), 0, 0, true, Qt::black);
    EXPECT_EQ(render.lastFretboard.rect.width(), render.cellWidth);
}

TEST_F(ChordRenderTest, ChordAtFindsTheDrawnDiagramInDeviceUnits)
{
    setupSixPerRow();
    std::vector<CChord> list;
    for (const char *name : {"C", "D", "E", "F", "G", "A", "B"})
        list.push_back(chordOf(name, {x, 3, 2, 0, 1, 0}));
    render.drawAll(painter, list, false);
    ASSERT_EQ(render.drawn.size(), 7u);

    // 1,000 twips are 66.7 pixels at 96 dpi.
    EXPECT_EQ(render.chordAt(QPoint(10, 40))->getName(), QStringLiteral("C"));
    EXPECT_EQ(render.chordAt(QPoint(150, 40))->getName(), QStringLiteral("E"));
    EXPECT_EQ(render.chordAt(QPoint(10, 80 + 40))->getName(), QStringLiteral("B")) << "the seventh wraps";
    EXPECT_FALSE(render.chordAt(QPoint(150, 80 + 40))) << "nothing drawn there";
    EXPECT_EQ(render.drawn[6].rect.topLeft(), QPoint(0, 1200));

    // clearDrawn empties the hit list, so the same point then finds nothing.
    render.clearDrawn();
    EXPECT_FALSE(render.chordAt(QPoint(10, 40)));
}

TEST_F(ChordRenderTest, SetupWithoutAPainterIsZero)
{
    // An ended painter is inactive, and setup then reports a height of 0.
    painter.end();
    EXPECT_EQ(render.setup(painter, 3, 400, false), 0);
}

TEST_F(ChordRenderTest, KeyboardShowsAtLeastSixKeysFromTheLowestNote)
{
    useInstrument(QStringLiteral("Piano"));
    render.fixedCells = true;
    options.printNumChordsPerRow = 2;
    render.setup(painter, 1, 400, false);
    // Two per row halve the 6,000-twip width, and a keyboard cell is 900 twips high.
    EXPECT_EQ(render.cellWidth, 3000);
    EXPECT_EQ(render.cellHeight, 900);

    const struct {
        std::array<int, 6> frets;
        int firstKey;
        size_t keys;
        size_t blackKeys;
        size_t whiteDots;
        size_t blackDots;
    } cases[] = {
        {{0, 4, 7, x, x, x}, 0, 6, 5, 3, 0},     // C: C D E F G A, the last black key halved
        {{7, 11, 14, 17, x, x}, 4, 8, 7, 4, 0},  // G7: G to the G above the F, F# halved at both ends
        {{6, 9, 13, x, x, x}, 3, 6, 5, 1, 2},    // F#m: F to D, the last black key halved
        {{0, x, x, x, x, x}, 0, 6, 5, 1, 0},     // a single note
    };
    // firstWhiteKey counts white keys from note 0, so 3 is F and 4 is G, and a single note still
    // shows six white keys. Black keys are clipped to the keyboard's rectangle, which halves a
    // black key at an edge.
    for (const auto &c : cases) {
        render.drawKeyboard(painter, chordOf("C", c.frets), 0, 0, Qt::black);
        const CChordRender::KeyboardShape &shape = render.lastKeyboard;
        EXPECT_EQ(shape.firstWhiteKey, c.firstKey);
        EXPECT_EQ(shape.whiteKeys.size(), c.keys);
        EXPECT_EQ(shape.blackKeys.size(), c.blackKeys);
        EXPECT_EQ(shape.whiteDots.size(), c.whiteDots);
        EXPECT_EQ(shape.blackDots.size(), c.blackDots);
        for (const QRect &key : shape.blackKeys)
            EXPECT_TRUE(shape.rect.contains(key)) << "clipped to the keyboard";
    }
    // F#m: the F# dot stands on the black key between F and G.
    render.drawKeyboard(painter, chordOf("F#m", {6, 9, 13, x, x, x}), 0, 0, Qt::black);
    // Six white keys share the 3,000-twip cell, 500 twips each.
    const int keyWidth = 3000 / 6;
    // The F# dot stands on the boundary between the first and second white keys, at x = 500.
    EXPECT_EQ(render.lastKeyboard.blackDots[0].x(), keyWidth);
    EXPECT_EQ(render.lastKeyboard.whiteDots[0].x(), 2 * keyWidth + keyWidth / 2) << "A, the third key";
    // A black key is seven tenths of a white key wide, and the halved last one keeps half of that,
    // 175 twips.
    EXPECT_EQ(render.lastKeyboard.blackKeys.back().width(), keyWidth * 7 / 10 / 2);
}

TEST_F(ChordRenderTest, TheBaseFretLabelStaysInItsCellClearOfTheDots)
{
    // Fault: a two-digit base fret sat on the last string's dot and ran into the next diagram.
    for (const bool fixed : {true, false}) {
        SCOPED_TRACE(fixed);
        render.fixedCells = fixed;
        // Nine per row leave cells about 667 twips wide, tight for a two-digit label.
        options.printNumChordsPerRow = 9;
        render.setup(painter, 2, 400, true);
        render.drawFretboard(painter, chordOf("Dm6", {10, x, 12, 10, 12, 10}), 0, 0, true, Qt::black);
        const CChordRender::FretboardShape first = render.lastFretboard;
        ASSERT_EQ(first.baseFretLabel, "10");
        EXPECT_GE(first.baseFretLabelAt.x(), first.stringX.back() + render.dotRadius) << "clear of the dots";
        EXPECT_LE(first.baseFretLabelAt.x() + first.baseFretLabelWidth, render.cellWidth) << "inside its cell";
    }
}

TEST_F(ChordRenderTest, AlonePianoChordKeepsTheKeyboardsShapeInAWideWindow)
{
    // Fault: one piano chord in the chord window stretched its keys across the whole window.
    useInstrument(QStringLiteral("Piano"));
    render.setup(painter, 1, 100, false);
    // A 100-pixel window is 1,500 twips, and a lone piano chord takes four fifths of it, 1,200.
    EXPECT_EQ(render.cellWidth, 1500 * 8 / 10) << "a narrow window: four fifths of it";
    QImage wide = canvas(2400, 400);
    QPainter onWide(&wide);
    // 2,400 pixels are 36,000 twips. The cell width stays within two and a half cell heights
    // instead of growing with the window.
    render.setup(onWide, 1, 2400, false);
    EXPECT_LE(render.cellWidth, render.cellHeight * 5 / 2);
    EXPECT_LT(render.cellWidth, 36000 / 2);
    render.drawAll(onWide, {chordOf("C", {0, 4, 7, x, x, x})}, false);
    const CChordRender::KeyboardShape &shape = render.lastKeyboard;
    ASSERT_FALSE(shape.whiteKeys.empty());
    EXPECT_GT(shape.whiteKeys.front().height(), 2 * shape.whiteKeys.front().width()) << "keys taller than wide";
}

TEST_F(ChordRenderTest, ThePianoIsNeverMirrored)
{
    useInstrument(QStringLiteral("Piano"));
    render.setup(painter, 1, 400, false);
    const CChord chord = chordOf("C", {0, 4, 7, x, x, x});
    render.drawKeyboard(painter, chord, 0, 0, Qt::black);
    const std::vector<QPoint> plain = render.lastKeyboard.whiteDots;
    // reversestrings mirrors fretboards but must leave the keyboard as it was.
    options.reversestrings = 1;
    render.setup(painter, 1, 400, false);
    render.drawKeyboard(painter, chord, 0, 0, Qt::black);
    EXPECT_EQ(render.lastKeyboard.whiteDots, plain);
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_LT(plain[0].x(), plain[2].x()) << "C left of G";
}

TEST_F(ChordRenderTest, StaffPutsMiddleCOnALedgerLine)
{
    useInstrument(QStringLiteral("Piano"));
    render.setup(painter, 1, 400, false);
    render.cellHeight = 1400; // one hundred twips between staff lines
    render.cellWidth = 4000;
    render.drawStaff(painter, chordOf("C", {0, 2, 4, 6, x, x}), 0, 0, Qt::black);
    const CChordRender::StaffShape &staff = render.lastStaff;
    // Lines lie 100 twips apart, from 500 down to 900 for the bottom line.
    EXPECT_EQ(staff.lineY, (std::vector<int>{500, 600, 700, 800, 900}));
    EXPECT_EQ(staff.right, 1000);
    EXPECT_TRUE(staff.clef);
    ASSERT_EQ(staff.notes.size(), 4u);
    // C on the ledger line below, D under the staff, E on the bottom line,
    // F# in the first space with its sharp.
    const double centres[] = {1000, 950, 900, 850};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(staff.notes[i].oval.center().y(), centres[i]) << i;
    EXPECT_EQ(staff.notes[0].ledgerY, std::vector<int>{1000});
    EXPECT_TRUE(staff.notes[1].ledgerY.empty());
    EXPECT_TRUE(staff.notes[3].sharp);
    EXPECT_FALSE(staff.notes[2].sharp);
    // Neighbouring steps stand side by side: D moves aside, E returns.
    EXPECT_GT(staff.notes[1].oval.left(), staff.notes[0].oval.left());
    EXPECT_EQ(staff.notes[2].oval.left(), staff.notes[0].oval.left());

    render.drawStaff(painter, chordOf("F", {17, x, x, x, x, x}), 0, 0, Qt::black);
    // Note 17 is eight white keys above note 4, so its centre is 900 - 8 × 50 = 500, on the top
    // line.
    EXPECT_DOUBLE_EQ(render.lastStaff.notes[0].oval.center().y(), 500) << "F on the top line";
    EXPECT_TRUE(render.lastStaff.notes[0].ledgerY.empty());
    // A staff too narrow for clef and notes grows to hold them, and further
    // for the room a sharp needs.
    render.cellWidth = 800;
    render.drawStaff(painter, chordOf("C", {0, 4, 7, x, x, x}), 0, 0, Qt::black);
    EXPECT_EQ(render.lastStaff.right, 350 + 130);
    EXPECT_GT(render.lastStaff.notes[0].oval.left(), 275) << "right of the clef";
    render.drawStaff(painter, chordOf("D", {2, 6, 9, x, x, x}), 0, 0, Qt::black);
    // The staff end grows with the notes, and the sharp on D's F# widens it from 480 to 590 twips.
    EXPECT_EQ(render.lastStaff.right, 460 + 130);

    // Note 21 is two white keys higher still, at 400, one gap above the top line, and this chord
    // is drawn in a colour other than black.
    render.drawStaff(painter, chordOf("A", {21, x, x, x, x, x}), 0, 0, QColor(Qt::red));
    EXPECT_FALSE(render.lastStaff.clef) << "the clef is drawn in black only";
    EXPECT_EQ(render.lastStaff.notes[0].ledgerY, std::vector<int>{400}) << "A above the staff";
}
