#pragma once

#include "chords/Chord.h"
#include "ui/CommandRouter.h"

#include <QDialog>

#include <optional>
#include <vector>

class CChordCanvas;
class CChords;
class CInstruments;
class COptions;
class CSong;
class QAction;
class QComboBox;
class QMenu;
class QMenuBar;

// The chord window: every fingering of one chord name of the current
// instrument's database, picked by root and name in the chosen notation.
class CChordViewDlg : public QDialog
{
    Q_OBJECT
public:
    CChordViewDlg(COptions &options, CInstruments &instruments, CChords &chords, QWidget *parent = nullptr);
    ~CChordViewDlg() override;

    // The song whose own definitions come first; null for none. Not owned.
    void setSong(const CSong *song) { m_song = song; }
    // Rebuilds menus, boxes and canvas from the current instrument.
    void refresh();
    // Shows the fingerings of `name`; false when neither the database nor
    // the song knows it.
    bool showChord(const QString &name);
    // The song view's click on a chord: shows it, or offers to define it.
    void lookUpChord(const QString &name);

    QComboBox *toneBox() const { return m_tones; }
    QComboBox *chordBox() const { return m_names; }
    CChordCanvas *canvas() const { return m_canvas; }
    QMenu *instrumentMenu() const { return m_instrumentMenu; }
    // Runs a command of the window's menus (9728 + n: the n-th instrument);
    // false for an id the window does not know.
    bool onCommand(int commandId);

signals:
    // "Define in Song" on a fingering: the song shown is to define it.
    void defineInSongRequested(const CChord &chord);

protected:
    // Closing hides the window: its place is kept then, and when it goes.
    void hideEvent(QHideEvent *event) override;

private:
    QMenuBar *createMenus();
    void rebuildInstrumentMenu();
    std::optional<QString> instrumentAt(int position);
    void selectInstrument(const QString &name);
    void fillTones(const QString &selectRootName);
    void onToneChanged();
    void onChordChanged();
    bool songDefinition(const QString &name, CChord *chord) const;
    // Whether a database or the chord file holds the name (not only computed).
    bool isListed(const QString &name);
    std::vector<CChord> fingeringsOf(const QString &name);
    void addRevoicedFingering(std::vector<CChord> &list) const;
    void updateTitle();
    void showContextMenu(const CChord &chord, const QPoint &globalPos);
    void editChord(const CChord &chord);
    void saveComputed(const CChord &chord);
    void removeChord(const CChord &chord);
    void toggleFavourite(const CChord &chord);
    void findIdentical(const CChord &chord);

    COptions &m_options;
    CInstruments &m_instruments;
    CChords &m_chords;
    const CSong *m_song = nullptr;
    QMenu *m_instrumentMenu = nullptr;
    QAction *m_newChord = nullptr;
    QAction *m_tuning = nullptr;
    QComboBox *m_tones = nullptr;
    QComboBox *m_names = nullptr;
    CChordCanvas *m_canvas = nullptr;
    bool m_filling = false;
    CCommandRouter m_router;
};

// Whether fingering `a` goes before `b` in the chord window: root, name
// (ignoring case), favourites, base fret, then more open strings.
bool chordWindowOrder(const CChord &a, const CChord &b);
