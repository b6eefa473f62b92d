#pragma once

#include <QString>

#include <cstddef>

// A plain FNV-1a over a text's UTF-16 units, for std::unordered_map keys in
// busy loops: Qt's seeded string hash costs a hundred nanoseconds and more
// per short text on some processors, and these tables are asked once per
// word or chord of a song.
struct TextHash {
    size_t operator()(const QString &text) const noexcept
    {
        size_t hash = 14695981039346656037ULL;
        for (const QChar c : text)
            hash = (hash ^ c.unicode()) * 1099511628211ULL;
        return hash;
    }
};
