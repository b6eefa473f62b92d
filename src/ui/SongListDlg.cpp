#include "ui/SongListDlg.h"

#include "app/Options.h"
#include "collection/Songs.h"

#include <QTableView>
#include <QVBoxLayout>

CSongListDlg::CSongListDlg(CSongs &songs, COptions &options, QWidget *parent)
    : QWidget(parent)
    , m_songs(songs)
    , m_options(options)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_list = new QTableView(this);
    layout->addWidget(m_list);
}

CSongListDlg::~CSongListDlg() = default;

void CSongListDlg::refresh() {}
void CSongListDlg::fillSongList() {}
void CSongListDlg::fillCategoryCombo() {}
void CSongListDlg::fillTagCombo() {}
void CSongListDlg::adjustColumnWidths() {}
void CSongListDlg::applyListFont() {}
QList<CSong *> CSongListDlg::getSelectedSongs() const { return {}; }
CSong *CSongListDlg::getSelectedSong() { return nullptr; }
QString CSongListDlg::selectionSummary() const { return {}; }
void CSongListDlg::showSong(int) {}
bool CSongListDlg::selectNeighbour(bool) { return false; }
bool CSongListDlg::canSelectNeighbour(bool) const { return false; }
void CSongListDlg::updateKeyColumn() {}
void CSongListDlg::copySelectionToClipboard() {}
void CSongListDlg::markCurrentSong() {}
void CSongListDlg::markAllSongs() {}
void CSongListDlg::chooseSongDirectory() {}
void CSongListDlg::startDirectoryWatch() {}
void CSongListDlg::stopDirectoryWatch() {}
QTableView *CSongListDlg::listView() const { return m_list; }
