/*
 * Keeps users, login grants, and folder and file metadata in one SQLite connection, and keeps file
 * contents as separate blob files named by random keys. Public methods lock m_mutex. Those that
 * change folders or files run inside a CTransaction and call bumpGeneration before committing, so
 * each change is either complete or absent. An upload goes through newBlob, whose writer makes the
 * blob file durable, and then through commitFile, which records it and removes the blob it
 * replaced. Blob files are unlinked only after the database no longer refers to them, and only
 * after the lock is released.
 */
#include "server/LocalStorage.h"

#include "server/CloudCrypto.h"
#include "server/CloudNames.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Created with IF NOT EXISTS, so opening an existing database keeps its data. Names, parents and
// folders use NOCASE collation, so the primary keys treat "A" and "a" as the same entry and
// lookups by name ignore ASCII case. A grant with expires 0 never expires. The generations table
// holds one counter per user.
const char schema[] = R"(
CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS users(
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL UNIQUE COLLATE NOCASE,
    email TEXT NOT NULL,
    password TEXT NOT NULL,
    terms_accepted INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS grants(
    hash TEXT PRIMARY KEY,
    kind TEXT NOT NULL,
    user_id INTEGER NOT NULL,
    expires INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS folders(
    user_id INTEGER NOT NULL,
    parent TEXT NOT NULL COLLATE NOCASE,
    name TEXT NOT NULL COLLATE NOCASE,
    trashed INTEGER NOT NULL DEFAULT 0,
    modified INTEGER NOT NULL,
    PRIMARY KEY(user_id, parent, name));
CREATE TABLE IF NOT EXISTS files(
    user_id INTEGER NOT NULL,
    folder TEXT NOT NULL COLLATE NOCASE,
    name TEXT NOT NULL COLLATE NOCASE,
    size INTEGER NOT NULL,
    modified INTEGER NOT NULL,
    etag TEXT NOT NULL,
    blob TEXT NOT NULL,
    PRIMARY KEY(user_id, folder, name));
CREATE TABLE IF NOT EXISTS generations(
    user_id INTEGER PRIMARY KEY,
    generation INTEGER NOT NULL);
)";

// One prepared statement, finalized when it goes out of scope.
class CStatement
{
public:
    // Prepare errors are not reported here. They leave m_statement null, and then row and run
    // return false.
    CStatement(sqlite3 *db, const char *sql) { sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr); }
    ~CStatement() { sqlite3_finalize(m_statement); }
    CStatement(const CStatement &) = delete;
    CStatement &operator=(const CStatement &) = delete;

    CStatement &bind(int index, const std::string &text)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the argument may be a temporary that
        // dies before the statement is stepped.
        sqlite3_bind_text(m_statement, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    CStatement &bind(int index, std::int64_t value)
    {
        sqlite3_bind_int64(m_statement, index, value);
        return *this;
    }
    // True while a row is ready.
    bool row() { return m_statement && sqlite3_step(m_statement) == SQLITE_ROW; }
    // True when a statement that returns no rows ran to the end.
    bool run() { return m_statement && sqlite3_step(m_statement) == SQLITE_DONE; }
    // The length comes from sqlite3_column_bytes, so text with embedded zero bytes is kept whole.
    // A NULL column gives an empty string.
    std::string text(int column) const
    {
        const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        return data ? std::string(data, std::size_t(sqlite3_column_bytes(m_statement, column))) : std::string();
    }
    std::int64_t integer(int column) const { return sqlite3_column_int64(m_statement, column); }

private:
    sqlite3_stmt *m_statement = nullptr;
};

// Rolls back unless committed, so an early return leaves nothing half done.
class CTransaction
{
public:
    explicit CTransaction(sqlite3 *db)
        : m_db(db)
    {
        // IMMEDIATE takes the database write lock at once, waiting up to the busy timeout set in
        // open. Another connection on the same file therefore cannot change rows between this
        // transaction's reads and writes. If BEGIN fails, m_open is false and callers give up.
        m_open = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~CTransaction()
    {
        if (m_open)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    bool isOpen() const { return m_open; }
    bool commit()
    {
        // Cleared before COMMIT, so the destructor never issues ROLLBACK after a commit attempt.
        m_open = false;
        return sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }

private:
    sqlite3 *m_db;
    bool m_open;
};

bool makeFolder(const std::string &path)
{
    // An existing folder counts as success, so repeated opens and uploads reuse it. New folders
    // are owner-only.
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

// Flushes the directory entry itself, which is what makes a rename inside the directory survive a
// power cut.
bool syncFolder(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// True only when path lies strictly below folder. With folder "a/b", "A/B/c" matches because case
// is ignored. "a/b" itself does not match, and neither does "a/bc", because the character right
// after the prefix must be '/'.
bool startsWithFolder(const std::string &path, const std::string &folder)
{
    if (path.size() <= folder.size() || path[folder.size()] != '/')
        return false;
    return ::strncasecmp(path.data(), folder.data(), folder.size()) == 0;
}

// The column order must match the SELECT lists in userByName and userById.
CCloudUser userFromRow(const CStatement &statement)
{
    CCloudUser user;
    user.id = statement.integer(0);
    user.name = statement.text(1);
    user.email = statement.text(2);
    user.passwordHash = statement.text(3);
    user.termsAccepted = statement.integer(4) != 0;
    return user;
}

// Receives into "<folder>/.part-<key>" and renames to "<folder>/<key>".
class CFileBlobWriter : public CBlobWriter
{
public:
    CFileBlobWriter(std::string folder, std::string key)
        : m_folder(std::move(folder))
        , m_key(std::move(key))
    {
        // O_EXCL refuses an existing temporary file. In that case m_fd stays -1 and every write
        // and finish fails.
        m_fd = ::open(temporaryPath().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    }
    // Without a successful rename the partial file is removed, so an abandoned or failed upload
    // leaves no temporary file behind.
    ~CFileBlobWriter() override
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_finished)
            ::unlink(temporaryPath().c_str());
    }

    // Loops because write may store fewer bytes than asked or be interrupted. EINTR retries; any
    // other failure or a zero return gives false. A zero length returns true as long as the file
    // is open.
    bool write(const char *data, std::size_t length) override
    {
        while (m_fd >= 0 && length > 0) {
            const ssize_t written = ::write(m_fd, data, length);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            data += written;
            length -= std::size_t(written);
        }
        return m_fd >= 0;
    }

    bool finish() override
    {
        if (m_fd < 0)
            return false;
        // Data is flushed before the rename, so the final name never points at bytes still held
        // only in memory.
        const bool flushed = ::fsync(m_fd) == 0;
        const bool closed = ::close(m_fd) == 0;
        m_fd = -1;
        // m_fd is set to -1 before any failure return, so neither a second finish nor the
        // destructor closes the descriptor again. On failure the destructor removes the temporary
        // file.
        if (!flushed || !closed || ::rename(temporaryPath().c_str(), (m_folder + '/' + m_key).c_str()) != 0)
            return false;
        m_finished = true;
        // m_finished is set once the rename is done. The blob is therefore kept even if syncing
        // the folder then fails and false is returned.
        return syncFolder(m_folder);
    }

    std::string blobKey() const override { return m_key; }

private:
    std::string temporaryPath() const { return m_folder + "/.part-" + m_key; }

    std::string m_folder;
    std::string m_key;
    int m_fd = -1;
    bool m_finished = false;
};

class CFileBlobReader : public CBlobReader
{
public:
    // Takes ownership of fd and closes it in the destructor. The size is what fstat reported when
    // the blob was opened.
    CFileBlobReader(int fd, std::int64_t size)
        : m_fd(fd)
        , m_size(size)
    {
    }
    ~CFileBlobReader() override { ::close(m_fd); }

    std::int64_t size() const override { return m_size; }
    // pread leaves the file offset untouched, so reads at different offsets do not disturb each
    // other. Returns the byte count, 0 at end of file, or -1 on any error other than EINTR.
    std::int64_t read(std::int64_t offset, char *data, std::size_t length) override
    {
        for (;;) {
            const ssize_t count = ::pread(m_fd, data, length, offset);
            if (count < 0 && errno == EINTR)
                continue;
            return count;
        }
    }

private:
    int m_fd;
    std::int64_t m_size;
};

} // namespace

CBlobWriter::~CBlobWriter() = default;
CBlobReader::~CBlobReader() = default;
CCloudStorage::~CCloudStorage() = default;

CLocalStorage::CLocalStorage(sqlite3 *db, std::string blobFolder)
    : m_db(db)
    , m_blobFolder(std::move(blobFolder))
{
}

CLocalStorage::~CLocalStorage()
{
    sqlite3_close(m_db);
}

// Both folders are made before the database, so the blob folder exists for every later newBlob.
std::unique_ptr<CLocalStorage> CLocalStorage::open(const std::string &dataFolder, std::string *error)
{
    const std::string blobFolder = dataFolder + "/blobs";
    if (!makeFolder(dataFolder) || !makeFolder(blobFolder)) {
        *error = "cannot create " + blobFolder + ": " + std::strerror(errno);
        return nullptr;
    }
    const std::string path = dataFolder + "/cloud.sqlite";
    sqlite3 *db = nullptr;
    // NOMUTEX turns off SQLite's own connection locking; m_mutex serializes use instead. On
    // failure sqlite3_open_v2 may still return a handle, which carries the message and must be
    // closed.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK) {
        *error = "cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return nullptr;
    }
    ::chmod(path.c_str(), 0600);
    // Waits up to five seconds for a lock held by another connection before a statement fails as
    // busy.
    sqlite3_busy_timeout(db, 5000);
    // From here the storage owns db, so every failure return closes it through the destructor. The
    // error message is built before that happens.
    std::unique_ptr<CLocalStorage> storage(new CLocalStorage(db, blobFolder));
    // A committed upload must survive a power cut: full sync in WAL mode.
    if (!storage->exec("PRAGMA journal_mode=WAL") || !storage->exec("PRAGMA synchronous=FULL")
        || !storage->exec(schema)) {
        *error = "cannot set up " + path + ": " + sqlite3_errmsg(db);
        return nullptr;
    }
    return storage;
}

bool CLocalStorage::exec(const char *sql)
{
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Each call offers a fresh random value, but INSERT OR IGNORE keeps any stored secret, so every
// call after the first returns the same one. An empty result means either randomness or the
// database failed.
std::string CLocalStorage::signingSecret()
{
    std::lock_guard lock(m_mutex);
    const std::string fresh = cloudcrypto::randomHex(32);
    if (fresh.empty())
        return {};
    // Several servers on one database agree on whichever secret came first.
    CStatement(m_db, "INSERT OR IGNORE INTO settings(key, value) VALUES('secret', ?1)").bind(1, fresh).run();
    CStatement read(m_db, "SELECT value FROM settings WHERE key = 'secret'");
    return read.row() ? read.text(0) : std::string();
}

bool CLocalStorage::addUser(CCloudUser *user)
{
    std::lock_guard lock(m_mutex);
    CStatement insert(m_db, "INSERT INTO users(name, email, password, terms_accepted) VALUES(?1, ?2, ?3, ?4)");
    if (!insert.bind(1, user->name).bind(2, user->email).bind(3, user->passwordHash)
             .bind(4, std::int64_t(user->termsAccepted)).run())
        return false;
    // sqlite3_last_insert_rowid is read under the lock, so no other insert on this connection can
    // come in between. A name that differs only in case from an existing one fails the UNIQUE
    // NOCASE constraint, and the method returns false.
    user->id = sqlite3_last_insert_rowid(m_db);
    return true;
}

// The NOCASE collation of the name column makes this lookup ignore ASCII case.
std::optional<CCloudUser> CLocalStorage::userByName(const std::string &name)
{
    std::lock_guard lock(m_mutex);
    CStatement select(m_db, "SELECT id, name, email, password, terms_accepted FROM users WHERE name = ?1");
    if (!select.bind(1, name).row())
        return std::nullopt;
    return userFromRow(select);
}

std::optional<CCloudUser> CLocalStorage::userById(std::int64_t id)
{
    std::lock_guard lock(m_mutex);
    CStatement select(m_db, "SELECT id, name, email, password, terms_accepted FROM users WHERE id = ?1");
    if (!select.bind(1, id).row())
        return std::nullopt;
    return userFromRow(select);
}

// sqlite3_changes counts every matched row even when terms_accepted was already 1, so a repeat
// call still returns true. An unknown id gives false.
bool CLocalStorage::setTermsAccepted(std::int64_t userId)
{
    std::lock_guard lock(m_mutex);
    return CStatement(m_db, "UPDATE users SET terms_accepted = 1 WHERE id = ?1").bind(1, userId).run()
        && sqlite3_changes(m_db) == 1;
}

// expires 0 means the grant never expires and is never swept here. A hash that is already stored
// breaks the primary key, and the method returns false.
bool CLocalStorage::addGrant(const std::string &kind, const std::string &hash, std::int64_t userId, std::int64_t expires,
                             std::int64_t now)
{
    std::lock_guard lock(m_mutex);
    // Codes never exchanged would otherwise pile up forever.
    CStatement(m_db, "DELETE FROM grants WHERE expires != 0 AND expires <= ?1").bind(1, now).run();
    return CStatement(m_db, "INSERT INTO grants(hash, kind, user_id, expires) VALUES(?1, ?2, ?3, ?4)")
        .bind(1, hash).bind(2, kind).bind(3, userId).bind(4, expires).run();
}

std::optional<std::int64_t> CLocalStorage::grantUser(const std::string &kind, const std::string &hash, std::int64_t now,
                                                     bool takeIt)
{
    std::lock_guard lock(m_mutex);
    CStatement select(m_db, "SELECT user_id, expires FROM grants WHERE hash = ?1 AND kind = ?2");
    if (!select.bind(1, hash).bind(2, kind).row())
        return std::nullopt;
    const std::int64_t userId = select.integer(0);
    const std::int64_t expires = select.integer(1);
    // The row is deleted before the expiry check, so a taken code is spent even when it turns out
    // to be expired.
    if (takeIt) {
        // Only the request that actually removed the code may use it.
        if (!CStatement(m_db, "DELETE FROM grants WHERE hash = ?1").bind(1, hash).run() || sqlite3_changes(m_db) != 1)
            return std::nullopt;
    }
    // Example: with expires 100 and now 100 the grant is already expired, while expires 0 is valid
    // at any now.
    if (expires != 0 && expires <= now)
        return std::nullopt;
    return userId;
}

// Walks from folder up to the root, one cloudnames::parentFolder step per call. Each level must
// have a row with trashed 0, and the empty root always counts as live. Callers hold m_mutex.
bool CLocalStorage::folderIsLive(std::int64_t userId, const std::string &folder)
{
    if (folder.empty())
        return true;
    CStatement select(m_db, "SELECT trashed FROM folders WHERE user_id = ?1 AND parent = ?2 AND name = ?3");
    select.bind(1, userId).bind(2, cloudnames::parentFolder(folder)).bind(3, cloudnames::lastName(folder));
    return select.row() && select.integer(0) == 0 && folderIsLive(userId, cloudnames::parentFolder(folder));
}

// A user with no row yet is at generation 0. The first insert in bumpGeneration makes it 1, and
// every later change adds 1.
std::int64_t CLocalStorage::generation(std::int64_t userId)
{
    std::lock_guard lock(m_mutex);
    CStatement select(m_db, "SELECT generation FROM generations WHERE user_id = ?1");
    return select.bind(1, userId).row() ? select.integer(0) : 0;
}

// Runs inside the caller's transaction and lock, so the counter rises only when the change it
// counts commits.
bool CLocalStorage::bumpGeneration(std::int64_t userId)
{
    return CStatement(m_db, "INSERT INTO generations(user_id, generation) VALUES(?1, 1) "
                            "ON CONFLICT(user_id) DO UPDATE SET generation = generation + 1")
        .bind(1, userId).run();
}

// Returns nothing when the folder or any ancestor is missing or trashed. Trashed direct subfolders
// are still listed, with their flag set; their files are gone because trashFolder deletes them.
std::optional<std::vector<CCloudEntry>> CLocalStorage::list(std::int64_t userId, const std::string &folder)
{
    std::lock_guard lock(m_mutex);
    if (!folderIsLive(userId, folder))
        return std::nullopt;
    std::vector<CCloudEntry> entries;
    // Folders come first, then files, and each group is ordered by name under its NOCASE
    // collation.
    CStatement folders(m_db, "SELECT name, trashed, modified FROM folders WHERE user_id = ?1 AND parent = ?2 ORDER BY name");
    folders.bind(1, userId).bind(2, folder);
    while (folders.row()) {
        CCloudEntry entry;
        entry.name = folders.text(0);
        entry.isDir = true;
        entry.trashed = folders.integer(1) != 0;
        entry.modified = folders.integer(2);
        entries.push_back(std::move(entry));
    }
    CStatement files(m_db, "SELECT name, size, modified, etag FROM files WHERE user_id = ?1 AND folder = ?2 ORDER BY name");
    files.bind(1, userId).bind(2, folder);
    while (files.row()) {
        CCloudEntry &entry = entries.emplace_back();
        entry.name = files.text(0);
        entry.size = files.integer(1);
        entry.modified = files.integer(2);
        entry.etag = files.text(3);
    }
    return entries;
}

// Also returns the blob key, which openBlob needs in order to read the contents.
std::optional<CCloudEntry> CLocalStorage::file(std::int64_t userId, const std::string &folder, const std::string &name)
{
    std::lock_guard lock(m_mutex);
    CStatement select(m_db, "SELECT name, size, modified, etag, blob FROM files WHERE user_id = ?1 AND folder = ?2 AND name = ?3");
    if (!select.bind(1, userId).bind(2, folder).bind(3, name).row())
        return std::nullopt;
    CCloudEntry entry;
    entry.name = select.text(0);
    entry.size = select.integer(1);
    entry.modified = select.integer(2);
    entry.etag = select.text(3);
    entry.blobKey = select.text(4);
    return entry;
}

// Recursing before the row check creates or revives ancestors from the top down, so a folder never
// gets a row under a missing parent. The caller holds m_mutex and an open transaction.
bool CLocalStorage::createFolderLocked(std::int64_t userId, const std::string &folder, std::int64_t now)
{
    if (folder.empty())
        return true;
    if (!createFolderLocked(userId, cloudnames::parentFolder(folder), now))
        return false;
    const std::string parent = cloudnames::parentFolder(folder);
    const std::string name = cloudnames::lastName(folder);
    CStatement select(m_db, "SELECT trashed FROM folders WHERE user_id = ?1 AND parent = ?2 AND name = ?3");
    // A live folder is left as it is, which writes nothing. A trashed folder is revived with the
    // new modified time and is empty, since trashFolder deleted its contents.
    if (select.bind(1, userId).bind(2, parent).bind(3, name).row()) {
        if (select.integer(0) == 0)
            return true;
        return CStatement(m_db, "UPDATE folders SET trashed = 0, modified = ?4 WHERE user_id = ?1 AND parent = ?2 AND name = ?3")
            .bind(1, userId).bind(2, parent).bind(3, name).bind(4, now).run();
    }
    return CStatement(m_db, "INSERT INTO folders(user_id, parent, name, trashed, modified) VALUES(?1, ?2, ?3, 0, ?4)")
        .bind(1, userId).bind(2, parent).bind(3, name).bind(4, now).run();
}

bool CLocalStorage::createFolder(std::int64_t userId, const std::string &folder, std::int64_t now)
{
    std::lock_guard lock(m_mutex);
    CTransaction transaction(m_db);
    if (!transaction.isOpen())
        return false;
    // Clients create folders they already have on every sync; that must
    // not make every server write its kept listings anew.
    const int changesBefore = sqlite3_total_changes(m_db);
    // The generation rises only when createFolderLocked changed rows, and it rises inside the same
    // transaction.
    return createFolderLocked(userId, folder, now)
        && (sqlite3_total_changes(m_db) == changesBefore || bumpGeneration(userId)) && transaction.commit();
}

// The root cannot be trashed, and a folder that is already trashed or missing gives false.
bool CLocalStorage::trashFolder(std::int64_t userId, const std::string &folder, std::int64_t now)
{
    if (folder.empty())
        return false;
    std::vector<std::string> blobs;
    {
        std::lock_guard lock(m_mutex);
        if (!folderIsLive(userId, folder))
            return false;
        CTransaction transaction(m_db);
        if (!transaction.isOpen())
            return false;
        // Names compare without regard to case, so the folder's own files and
        // those below it are picked here rather than with LIKE, whose
        // wildcards a name may hold.
        std::vector<std::pair<std::string, std::string>> doomed;
        // Every file of the user outside the root is scanned. For folder "a", files in "A" and in
        // "a/b" match, while files in "ab" do not.
        CStatement files(m_db, "SELECT folder, name, blob FROM files WHERE user_id = ?1 AND folder != ''");
        files.bind(1, userId);
        while (files.row()) {
            const std::string path = files.text(0);
            if (::strcasecmp(path.c_str(), folder.c_str()) == 0 || startsWithFolder(path, folder)) {
                doomed.emplace_back(path, files.text(1));
                blobs.push_back(files.text(2));
            }
        }
        for (const auto &[path, name] : doomed) {
            if (!CStatement(m_db, "DELETE FROM files WHERE user_id = ?1 AND folder = ?2 AND name = ?3")
                     .bind(1, userId).bind(2, path).bind(3, name).run())
                return false;
        }
        std::vector<std::pair<std::string, std::string>> below;
        // Deletes every folder row inside the trashed folder at any depth. The folder's own row is
        // kept and only flagged, so listings of its parent still show it.
        CStatement folders(m_db, "SELECT parent, name FROM folders WHERE user_id = ?1 AND parent != ''");
        folders.bind(1, userId);
        while (folders.row()) {
            const std::string parent = folders.text(0);
            if (::strcasecmp(parent.c_str(), folder.c_str()) == 0 || startsWithFolder(parent, folder))
                below.emplace_back(parent, folders.text(1));
        }
        for (const auto &[parent, name] : below) {
            if (!CStatement(m_db, "DELETE FROM folders WHERE user_id = ?1 AND parent = ?2 AND name = ?3")
                     .bind(1, userId).bind(2, parent).bind(3, name).run())
                return false;
        }
        if (!CStatement(m_db, "UPDATE folders SET trashed = 1, modified = ?4 WHERE user_id = ?1 AND parent = ?2 AND name = ?3")
                 .bind(1, userId).bind(2, cloudnames::parentFolder(folder)).bind(3, cloudnames::lastName(folder))
                 .bind(4, now).run()
            || !bumpGeneration(userId) || !transaction.commit())
            return false;
    }
    // Blobs are unlinked after the commit and outside the lock, so a failure at this point leaves
    // at worst an unreferenced file.
    for (const std::string &blob : blobs)
        removeBlob(userId, blob);
    return true;
}

std::string CLocalStorage::userBlobFolder(std::int64_t userId) const
{
    return m_blobFolder + '/' + std::to_string(userId);
}

// An empty key, which commitFileLocked reports for a new file, removes nothing. Unlink errors are
// ignored.
void CLocalStorage::removeBlob(std::int64_t userId, const std::string &blobKey) const
{
    if (!blobKey.empty())
        ::unlink((userBlobFolder(userId) + '/' + blobKey).c_str());
}

// Each user has a blob folder named by id, made on the first upload. The caller must finish the
// writer and then pass its blobKey to commitFile.
std::unique_ptr<CBlobWriter> CLocalStorage::newBlob(std::int64_t userId)
{
    const std::string folder = userBlobFolder(userId);
    const std::string key = cloudcrypto::randomHex(16);
    if (key.empty() || !makeFolder(folder))
        return nullptr;
    return std::make_unique<CFileBlobWriter>(folder, key);
}

// On failure the uploaded blob is removed, since no row refers to it. On success the replaced blob
// goes, unless it has the same key, in which case removing it would delete the file just
// committed.
bool CLocalStorage::commitFile(std::int64_t userId, const std::string &folder, const CCloudEntry &entry)
{
    std::optional<std::string> replaced = commitFileLocked(userId, folder, entry);
    if (!replaced) {
        removeBlob(userId, entry.blobKey);
        return false;
    }
    if (*replaced != entry.blobKey)
        removeBlob(userId, *replaced);
    return true;
}

std::optional<std::string> CLocalStorage::commitFileLocked(std::int64_t userId, const std::string &folder,
                                                           const CCloudEntry &entry)
{
    std::lock_guard lock(m_mutex);
    CTransaction transaction(m_db);
    // The file's modified time also becomes the time of any folder this call creates or revives.
    if (!transaction.isOpen() || !createFolderLocked(userId, folder, entry.modified))
        return std::nullopt;
    std::string replaced;
    CStatement select(m_db, "SELECT blob FROM files WHERE user_id = ?1 AND folder = ?2 AND name = ?3");
    if (select.bind(1, userId).bind(2, folder).bind(3, entry.name).row())
        replaced = select.text(0);
    // REPLACE also takes the new spelling of a name that differs only in case.
    if (!CStatement(m_db, "INSERT OR REPLACE INTO files(user_id, folder, name, size, modified, etag, blob) "
                          "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)")
             .bind(1, userId).bind(2, folder).bind(3, entry.name).bind(4, entry.size).bind(5, entry.modified)
             .bind(6, entry.etag).bind(7, entry.blobKey).run()
        || !bumpGeneration(userId) || !transaction.commit())
        return std::nullopt;
    // Empty when no file had this name, and removeBlob then does nothing.
    return replaced;
}

// Reads the blob key and deletes the row in one transaction, then unlinks the blob outside the
// lock. A missing file gives false with nothing changed.
bool CLocalStorage::removeFile(std::int64_t userId, const std::string &folder, const std::string &name)
{
    std::string blob;
    {
        std::lock_guard lock(m_mutex);
        CTransaction transaction(m_db);
        if (!transaction.isOpen())
            return false;
        CStatement select(m_db, "SELECT blob FROM files WHERE user_id = ?1 AND folder = ?2 AND name = ?3");
        if (!select.bind(1, userId).bind(2, folder).bind(3, name).row())
            return false;
        blob = select.text(0);
        if (!CStatement(m_db, "DELETE FROM files WHERE user_id = ?1 AND folder = ?2 AND name = ?3")
                 .bind(1, userId).bind(2, folder).bind(3, name).run()
            || !bumpGeneration(userId) || !transaction.commit())
            return false;
    }
    removeBlob(userId, blob);
    return true;
}

std::unique_ptr<CBlobReader> CLocalStorage::openBlob(std::int64_t userId, const std::string &blobKey)
{
    // Keys are ours (hexadecimal), but a key from a URL is checked all the same.
    if (blobKey.empty() || blobKey.find_first_not_of("0123456789abcdef") != std::string::npos)
        return nullptr;
    // The hex check guarantees the key holds no '/' or '.', so the path stays inside the user's
    // blob folder.
    const int fd = ::open((userBlobFolder(userId) + '/' + blobKey).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat status;
    if (::fstat(fd, &status) != 0) {
        ::close(fd);
        return nullptr;
    }
    // The size is taken from the open descriptor, so it describes the same file the reader will
    // pread from.
    return std::make_unique<CFileBlobReader>(fd, std::int64_t(status.st_size));
}
