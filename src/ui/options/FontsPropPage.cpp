/*
 * Edits the song and list fonts, their colours and the display flags, keeping font edits in a
 * settings copy owned by the page, which the preview draws from. load copies fonts and chorus
 * style into that copy; the font and colour buttons change it through the replaceable choosers and
 * call refresh; apply copies everything back. Export applies first and writes the shared settings'
 * fonts, while import fills only the copy.
 */
#include "ui/options/FontsPropPage.h"

#include "formats/TextFile.h"
#include "platform/StringTable.h"
#include "platform/UserPrompt.h"
#include "render/ColorRef.h"
#include "ui/options/ClrButton.h"
#include "ui/options/FontPreview.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

#include <cmath>

namespace {

// String table entry for the write-failure message, which is formatted with the path and the
// file's error text.
constexpr int stringCannotWrite = 2;
const QString fileFilter = QStringLiteral("(*.melvanefontsettings)");
// A font settings file is a few hundred bytes; anything far larger is no such file.
constexpr qint64 largestFontFile = 1 << 20;

// The five song fonts with colour buttons, in the order of the buttons.
CFontOptions COptions::*const coloredFonts[] = {&COptions::textfont, &COptions::chordfont, &COptions::tabfont,
                                                &COptions::commentfont, &COptions::highlightfont};

QColor qtColor(unsigned colorRef)
{
    return fromColorRef(colorRef);
}

unsigned colorRef(const QColor &color)
{
    // Packs red into the low byte, green into the next byte and blue into the third, dropping
    // alpha: QColor(255, 128, 0) becomes 0x80FF.
    return unsigned(color.red()) | unsigned(color.green()) << 8 | unsigned(color.blue()) << 16;
}

} // namespace

CFontsPropPage::CFontsPropPage(COptions &options, CInstruments &instruments, CChords &chords, QWidget *parent)
    : COptionPage(options, parent)
    , m_instruments(instruments)
    , m_chords(chords)
{
    // Each default chooser wraps a modal dialog parented to the page; they can be replaced after
    // construction, before any button is clicked.
    chooseFont = [this](const QFont &initial) -> std::optional<QFont> {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, initial, this);
        return ok ? std::optional<QFont>(chosen) : std::nullopt;
    };
    chooseColor = [this](const QColor &initial) { return QColorDialog::getColor(initial, this); };
    chooseExportFile = [this] {
        QFileDialog dialog(this);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(fileFilter);
        // A typed name without an extension gets this suffix; cancelling yields an empty path,
        // which exportFonts treats as no export.
        dialog.setDefaultSuffix(QStringLiteral("melvanefontsettings"));
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    chooseImportFile = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(), fileFilter);
    };

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(createFontsGroup());
    auto *previewGroup = new QGroupBox(tr("Preview"), this);
    auto *previewLayout = new QVBoxLayout(previewGroup);
    // The preview gets the page's copy, not the shared settings, so it shows edits before OK; it
    // is created before createFlags, whose chorus handler repaints it.
    m_preview = new CFontPreview(m_fonts, m_instruments, m_chords, previewGroup);
    previewLayout->addWidget(m_preview);
    top->addWidget(previewGroup, 1);
    layout->addLayout(top, 1);
    layout->addWidget(createFlags());
}

QWidget *CFontsPropPage::createFontsGroup()
{
    auto *group = new QGroupBox(tr("Fonts"), this);
    auto *grid = new QGridLayout(group);
    grid->addWidget(new QLabel(tr("Colour"), group), 0, 1, Qt::AlignHCenter);
    grid->addWidget(new QLabel(tr("Background"), group), 0, 2, Qt::AlignHCenter);
    const QString texts[] = {tr("Text..."),     tr("Chords..."),     tr("Tabs..."),
                             tr("Comments..."), tr("Highlights..."), tr("List Font...")};
    CFontOptions COptions::*const fonts[] = {&COptions::textfont,    &COptions::chordfont,
                                             &COptions::tabfont,     &COptions::commentfont,
                                             &COptions::highlightfont, &COptions::listfont};
    const char *anchors[] = {"text-font", "chord-font", "tab-font"};
    // Row 0 holds the column headings, so font row r sits in grid row r + 1; only the first three
    // font buttons get help anchors.
    for (int row = 0; row < 6; ++row) {
        auto *button = new QPushButton(texts[row], group);
        connect(button, &QPushButton::clicked, this, [this, font = fonts[row]] { editFont(font); });
        grid->addWidget(button, row + 1, 0);
        m_fontButtons[row] = button;
        if (row < 3)
            setHelpAnchor(button, anchors[row]);
        // The list font is the last row and has no colour buttons, so the ten colour slots are
        // exactly the five coloured fonts times two.
        if (row == ListFont)
            continue;
        for (int side = 0; side < 2; ++side) {
            // Foreground takes the even slots and background the odd ones: the comment background
            // is 3 * 2 + 1 = 7.
            const int index = row * 2 + side;
            auto *colorButton = new CClrButton(group);
            connect(colorButton, &QPushButton::clicked, this, [this, index] { editColor(index); });
            grid->addWidget(colorButton, row + 1, side + 1);
            m_colorButtons[index] = colorButton;
        }
    }
    // Tablature is drawn on the text's background; its own is not used.
    m_colorButtons[TabFont * 2 + 1]->hide();
    // The empty row below the last button takes up spare height, keeping the buttons at the top.
    grid->setRowStretch(7, 1);
    return group;
}

QWidget *CFontsPropPage::createFlags()
{
    auto *box = new QWidget(this);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    m_noScreenSaver = new QCheckBox(tr("Suppress screensaver while Melvane is running"), box);
    m_autoRefresh = new QCheckBox(tr("Auto-refresh songs"), box);
    m_ignoreAThe = new QCheckBox(tr("Ignore A/The when sorting"), box);
    m_numberSongs = new QCheckBox(tr("Number songs in playlists"), box);
    grid->addWidget(m_noScreenSaver, 0, 0, 1, 2);
    grid->addWidget(m_autoRefresh, 1, 0, 1, 2);
    grid->addWidget(m_ignoreAThe, 2, 0, 1, 2);
    grid->addWidget(m_numberSongs, 3, 0, 1, 2);

    m_chorus = new QComboBox(box);
    m_chorus->addItems({tr("Bar"), tr("Indent"), tr("Shade")});
    // The chorus choice goes into the copy at once, so the preview redraws in the new style; an
    // index of -1, which load leaves for an unknown stored style, changes nothing.
    connect(m_chorus, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            m_fonts.chorus = index;
        m_preview->update();
    });
    auto *chorusLabel = new QLabel(tr("Chorus"), box);
    chorusLabel->setBuddy(m_chorus);
    grid->addWidget(chorusLabel, 0, 2);
    grid->addWidget(m_chorus, 0, 3);
    m_currentUser = new QLineEdit(box);
    auto *userLabel = new QLabel(tr("Current User"), box);
    userLabel->setBuddy(m_currentUser);
    grid->addWidget(userLabel, 1, 2);
    grid->addWidget(m_currentUser, 1, 3);

    m_import = new QPushButton(tr("Import..."), box);
    m_export = new QPushButton(tr("Export..."), box);
    connect(m_import, &QPushButton::clicked, this, &CFontsPropPage::importFonts);
    connect(m_export, &QPushButton::clicked, this, &CFontsPropPage::exportFonts);
    auto *files = new QHBoxLayout;
    files->addWidget(m_import);
    files->addWidget(m_export);
    grid->addLayout(files, 3, 2, 1, 2, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    return box;
}

QFont CFontsPropPage::initialFont(const CFontOptions &record)
{
    // An empty name falls back to Arial, a size of zero or less keeps the font's default size, and
    // any nonzero bold flag maps to the bold weight.
    QFont font(record.fontName.isEmpty() ? QStringLiteral("Arial") : record.fontName);
    if (record.size > 0)
        font.setPointSize(record.size);
    font.setWeight(record.bold ? QFont::Bold : QFont::Normal);
    font.setItalic(record.italic != 0);
    return font;
}

void CFontsPropPage::takeFont(CFontOptions *record, const QFont &chosen)
{
    record->fontName = chosen.family();
    // Only the bold weight itself counts; semi-bold and extra-bold faces are
    // their own families' regular style.
    record->bold = chosen.weight() == QFont::Bold ? 1 : 0;
    record->italic = chosen.italic() ? 1 : 0;
    // Sizes are stored in whole points: tenths are cut, not rounded.
    const int tenths = int(std::lround(chosen.pointSizeF() * 10));
    // Rounding to tenths first absorbs float noise: 9.96 points gives 100 tenths and so 10; a size
    // under one point, or a negative point size, leaves the stored size as it was.
    if (tenths >= 10)
        record->size = tenths / 10;
}

void CFontsPropPage::load()
{
    // Only the fonts and the chorus style go into the copy; the flags and the user name go
    // straight to their controls.
    for (CFontOptions COptions::*font : coloredFonts)
        m_fonts.*font = m_options.*font;
    m_fonts.listfont = m_options.listfont;
    m_fonts.chorus = m_options.chorus;
    m_noScreenSaver->setChecked(m_options.noscreensaver != 0);
    // The checkbox shows the inverse of the stored noAutoRefresh flag, and apply inverts it back.
    m_autoRefresh->setChecked(m_options.noAutoRefresh == 0);
    m_ignoreAThe->setChecked(m_options.ignoreAThe != 0);
    m_numberSongs->setChecked(m_options.numberSongsInPlaylist != 0);
    m_chorus->setCurrentIndex(m_options.chorus >= 0 && m_options.chorus < m_chorus->count() ? m_options.chorus : -1);
    m_currentUser->setText(m_options.currentuser);
    refresh();
}

void CFontsPropPage::apply()
{
    // The copy's fonts, list font included, replace the shared ones; the chorus style is taken
    // from the combo, not from the copy.
    for (CFontOptions COptions::*font : coloredFonts)
        m_options.*font = m_fonts.*font;
    m_options.listfont = m_fonts.listfont;
    m_options.noscreensaver = m_noScreenSaver->isChecked() ? 1 : 0;
    m_options.noAutoRefresh = m_autoRefresh->isChecked() ? 0 : 1;
    m_options.ignoreAThe = m_ignoreAThe->isChecked() ? 1 : 0;
    m_options.numberSongsInPlaylist = m_numberSongs->isChecked() ? 1 : 0;
    // A stored style this list does not know stays as it was.
    if (m_chorus->currentIndex() >= 0)
        m_options.chorus = m_chorus->currentIndex();
    m_options.currentuser = m_currentUser->text();
}

void CFontsPropPage::editFont(CFontOptions COptions::*font)
{
    const std::optional<QFont> chosen = chooseFont(initialFont(m_fonts.*font));
    // A cancelled chooser leaves the record and the display untouched.
    if (!chosen)
        return;
    takeFont(&(m_fonts.*font), *chosen);
    refresh();
}

unsigned *CFontsPropPage::colorField(int index)
{
    // Two slots per font: index 5 gives font 5 / 2 = 2 (tabs) and, because 5 is odd, its
    // background.
    CFontOptions &font = m_fonts.*coloredFonts[index / 2];
    return index % 2 == 0 ? &font.fgcolor : &font.bgcolor;
}

void CFontsPropPage::editColor(int index)
{
    unsigned *field = colorField(index);
    const QColor chosen = chooseColor(qtColor(*field));
    // Cancelling returns an invalid colour; an accepted colour loses any alpha when it is packed.
    if (!chosen.isValid())
        return;
    *field = colorRef(chosen);
    refresh();
}

void CFontsPropPage::refresh()
{
    for (int index = 0; index < 10; ++index)
        m_colorButtons[index]->setColor(qtColor(*colorField(index)));
    m_preview->update();
}

void CFontsPropPage::exportFonts()
{
    const QString path = chooseExportFile();
    if (path.isEmpty())
        return;
    // The file holds what the page shows, so the page goes into the
    // settings first; a later Cancel keeps it there.
    apply();
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // leaves any existing file as it was; the && chain stops at the first failing step, and
    // errorString then describes that step.
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly)
        && writeTextFile(file, m_options.exportFontSettings(), m_options.writeNonUnicode != 0) && file.commit();
    if (!written)
        showMessage(formatMessage(loadString(stringCannotWrite), {path, file.errorString()}),
                    UserPrompt::Icon::Error);
}

void CFontsPropPage::importFonts()
{
    const QString path = chooseImportFile();
    if (path.isEmpty())
        return;
    QFile file(path);
    // A file that cannot be opened, or one over 1 MiB, is dropped without a message.
    if (!file.open(QIODevice::ReadOnly) || file.size() > largestFontFile)
        return;
    // The import goes into the page's copy only, so it reaches the shared settings only when apply
    // runs.
    m_fonts.importFontSettings(readTextFile(file));
    refresh();
}
