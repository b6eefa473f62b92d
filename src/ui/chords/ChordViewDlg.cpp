/*
 * Shows every fingering of one chord name for the current instrument, picked through a tone box
 * and a chord box and drawn by a CChordCanvas. refresh rebuilds the Instrument menu, reloads the
 * database and refills the tone box. onToneChanged then fills the chord box for the chosen root,
 * and onChordChanged stores the chosen name in the options' curchord and hands a sorted fingering
 * list to the canvas. The m_filling flag keeps the boxes' change signals from re-entering these
 * steps while they are filled. Song definitions, computed chords and a fingering revoiced for a
 * changed tuning are merged into that list, and menu actions that change the database save it and
 * call refresh.
 */
#include "ui/chords/ChordViewDlg.h"

#include "CommandIds.h"
#include "chords/ChordNames.h"
#include "chords/Chords.h"
#include "chords/Instruments.h"
#include "platform/StringTable.h"
#include "platform/Trace.h"
#include "platform/UserPrompt.h"
#include "settings/Options.h"
#include "song/DefinedChords.h"
#include "ui/WindowPlacement.h"
#include "ui/chords/ChordCanvas.h"
#include "ui/chords/ChordEditDlg.h"
#include "ui/chords/TuningDlg.h"

#include <QComboBox>
#include <QFormLayout>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The Instrument menu's items: this number plus the instrument's position.
constexpr int instrumentItemBase = 9728;
// The ids routed to the Instrument menu run from 9728 to 9983, so only the first 256 instruments
// of the list can be picked by command.
constexpr int instrumentItemCount = 256;

// Counts the strings played open, those whose fret entry is 0; chordWindowOrder uses this as its
// last tiebreak.
int openStrings(const CChord &chord)
{
    return int(std::count(chord.frets.begin(), chord.frets.end(), 0));
}

// Two fingerings match when their names are equal ignoring case and every fret entry is equal; a
// revoiced fingering that matches one already listed is dropped.
bool sameFingering(const CChord &a, const CChord &b)
{
    return a.name.compare(b.name, Qt::CaseInsensitive) == 0 && a.frets == b.frets;
}

} // namespace

// Each key decides only when all earlier keys tie. For example, two favourites of the same root
// and name at base fret 3 go by open strings, so the one with 2 open strings comes before the one
// with 1.
bool chordWindowOrder(const CChord &a, const CChord &b)
{
    if (a.getRootIndex() != b.getRootIndex())
        return a.getRootIndex() < b.getRootIndex();
    // The if-initializer keeps the comparison result; zero, meaning equal names, falls through to
    // the next key.
    if (const int byName = a.name.compare(b.name, Qt::CaseInsensitive))
        return byName < 0;
    // A favourite sorts before a non-favourite; both flags are reduced to bool, so two different
    // nonzero values count as equal.
    if (bool(a.favourite) != bool(b.favourite))
        return a.favourite;
    if (a.getBaseFret() != b.getBaseFret())
        return a.getBaseFret() < b.getBaseFret();
    // More open strings sort first; equal counts return false both ways, so such fingerings count
    // as equal.
    return openStrings(a) > openStrings(b);
}

// Builds and wires the widgets; the boxes stay empty until refresh is called. The placement
// restored at the end is the same options record that hideEvent and the destructor write.
CChordViewDlg::CChordViewDlg(COptions &options, CInstruments &instruments, CChords &chords, QWidget *parent)
    : QDialog(parent)
    , m_options(options)
    , m_instruments(instruments)
    , m_chords(chords)
{
    setWindowTitle(tr("Chord View"));
    // The Instrument menu's items, one per instrument of the list.
    m_router.addRange(instrumentItemBase, instrumentItemBase + instrumentItemCount - 1,
                      {.run = [this](int id) {
                           // The id's offset from the base is the instrument's position in the
                           // list; a position past the end gives no name, and then the command
                           // does nothing.
                           if (const std::optional<QString> name = instrumentAt(id - instrumentItemBase))
                               selectInstrument(*name);
                       }});
    m_tones = new QComboBox(this);
    m_names = new QComboBox(this);
    m_canvas = new CChordCanvas(options, instruments, chords, false, this);
    m_canvas->setMinimumSize(200, 120);

    auto *boxes = new QFormLayout;
    boxes->addRow(tr("&Tone:"), m_tones);
    boxes->addRow(tr("&Chord:"), m_names);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addWidget(m_canvas, 1);
    // setMenuBar places the bar at the top of the layout, above the boxes.
    layout->setMenuBar(createMenus());

    // Changes made while m_filling is set are ignored here, because the filling code calls
    // onToneChanged or onChordChanged itself once it is done.
    connect(m_tones, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            onToneChanged();
    });
    connect(m_names, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            onChordChanged();
    });
    // Releasing a fingering on the canvas opens it in the edit dialog.
    connect(m_canvas, &CChordCanvas::chordReleased, this, &CChordViewDlg::editChord);
    connect(m_canvas, &CChordCanvas::chordContextMenu, this, &CChordViewDlg::showContextMenu);
    restoreWindowPlacement(*this, chordWindowPlace(m_options));
}

// The placement is stored here only while the window is visible, because hiding it has already
// stored it through hideEvent.
CChordViewDlg::~CChordViewDlg()
{
    if (isVisible())
        storeWindowPlacement(*this, chordWindowPlace(m_options));
}

// Every hide stores the placement before the base class handles the event.
void CChordViewDlg::hideEvent(QHideEvent *event)
{
    storeWindowPlacement(*this, chordWindowPlace(m_options));
    QDialog::hideEvent(event);
}

QMenuBar *CChordViewDlg::createMenus()
{
    auto *bar = new QMenuBar(this);
    QMenu *chordMenu = bar->addMenu(tr("&Chord"));
    // A new chord starts from a default CChord.
    m_newChord = chordMenu->addAction(tr("&New Chord..."), this, [this] { editChord(CChord()); });
    // Stays disabled until refresh has checked the current instrument; it is enabled only for
    // instruments that are not a piano.
    m_newChord->setEnabled(false);
    chordMenu->addSeparator();
    // Close only hides the dialog, so its state remains until the owner destroys it.
    chordMenu->addAction(tr("&Close\tESC"), this, &QDialog::hide);
    m_instrumentMenu = bar->addMenu(tr("&Instrument"));
    QMenu *tuningMenu = bar->addMenu(tr("&Tuning"));
    // refresh sets this action's text to the current tuning; triggering it runs the tuning dialog
    // modally and refreshes only after OK.
    m_tuning = tuningMenu->addAction(QString(), this, [this] {
        CTuningDlg dialog(m_instruments, m_chords, this);
        if (dialog.exec() == QDialog::Accepted)
            refresh();
    });
    return bar;
}

// Replaces the instrument items with one checkable action per instrument, in list order, and
// checks the one whose name matches the current instrument ignoring case.
void CChordViewDlg::rebuildInstrumentMenu()
{
    // Items above the first separator are the instruments; anything below stays.
    const QList<QAction *> actions = m_instrumentMenu->actions();
    for (QAction *action : actions) {
        if (action->isSeparator())
            break;
        m_instrumentMenu->removeAction(action);
        // The action is deleted later because the rebuild can run from this very action's
        // triggered signal, through onCommand, selectInstrument and refresh.
        action->deleteLater();
    }
    // The first remaining action is the insertion point; when none remains, value(0) gives null
    // and insertAction appends.
    QAction *before = m_instrumentMenu->actions().value(0);
    const QString current = m_instruments.getCurrent().name;
    int position = 0;
    for (auto instrument = m_instruments.first(); instrument; instrument = m_instruments.next(), ++position) {
        auto *item = new QAction(instrument->name, m_instrumentMenu);
        item->setData(instrumentItemBase + position);
        item->setCheckable(true);
        item->setChecked(instrument->name.compare(current, Qt::CaseInsensitive) == 0);
        // Each item's id is the base plus its position, so the third instrument gets 9730; its
        // trigger goes through onCommand like any menu command.
        const int id = instrumentItemBase + position;
        connect(item, &QAction::triggered, this, [this, id] { onCommand(id); });
        m_instrumentMenu->insertAction(before, item);
    }
}

// Returns true only when the router has a handler for the id, such as the instrument range added
// in the constructor.
bool CChordViewDlg::onCommand(int commandId)
{
    return m_router.run(commandId);
}

// Walks the instrument list from the start, counting positions; a negative position, or one past
// the end, gives nullopt.
std::optional<QString> CChordViewDlg::instrumentAt(int position)
{
    int at = 0;
    for (auto instrument = m_instruments.first(); instrument; instrument = m_instruments.next(), ++at) {
        if (at == position)
            return instrument->name;
    }
    return std::nullopt;
}

void CChordViewDlg::selectInstrument(const QString &name)
{
    MV_TRACE("Selected instrument %s\n", qUtf8Printable(name));
    // Records the choice in the options before refresh rebuilds the window.
    m_options.instrument = name;
    refresh();
}

void CChordViewDlg::refresh()
{
    rebuildInstrumentMenu();
    const CInstrument instrument = m_instruments.getCurrent();
    // Pianos get no New Chord action.
    m_newChord->setEnabled(!instrument.isPiano());
    // The database is reloaded for the instrument before any box is filled, because fillTones and
    // onToneChanged read it.
    m_chords.load(instrument);
    // The tone box is filled with the root of the options' current chord selected, when that root
    // is present.
    fillTones(CChord{m_options.curchord, QRect()}.getRootName());

    CChord defined;
    // A chord that only the song defines, with no listed entry, goes through showChord, which
    // shows the song's fingering alone on the canvas.
    if (!isListed(m_options.curchord) && songDefinition(m_options.curchord, &defined)) {
        showChord(m_options.curchord);
        return;
    }
    // When no tone matches, the first tone is taken, so the chord box is filled for some root
    // whenever any tones exist.
    if (m_tones->currentIndex() < 0 && m_tones->count() > 0)
        m_tones->setCurrentIndex(0);
    m_tuning->setText(instrument.getTuningText(false));
    onToneChanged();
}

// Adds each root the database lists, in its order, with the root's note index as the item's data,
// and selects the item whose index equals the wanted one. When noteIndex gives 255, nothing is
// selected.
void CChordViewDlg::fillTones(const QString &selectRootName)
{
    m_filling = true;
    m_tones->clear();
    const int wanted = noteIndex(selectRootName);
    for (QString root = m_chords.firstRootName(); !root.isEmpty(); root = m_chords.nextRootName()) {
        const int index = noteIndex(root);
        m_tones->addItem(toNotation(root, m_options.chordnamesnotation), index);
        if (index == wanted && wanted != 255)
            m_tones->setCurrentIndex(m_tones->count() - 1);
    }
    // A computed chord's root may be one no listed chord has.
    if (wanted != 255 && m_tones->findData(wanted) < 0 && !isListed(m_options.curchord)
        && noteIndex(m_options.curchord) == wanted && m_chords.findFirst(m_options.curchord)) {
        // Inserts the missing root before the first item with a larger index. For example, with
        // indices 0, 4 and 7 and a wanted index of 5, it goes at position 2.
        int at = 0;
        while (at < m_tones->count() && m_tones->itemData(at).toInt() < wanted)
            ++at;
        m_tones->insertItem(at, toNotation(noteName(wanted, false), m_options.chordnamesnotation), wanted);
        m_tones->setCurrentIndex(at);
    }
    // Clears the selection when no item carries the wanted index; refresh then falls back to the
    // first tone.
    if (wanted == 255 || m_tones->findData(wanted) < 0)
        m_tones->setCurrentIndex(-1);
    // The flag is cleared only here, so no change signal from clear, addItem or insertItem reaches
    // onToneChanged.
    m_filling = false;
}

void CChordViewDlg::onToneChanged()
{
    // Blocks the chord box's change signal while it is refilled; onChordChanged is called once at
    // the end instead.
    m_filling = true;
    m_names->clear();
    // With no tone selected, the data is invalid and gives 0; the currentIndex checks keep that 0
    // from being used as a root.
    const int index = m_tones->currentData().toInt();
    bool listed = false;
    if (m_tones->currentIndex() >= 0) {
        const QString root = noteName(index, false);
        // Lists the database's chords for the root in its order, and selects the one whose name
        // equals curchord exactly, case included.
        for (auto chord = m_chords.findFirstByRoot(root); chord; chord = m_chords.findNextByRoot(root)) {
            m_names->addItem(chord->getDisplayName(m_options.chordnamesnotation));
            if (chord->name == m_options.curchord) {
                m_names->setCurrentIndex(m_names->count() - 1);
                listed = true;
            }
        }
    }
    // A chord no database holds shows its computed fingerings under its own name.
    const std::optional<CChord> computed = listed ? std::nullopt : m_chords.findFirst(m_options.curchord);
    // The computed chord is put first and selected only when no listed entry matched curchord and
    // its root is the selected tone.
    if (computed && computed->computed && m_tones->currentIndex() >= 0
        && computed->getRootIndex() == index) {
        m_names->insertItem(0, computed->getDisplayName(m_options.chordnamesnotation));
        m_names->setCurrentIndex(0);
    }
    // Otherwise the first name of the root is taken, so onChordChanged then changes curchord to
    // it.
    if (m_names->currentIndex() < 0 && m_names->count() > 0)
        m_names->setCurrentIndex(0);
    m_filling = false;
    onChordChanged();
}

bool CChordViewDlg::isListed(const QString &name)
{
    const std::optional<CChord> found = m_chords.findFirst(name);
    // An empty result does not count as listed, and neither does a result that findFirst only
    // computed.
    return found && !found->computed;
}

bool CChordViewDlg::songDefinition(const QString &name, CChord *chord) const
{
    // False when there is no song or the name is empty; otherwise the song's definition for the
    // current instrument is written to `chord`.
    return m_song && !name.isEmpty() && findDefinedChord(*m_song, m_instruments.current().name, name, chord);
}

// Keeps the list sorted as it is built. For example, fingerings that differ only by base fret and
// arrive as 5, 1 and 5 end up as 1, 5, 5, with the two fives in arrival order.
std::vector<CChord> CChordViewDlg::fingeringsOf(const QString &name)
{
    std::vector<CChord> list;
    for (auto chord = m_chords.findFirst(name); chord; chord = m_chords.findNext(name)) {
        // Before the first that sorts after it: equal ones keep the database order.
        const auto at = std::find_if(list.begin(), list.end(),
                                     [&](const CChord &listed) { return chordWindowOrder(*chord, listed); });
        list.insert(at, *chord);
    }
    return list;
}

void CChordViewDlg::addRevoicedFingering(std::vector<CChord> &list) const
{
    const CInstrument instrument = m_instruments.current();
    // Only a front entry taken from the database, neither song-defined nor computed, is revoiced,
    // and only for a retuned instrument that is not a piano.
    if (instrument.isPiano() || !instrument.hasTuningDelta() || list.empty() || list.front().defined
        || list.front().computed)
        return;
    auto revoiced = revoiceForTuning(list.front(), instrument);
    // When revoiceForTuning gives nothing, the list stays as it is.
    if (!revoiced)
        return;
    // Not in the database: editing it must not replace the fingering it came from.
    revoiced->listIndex = CChord::noListIndex;
    // sameFingering compares only the name and the frets, so the cleared listIndex does not affect
    // the match.
    const bool listed = std::any_of(list.begin(), list.end(),
                                    [&](const CChord &chord) { return sameFingering(chord, *revoiced); });
    if (listed)
        return;
    MV_TRACE("Inserting auto tuned chord %s", qUtf8Printable(revoiced->name));
    list.insert(list.begin(), *revoiced);
}

void CChordViewDlg::onChordChanged()
{
    // A selected name's display text is converted back to a chord name in the chosen notation and
    // becomes curchord; with no selection, curchord stays as it is.
    if (m_names->currentIndex() >= 0) {
        CChord typed;
        typed.setNameFromDisplay(m_names->currentText(), m_options.chordnamesnotation);
        m_options.curchord = typed.name;
    }
    std::vector<CChord> list = fingeringsOf(m_options.curchord);
    CChord defined;
    // The song's definition goes first in the list. When the chord box has no selection, the name
    // is added and selected under m_filling, so this method is not re-entered.
    if (songDefinition(m_options.curchord, &defined)) {
        list.insert(list.begin(), defined);
        if (m_names->currentIndex() < 0) {
            m_filling = true;
            m_names->insertItem(0, defined.getDisplayName(m_options.chordnamesnotation));
            m_names->setCurrentIndex(0);
            m_filling = false;
        }
    }
    // This runs after the song's definition is inserted, so a song-defined front entry stops any
    // revoiced fingering from being added.
    addRevoicedFingering(list);
    updateTitle();
    m_canvas->setChords(std::move(list));
}

void CChordViewDlg::updateTitle()
{
    const CInstrument instrument = m_instruments.current();
    // For example, chord Am, instrument Guitar and tuning text D A D G B E give the title "Am
    // (Guitar D A D G B E)"; the tuning is added only for a retuned instrument that is not a
    // piano.
    QString title = m_options.curchord + QStringLiteral(" (") + instrument.name;
    if (!instrument.isPiano() && instrument.hasTuningDelta())
        title += u' ' + instrument.getTuningText(false);
    setWindowTitle(title + u')');
}

bool CChordViewDlg::showChord(const QString &name)
{
    CChord defined;
    const bool ownDefinition = songDefinition(name, &defined);
    const std::optional<CChord> found = m_chords.findFirst(name);
    // The database's entry is used unless it is only computed and the song defines the name; in
    // that case the song's fingering is shown alone.
    if (found && (!found->computed || !ownDefinition)) {
        m_options.curchord = name;
        // Refilling the tone box for the name's root and then the chord box makes onToneChanged
        // draw the fingerings.
        fillTones(CChord{name, QRect()}.getRootName());
        onToneChanged();
        return true;
    }
    if (!ownDefinition)
        return false;
    m_options.curchord = name;
    // The song-defined name is put first in the chord box while the tone box is left alone;
    // m_filling keeps onChordChanged from replacing curchord.
    m_filling = true;
    m_names->insertItem(0, defined.getDisplayName(m_options.chordnamesnotation));
    m_names->setCurrentIndex(0);
    m_filling = false;
    m_canvas->setChords({defined});
    // Here the title is the bare name, without the instrument or tuning.
    setWindowTitle(name);
    return true;
}

void CChordViewDlg::lookUpChord(const QString &name)
{
    // A known chord is shown and raised. For an unknown one, a yes/no question containing the name
    // is asked, and Yes opens the editor on a new chord of that name.
    if (showChord(name)) {
        show();
        raise();
        return;
    }
    const QString text = formatMessage(loadString(3), {name});
    if (showMessage(text, UserPrompt::Icon::Question, UserPrompt::Buttons::YesNo) != UserPrompt::Answer::Yes)
        return;
    CChord chord;
    chord.name = name;
    editChord(chord);
}

void CChordViewDlg::showContextMenu(const CChord &chord, const QPoint &globalPos)
{
    QMenu menu(this);
    // Each action captures the fingering by value. Edit needs a defined or computed fingering,
    // Save a computed one and Remove a defined one; Find and Define in Song are always enabled.
    QAction *edit = menu.addAction(tr("Edit..."), this, [this, chord] { editChord(chord); });
    edit->setEnabled(chord.defined != 0 || chord.computed != 0);
    QAction *save = menu.addAction(tr("Save to Chord File"), this, [this, chord] { saveComputed(chord); });
    save->setEnabled(chord.computed != 0);
    QAction *remove = menu.addAction(tr("Remove..."), this, [this, chord] { removeChord(chord); });
    remove->setEnabled(chord.defined != 0);
    QAction *favourite = menu.addAction(tr("Favorite"), this, [this, chord] { toggleFavourite(chord); });
    favourite->setCheckable(true);
    favourite->setChecked(chord.favourite != 0);
    menu.addAction(tr("Find Identical Chords..."), this, [this, chord] { findIdentical(chord); });
    menu.addAction(tr("Define in Song"), this, [this, chord] { emit defineInSongRequested(chord); });
    // exec blocks until the menu closes, and the chosen action's lambda runs before it returns.
    menu.exec(globalPos);
}

void CChordViewDlg::saveComputed(const CChord &chord)
{
    if (!chord.computed)
        return;
    // The copy becomes a defined fingering with no list index, which addOrReplace puts in the
    // database before save writes it out.
    CChord saved = chord;
    saved.computed = 0;
    saved.defined = 1;
    saved.listIndex = CChord::noListIndex;
    m_chords.addOrReplace(saved);
    m_chords.save();
    refresh();
}

void CChordViewDlg::removeChord(const CChord &chord)
{
    // Only a defined fingering with a list index can be removed, because removeAt deletes by that
    // index; the user must also confirm with OK.
    if (!chord.defined || chord.listIndex == CChord::noListIndex)
        return;
    const QString text = formatMessage(loadString(14), {chord.name});
    if (showMessage(text, UserPrompt::Icon::Warning, UserPrompt::Buttons::OkCancel) != UserPrompt::Answer::Ok)
        return;
    m_chords.removeAt(chord.listIndex);
    m_chords.save();
    refresh();
}

void CChordViewDlg::toggleFavourite(const CChord &chord)
{
    // Revoiced fingerings carry no list index, so they cannot be made favourites.
    if (chord.listIndex == CChord::noListIndex)
        return;
    m_chords.toggleFavourite(chord);
    m_chords.save();
    refresh();
}

void CChordViewDlg::findIdentical(const CChord &chord)
{
    const QStringList names = m_chords.findIdentical(chord);
    // With no matches a fixed message is shown; otherwise a heading string comes first, followed
    // by one name per line, joined with CR LF.
    if (names.isEmpty())
        showMessage(loadString(28), UserPrompt::Icon::Information);
    else
        showMessage(loadString(29) + QStringLiteral("\r\n") + names.join(QStringLiteral("\r\n")),
                    UserPrompt::Icon::Information);
}

void CChordViewDlg::editChord(const CChord &chord)
{
    // Runs the edit dialog modally on the given fingering and refreshes only after OK.
    CChordEditDlg dialog(m_options, m_instruments, m_chords, chord, this);
    if (dialog.exec() == QDialog::Accepted)
        refresh();
}
