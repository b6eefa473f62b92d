#include "server/ListingCache.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<const std::string> body(const std::string &text)
{
    return std::make_shared<const std::string>(text);
}

// A slow request finishing after a newer listing was kept must not put its
// older listing back in its place.
TEST(ListingCacheTest, AListingIsUsedOnlyAtItsOwnGenerationAndNeverReplacedByAnOlderOne)
{
    CListingCache cache;
    cache.store(1, "Band", 5, body("[5]"));
    cache.store(1, "Band", 4, body("[4]"));
    ASSERT_TRUE(cache.find(1, "Band", 5));
    EXPECT_EQ(*cache.find(1, "Band", 5), "[5]");
    EXPECT_FALSE(cache.find(1, "Band", 4));
    EXPECT_FALSE(cache.find(1, "Band", 6));
    EXPECT_FALSE(cache.find(2, "Band", 5)) << "another user's folder of the same name";
    EXPECT_FALSE(cache.find(1, "", 5));
    cache.store(1, "Band", 6, body("[6]"));
    EXPECT_EQ(*cache.find(1, "Band", 6), "[6]");
}

TEST(ListingCacheTest, KeepsNoMoreThanItsBytes)
{
    CListingCache cache(10);
    cache.store(1, "", 1, body("12345678901")); // larger than all of it
    EXPECT_FALSE(cache.find(1, "", 1));
    cache.store(1, "a", 1, body("123456"));
    cache.store(1, "b", 1, body("123456"));
    EXPECT_TRUE(cache.find(1, "b", 1));
    EXPECT_FALSE(cache.find(1, "a", 1)) << "the cache starts over rather than growing";
    cache.store(1, "b", 2, body("1234567890")); // replacing frees the old body's bytes
    EXPECT_TRUE(cache.find(1, "b", 2));
}

} // namespace
