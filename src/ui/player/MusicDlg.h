#pragma once

#include <QDialog>

#include <memory>

class COptions;
class QAudioOutput;
class QLabel;
class QMediaPlayer;
class QPushButton;
class QSlider;
class QTimer;

// The floating "Play Music" window: plays and pauses a song's music file,
// shows where it is and how long it is, and seeks with its slider (in whole
// seconds). Closing hides it; the music plays on until it is destroyed.
//
// Settings used: musicwndposx, musicwndposy.
class CMusicDlg : public QDialog
{
    Q_OBJECT
public:
    // `options` must outlive the window.
    explicit CMusicDlg(COptions &options, QWidget *parent = nullptr);
    ~CMusicDlg() override;

    // Loads the music file at `path`, paused at its start: 1 when it is
    // loaded, or was loaded already (then it plays on where it is), 0 when
    // it is missing or cannot be played (nothing is loaded then).
    int load(const QString &path);
    // The Play button: plays from where the music is, or pauses it.
    void playPause();
    bool isPlaying() const;
    QString loadedPath() const { return m_path; }
    // Where the music is, in milliseconds.
    qint64 positionMs() const;

    QPushButton *playButton() const { return m_play; }
    QSlider *slider() const { return m_slider; }
    QLabel *positionLabel() const { return m_position; }
    QLabel *lengthLabel() const { return m_length; }

protected:
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void placeWindow();
    void storePosition();
    void unload();
    void newPlayer();
    void enableControls(bool enable);
    void showPosition();
    void onSliderChanged(int seconds);
    void onMediaStatusChanged();
    void onDurationChanged(qint64 milliseconds);

    COptions &m_options;
    std::unique_ptr<QMediaPlayer> m_player;
    QAudioOutput *m_output = nullptr;
    QPushButton *m_play = nullptr;
    QPushButton *m_close = nullptr;
    QSlider *m_slider = nullptr;
    QLabel *m_position = nullptr;
    QLabel *m_length = nullptr;
    QTimer *m_positionTimer = nullptr;
    QString m_path;
    bool m_placed = false;
    bool m_showingPosition = false;
};
