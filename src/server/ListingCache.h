#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

// Listing bodies already written, per user and folder, each with the
// storage generation it was read at. A body is used only while the storage
// still reports that generation, so a change made by any server sharing
// the storage shows in the next listing. Safe to use from several threads.
class CListingCache
{
public:
    // Beyond this many bytes of bodies the cache starts over, so a server
    // with many users keeps a bounded amount of memory.
    explicit CListingCache(std::size_t maxBytes = 64 * 1024 * 1024);

    // The body read at generation, or null.
    std::shared_ptr<const std::string> find(std::int64_t userId, const std::string &folder,
                                            std::int64_t generation) const;
    void store(std::int64_t userId, const std::string &folder, std::int64_t generation,
               std::shared_ptr<const std::string> body);

private:
    struct CEntry
    {
        std::int64_t generation = 0;
        std::shared_ptr<const std::string> body;
    };

    std::size_t m_maxBytes;
    mutable std::mutex m_mutex;
    std::map<std::pair<std::int64_t, std::string>, CEntry> m_entries;
    std::size_t m_bytes = 0;
};
