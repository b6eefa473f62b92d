#pragma once

#include <QDialog>

class COptions;
class CSong;
class CSongViewDlg;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;

// The floating "Auto-Scroll" window: the scroll speed as a tempo or a
// playing time, Start and Stop, and saving the time into the song.
class CAutoScrollDlg : public QDialog
{
    Q_OBJECT
public:
    CAutoScrollDlg(COptions &options, CSongViewDlg &view, QWidget *parent = nullptr);
    ~CAutoScrollDlg() override;

    // The tempo of a newly selected song.
    void setTempo(int tempo);
    // A playing time in seconds: shown as such, and the tempo that gives it.
    void setTime(int seconds);
    int tempo() const { return m_tempo; }
    QString timeText() const;

    // "Start" and "Stop" (Enter and Space toggle between them).
    void start();
    void stop();
    bool isStopShown() const;
    // Stores the time shown as the song's playing time and saves the song.
    bool saveTime();

    QSpinBox *tempoEdit() const { return m_tempoEdit; }
    QLineEdit *timeEdit() const { return m_timeEdit; }
    QSlider *slider() const { return m_slider; }

signals:
    // Before the time is saved: the editor stores what it holds first.
    void aboutToSaveTime(CSong *song);
    // The song file got its new playing time; the editor reloads it.
    void timeSaved(CSong *song);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void placeWindow();
    void storePosition();
    void fillControls();
    void showStartButton(bool start);
    void takeTempo(int tempo);
    void onTempoEdited(int tempo);
    void onTimeEdited(const QString &text);
    void onSliderMoved(int tempo);

    COptions &m_options;
    CSongViewDlg &m_view;
    QSpinBox *m_tempoEdit = nullptr;
    QLineEdit *m_timeEdit = nullptr;
    QSlider *m_slider = nullptr;
    QPushButton *m_start = nullptr;
    QPushButton *m_stop = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_close = nullptr;
    int m_tempo = -1;
    bool m_placed = false;
    bool m_filling = false;
};
