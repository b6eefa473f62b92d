#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The kinds of sign-in grants the storage keeps: one-time codes from the
// sign-in page and the refresh tokens they are exchanged for. Grants are
// kept by grantHash() of the token, never the token itself.
inline constexpr char codeGrantKind[] = "code";
inline constexpr char refreshGrantKind[] = "refresh";

// One account.
struct CCloudUser
{
    std::int64_t id = 0;
    std::string name;
    std::string email;
    std::string passwordHash;
    bool termsAccepted = false;
};

// One entry of a folder listing: a file, or a sub-folder (isDir), which may
// be trashed.
struct CCloudEntry
{
    std::string name;
    bool isDir = false;
    bool trashed = false;
    std::int64_t size = 0;
    std::int64_t modified = 0;
    std::string etag; // lower-case hexadecimal MD5 of the bytes
    std::string blobKey;
};

// New file bytes being received. Nothing is visible to readers until
// CCloudStorage::commitFile; dropping the object discards the bytes.
class CBlobWriter
{
public:
    virtual ~CBlobWriter();
    virtual bool write(const char *data, std::size_t length) = 0;
    // Makes the bytes durable under blobKey(); false when they could not be.
    virtual bool finish() = 0;
    virtual std::string blobKey() const = 0;
};

// Reads the bytes of one stored file in order.
class CBlobReader
{
public:
    virtual ~CBlobReader();
    virtual std::int64_t size() const = 0;
    // Up to length bytes at offset; the count read, 0 at the end, -1 on failure.
    virtual std::int64_t read(std::int64_t offset, char *data, std::size_t length) = 0;
};

// Everything the server keeps between requests: accounts, sign-in grants,
// the signing secret, the folder tree with its file entries, and the file
// bytes. The server holds no other state, so several servers can share one
// storage. Folder paths are relative, "/"-separated and already checked;
// names compare without regard to ASCII case. All operations are safe to
// call from several threads.
class CCloudStorage
{
public:
    virtual ~CCloudStorage();

    // The secret that signs tokens and URLs, made on first use.
    virtual std::string signingSecret() = 0;

    virtual bool addUser(CCloudUser *user) = 0;
    virtual std::optional<CCloudUser> userByName(const std::string &name) = 0;
    virtual std::optional<CCloudUser> userById(std::int64_t id) = 0;
    virtual bool setTermsAccepted(std::int64_t userId) = 0;

    // One-time sign-in codes and refresh tokens, kept by their hash.
    // expires 0 means never; grants expired by now may be dropped.
    virtual bool addGrant(const std::string &kind, const std::string &hash, std::int64_t userId, std::int64_t expires,
                          std::int64_t now) = 0;
    // The user of a live grant, removing it when takeIt is set.
    virtual std::optional<std::int64_t> grantUser(const std::string &kind, const std::string &hash, std::int64_t now,
                                                  bool takeIt) = 0;

    // A number that grows with every change to the user's folders and
    // files, in the same transaction, so a listing read after it is at
    // least that new; 0 before the first change.
    virtual std::int64_t generation(std::int64_t userId) = 0;
    // Folder entries (trashed ones included) and file entries of a folder,
    // without blob keys (a listing never shows them); nothing when the
    // folder does not exist or is trashed.
    virtual std::optional<std::vector<CCloudEntry>> list(std::int64_t userId, const std::string &folder) = 0;
    virtual std::optional<CCloudEntry> file(std::int64_t userId, const std::string &folder, const std::string &name) = 0;
    // Creates the folder and its missing parents, or brings a trashed one back.
    virtual bool createFolder(std::int64_t userId, const std::string &folder, std::int64_t now) = 0;
    // Marks the folder trashed and removes its files and sub-folders.
    virtual bool trashFolder(std::int64_t userId, const std::string &folder, std::int64_t now) = 0;

    virtual std::unique_ptr<CBlobWriter> newBlob(std::int64_t userId) = 0;
    // Makes a finished blob the file's content (its folder is created when
    // missing) and drops the content it replaces; on failure the new blob
    // is dropped instead.
    virtual bool commitFile(std::int64_t userId, const std::string &folder, const CCloudEntry &entry) = 0;
    virtual bool removeFile(std::int64_t userId, const std::string &folder, const std::string &name) = 0;
    virtual std::unique_ptr<CBlobReader> openBlob(std::int64_t userId, const std::string &blobKey) = 0;
};
