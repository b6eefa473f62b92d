#pragma once

#include "server/CloudStorage.h"

#include <mutex>

struct sqlite3;

// The storage of one machine: metadata in an SQLite database and file bytes
// in a folder, both inside the data folder:
//   <data>/cloud.sqlite
//   <data>/blobs/<user id>/<random key>
// File bytes never live under the user's names, so no name can reach the
// file system; they are written to a temporary file, flushed to disk and
// renamed into place before any listing shows them.
class CLocalStorage : public CCloudStorage
{
public:
    ~CLocalStorage() override;

    // Nothing, with a message in *error, when the folder or database cannot
    // be opened or made.
    static std::unique_ptr<CLocalStorage> open(const std::string &dataFolder, std::string *error);

    std::string signingSecret() override;
    bool addUser(CCloudUser *user) override;
    std::optional<CCloudUser> userByName(const std::string &name) override;
    std::optional<CCloudUser> userById(std::int64_t id) override;
    bool setTermsAccepted(std::int64_t userId) override;
    bool addGrant(const std::string &kind, const std::string &hash, std::int64_t userId, std::int64_t expires,
                  std::int64_t now) override;
    std::optional<std::int64_t> grantUser(const std::string &kind, const std::string &hash, std::int64_t now,
                                          bool takeIt) override;
    std::int64_t generation(std::int64_t userId) override;
    std::optional<std::vector<CCloudEntry>> list(std::int64_t userId, const std::string &folder) override;
    std::optional<CCloudEntry> file(std::int64_t userId, const std::string &folder, const std::string &name) override;
    bool createFolder(std::int64_t userId, const std::string &folder, std::int64_t now) override;
    bool trashFolder(std::int64_t userId, const std::string &folder, std::int64_t now) override;
    std::unique_ptr<CBlobWriter> newBlob(std::int64_t userId) override;
    bool commitFile(std::int64_t userId, const std::string &folder, const CCloudEntry &entry) override;
    bool removeFile(std::int64_t userId, const std::string &folder, const std::string &name) override;
    std::unique_ptr<CBlobReader> openBlob(std::int64_t userId, const std::string &blobKey) override;

private:
    CLocalStorage(sqlite3 *db, std::string blobFolder);

    bool exec(const char *sql);
    // Called inside the transaction of every change to a user's folders.
    bool bumpGeneration(std::int64_t userId);
    bool folderIsLive(std::int64_t userId, const std::string &folder);
    bool createFolderLocked(std::int64_t userId, const std::string &folder, std::int64_t now);
    // The blob key the entry replaced ("" for a new file), or nothing on failure.
    std::optional<std::string> commitFileLocked(std::int64_t userId, const std::string &folder, const CCloudEntry &entry);
    std::string userBlobFolder(std::int64_t userId) const;
    void removeBlob(std::int64_t userId, const std::string &blobKey) const;

    sqlite3 *m_db;
    std::string m_blobFolder;
    // Every use of the connection holds it, so SQLite runs without locks of
    // its own.
    std::mutex m_mutex;
};
