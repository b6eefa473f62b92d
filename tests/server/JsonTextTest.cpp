#include "server/JsonText.h"

#include <gtest/gtest.h>

namespace {

// A request body nested deeper than the JSON reader allows made the reader
// throw out of the body check: the request failed as a server error instead
// of being refused as a bad request.
TEST(JsonTextTest, OnlyOneWholeObjectIsRead)
{
    const struct
    {
        std::string text;
        bool object;
    } cases[] = {
        {R"({"code":"abc"})", true},
        {"{}", true},
        {"[]", false},
        {"\"text\"", false},
        {"{", false},
        {std::string(5000, '['), false},
        {"{\"a\":" + std::string(5000, '['), false},
    };
    for (const auto &c : cases) {
        Json::Value value;
        EXPECT_EQ(jsontext::parseObject(c.text, &value), c.object) << c.text.substr(0, 40);
    }
}

} // namespace
