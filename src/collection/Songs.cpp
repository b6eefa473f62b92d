/*
 * Holds the songs of the song folder as owned CSong objects in scan order and answers questions
 * about them. refresh clears the collection, walks the root and its first-level folders into
 * m_songs, then hands the playlist files it met to the playlists. Category and tag walks share one
 * position, m_listIndex, so firstTag restarts a category walk in progress; the find methods share
 * m_findIndex the same way. Title lookups use a per-song hash table built on demand, which date
 * sorts, renames and text changes drop so that the next lookup rebuilds it in the current order.
 */
#include "collection/Songs.h"

#include "platform/DirectoryListing.h"
#include "platform/Trace.h"
#include "settings/Options.h"
#include "song/SaveInProgress.h"
#include "song/SongFileTypes.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

// Sorts case-insensitively; names equal but for case keep a fixed order.
void sortCaseInsensitively(QStringList &names)
{
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        // A tie by case falls back to exact order, so "abc" and "ABC" both stay and "ABC" always
        // comes first, whatever std::sort would do with equal keys.
        return order != 0 ? order < 0 : a < b;
    });
}

bool isSqueezedAway(QChar c)
{
    return c == u' ' || c == u'-';
}

// A hash of title and subtitle with every blank and hyphen removed, made
// without building that string.
size_t squeezedHash(const QString &title, const QString &subtitle)
{
    // Title and subtitle are hashed as one run of characters, matching squeezedEqual, which joins
    // them too: "Amazing Grace" with no subtitle and "Amazing" with "Grace" hash alike.
    size_t hash = 1469598103934665603u; // FNV-1a
    for (const QString *part : {&title, &subtitle}) {
        for (const QChar c : *part) {
            if (!isSqueezedAway(c))
                hash = (hash ^ c.unicode()) * 1099511628211u;
        }
    }
    return hash;
}

// Whether title and subtitle of both pairs are equal once blanks and hyphens are gone.
bool squeezedEqual(const QString &title1, const QString &subtitle1, const QString &title2, const QString &subtitle2)
{
    // Joining first means the split between title and subtitle does not count: "Amazing-Grace"
    // with no subtitle equals "Amazing" with subtitle "Grace".
    const QString joined1 = title1 + subtitle1;
    const QString joined2 = title2 + subtitle2;
    qsizetype i = 0;
    qsizetype j = 0;
    while (true) {
        while (i < joined1.size() && isSqueezedAway(joined1[i]))
            ++i;
        while (j < joined2.size() && isSqueezedAway(joined2[j]))
            ++j;
        // Once either side is used up the pair is equal only if both are: "ab" against "ab c"
        // fails, since the "c" is left over.
        if (i == joined1.size() || j == joined2.size())
            return i == joined1.size() && j == joined2.size();
        if (joined1[i++] != joined2[j++])
            return false;
    }
}

// The entries of one folder by name, so that the collection's order does not
// depend on the file system.
std::vector<DirectoryEntry> sortedEntries(const QString &dir)
{
    std::vector<DirectoryEntry> entries = listDirectory(dir);
    // The first four characters as one number settle most comparisons of a
    // folder of thousands of names; the rest is compared only on a tie.
    struct Keyed {
        quint64 prefix;
        DirectoryEntry *entry;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(entries.size());
    for (DirectoryEntry &entry : entries) {
        const QStringView name = entry.name();
        // Four 16-bit units fill the 64 bits, first character highest, a missing one as 0: "Ab"
        // gives 0x0041006200000000, below "Abba" just as the full names compare.
        quint64 prefix = 0;
        for (qsizetype i = 0; i < 4; ++i)
            prefix = prefix << 16 | (i < name.size() ? name[i].unicode() : 0);
        keyed.push_back({prefix, &entry});
    }
    std::sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        // The order is by code unit with case counting, so "Zed" sorts before "abc".
        return a.prefix != b.prefix ? a.prefix < b.prefix : a.entry->name() < b.entry->name();
    });
    std::vector<DirectoryEntry> sorted;
    sorted.reserve(entries.size());
    for (const Keyed &k : keyed)
        sorted.push_back(std::move(*k.entry));
    return sorted;
}

} // namespace

CSongs::CSongs(const COptions &options)
    : m_options(options)
    , m_playlists(options)
{
}

CSongs::~CSongs()
{
    // Goes through clear so that songs are not destroyed while a save may still use one.
    clear();
}

void CSongs::refresh()
{
    MV_TRACE("CSongs::refresh");
    clear();
    // The root is read from the options at each refresh, so a changed song folder takes effect
    // only here.
    m_rootDir = m_options.sourcedir;
    MV_TRACE("Scanning %s\n", qPrintable(m_rootDir));
    QStringList playlistFiles;
    scan(QString(), 0, &playlistFiles);
    m_playlists.loadFiles(playlistFiles);
}

void CSongs::clear()
{
    // Polls without waiting first; only while a save runs does it wait up to 10 seconds, and the
    // songs are destroyed whether or not the save ended.
    if (!SaveInProgress::waitUntilIdle(0)) {
        MV_TRACE("delete of songs requested during save");
        SaveInProgress::waitUntilIdle(10000);
    }
    m_songs.clear();
    m_titleHashes.reset();
}

void CSongs::scan(const QString &relative, int depth, QStringList *playlistFiles)
{
    // Depth 0 is the root and depth 1 a category; a folder inside a category arrives at depth 2
    // and is ignored.
    if (depth > 1)
        return;
    const QString dir = relative.isEmpty() ? m_rootDir : m_rootDir + u'/' + relative;
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        return;
    for (const DirectoryEntry &entry : sortedEntries(dir)) {
        // Past the song limit the walk goes on for the playlists only.
        const bool full = getCount() >= maxSongs;
        if (entry.isDir) {
            const QString name = entry.name().toString();
            scan(relative.isEmpty() ? name : relative + u'/' + name, depth + 1, playlistFiles);
        } else if (!full && isSongFile(entry.name())) {
            // The folder is the category: no need to work it out from the path.
            auto song = std::make_unique<CSong>(entry.path, relative, m_options);
            // Each song reports renames and text changes back here, keeping the title hashes and
            // playlists in step.
            song->setRenameListener(this);
            m_songs.push_back(std::move(song));
        } else if (isPlaylistFile(entry.name())) {
            playlistFiles->append(entry.path);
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
    // The set is case-sensitive, so "Rock" and "rock" are both listed; songs with an empty
    // category add nothing.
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
    // Counts are rebuilt from scratch, so getTagCount reflects the songs as of this call.
    m_tagCounts.clear();
    for (const auto &song : m_songs) {
        for (const QString &tag : song->getTags()) {
            if (!tag.isEmpty())
                ++m_tagCounts[tag];
        }
    }
    m_tagNames.clear();
    m_tagNames.reserve(qsizetype(m_tagCounts.size()));
    for (const auto &[tag, count] : m_tagCounts)
        m_tagNames.append(tag);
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
    const auto found = m_tagCounts.find(tag);
    return found == m_tagCounts.end() ? 0 : found->second;
}

CSong *CSongs::findNext(const std::function<bool(const CSong &)> &matches, int *index)
{
    // Resumes at m_findIndex, which each hit leaves just past the song found; after the last song
    // every call returns null until a first call resets it.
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
    // stable_sort keeps scan order among equal times; reversing afterwards turns the whole list
    // round, ties included.
    std::stable_sort(m_songs.begin(), m_songs.end(), [](const auto &a, const auto &b) {
        return a->getFileTime() < b->getFileTime();
    });
    if (reverse)
        std::reverse(m_songs.begin(), m_songs.end());
    m_titleHashes.reset();
}

void CSongs::buildTitleHashes()
{
    // Built in m_songs order so that entry i describes getSong(i).
    std::vector<TitleHashes> hashes;
    hashes.reserve(m_songs.size());
    for (const auto &song : m_songs) {
        const QString title = song->getTitle();
        const QString subtitle = song->getSubtitle();
        hashes.push_back({qHash(title), qHash(subtitle), squeezedHash(title, subtitle)});
    }
    m_titleHashes = std::move(hashes);
}

int CSongs::indexOfTitleSubtitle(const QString &title, const QString &subtitle)
{
    if (!m_titleHashes)
        buildTitleHashes();
    const std::vector<TitleHashes> &hashes = *m_titleHashes;
    const size_t titleHash = qHash(title);
    const size_t subtitleHash = qHash(subtitle);
    const size_t squeezed = squeezedHash(title, subtitle);
    const int count = int(hashes.size());
    // The three rules in order, each over all songs: the first match wins.
    for (int i = 0; i < count; ++i) {
        // Numbers are compared first and the strings only on a hash match, so a hash collision
        // cannot give a false hit.
        if (hashes[i].title == titleHash && hashes[i].subtitle == subtitleHash && getSong(i).getTitle() == title
            && getSong(i).getSubtitle() == subtitle)
            return i;
    }
    // Reached only when no song matches exactly, so an exact match anywhere beats a loose one
    // earlier in the list.
    for (int i = 0; i < count; ++i) {
        if (hashes[i].squeezed == squeezed
            && squeezedEqual(getSong(i).getTitle(), getSong(i).getSubtitle(), title, subtitle))
            return i;
    }
    for (int i = 0; i < count; ++i) {
        if (hashes[i].title == titleHash && getSong(i).getTitle() == title)
            return i;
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
    // Dropped before the check, so even a rename that changes nothing makes the next lookup
    // rebuild the table.
    m_titleHashes.reset();
    if (oldTitle == newTitle && oldSubtitle == newSubtitle)
        return;
    m_playlists.updateRenamedSong(oldTitle, newTitle, oldSubtitle, newSubtitle);
}

void CSongs::songTextChanged()
{
    m_titleHashes.reset();
}

bool CSongs::contains(const CSong *song) const
{
    // Only addresses are compared, so a pointer to a destroyed song is never dereferenced.
    return std::any_of(m_songs.begin(), m_songs.end(), [song](const auto &owned) { return owned.get() == song; });
}
