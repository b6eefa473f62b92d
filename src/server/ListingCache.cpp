/*
 * Keeps listing bodies keyed by user and folder, each tagged with a generation. find hands back a
 * body only on an exact generation match. store keeps the newest generation per key and bounds
 * total bytes by clearing everything on overflow.
 */
#include "server/ListingCache.h"

CListingCache::CListingCache(std::size_t maxBytes)
    : m_maxBytes(maxBytes)
{
}

std::shared_ptr<const std::string> CListingCache::find(std::int64_t userId, const std::string &folder,
                                                       std::int64_t generation) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_entries.find({userId, folder});
    if (found == m_entries.end() || found->second.generation != generation)
        return nullptr;
    return found->second.body;
}

void CListingCache::store(std::int64_t userId, const std::string &folder, std::int64_t generation,
                          std::shared_ptr<const std::string> body)
{
    // A body larger than the whole budget is never cached.
    if (!body || body->size() > m_maxBytes)
        return;
    std::lock_guard lock(m_mutex);
    // operator[] inserts an empty entry when the key is new, so its null body skips both checks
    // below.
    CEntry &entry = m_entries[{userId, folder}];
    // A slower request may finish after a newer listing was stored.
    if (entry.body && entry.generation > generation)
        return;
    if (entry.body)
        m_bytes -= entry.body->size();
    // Example: with max 100 and 90 bytes held, a new 20-byte body empties the cache and then is
    // the only entry.
    if (m_bytes + body->size() > m_maxBytes) {
        m_entries.clear();
        m_bytes = 0;
    }
    m_entries[{userId, folder}] = CEntry{generation, body};
    m_bytes += body->size();
}
