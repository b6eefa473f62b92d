#pragma once

#include "chords/Chords.h"
#include "chords/Instruments.h"
#include "settings/Options.h"
#include "song/Song.h"
#include "support/TestHome.h"
#include "ui/SongCanvas.h"
#include "ui/SongViewDlg.h"

#include <QApplication>
#include <QDir>

#include <algorithm>

#include <memory>

// A song view on screen (offscreen), songs written to a song folder in the
// test's home, and a clock the test moves by hand.
class SongViewTest : public HomeTest
{
protected:
    void SetUp() override
    {
        options.sourcedir = home.filePath(QStringLiteral("Songs"));
        QDir().mkpath(options.sourcedir);
        options.textfont.fontName = QStringLiteral("Liberation Sans");
        options.chordfont.fontName = QStringLiteral("Liberation Sans");
    }

    // The view is made on first use, so a test can change settings first.
    CSongViewDlg &view(QSize size = QSize(800, 600))
    {
        if (!m_view) {
            m_view = std::make_unique<CSongViewDlg>(options, instruments, chords);
            m_view->setClock([this] { return now; });
            m_view->resize(size);
            m_view->show();
            QApplication::processEvents();
        }
        return *m_view;
    }
    CSongCanvas &canvas() { return *view().canvas(); }

    std::unique_ptr<CSong> writeSong(const QString &name, const QString &text)
    {
        const QString path = home.writeFile(QStringLiteral("Songs/") + name, text.toUtf8());
        return std::make_unique<CSong>(path, options);
    }

    // A song of `lines` verse lines with chords, under `header` directives.
    static QString longSongText(int lines, const QString &header = QString())
    {
        QString text = QStringLiteral("{title: Long Road}\n") + header;
        for (int i = 0; i < lines; ++i)
            text += QStringLiteral("[G]Walking down the [C]road, line %1 of the [D]song\n").arg(i + 1);
        return text;
    }

    // Runs the auto-scroll clock for `ms` milliseconds in timer-sized steps.
    void runAutoScroll(int ms)
    {
        for (int t = 0; t < ms; t += 30) {
            now += std::min(30, ms - t);
            m_view->autoScrollTick();
        }
    }

    COptions options;
    CInstruments instruments{options};
    CChords chords{options, instruments};
    qint64 now = 0;

private:
    std::unique_ptr<CSongViewDlg> m_view;
};
