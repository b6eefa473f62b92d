/*
 * Keeps one tempo, m_tempo, in step across a spin box, a slider and a playing-time field, and
 * hands it to the song view for scrolling. Edits go through takeTempo or onTimeEdited. These clamp
 * the tempo, pass it to the view only while Stop is shown, and refill the other controls under
 * m_filling so their change signals do not loop back. The view's signals switch Start and Stop and
 * load each song's time or tempo. The window is placed on its first show, and its position is
 * stored on a non-spontaneous hide and on destruction once placed.
 */
#include "ui/AutoScrollDlg.h"

#include "platform/Trace.h"
#include "settings/Options.h"
#include "song/Song.h"
#include "ui/ScrollSpeed.h"
#include "ui/SongViewDlg.h"
#include "ui/WindowPlacement.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

#include <algorithm>

CAutoScrollDlg::CAutoScrollDlg(COptions &options, CSongViewDlg &view, QWidget *parent)
    : QDialog(parent), m_options(options), m_view(view)
{
    setWindowTitle(QStringLiteral("Auto-Scroll"));
    setWindowFlag(Qt::Tool);
    setModal(false);
    // The controls must exist before the connections below, whose lambdas reach the buttons and
    // the time field.
    buildControls();
    // Scrolling also starts and stops from the main window (Ctrl+F5,
    // Shift+F5, a new song): the buttons, Enter and Space follow it.
    connect(&m_view, &CSongViewDlg::autoScrollStateChanged, this,
            [this](bool scrolling) { showStartButton(!scrolling); });
    // Each song brings its own playing time or tempo. A playing time is
    // shown as it stands: going through the tempo would round it.
    connect(&m_view, &CSongViewDlg::songShown, this, [this](const CSong *song) {
        // A PDF, or a song whose stored duration is 0 or less, has no playing time, so the view's
        // current tempo is shown instead.
        if (song && !song->isPdf() && song->getDuration() > 0)
            setTime(song->getDuration());
        else
            setTempo(m_view.tempo());
    });
}

CAutoScrollDlg::~CAutoScrollDlg()
{
    // A window never shown has no real position, and storing it would overwrite the saved place.
    if (m_placed)
        storePosition();
}

void CAutoScrollDlg::buildControls()
{
    m_tempoEdit = new QSpinBox(this);
    // The spin box and slider share one range, the same bounds every setter clamps to, so a tempo
    // set in one always fits the other.
    m_tempoEdit->setRange(minimumTempo, maximumTempo);
    m_timeEdit = new QLineEdit(this);
    m_timeEdit->setMaxLength(9);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setRange(minimumTempo, maximumTempo);
    m_slider->setTickPosition(QSlider::TicksBelow);
    m_slider->setTickInterval(10);
    m_start = new QPushButton(QStringLiteral("Start"), this);
    m_stop = new QPushButton(QStringLiteral("Stop"), this);
    m_save = new QPushButton(QStringLiteral("&Save"), this);
    m_close = new QPushButton(QStringLiteral("Close"), this);
    // Only one of Start and Stop is visible at a time; showStartButton chooses which, and
    // isStopShown reads it.
    m_stop->hide();

    auto *tempoLabel = new QLabel(QStringLiteral("&Tempo:"), this);
    tempoLabel->setBuddy(m_tempoEdit);
    auto *grid = new QGridLayout(this);
    grid->addWidget(tempoLabel, 0, 0);
    grid->addWidget(m_tempoEdit, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Time:"), this), 0, 2);
    grid->addWidget(m_timeEdit, 0, 3);
    grid->addWidget(m_slider, 1, 0, 1, 4);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_start);
    buttons->addWidget(m_stop);
    buttons->addWidget(m_save);
    buttons->addWidget(m_close);
    grid->addLayout(buttons, 2, 0, 1, 4);
    showStartButton(true);

    connect(m_start, &QPushButton::clicked, this, &CAutoScrollDlg::start);
    connect(m_stop, &QPushButton::clicked, this, &CAutoScrollDlg::stop);
    connect(m_save, &QPushButton::clicked, this, &CAutoScrollDlg::saveTime);
    connect(m_close, &QPushButton::clicked, this, &CAutoScrollDlg::reject);
    connect(m_tempoEdit, &QSpinBox::valueChanged, this, &CAutoScrollDlg::onTempoEdited);
    connect(m_timeEdit, &QLineEdit::textEdited, this, &CAutoScrollDlg::onTimeEdited);
    connect(m_slider, &QSlider::valueChanged, this, &CAutoScrollDlg::onSliderMoved);
    // Each child hands its key presses to eventFilter first, so Enter, Space and plain F5 act
    // alike whichever control has focus.
    for (QWidget *child : {static_cast<QWidget *>(m_tempoEdit), static_cast<QWidget *>(m_timeEdit),
                           static_cast<QWidget *>(m_slider), static_cast<QWidget *>(m_start),
                           static_cast<QWidget *>(m_stop), static_cast<QWidget *>(m_save),
                           static_cast<QWidget *>(m_close)})
        child->installEventFilter(this);
}

QString CAutoScrollDlg::timeText() const
{
    return m_timeEdit->text();
}

// Puts tempo, slider and time into the controls without their change
// handlers running again.
void CAutoScrollDlg::fillControls()
{
    // setValue emits valueChanged at once; while this flag is set the handlers return, so filling
    // does not run takeTempo again and write the options.
    m_filling = true;
    m_tempoEdit->setValue(m_tempo);
    m_slider->setValue(m_tempo);
    m_filling = false;
}

void CAutoScrollDlg::setTempo(int tempo)
{
    MV_TRACE("Setting tempo %d", tempo);
    // Unlike takeTempo, this neither stores the tempo in the options nor passes it to the view.
    m_tempo = std::clamp(tempo, minimumTempo, maximumTempo);
    m_timeEdit->setText(::timeText(m_view.autoScrollTimeForTempo(m_tempo)));
    fillControls();
}

void CAutoScrollDlg::setTime(int seconds)
{
    m_timeEdit->setText(::timeText(seconds));
    // The text keeps the given seconds and only the tempo is derived, so the shown time is not
    // rounded.
    m_tempo = std::clamp(m_view.autoScrollTempoForTime(seconds), minimumTempo, maximumTempo);
    fillControls();
}

void CAutoScrollDlg::showStartButton(bool showStart)
{
    m_start->setVisible(showStart);
    m_stop->setVisible(!showStart);
    m_start->setDefault(showStart);
    m_stop->setDefault(!showStart);
    m_slider->setFocus();
}

bool CAutoScrollDlg::isStopShown() const
{
    // isHidden answers from the button's own state, so it stays right while the dialog itself is
    // hidden.
    return !m_stop->isHidden();
}

void CAutoScrollDlg::start()
{
    // The tempo reaches the view whether or not it is visible; only starting the scroll needs it
    // shown, and the buttons switch either way.
    m_view.setTempo(m_tempo);
    if (m_view.isVisible())
        m_view.startAutoScroll();
    showStartButton(false);
}

void CAutoScrollDlg::stop()
{
    if (m_view.isVisible())
        m_view.stopAutoScroll();
    showStartButton(true);
}

void CAutoScrollDlg::takeTempo(int tempo)
{
    m_tempo = std::clamp(tempo, minimumTempo, maximumTempo);
    // A running scroll takes the new speed at once; stopped, it waits for start(). The option is
    // what the first show falls back to when m_tempo is still unset.
    if (isStopShown())
        m_view.setTempo(m_tempo);
    m_options.autoscrolltempo = m_tempo;
    m_timeEdit->setText(::timeText(m_view.autoScrollTimeForTempo(m_tempo)));
    fillControls();
}

void CAutoScrollDlg::onTempoEdited(int tempo)
{
    if (m_filling || !isVisible())
        return;
    takeTempo(tempo);
}

void CAutoScrollDlg::onSliderMoved(int tempo)
{
    if (m_filling)
        return;
    takeTempo(tempo);
}

void CAutoScrollDlg::onTimeEdited(const QString &text)
{
    // An emptied or half-typed field holds no time yet; taken as 0 s it would
    // drop the tempo to 1.
    const int seconds = secondsFromTimeText(text);
    if (seconds <= 0)
        return;
    // A tempo of 0 from the view is ignored rather than clamped up to minimumTempo. Unlike
    // takeTempo, the typed text stays as it is and the options are not written.
    const int tempo = m_view.autoScrollTempoForTime(seconds);
    if (tempo == 0)
        return;
    m_tempo = std::clamp(tempo, minimumTempo, maximumTempo);
    if (isStopShown())
        m_view.setTempo(m_tempo);
    fillControls();
}

bool CAutoScrollDlg::saveTime()
{
    CSong *song = m_view.currentSong();
    if (!song || song->isPdf())
        return false;
    const int seconds = secondsFromTimeText(m_timeEdit->text());
    if (seconds <= 0)
        return false;   // no time to store; a 0:00 would only stop the song scrolling
    // Listeners get the song before its duration changes; timeSaved follows only when the save
    // succeeds, and false is returned otherwise.
    emit aboutToSaveTime(song);
    song->setDuration(seconds);
    if (!song->save())
        return false;
    emit timeSaved(song);
    return true;
}

void CAutoScrollDlg::placeWindow()
{
    bool moved = false;
    // placeOnScreen fits the stored position into the desktop area for the frame's size; when it
    // had to move the window, the corrected place is stored back at once.
    const QPoint place = placeOnScreen(QPoint(m_options.autoscrollwndposx, m_options.autoscrollwndposy),
                                       frameGeometry().size(), desktopArea(), &moved);
    move(place);
    if (moved)
        storePosition();
}

void CAutoScrollDlg::storePosition()
{
    m_options.autoscrollwndposx = x();
    m_options.autoscrollwndposy = y();
}

void CAutoScrollDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Placing and the starting tempo happen on the first show only; a tempo already set by a song
    // (m_tempo > 0) wins over the stored option.
    if (!m_placed) {
        placeWindow();
        m_placed = true;
        setTempo(m_tempo > 0 ? m_tempo : m_options.autoscrolltempo);
    }
    // Scrolling may have started or stopped in the main window while this was hidden, so the
    // buttons follow the view on every show.
    showStartButton(!m_view.isAutoScrolling());
    m_slider->setFocus();
}

void CAutoScrollDlg::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // A spontaneous hide comes from the window system, for instance minimizing, and leaves
    // scrolling running; only a hide by the program stops it and stores the position.
    if (event->spontaneous())
        return;
    if (m_view.isVisible())
        m_view.stopAutoScroll();
    showStartButton(true);
    storePosition();
}

bool CAutoScrollDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *keyEvent = static_cast<QKeyEvent *>(event);
        const int key = keyEvent->key();
        // These keys are consumed, so they neither press a focused button nor reach the spin box.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            if (isStopShown())
                stop();
            else
                start();
            return true;
        }
        // Only plain F5: Ctrl+F5 and Shift+F5 start and pause scrolling in
        // the main window, and closing here would do the opposite.
        if (key == Qt::Key_F5 && keyEvent->modifiers() == Qt::NoModifier) {
            // reject hides the dialog, so hideEvent stops scrolling and stores the position.
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
