/*
 * Checks that a SampleInfo survives the way to JSON and back, and that a document which does not
 * fit gives no value instead of a half-filled one.
 */
#include "app/SampleInfo.h"

#include <gtest/gtest.h>

namespace tessul {
namespace {

TEST(SampleInfoTest, JsonRoundTripsWithItsFiveKeys) {
    const SampleInfo info{"user/1A2B3C4D", "Desk 3", LayerPart::click, "Yours", false};
    const nlohmann::json json = toJson(info);
    EXPECT_EQ(json, nlohmann::json::parse(R"({"id":"user/1A2B3C4D","name":"Desk 3",
        "part":"click","source":"Yours","builtIn":false})"));
    EXPECT_EQ(sampleInfoFromJson(json), info);
    // The order of the keys does not matter, the unknown key "x" is ignored, and the escaped slash
    // in "a\/b" reads as "a/b".
    EXPECT_EQ(sampleInfoFromJson(nlohmann::json::parse(
                  R"({"builtIn":true,"source":"s","part":"rattle","name":"n","id":"a\/b","x":1})")),
              (SampleInfo{"a/b", "n", LayerPart::rattle, "s", true}));
}

// Each document breaks one thing: a missing key, a part in the wrong case, a wrong type, or an
// array instead of an object.
TEST(SampleInfoTest, MissingKeysWrongTypesAndUnknownPartsFail) {
    const char* documents[] = {
        R"({"name":"n","part":"click","source":"s","builtIn":false})",
        R"({"id":"i","name":"n","part":"click","source":"s"})",
        R"({"id":"i","name":"n","part":"Click","source":"s","builtIn":false})",
        R"({"id":"i","name":"n","part":"click","source":"s","builtIn":"false"})",
        R"({"id":1,"name":"n","part":"click","source":"s","builtIn":false})",
        R"(["i","n","click","s",false])",
    };
    for (const char* text : documents) {
        EXPECT_FALSE(sampleInfoFromJson(nlohmann::json::parse(text))) << text;
    }
}

} // namespace
} // namespace tessul
