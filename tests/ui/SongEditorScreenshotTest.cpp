// Pictures of the song editor for a person to look at, not checked here:
//   MELVANE_SCREENSHOTS=/some/folder melvane_ui_tests --gtest_also_run_disabled_tests
//       --gtest_filter='*EditorScreenshots*'
#include "ui/SongEditorFixture.h"
#include "ui/SongViewDlg.h"

#include <QFile>
#include <QMenu>

TEST_F(SongEditorTest, DISABLED_EditorScreenshots)
{
    const QString folder = qEnvironmentVariable("MELVANE_SCREENSHOTS", QStringLiteral("/tmp/melvane-screenshots"));
    QDir().mkpath(folder);
    const auto save = [&folder](QWidget *widget, const QString &name) {
        QCoreApplication::processEvents();
        widget->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    };
    QFile sample(QStringLiteral(MELVANE_SOURCE_DIR "/resources/Greensleeves.pro"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    addSong("Greensleeves.pro", sample.readAll());
    start();
    edit("Greensleeves");
    save(window.get(), QStringLiteral("editor"));

    // The context menu over the first verse, with "[G]love" selected.
    const int at = int(editor().text().indexOf("[G]love"));
    setSelection(at, at + 7);
    std::unique_ptr<QMenu> menu(textEdit().createSongContextMenu());
    menu->popup(textEdit().mapToGlobal(textEdit().cursorRect().center()));
    save(menu.get(), QStringLiteral("editor-context-menu"));
    menu->hide();

    // Unsaved edits show in the view after leaving the Edit page.
    textEdit().moveCursor(QTextCursor::Start);
    textEdit().insertPlainText("{c: Edited, not saved}\n");
    window->onCommand(ID_PAGE_VIEW);
    save(window.get(), QStringLiteral("view-with-unsaved-edits"));
}
