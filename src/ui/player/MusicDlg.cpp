/*
 * A music window around one QMediaPlayer, rebuilt for every file, that shares a single
 * QAudioOutput owned by the dialog. load fills the slider range and labels from the player's
 * duration; while music plays, a 100 ms timer copies the position to the slider and label. Code
 * that moves the slider sets m_showingPosition first, so that onSliderChanged seeks only for the
 * user's moves. The window is placed on first show, and from then on its position is written to
 * the options on every move and on destruction.
 */
#include "ui/player/MusicDlg.h"

#include "platform/StringTable.h"
#include "platform/Trace.h"
#include "settings/Options.h"
#include "ui/WindowPlacement.h"
#include "ui/player/MediaFile.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMediaPlayer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QUrl>

namespace {

constexpr int stringPlayCaption = 172;
constexpr int stringPlay = 173;
constexpr int stringPause = 174;
constexpr int positionPeriodMs = 100;

QString timeText(int seconds)
{
    // 125 seconds gives "2:05".
    return QString::asprintf("%d:%02d", seconds / 60, seconds % 60);
}

} // namespace

CMusicDlg::CMusicDlg(COptions &options, QWidget *parent)
    : QDialog(parent)
    , m_options(options)
{
    setWindowTitle(tr("Play Music"));
    // Parented to the dialog rather than the player, so it survives each newPlayer and is handed
    // to the next player.
    m_output = new QAudioOutput(this);
    m_positionTimer = new QTimer(this);
    m_positionTimer->setInterval(positionPeriodMs);
    connect(m_positionTimer, &QTimer::timeout, this, &CMusicDlg::showPosition);
    buildControls();
    // Must come before any use of m_player: isPlaying and the other methods dereference it with no
    // check.
    newPlayer();
    enableControls(false);
}

CMusicDlg::~CMusicDlg()
{
    m_player->stop();
    if (m_placed)
        storePosition();
}

void CMusicDlg::buildControls()
{
    // The slider first: it has the focus when the window opens.
    m_slider = new QSlider(Qt::Horizontal, this);
    m_play = new QPushButton(loadString(stringPlay), this);
    m_close = new QPushButton(tr("Close"), this);
    // A range of 0 to 0 until a duration is known, so the slider cannot seek anywhere.
    m_slider->setRange(0, 0);
    m_slider->setMinimumWidth(260);
    m_position = new QLabel(QStringLiteral("00:00"), this);
    m_length = new QLabel(QStringLiteral("00:00"), this);
    m_length->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The window's own keys play and pause, so no button takes Enter.
    m_play->setAutoDefault(false);
    m_close->setAutoDefault(false);

    auto *layout = new QGridLayout(this);
    layout->addWidget(m_slider, 0, 0, 1, 3);
    layout->addWidget(m_position, 1, 0);
    layout->addWidget(m_length, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_play);
    buttons->addWidget(m_close);
    layout->addLayout(buttons, 2, 0, 1, 3);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_play, &QPushButton::clicked, this, &CMusicDlg::playPause);
    connect(m_close, &QPushButton::clicked, this, &QWidget::hide);
    connect(m_slider, &QSlider::valueChanged, this, &CMusicDlg::onSliderChanged);
    // The dialog and its controls all pass keys through eventFilter, so the play keys work
    // whichever of them has the focus.
    for (QWidget *child : {static_cast<QWidget *>(this), static_cast<QWidget *>(m_play), static_cast<QWidget *>(m_close),
                           static_cast<QWidget *>(m_slider)})
        child->installEventFilter(this);
}

int CMusicDlg::load(const QString &path)
{
    // For the file already loaded, the controls come back on and the player is left as it is; any
    // other path starts with the controls off until loading succeeds.
    enableControls(true);
    if (!m_path.isEmpty() && path == m_path)
        return 1;
    enableControls(false);
    // What played before stops either way: its controls are gone.
    unload();
    if (!QFileInfo::exists(path))
        return 0;
    QString error;
    if (!loadMediaFile(*m_player, path, &error)) {
        MV_TRACE("Could not load %s: %s", qPrintable(path), qPrintable(error));
        return 0;
    }
    m_path = path;
    // loadMediaFile waited for a duration above zero, so this sets the real slider range and
    // length label.
    onDurationChanged(m_player->duration());
    m_position->setText(timeText(0));
    m_play->setText(loadString(stringPlay));
    enableControls(true);
    // Disabled until now, the slider could not hold the window's focus.
    m_slider->setFocus();
    setWindowTitle(formatMessage(loadString(stringPlayCaption), {QFileInfo(path).completeBaseName()}));
    return 1;
}

void CMusicDlg::unload()
{
    m_positionTimer->stop();
    m_path.clear();
    m_play->setText(loadString(stringPlay));
    newPlayer();
}

void CMusicDlg::newPlayer()
{
    // A fresh player for every file: one that failed keeps its error.
    m_player.reset();
    m_player = std::make_unique<QMediaPlayer>();
    m_player->setAudioOutput(m_output);
    connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, this, &CMusicDlg::onMediaStatusChanged);
    connect(m_player.get(), &QMediaPlayer::durationChanged, this, &CMusicDlg::onDurationChanged);
}

void CMusicDlg::enableControls(bool enable)
{
    m_play->setEnabled(enable);
    m_slider->setEnabled(enable);
}

bool CMusicDlg::isPlaying() const
{
    return m_player->playbackState() == QMediaPlayer::PlayingState;
}

qint64 CMusicDlg::positionMs() const
{
    return m_player->position();
}

void CMusicDlg::playPause()
{
    if (m_path.isEmpty())
        return;
    // Stopped on both branches and restarted only when playing, so no position updates run while
    // paused.
    m_positionTimer->stop();
    if (isPlaying()) {
        m_player->pause();
        m_play->setText(loadString(stringPlay));
        return;
    }
    m_player->play();
    m_play->setText(loadString(stringPause));
    m_positionTimer->start();
}

void CMusicDlg::showPosition()
{
    // The user's hand on the slider wins over the music's position.
    if (m_slider->isSliderDown())
        return;
    const int seconds = int(m_player->position() / 1000);
    // Without the flag, onSliderChanged would seek to the whole second: at 12.7 s the player would
    // jump back to 12 s every 100 ms.
    m_showingPosition = true;
    m_slider->setValue(seconds);
    m_showingPosition = false;
    m_position->setText(timeText(seconds));
}

void CMusicDlg::onSliderChanged(int seconds)
{
    if (m_showingPosition)
        return;
    m_position->setText(timeText(seconds));
    // Slider values are seconds; the player takes milliseconds.
    m_player->setPosition(qint64(seconds) * 1000);
}

void CMusicDlg::onDurationChanged(qint64 milliseconds)
{
    const int seconds = int(milliseconds / 1000);
    // setRange can clamp the current value, for example from 45 to 30 for a 30 s file, and the
    // valueChanged that follows would seek; the blocker stops that.
    const QSignalBlocker blocker(m_slider);
    m_slider->setRange(0, seconds);
    m_length->setText(timeText(seconds));
}

void CMusicDlg::onMediaStatusChanged()
{
    // Ignores every status but end of media, and ignores that too when no file is loaded.
    if (m_player->mediaStatus() != QMediaPlayer::EndOfMedia || m_path.isEmpty())
        return;
    MV_TRACE("End of %s", qPrintable(m_path));
    // Back to the start, paused, ready to play again.
    m_positionTimer->stop();
    m_player->setPosition(0);
    m_player->pause();
    m_play->setText(loadString(stringPlay));
    // Moves the slider back to 0 without going through onSliderChanged; the player was already set
    // to 0 above.
    m_showingPosition = true;
    m_slider->setValue(0);
    m_showingPosition = false;
    m_position->setText(timeText(0));
}

// ---- the window ----------------------------------------------------------------

bool CMusicDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The keypad modifier is dropped, so keypad Enter counts as Enter; any other modifier,
        // such as Ctrl+M, is passed on.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool playKey = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
                             || key->key() == Qt::Key_Space || key->key() == Qt::Key_M;
        if (playKey && modifiers == Qt::NoModifier) {
            if (m_play->isEnabled())
                playPause();
            // Consumed even while Play is disabled, so Enter or Space never reaches a focused
            // button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CMusicDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Placed once only; later shows keep wherever the user left the window.
    if (!m_placed) {
        placeWindow();
        m_placed = true;
    }
    m_slider->setFocus();
}

void CMusicDlg::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    // During construction and the placing move m_placed is still false, so only later moves, made
    // while the window is visible, are stored.
    if (m_placed && isVisible())
        storePosition();
}

void CMusicDlg::placeWindow()
{
    bool moved = false;
    const QPoint place = placeOnScreen(QPoint(m_options.musicwndposx, m_options.musicwndposy),
                                       frameGeometry().size(), desktopArea(), &moved);
    move(place);
    // If placeOnScreen had to adjust the stored place, the adjusted one is saved at once, because
    // the moveEvent for it came while m_placed was still false.
    if (moved)
        storePosition();
}

void CMusicDlg::storePosition()
{
    m_options.musicwndposx = x();
    m_options.musicwndposy = y();
}
