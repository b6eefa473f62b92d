#pragma once

#include <QWidget>

class COptions;

// One page of the options sheet. A page reads the settings the first time
// it shows and writes them back only when the sheet is closed with OK, so a
// page the user never opened changes nothing.
class COptionPage : public QWidget
{
    Q_OBJECT
public:
    // `options` must outlive the page.
    COptionPage(COptions &options, QWidget *parent);

    // Whether the page has shown and holds values to apply.
    bool isLoaded() const { return m_loaded; }
    // Loads the controls from the settings now (once).
    void ensureLoaded();
    // Writes the page's values into the settings; only for a loaded page.
    virtual void apply() = 0;
    // False when a value cannot be taken: the user has been told and the
    // offending control has the focus. The page stays open then.
    virtual bool validate() { return true; }

    // The help section the sheet opens for F1 or a right click on `control`.
    static void setHelpAnchor(QWidget *control, const char *anchor);
    static QString helpAnchor(const QWidget *control);

protected:
    virtual void load() = 0;
    void showEvent(QShowEvent *event) override;

    COptions &m_options;

private:
    bool m_loaded = false;
};
