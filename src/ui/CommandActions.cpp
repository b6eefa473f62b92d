/*
 * Makes one QAction per command id on first request and keeps it in m_actions, so the menu item,
 * tool bar button and keys of an id share it. Each action's triggered signal is forwarded as
 * triggered(commandId). Enabled states and check marks come from the router, for all actions when
 * a menu opens or for chosen ids. The menu bar and keys come from the command tables, the tool bar
 * from the fixed list below.
 */
#include "ui/CommandActions.h"

#include "CommandIds.h"
#include "platform/StringTable.h"
#include "platform/SystemMetrics.h"
#include "platform/Trace.h"
#include "ui/CommandRouter.h"
#include "ui/CommandTables.h"
#include "ui/ToolBarIcons.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace {

// Tool bar buttons, in order; 0 is a separator.
constexpr int toolBarButtons[] = {
    ID_FILE_NEW, ID_FILE_SAVE, ID_SONG_LIST, ID_REFRESH, 0, ID_EDIT_FIND, ID_FIND_NEXT, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, 0,
    ID_TRANSPOSE_UP, ID_TRANSPOSE_DOWN, ID_TRANSPOSE_RESET, ID_SAVE_TRANSPOSED,
    ID_ALL_SHARPS, ID_ALL_FLATS, ID_CAPO_POPUP, 0,
    ID_AUTOSCROLL_START, ID_AUTOSCROLL_PAUSE, 0,
    ID_PLAY_MUSIC,
};

// The menu text without its key hint, for tool tips of commands without a string.
QString commandLabel(int id)
{
    // Example: a menu text "&Copy\tCtrl+C" becomes "Copy", the part before the tab with its
    // ampersands removed.
    return QString::fromUtf16(commandText(id)).section(u'\t', 0, 0).remove(u'&');
}

} // namespace

CCommandActions::CCommandActions(const CCommandRouter &router, QWidget *window)
    : QObject(window)
    , m_router(router)
    , m_window(window)
{
}

QAction *CCommandActions::commandAction(int commandId)
{
    // Returning the existing action is what lets menus, tool bar and keys share one action and one
    // shortcut list.
    if (QAction *existing = m_actions.value(commandId))
        return existing;
    auto *action = new QAction(QString::fromUtf16(commandText(commandId)), m_window);
    // Keys work anywhere in the window, with or without the menu bar.
    action->setShortcutContext(Qt::WindowShortcut);
    // Added to the window, the action's shortcut fires even for commands that no menu shows.
    m_window->addAction(action);
    connect(action, &QAction::triggered, this, [this, commandId] { emit triggered(commandId); });
    m_actions.insert(commandId, action);
    return action;
}

QMenuBar *CCommandActions::createMenuBar(const std::function<void(const QString &, QMenu *)> &popupMade)
{
    auto *menuBar = new QMenuBar(m_window);
    buildMenuBar(
        menuBar, [this](int id) { return commandAction(id); },
        [this, &popupMade](const QString &text, QMenu *menu) {
            // Every popup, nested ones too, refreshes all actions' states just before it opens.
            connect(menu, &QMenu::aboutToShow, this, &CCommandActions::updateStates);
            popupMade(text, menu);
        });

    // Keys, including those of commands without a menu item.
    QHash<int, QList<QKeySequence>> keys;
    // Rows of one id are gathered first because setShortcuts replaces the whole list; setting them
    // row by row would keep only the last key.
    for (const Accelerator &key : acceleratorTable())
        keys[key.commandId].append(key.keys);
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        commandAction(it.key())->setShortcuts(it.value());
    return menuBar;
}

QToolBar *CCommandActions::createToolBar()
{
    auto *toolBar = new QToolBar(m_window);
    const int menuHeight = SystemMetrics::current().menuBarHeight();
    MV_TRACE("item height %d", menuHeight);
    // A menu bar above 24 pixels chooses 32 by 30 images and a fixed height of 32 plus twice the
    // top margin; otherwise 16 by 15 images and the natural height.
    const bool large = menuHeight > 24;
    const QSize imageSize = large ? QSize(32, 30) : QSize(16, 15);
    toolBar->setIconSize(imageSize);
    if (large)
        toolBar->setFixedHeight(32 + 2 * toolBar->contentsMargins().top());
    toolBar->setFloatable(false);
    toolBar->setMovable(false);
    for (const int id : toolBarButtons) {
        if (id == 0) {
            toolBar->addSeparator();
            continue;
        }
        QAction *action = commandAction(id);
        action->setIcon(toolBarIcon(id, imageSize));
        const QString tip = loadString(id);
        // A string table entry gives the tip from its first line, with tabs turned into spaces;
        // without one the menu label stands in.
        action->setToolTip(tip.isEmpty() ? commandLabel(id) : tip.section(u'\n', 0, 0).replace(u'\t', u' '));
        toolBar->addAction(action);
    }
    return toolBar;
}

void CCommandActions::updateStates()
{
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        // Only actions already made are updated; an id nobody requested has no action to change.
        it.value()->setEnabled(m_router.isEnabled(it.key()));
        updateCheck(it.key(), it.value());
    }
}

void CCommandActions::updateChecks(const QList<int> &commandIds)
{
    for (const int id : commandIds) {
        if (QAction *action = m_actions.value(id))
            updateCheck(id, action);
    }
}

// A command with a check rule shows a check mark.
void CCommandActions::updateCheck(int commandId, QAction *action)
{
    // An action of a command without a check rule is left as it is.
    if (!m_router.hasCheck(commandId))
        return;
    action->setCheckable(true);
    action->setChecked(m_router.isChecked(commandId));
}
