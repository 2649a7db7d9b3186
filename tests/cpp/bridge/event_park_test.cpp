// The native-to-page roads: event and answer scripts carry their texts unchanged, and the park
// hands each text out once under ids that never repeat.
#include "shell/core/event_park.hpp"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(EventScripts, CarryThePayloadInOneJsonArgument) {
    const nlohmann::json payload = {{"data_url", "data:image/png;base64,AAAA"}, {"n", {1, 2.5}}};
    EXPECT_EQ(shell::make_event_script("vostrel://screenshot", payload),
              "window.__VOSTREL_IPC__.deliverEvent([\"vostrel://screenshot\","
              "{\"data_url\":\"data:image/png;base64,AAAA\",\"n\":[1,2.5]}]);");
    // The event name is written as a JSON string, so no name can end the call early.
    EXPECT_EQ(shell::make_event_script("a\"]);alert(1);([\"", nullptr),
              "window.__VOSTREL_IPC__.deliverEvent([\"a\\\"]);alert(1);([\\\"\",null]);");
}

TEST(EventScripts, AnAnswerScriptKeepsItsReplyWhateverItsSize) {
    const std::string large = "{\"ok\":\"" + std::string(200000, 'x') + "\"}";
    shell::AnswerScript answer("17");
    answer.text() += large;
    EXPECT_EQ(answer.reply_size(), large.size());
    answer.seal();
    answer.seal();  // once only
    EXPECT_EQ(answer.script(), "window.__VOSTREL_IPC__.deliverAnswer([\"17\"," + large + "]);");
    EXPECT_EQ(answer.reply_size(), large.size());
    EXPECT_EQ(answer.reply_text(), large);  // what the park gets if the script cannot run

    shell::AnswerScript small("18");
    small.text() += "{\"err\":\"no\"}";
    EXPECT_EQ(small.take_reply(), "{\"err\":\"no\"}");
    EXPECT_EQ(small.id(), "18");
}

TEST(EventPark, HandsEachTextOutOnceUnderIdsThatNeverRepeat) {
    shell::EventPark park;
    std::set<std::string> ids;
    const std::string parked = park.park("first");
    const std::string reserved = park.next_id();
    ids.insert(parked);
    ids.insert(reserved);
    ids.insert(park.park("third"));
    EXPECT_EQ(ids.size(), 3u);

    EXPECT_FALSE(park.take(reserved).has_value());  // reserved, not yet parked
    park.put(reserved, "second");
    EXPECT_EQ(park.size(), 3u);
    EXPECT_EQ(park.take(reserved).value(), "second");
    EXPECT_EQ(park.take(parked).value(), "first");
    EXPECT_FALSE(park.take(parked).has_value());
    EXPECT_FALSE(park.take("no such id").has_value());
    EXPECT_EQ(park.size(), 1u);
}

}  // namespace
