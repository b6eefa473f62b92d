#include "collection/Songs.h"

#include "app/Options.h"
#include "platform/Trace.h"
#include "song/SaveInProgress.h"
#include "song/SongFileTypes.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

// Sorts case-insensitively; names equal but for case keep a fixed order.
void sortCaseInsensitively(QStringList &names)
{
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
}

// Title and subtitle with every blank and hyphen removed.
QString squeezed(const QString &title, const QString &subtitle)
{
    QString result;
    result.reserve(title.size() + subtitle.size());
    for (const QString &part : {title, subtitle}) {
        for (const QChar c : part) {
            if (c != u' ' && c != u'-')
                result += c;
        }
    }
    return result;
}

QString titleKey(const QString &title, const QString &subtitle)
{
    return title + QChar(0) + subtitle;
}

struct DirEntry {
    QString name;
    bool isDir;
};

// The entries of one folder, by name, so that the collection's order does
// not depend on the file system.
std::vector<DirEntry> sortedEntries(const QString &dir)
{
    std::vector<DirEntry> entries;
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        entries.push_back({info.fileName(), info.isDir()});
    }
    std::sort(entries.begin(), entries.end(), [](const DirEntry &a, const DirEntry &b) { return a.name < b.name; });
    return entries;
}

} // namespace

CSongs::CSongs(const COptions &options)
    : m_options(options)
{
}

CSongs::~CSongs()
{
    clear();
}

void CSongs::refresh()
{
    MV_TRACE("CSongs::refresh");
    clear();
    m_rootDir = m_options.sourcedir;
    MV_TRACE("Scanning %s\n", qPrintable(m_rootDir));
    scan(QString(), 0);
    // The playlists of the folder are reloaded here once the collection holds them.
}

void CSongs::clear()
{
    if (!SaveInProgress::waitUntilIdle(0)) {
        MV_TRACE("delete of songs requested during save");
        SaveInProgress::waitUntilIdle(10000);
    }
    m_songs.clear();
    m_titleIndex.reset();
}

void CSongs::scan(const QString &relative, int depth)
{
    if (depth > 1)
        return;
    const QString dir = relative.isEmpty() ? m_rootDir : m_rootDir + u'/' + relative;
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        return;
    for (const DirEntry &entry : sortedEntries(dir)) {
        if (getCount() >= maxSongs)
            return;
        if (entry.isDir) {
            scan(relative.isEmpty() ? entry.name : relative + u'/' + entry.name, depth + 1);
        } else if (isSongFile(entry.name)) {
            auto song = std::make_unique<CSong>(dir + u'/' + entry.name, m_options);
            song->setRenameListener(this);
            m_songs.push_back(std::move(song));
        }
    }
}

int CSongs::countInCategory(const std::optional<QString> &category) const
{
    if (!category)
        return getCount();
    return int(std::count_if(m_songs.begin(), m_songs.end(), [&](const std::unique_ptr<CSong> &song) {
        return song->getCategory().compare(*category, Qt::CaseInsensitive) == 0;
    }));
}

QString CSongs::firstCategory()
{
    QSet<QString> seen;
    for (const auto &song : m_songs) {
        if (!song->getCategory().isEmpty())
            seen.insert(song->getCategory());
    }
    m_categories = QStringList(seen.begin(), seen.end());
    sortCaseInsensitively(m_categories);
    m_listIndex = 0;
    return nextCategory();
}

QString CSongs::nextCategory()
{
    return m_listIndex < m_categories.size() ? m_categories.at(m_listIndex++) : QString();
}

QString CSongs::firstTag()
{
    m_tagCounts.clear();
    for (const auto &song : m_songs) {
        for (const QString &tag : song->getTags()) {
            if (!tag.isEmpty())
                ++m_tagCounts[tag];
        }
    }
    m_tagNames = m_tagCounts.keys();
    sortCaseInsensitively(m_tagNames);
    m_listIndex = 0;
    return nextTag();
}

QString CSongs::nextTag()
{
    return m_listIndex < m_tagNames.size() ? m_tagNames.at(m_listIndex++) : QString();
}

int CSongs::getTagCount(const QString &tag) const
{
    return m_tagCounts.value(tag, 0);
}

CSong *CSongs::findNext(const std::function<bool(const CSong &)> &matches, int *index)
{
    for (; m_findIndex < getCount(); ++m_findIndex) {
        CSong &song = getSong(m_findIndex);
        if (!matches(song))
            continue;
        if (index)
            *index = m_findIndex;
        ++m_findIndex;
        return &song;
    }
    return nullptr;
}

CSong *CSongs::findFirstInCategory(const QString &category, int *index)
{
    m_findIndex = 0;
    return findNextInCategory(category, index);
}

CSong *CSongs::findNextInCategory(const QString &category, int *index)
{
    return findNext([&](const CSong &song) { return song.getCategory().compare(category, Qt::CaseInsensitive) == 0; },
                    index);
}

CSong *CSongs::findFirstWithTag(const QString &tag, int *index)
{
    m_findIndex = 0;
    return findNextWithTag(tag, index);
}

CSong *CSongs::findNextWithTag(const QString &tag, int *index)
{
    return findNext([&](const CSong &song) { return song.hasTag(tag); }, index);
}

void CSongs::sortByDate(bool reverse)
{
    // Each file's time is read once here, not once per comparison.
    for (const auto &song : m_songs)
        song->getFileTime();
    std::stable_sort(m_songs.begin(), m_songs.end(), [](const auto &a, const auto &b) {
        return a->getFileTime() < b->getFileTime();
    });
    if (reverse)
        std::reverse(m_songs.begin(), m_songs.end());
    m_titleIndex.reset();
}

QString CSongs::stripArticle(const QString &text)
{
    if (text.startsWith(QLatin1String("A ")))
        return text.mid(2);
    if (text.startsWith(QLatin1String("The ")))
        return text.mid(4);
    return text;
}

void CSongs::buildTitleIndex()
{
    TitleIndex index;
    // Backwards, so that the first song of each key is the one that stays.
    for (int i = getCount() - 1; i >= 0; --i) {
        const CSong &song = getSong(i);
        const QString title = song.getTitle();
        const QString subtitle = song.getSubtitle();
        index.exact.insert(titleKey(title, subtitle), i);
        index.squeezed.insert(squeezed(title, subtitle), i);
        index.titleOnly.insert(title, i);
    }
    m_titleIndex = std::move(index);
}

int CSongs::indexOfTitleSubtitle(const QString &title, const QString &subtitle)
{
    if (!m_titleIndex)
        buildTitleIndex();
    for (const auto &[table, key] : {std::pair{&m_titleIndex->exact, titleKey(title, subtitle)},
                                     std::pair{&m_titleIndex->squeezed, squeezed(title, subtitle)},
                                     std::pair{&m_titleIndex->titleOnly, title}}) {
        const auto it = table->constFind(key);
        if (it != table->constEnd())
            return *it;
    }
    return -1;
}

CSong *CSongs::findByTitleSubtitle(const QString &title, const QString &subtitle)
{
    const int index = indexOfTitleSubtitle(title, subtitle);
    return index < 0 ? nullptr : &getSong(index);
}

void CSongs::songRenamed(const QString &oldTitle, const QString &newTitle, const QString &oldSubtitle,
                         const QString &newSubtitle)
{
    m_titleIndex.reset();
    if (oldTitle == newTitle && oldSubtitle == newSubtitle)
        return;
    // Playlist entries follow the new names once the collection holds the playlists.
}

void CSongs::songTextChanged()
{
    m_titleIndex.reset();
}
