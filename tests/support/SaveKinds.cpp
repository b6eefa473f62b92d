/*
 * Builds, for each kind of file the program writes, a SaveRun: a closure that performs one save of
 * prepared content into a given folder. prepareSave sets the content size and then hands off to
 * one prepare function per kind. Each prepare function builds its objects on the heap and captures
 * the shared pointers, so options, instruments and the like outlive it, and every call of the
 * closure repeats the same save. Variant 'a' and any other letter give content that differs in
 * text and size. saveKinds lists the kinds with the file each one writes.
 */
#include "support/SaveKinds.h"

#include "chords/Chords.h"
#include "chords/Instruments.h"
#include "cloud/MVCloud.h"
#include "cloud/RefreshTokenStore.h"
#include "formats/SyncState.h"
#include "platform/ProfileStore.h"
#include "playlists/PlayList.h"
#include "render/HTMLSongWriter.h"
#include "render/HtmlIndex.h"
#include "settings/Options.h"
#include "song/Song.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

namespace {

// Small content is this much smaller than large: a few kilobytes.
int sizeDivisor = 1;

// Units of content: a song line, a playlist entry, a chord, a setting ...
int unitCount(char variant, int large)
{
    // Large content uses `large` units, and small content a 200th of that but at least 4; variants
    // other than 'a' add a quarter. 25000 lines give 25000 for 'a' and 31250 otherwise, or 125 and
    // 156 when small.
    const int base = std::max(4, large / sizeDivisor);
    return variant == 'a' ? base : base + base / 4;
}

QString variantName(char variant)
{
    return QString(QLatin1Char(variant));
}

QString songText(char variant, int largeLines = 25000)
{
    // The variant letter stands in the subtitle and in every line, so the two variants differ in
    // content, not just in length.
    QString text = QStringLiteral("{title: Crash Test}\r\n{subtitle: Variant %1}\r\n").arg(variantName(variant));
    const int lines = unitCount(variant, largeLines);
    text.reserve(lines * 64);
    for (int i = 0; i < lines; ++i)
        text += QStringLiteral("[C]Line %1 of %2, [G]sung [Am]slowly [F]over the [C]page\r\n").arg(i).arg(variantName(variant));
    return text;
}

SaveRun prepareSong(const QString &folder, char variant)
{
    auto options = std::make_shared<COptions>();
    options->sourcedir = folder;
    auto song = std::make_shared<CSong>(folder + QStringLiteral("/Song.pro"), *options);
    song->setText(songText(variant), false);
    // The file is written with LF line ends, not the CRLF the text holds.
    song->setLineBreak(LineBreak::Lf);
    // options goes into the closure along with song, keeping it alive for as long as the song may
    // use it.
    return [options, song](QString *) { return song->save(); };
}

SaveRun preparePlaylist(const QString &folder, char variant)
{
    auto options = std::make_shared<COptions>();
    options->sourcedir = folder;
    auto playlist = std::make_shared<CPlayList>(*options);
    playlist->load(folder + QStringLiteral("/List.lst")); // takes the path, even of a missing file
    // Removes whatever entries a loaded file held, so the list holds only the generated songs.
    while (playlist->entryCount() > 0)
        playlist->removeAt(playlist->entryCount() - 1);
    playlist->setName(QStringLiteral("List"));
    // One CSong is refilled and passed to addSong for each entry.
    CSong entry(*options);
    for (int i = 0, n = unitCount(variant, 10000); i < n; ++i) {
        entry.setText(QStringLiteral("{title: Song %1 of list %2}\r\n{subtitle: The Band}\r\n").arg(i).arg(variantName(variant)));
        playlist->addSong(entry);
    }
    return [options, playlist](QString *) { return playlist->save(); };
}

// The chords come from a chord file in a folder of their own, read the way
// the program reads one; the save then writes into `folder`.
SaveRun prepareChords(const QString &folder, char variant, QString *error)
{
    auto options = std::make_shared<COptions>();
    auto instruments = std::make_shared<CInstruments>(*options);
    auto chords = std::make_shared<CChords>(*options, *instruments);
    // The seed folder exists only while prepareChords runs; reset reads the chord file from it
    // before the folder goes away at return.
    QTemporaryDir seed;
    options->sourcedir = seed.path();
    const QString name = chords->name();
    QByteArray text = "# E A D G B E\r\n";
    // The two variants differ in one fret, x or 3, so every line has the same length in both.
    const QByteArray frets = variant == 'a' ? " 0 x 3 2 0 1 0\r\n" : " 0 3 3 2 0 1 0\r\n";
    for (int i = 0, n = unitCount(variant, 3000); i < n; ++i)
        text += "C" + QByteArray::number(i) + frets;
    QFile file(seed.filePath(name + QStringLiteral(".chords.txt")));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
        *error = file.errorString();
        return {};
    }
    file.close();
    chords->reset(name, 6);
    // Fewer chords than were written means the file was not read as expected, so the run reports
    // an error and returns no closure.
    if (chords->count() < unitCount(variant, 3000)) {
        *error = QStringLiteral("the chord file gave %1 chords").arg(chords->count());
        return {};
    }
    // Pointing sourcedir at folder only after the read sends the save there.
    options->sourcedir = folder;
    return [options, instruments, chords](QString *) { return chords->save(); };
}

SaveRun prepareSettings(const QString &folder, char variant)
{
    // The store file is set before the store is built, so this store's sync writes Melvane.ini in
    // folder.
    ProfileStore::setStoreFile(folder + QStringLiteral("/Melvane.ini"));
    auto store = std::make_shared<ProfileStore>();
    // The same keys in both: a store keeps the values a save does not set.
    const QString value = QString(unitCount(variant, 7000), QLatin1Char(variant));
    for (int i = 0; i < 60; ++i)
        store->setString(QStringLiteral("Options"), QStringLiteral("value%1").arg(i, 4, 10, QLatin1Char('0')), value);
    return [store](QString *) { return store->sync(); };
}

SaveRun prepareSync(const QString &folder, char variant)
{
    SyncFileMap state;
    const QString etag = QString(32, QLatin1Char(variant == 'a' ? 'a' : 'b'));
    for (int i = 0, n = unitCount(variant, 12000); i < n; ++i) {
        CSyncFile file;
        file.name = QStringLiteral("Song number %1.pro").arg(i);
        file.etag = etag;
        file.size = i;
        file.modified = 1700000000 + i;
        // The map is keyed by syncKey(name), not by the name itself.
        state[syncKey(file.name)] = file;
    }
    const QString path = folder + QStringLiteral("/.sync");
    // The closure holds its own copies of path and state, and hands writeSyncState the message
    // pointer so that it can report a failure.
    return [path, state](QString *message) { return writeSyncState(path, state, message); };
}

SaveRun prepareHtml(const QString &folder, char variant)
{
    auto options = std::make_shared<COptions>();
    QList<HtmlIndexEntry> entries;
    for (int i = 0, n = unitCount(variant, 12000); i < n; ++i)
        entries.append({QStringLiteral("Song %1 of export %2").arg(i).arg(variantName(variant)),
                        QStringLiteral("The Band"), QStringLiteral("Am"), QStringLiteral("Song_%1.html").arg(i)});
    return [options, folder, entries](QString *message) { return writeHtmlIndex(*options, folder, entries, message); };
}

// A song's page, the biggest file of an export, written as it is made.
SaveRun prepareSongPage(const QString &folder, char variant)
{
    auto options = std::make_shared<COptions>();
    auto instruments = std::make_shared<CInstruments>(*options);
    auto chords = std::make_shared<CChords>(*options, *instruments);
    // The page is named Song.html; the writer built on this song writes into folder.
    auto song = std::make_shared<CSong>(QStringLiteral("Song.pro"), *options);
    // Its markup is many times the song's size: fewer lines fill the same bytes.
    song->setText(songText(variant, 2500), false);
    auto writer = std::make_shared<CHTMLSongWriter>(*options, *instruments, *chords, *song, folder);
    writer->setPageName(QStringLiteral("Song.html"));
    return [options, instruments, chords, song, writer](QString *) { return writer->write(); };
}

// The id token comes from the test; nothing needs the refresh token.
class NoTokenStore : public CRefreshTokenStore
{
public:
    // No refresh token is ever held: read gives an empty string and store reports false.
    QString read() override { return QString(); }
    bool store(const QString &) override { return false; }
    void remove() override {}
};

// The cloud holds the song saves' content as "a25000.pro", "b31250.pro" ...
// (variant and line count, uploaded by the first run that misses one); a
// download puts one of them into Song.pro.
SaveRun prepareDownload(const QString &folder, char variant, const CloudAccess &cloud, QString *error)
{
    // tokens goes into the closure with client, which is built on it.
    auto tokens = std::make_shared<NoTokenStore>();
    auto client = std::make_shared<MVCloud>(*tokens);
    client->setBaseUrl(cloud.baseUrl);
    client->setExtraCaFile(cloud.caFile);
    // For example "a25000.pro" for large 'a' content or "b156.pro" for small content of another
    // variant.
    const QString remoteName = variantName(variant) + QString::number(unitCount(variant, 25000)) + QStringLiteral(".pro");
    SyncFileMap files;
    QStringList folders;
    // Any listing status other than 200 ends the preparation with an error.
    if (client->listFiles(cloud.idToken, QString(), &files, &folders) != 200) {
        *error = QStringLiteral("the cloud did not list its files");
        return {};
    }
    // A missing file is written into a temporary folder and uploaded from there, and the list is
    // read again so that the download can find it.
    if (!files.count(remoteName)) {
        QTemporaryDir upload;
        CSyncFile file;
        file.name = remoteName;
        file.modified = 1700000000;
        const QByteArray bytes = songText(variant).toUtf8();
        file.size = qint32(bytes.size());
        QFile local(upload.filePath(remoteName));
        client->setSongDirectory(upload.path());
        // flush makes the bytes reach the file before uploadFile reads it.
        if (!local.open(QIODevice::WriteOnly) || local.write(bytes) != bytes.size() || !local.flush()
            || !client->uploadFile(cloud.idToken, QString(), file)) {
            *error = QStringLiteral("the upload of %1 failed").arg(remoteName);
            return {};
        }
        files.clear();
        client->listFiles(cloud.idToken, QString(), &files, &folders);
    }
    const auto found = files.find(remoteName);
    if (found == files.end()) {
        *error = QStringLiteral("the cloud does not list %1").arg(remoteName);
        return {};
    }
    const CSyncFile remote = found->second;
    // The song directory is switched to folder, so the download writes Song.pro there.
    client->setSongDirectory(folder);
    const QString idToken = cloud.idToken;
    return [tokens, client, remote, idToken](QString *) {
        return client->downloadFile(idToken, QString(), remote, QStringLiteral("Song.pro"));
    };
}

} // namespace

const QList<SaveKind> &saveKinds()
{
    // Names are what findSaveKind and prepareSave compare against; the second member is the file
    // each save writes.
    static const QList<SaveKind> kinds = {
        {"song", "Song.pro"},   {"playlist", "List.lst"}, {"chords", "Guitar.chords.txt"}, {"settings", "Melvane.ini"},
        {"sync", ".sync"},      {"html", "index.html"},   {"page", "Song.html"},
        {"download", "Song.pro"},
    };
    return kinds;
}

// Returns a pointer into the static list, valid for the program's lifetime, or nullptr for an
// unknown name.
const SaveKind *findSaveKind(const QString &name)
{
    for (const SaveKind &kind : saveKinds()) {
        if (name == QLatin1String(kind.name))
            return &kind;
    }
    return nullptr;
}

SaveRun prepareSave(const SaveKind &kind, const QString &folder, char variant, ContentSize size,
                    const CloudAccess &cloud, QString *error)
{
    // unitCount reads this global, so each preparation uses the size given to the latest
    // prepareSave call.
    sizeDivisor = size == ContentSize::Small ? 200 : 1;
    const QString name = QLatin1String(kind.name);
    if (name == u"song")
        return prepareSong(folder, variant);
    if (name == u"playlist")
        return preparePlaylist(folder, variant);
    if (name == u"chords")
        return prepareChords(folder, variant, error);
    if (name == u"settings")
        return prepareSettings(folder, variant);
    if (name == u"sync")
        return prepareSync(folder, variant);
    if (name == u"html")
        return prepareHtml(folder, variant);
    if (name == u"page")
        return prepareSongPage(folder, variant);
    if (name == u"download")
        return prepareDownload(folder, variant, cloud, error);
    *error = QStringLiteral("unknown kind of save ") + name;
    // An empty SaveRun comes back with *error set; only the chords and download kinds and an
    // unknown name set it.
    return {};
}
