#pragma once

#include "CommandIds.h"
#include "MainWindowFixture.h"
#include "ui/editor/SongEditDlg.h"
#include "ui/editor/SongTextEdit.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QTabBar>
#include <QTest>

#include <memory>

// The main window over a folder of real song files, with a song open on
// the Edit page: the editor as the user meets it.
class SongEditorTest : public MainWindowTest
{
public:
    CMelvaneDlg &start()
    {
        MainWindowTest::start(QSize(900, 600));
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        settle();
        return *window;
    }

    // The song on the Edit page, the text control focused (F4).
    CSongEditDlg &edit(const QString &title)
    {
        select(title);
        window->onCommand(ID_PAGE_EDIT);
        settle();
        return editor();
    }

    CSongEditDlg &editor() const { return *window->songEditor(); }
    CSongTextEdit &textEdit() const { return *editor().textEdit(); }

    void setSelection(int start, int end)
    {
        QTextCursor cursor = textEdit().textCursor();
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        textEdit().setTextCursor(cursor);
    }

    // Types at the end of the text, as the user would.
    void typeAtEnd(const QString &text)
    {
        textEdit().moveCursor(QTextCursor::End);
        QTest::keyClicks(&textEdit(), text);
    }

    bool enabled(int commandId)
    {
        window->updateCommandStates();
        return window->isCommandEnabled(commandId);
    }

};
