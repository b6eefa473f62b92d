/*
 * The Print page of the options sheet: it builds its controls once, copies the stored print
 * settings into them in load, checks the four margins in validate and writes everything back in
 * apply. The margin edits, their arrow buttons and their help anchors are made in one loop indexed
 * by the Margin order Left, Right, Top, Bottom. That same order indexes marginFields, so load and
 * apply can loop over the COptions members. Apply stores whatever marginValue returns, which is -1
 * for text that fails the check, so it relies on validate having passed first.
 */
#include "ui/options/PrintPropPage.h"

#include "platform/UserPrompt.h"
#include "settings/Options.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The one upper bound shared by marginValue, the clamp in stepMargin and the number shown in the
// validate message.
constexpr int largestMargin = 50;
// The combo lists the counts 2 to 18, which is 17 rows, and a row's index is its count minus
// fewestChordsPerRow; for example, a count of 4 is row 2.
constexpr int fewestChordsPerRow = 2;
constexpr int mostChordsPerRow = 18;

// Pointer-to-member table in Left, Right, Top, Bottom order; it must stay in the Margin enum's
// order, because load and apply index it with the enum.
int COptions::*const marginFields[] = {&COptions::leftmargin, &COptions::rightmargin, &COptions::topmargin,
                                       &COptions::bottommargin};

// The margin in `edit`, or -1 when it is no whole number from 0 to 50.
int marginValue(const QLineEdit *edit)
{
    bool ok = false;
    // Spaces around the number are trimmed, so " 12 " gives 12; "12.5", "abc" and "51" all give
    // -1.
    const int value = edit->text().trimmed().toInt(&ok);
    return ok && value >= 0 && value <= largestMargin ? value : -1;
}

} // namespace

CPrintPropPage::CPrintPropPage(COptions &options, QWidget *parent)
    : COptionPage(options, parent)
    , m_songChords(new QCheckBox(tr("Print song-defined chords"), this))
    , m_allChords(new QCheckBox(tr("Print all chords in song"), this))
    , m_chordsAtTop(new QCheckBox(tr("Chords at top"), this))
    , m_multiColumns(new QCheckBox(tr("Multiple Columns"), this))
    , m_autoZoom(new QCheckBox(tr("Auto-Zoom"), this))
    // "&&" shows one ampersand: a single one would be a mnemonic.
    , m_blackWhite(new QCheckBox(tr("Black && White"), this))
    , m_chordsPerRow(new QComboBox(this))
{
    // Fills the rows "2" to "18" so that load and apply can convert between count and index by
    // subtracting or adding fewestChordsPerRow.
    for (int count = fewestChordsPerRow; count <= mostChordsPerRow; ++count)
        m_chordsPerRow->addItem(QString::number(count));
    setHelpAnchor(m_songChords, "song-chords");
    setHelpAnchor(m_allChords, "all-chords");
    // clicked fires only on the user's clicks, not on setChecked, so load calls updateSongChords
    // itself after setting the boxes.
    connect(m_allChords, &QCheckBox::clicked, this, &CPrintPropPage::updateSongChords);
    connect(m_songChords, &QCheckBox::clicked, this, &CPrintPropPage::updateSongChords);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(createMargins());
    auto *chords = new QGroupBox(tr("Chords"), this);
    auto *chordsLayout = new QGridLayout(chords);
    // The check boxes span both columns; column 1 stretches, and the combo is aligned left in it,
    // so the combo keeps its natural width.
    chordsLayout->addWidget(m_songChords, 0, 0, 1, 2);
    chordsLayout->addWidget(m_allChords, 1, 0, 1, 2);
    chordsLayout->addWidget(m_chordsAtTop, 2, 0, 1, 2);
    auto *perRowLabel = new QLabel(tr("Chords per row"), chords);
    perRowLabel->setBuddy(m_chordsPerRow);
    chordsLayout->addWidget(perRowLabel, 3, 0);
    chordsLayout->addWidget(m_chordsPerRow, 3, 1, Qt::AlignLeft);
    chordsLayout->setColumnStretch(1, 1);
    layout->addWidget(chords);
    layout->addWidget(m_multiColumns);
    layout->addWidget(m_autoZoom);
    layout->addWidget(m_blackWhite);
    layout->addStretch(1);
}

QWidget *CPrintPropPage::createMargins()
{
    auto *group = new QGroupBox(tr("Margins"), this);
    auto *grid = new QGridLayout(group);
    const QString labels[] = {tr("Left:"), tr("Right:"), tr("Top:"), tr("Bottom:")};
    const char *anchors[] = {"left-margin", "right-margin", "top-margin", "bottom-margin"};
    // Left to Bottom are 0 to 3, which index labels, anchors and m_margins alike.
    for (int which = Left; which <= Bottom; ++which) {
        auto *edit = new QLineEdit(group);
        edit->setMaximumWidth(60);
        setHelpAnchor(edit, anchors[which]);
        m_margins[which] = edit;
        auto *label = new QLabel(labels[which], group);
        label->setBuddy(edit);
        auto *arrows = new QVBoxLayout;
        arrows->setSpacing(0);
        // One up arrow (+1) and one down arrow (-1) per margin; with auto-repeat, holding an arrow
        // fires clicked again and again, so the value keeps stepping.
        for (const int step : {1, -1}) {
            auto *arrow = new QToolButton(group);
            arrow->setArrowType(step > 0 ? Qt::UpArrow : Qt::DownArrow);
            arrow->setFixedSize(18, 11);
            arrow->setAutoRepeat(true);
            connect(arrow, &QToolButton::clicked, this, [this, which, step] { stepMargin(Margin(which), step); });
            arrows->addWidget(arrow);
        }
        // Each margin takes four grid columns (label, edit, arrows, "%"): Left lands at row 0,
        // column 0; Right at row 0, column 4; Top at row 1, column 0; Bottom at row 1, column 4.
        const int row = which / 2;
        const int column = which % 2 * 4;
        grid->addWidget(label, row, column);
        grid->addWidget(edit, row, column + 1);
        grid->addLayout(arrows, row, column + 2);
        grid->addWidget(new QLabel(QStringLiteral("%"), group), row, column + 3);
    }
    // The spare width goes to columns 3 and 7, the "%" columns, which keeps each pair of fields
    // packed to the left.
    grid->setColumnStretch(3, 1);
    grid->setColumnStretch(7, 1);
    return group;
}

void CPrintPropPage::stepMargin(Margin which, int step)
{
    // Unreadable text counts as 0: "abc" stepped up gives "1", stepped down gives clamp(-1) = "0";
    // "50" stepped up stays "50".
    const int current = std::max(0, marginValue(m_margins[which]));
    m_margins[which]->setText(QString::number(std::clamp(current + step, 0, largestMargin)));
}

void CPrintPropPage::load()
{
    for (int which = Left; which <= Bottom; ++which)
        m_margins[which]->setText(QString::number(m_options.*marginFields[which]));
    // Any non-zero stored value counts as checked; apply writes back only 1 or 0.
    m_songChords->setChecked(m_options.printlocalchords != 0);
    m_allChords->setChecked(m_options.printallchords != 0);
    m_chordsAtTop->setChecked(m_options.printchordsAtTop != 0);
    m_multiColumns->setChecked(m_options.printMultiColumns != 0);
    m_autoZoom->setChecked(m_options.printAutoZoom != 0);
    m_blackWhite->setChecked(m_options.printBlackWhite != 0);
    // A count outside the list shows no row.
    const int perRow = m_options.printNumChordsPerRow;
    // Stored 4 selects row 2; stored 20 or 1 selects -1, which leaves the combo with no row
    // selected.
    m_chordsPerRow->setCurrentIndex(perRow >= fewestChordsPerRow && perRow <= mostChordsPerRow
                                        ? perRow - fewestChordsPerRow
                                        : -1);
    // Needed because setChecked above emits no clicked, so the song box would otherwise keep its
    // old enabled state.
    updateSongChords();
}

bool CPrintPropPage::validate()
{
    // Margins are checked in Left, Right, Top, Bottom order, and the first bad one stops the
    // check, so only that one is reported and selected.
    for (QLineEdit *edit : m_margins) {
        if (marginValue(edit) >= 0)
            continue;
        showMessage(tr("Please enter an integer between 0 and %1.").arg(largestMargin), UserPrompt::Icon::Warning);
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    return true;
}

void CPrintPropPage::apply()
{
    // After a passing validate, every value written here is between 0 and 50.
    for (int which = Left; which <= Bottom; ++which)
        m_options.*marginFields[which] = marginValue(m_margins[which]);
    m_options.printlocalchords = m_songChords->isChecked() ? 1 : 0;
    m_options.printallchords = m_allChords->isChecked() ? 1 : 0;
    m_options.printchordsAtTop = m_chordsAtTop->isChecked() ? 1 : 0;
    m_options.printMultiColumns = m_multiColumns->isChecked() ? 1 : 0;
    m_options.printAutoZoom = m_autoZoom->isChecked() ? 1 : 0;
    m_options.printBlackWhite = m_blackWhite->isChecked() ? 1 : 0;
    // No row chosen (the stored count was outside the list) keeps the count
    // rather than storing one the printout cannot use.
    if (m_chordsPerRow->currentIndex() >= 0)
        m_options.printNumChordsPerRow = m_chordsPerRow->currentIndex() + fewestChordsPerRow;
}

void CPrintPropPage::updateSongChords()
{
    // Only the enabled state changes: the song box keeps its check mark, and apply still stores
    // it.
    m_songChords->setEnabled(!m_allChords->isChecked());
}
