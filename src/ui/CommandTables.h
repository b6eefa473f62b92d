#pragma once

#include <QKeySequence>
#include <QList>

#include <functional>

class QMenu;
class QMenuBar;
class QAction;

// The main window's menu and keys, read from the tables in resources/
// (menu.tsv, accelerators.tsv) that are compiled into the program.

struct Accelerator {
    int commandId;
    QKeySequence keys;
};

// Fills `menuBar` from the menu table. `actionFor` gives the one action of a
// command id; `popupMade` is told the command-less popups by their text
// (without "&"), so the caller can find the ones it fills at run time.
void buildMenuBar(QMenuBar *menuBar, const std::function<QAction *(int)> &actionFor,
                  const std::function<void(const QString &, QMenu *)> &popupMade);

// Every row of the key table, in table order.
QList<Accelerator> acceleratorTable();
