#pragma once

#include "CommandIds.h"
#include "chords/Chords.h"
#include "chords/Instruments.h"
#include "collection/Songs.h"
#include "settings/Options.h"
#include "support/TestHome.h"
#include "ui/MelvaneDlg.h"
#include "ui/SongListDlg.h"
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
class SongEditorTest : public HomeTest
{
public:
    SongEditorTest()
    {
        options.sourcedir = home.filePath("Songs");
        QDir().mkpath(options.sourcedir);
    }

    QString addSong(const QString &relative, const QByteArray &text)
    {
        return home.writeFile("Songs/" + relative, text);
    }

    CMelvaneDlg &start()
    {
        songs.refresh();
        window = std::make_unique<CMelvaneDlg>(options, songs, instruments, chords);
        window->resize(900, 600);
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        settle();
        return *window;
    }

    // Lets queued selections and layouts arrive.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    int indexOf(const QString &title) const
    {
        for (int i = 0; i < songs.getCount(); ++i) {
            if (songs.getSong(i).getTitle() == title)
                return i;
        }
        return -1;
    }

    // Shows the song through the list, as a click would.
    void select(const QString &title)
    {
        window->songList()->showSong(indexOf(title));
        settle();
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

    COptions options;
    CInstruments instruments{options};
    CChords chords{options, instruments};
    CSongs songs{options};
    std::unique_ptr<CMelvaneDlg> window;
};
