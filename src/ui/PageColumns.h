#pragma once

#include <QFont>
#include <QSplitter>

class QStackedWidget;
class QTabBar;

// The main window's body: two columns side by side, each a stack of pages
// above a bar of tabs, and the bar between them that the user drags. The
// left column can be hidden; its width is kept for showing it again.
class CPageColumns : public QSplitter
{
    Q_OBJECT
public:
    enum Side { Left, Right };

    // The tabs are written in `tabFont`.
    CPageColumns(const QFont &tabFont, QWidget *parent);

    // Adds the column of `side`, the left one first; its pages are then
    // pages(side).
    void addColumn(Side side);
    // Adds `page`, made in pages(side), with its tab.
    void addPage(Side side, QWidget *page, const QString &tab, const QString &tip);
    // Once both columns are in: each side at least 150 pixels wide, the
    // bar's line, and the bar `position` pixels into a window `windowWidth`
    // wide.
    void arrange(int position, int windowWidth);

    QStackedWidget *pages(Side side) const { return m_pages[side]; }
    QTabBar *tabs(Side side) const { return m_tabs[side]; }

    // The bar's left edge in the window; while the left column is hidden,
    // the edge it had.
    int position() const;
    void hideLeft();
    void showLeft();

private:
    QFont m_tabFont;
    QWidget *m_columns[2] = {};
    QStackedWidget *m_pages[2] = {};
    QTabBar *m_tabs[2] = {};
    int m_keptPosition = 0;
};
