#pragma once

#include "settings/Options.h"
#include "ui/options/OptionPage.h"

#include <QColor>
#include <QFont>

#include <functional>
#include <optional>

class CChords;
class CClrButton;
class CFontPreview;
class CInstruments;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// The "View" page: the song fonts and their colours with a live preview,
// the list font, four list and display flags, the chorus style and the
// current user, and the export and import of the font settings file. The
// fonts are edited in a settings object of the page's own, so the preview
// draws them before the sheet is closed.
class CFontsPropPage : public COptionPage
{
    Q_OBJECT
public:
    // All three must outlive the page.
    CFontsPropPage(COptions &options, CInstruments &instruments, CChords &chords, QWidget *parent);

    void apply() override;

    // The fonts being edited, with the page's colours; what the preview draws.
    const COptions &editedFonts() const { return m_fonts; }

    // The font chooser opens on this font: the record's face ("Arial" when
    // it has none), size and style.
    static QFont initialFont(const CFontOptions &record);
    // The chooser's answer as the record stores it: whole points (10.5
    // becomes 10) and bold only for the bold weight itself.
    static void takeFont(CFontOptions *record, const QFont &chosen);

    // The choosers, the desktop's dialogs unless a test puts its own. An
    // empty answer (no font, an invalid colour, no path) means cancelled.
    std::function<std::optional<QFont>(const QFont &initial)> chooseFont;
    std::function<QColor(const QColor &initial)> chooseColor;
    std::function<QString()> chooseExportFile;
    std::function<QString()> chooseImportFile;

    enum FontButton { TextFont, ChordFont, TabFont, CommentFont, HighlightFont, ListFont };
    QPushButton *fontButton(FontButton which) const { return m_fontButtons[which]; }
    // The ten colour buttons: text colour and background of the text,
    // chord, tab, comment and highlight fonts, in that order.
    CClrButton *colorButton(int index) const { return m_colorButtons[index]; }
    CFontPreview *preview() const { return m_preview; }
    QComboBox *chorusCombo() const { return m_chorus; }
    QPushButton *exportButton() const { return m_export; }
    QPushButton *importButton() const { return m_import; }

protected:
    void load() override;

private:
    QWidget *createFontsGroup();
    QWidget *createFlags();
    void editFont(CFontOptions COptions::*font);
    void editColor(int index);
    unsigned *colorField(int index);
    void exportFonts();
    void importFonts();
    // The colour buttons and the preview follow the edited fonts.
    void refresh();

    CInstruments &m_instruments;
    CChords &m_chords;
    COptions m_fonts;
    QPushButton *m_fontButtons[6] = {};
    CClrButton *m_colorButtons[10] = {};
    CFontPreview *m_preview = nullptr;
    QCheckBox *m_noScreenSaver = nullptr;
    QCheckBox *m_autoRefresh = nullptr;
    QCheckBox *m_ignoreAThe = nullptr;
    QCheckBox *m_numberSongs = nullptr;
    QComboBox *m_chorus = nullptr;
    QLineEdit *m_currentUser = nullptr;
    QPushButton *m_export = nullptr;
    QPushButton *m_import = nullptr;
};
