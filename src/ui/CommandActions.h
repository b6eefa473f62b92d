#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class CCommandRouter;
class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

// The main window's actions: one QAction per command id, shared by the
// menu bar, the tool bar and the keys, all built from the command tables.
// Whether an action is enabled or checked is the router's answer.
class CCommandActions : public QObject
{
    Q_OBJECT
public:
    // The actions belong to `window`, where their keys work anywhere. The
    // router must outlive this.
    CCommandActions(const CCommandRouter &router, QWidget *window);

    // The menu bar of the menu table, with the keys of the key table. A
    // menu brings its items up to date when it opens. `popupMade` is told
    // the popups by their text (without "&").
    QMenuBar *createMenuBar(const std::function<void(const QString &, QMenu *)> &popupMade);
    // The tool bar, with small or large pictures after the desktop's menu
    // bar height.
    QToolBar *createToolBar();

    // The action of a command id; null before anything made it.
    QAction *action(int commandId) const { return m_actions.value(commandId); }
    // The action of a command id, made on first use.
    QAction *commandAction(int commandId);

    // Every action's enabled state and check mark from the router.
    void updateStates();
    // The check marks of these commands only.
    void updateChecks(const QList<int> &commandIds);

signals:
    // A menu item, tool bar button or key chose the command.
    void triggered(int commandId);

private:
    void updateCheck(int commandId, QAction *action);

    const CCommandRouter &m_router;
    QWidget *m_window;
    QHash<int, QAction *> m_actions;
};
