#pragma once

#include <QDialog>

#include <functional>

class CChords;
class CChordsPropPage;
class CFontsPropPage;
class CHTMLPropPage;
class CInstruments;
class COptionPage;
class COptions;
class CPrintPropPage;
class QPushButton;
class QTabWidget;

// The options sheet: the pages View, Chords, Print and HTML Export, OK and
// Cancel, and "Reset Settings". OK hands every page that has shown its
// values; the settings reach the store with the others at the end of the
// run. Reset Settings is the exception: it stores the factory values at once.
class COptionsPropSheet : public QDialog
{
    Q_OBJECT
public:
    enum Page { ViewPage, ChordsPage, PrintPage, HtmlPage };

    // All must outlive the sheet.
    COptionsPropSheet(COptions &options, CInstruments &instruments, CChords &chords, const QString &title,
                      QWidget *parent);

    void accept() override;

    // Opens the help section of a control; the shipped help pages unless a
    // test puts its own.
    std::function<void(const QString &anchor)> openHelp;

    QTabWidget *tabs() const { return m_tabs; }
    CFontsPropPage *viewPage() const { return m_viewPage; }
    CChordsPropPage *chordsPage() const { return m_chordsPage; }
    CPrintPropPage *printPage() const { return m_printPage; }
    CHTMLPropPage *htmlPage() const { return m_htmlPage; }
    QPushButton *resetButton() const { return m_reset; }
    QPushButton *okButton() const { return m_ok; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QList<COptionPage *> pages() const;
    void pageChanged(int index);
    void resetSettings();
    // Opens the help of `control` when it has a section; true when it had.
    bool showHelpFor(const QWidget *control);

    COptions &m_options;
    QTabWidget *m_tabs;
    CFontsPropPage *m_viewPage;
    CChordsPropPage *m_chordsPage;
    CPrintPropPage *m_printPage;
    CHTMLPropPage *m_htmlPage;
    QPushButton *m_reset;
    QPushButton *m_ok = nullptr;
    int m_shownPage = 0;
};
