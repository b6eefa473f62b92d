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
#include <QSize>

#include <memory>

// The main window over a folder of real song files in a temporary home.
class MainWindowTest : public HomeTest
{
public:
    MainWindowTest()
    {
        options.sourcedir = home.filePath("Songs");
        QDir().mkpath(options.sourcedir);
    }

    QString addSong(const QString &relative, const QByteArray &text)
    {
        return home.writeFile("Songs/" + relative, text);
    }

    // Scans the folder and shows the window (at `size` when given).
    CMelvaneDlg &start(const QSize &size = QSize())
    {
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

    // Shows a song through the list, as a click would.
    void select(const QString &title)
    {
        window->songList()->showSong(indexOf(title));
        settle();
    }

    COptions options;
    CInstruments instruments{options};
    CChords chords{options, instruments};
    CSongs songs{options};
    std::unique_ptr<CMelvaneDlg> window;
};
