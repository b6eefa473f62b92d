/*
 * Builds the real main window over a song folder inside the temporary home that HomeTest provides,
 * for UI tests to drive. The fields are declared in the order they depend on one another: options,
 * then instruments, then chords, then the song collection, each built from those before it. window
 * comes last, so start() creates it after the others and it is destroyed before them. Tests write
 * files with addSong and then call start(), which rescans the folder before building the window;
 * files added after that need a refresh. The remaining helpers read the song list back or drive it
 * as a user would.
 */
#pragma once

#include "chords/Chords.h"
#include "chords/Instruments.h"
#include "collection/Songs.h"
#include "settings/Options.h"
#include "support/TestHome.h"
#include "ui/MelvaneDlg.h"
#include "ui/SongListDlg.h"

#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QSize>
#include <QStringList>
#include <QTableView>
#include <QTest>

#include <memory>
#include <string>

// The main window over a folder of real song files in a temporary home.
class MainWindowTest : public HomeTest
{
public:
    MainWindowTest()
    {
        options.sourcedir = home.filePath("Songs");
        QDir().mkpath(options.sourcedir);
    }

    // Returns the full path written, so a test can later change the file's time or check that it
    // is gone.
    QString addSong(const QString &relative, const QByteArray &text)
    {
        return home.writeFile("Songs/" + relative, text);
    }

    // Scans the folder and shows the window (at `size` when given).
    CMelvaneDlg &start(const QSize &size = QSize())
    {
        // The rescan has to come before the window is built, so the list starts with the files
        // already written.
        songs.refresh();
        window = std::make_unique<CMelvaneDlg>(options, songs, instruments, chords);
        if (size.isValid())
            window->resize(size);
        window->show();
        settle();
        return *window;
    }

    // Lets queued selections and layouts arrive.
    static void settle()
    {
        // Several passes let events posted while handling earlier ones be handled as well.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    int indexOf(const QString &title) const
    {
        // Searches in the collection's own order, not the list's displayed order, and returns -1
        // when no song has the title; select hands that result to showSong unchanged.
        for (int i = 0; i < songs.getCount(); ++i) {
            if (songs.getSong(i).getTitle() == title)
                return i;
        }
        return -1;
    }

    // Shows a song through the list, as a click would.
    void select(const QString &title)
    {
        window->songList()->showSong(indexOf(title));
        settle();
    }

    // The titles of the song list's rows, joined by commas.
    std::string listOrder() const { return listedTitles().join(u',').toStdString(); }

    QString cell(const QString &title, int column) const
    {
        const QAbstractItemModel *model = window->songList()->listView()->model();
        // The row is found by its column-0 title, so with two rows of the same title only the
        // first is reached.
        const int row = int(listedTitles().indexOf(title));
        return row < 0 ? QStringLiteral("(not listed)") : model->index(row, column).data().toString();
    }

    void clickHeader(int column)
    {
        QHeaderView *header = window->songList()->listView()->horizontalHeader();
        // Clicks the middle of the section in viewport coordinates, which follow the header's
        // scroll position, so the click lands on the column even when the header is scrolled.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                                 header->height() / 2));
        settle();
    }

    QStringList listedTitles() const
    {
        QStringList titles;
        const QAbstractItemModel *model = window->songList()->listView()->model();
        // Reads the rows through the view's model, so the titles come out in the current sort
        // order, not the collection's order.
        for (int row = 0; row < model->rowCount(); ++row)
            titles.append(model->index(row, 0).data().toString());
        return titles;
    }

    COptions options;
    CInstruments instruments{options};
    CChords chords{options, instruments};
    CSongs songs{options};
    std::unique_ptr<CMelvaneDlg> window;
};
