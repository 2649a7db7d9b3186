#include <gtest/gtest.h>

#include "core/quota.hpp"
#include "store/housekeeping.hpp"
#include "test_support.hpp"

namespace service {
namespace {

TEST(Quota, BatchCountsAreStrictDecimals) {
    EXPECT_EQ(parse_batch_count("1"), 1);
    EXPECT_EQ(parse_batch_count("1000000"), 1000000);
    for (const char* bad : {"", "0", "01", "-1", "+1", "1.0", "1e3", "1000001", "99999999", " 1"}) {
        EXPECT_FALSE(parse_batch_count(bad).has_value()) << bad;
    }
}

TEST(Quota, BatchFitsTheRemainder) {
    EXPECT_TRUE(batch_fits(10, 7, 3));
    EXPECT_FALSE(batch_fits(10, 7, 4));
    EXPECT_FALSE(batch_fits(10, 12, 1));  // used past the quota (lowered since): nothing left
    EXPECT_EQ(remaining_grants(10, 12), 0);
    EXPECT_TRUE(batch_fits(0, 1000000, 1000000));  // no limit
    EXPECT_FALSE(remaining_grants(0, 5).has_value());
}

TEST(Quota, StoreStopsAtTheLimitPerUserAndDay) {
    testing::MemoryStore memory;
    Store& store = memory.store;
    EXPECT_TRUE(store.take_grant("ann", "2026-12-31", 2));
    EXPECT_TRUE(store.take_grant("ann", "2026-12-31", 2));
    EXPECT_FALSE(store.take_grant("ann", "2026-12-31", 2));
    EXPECT_EQ(store.used_on("ann", "2026-12-31"), 2);  // a refusal is not counted
    EXPECT_TRUE(store.take_grant("bob", "2026-12-31", 2));
    EXPECT_TRUE(store.take_grant("ann", "2027-01-01", 2));
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(store.take_grant("cat", "2026-12-31", 0));
    EXPECT_EQ(store.used_on("cat", "2026-12-31"), 5);
}

TEST(Store, MigrationsRunOnceAndAgainSafely) {
    testing::MemoryStore memory;
    migrate(*memory.db);  // a second run finds nothing to do
    const auto rows = memory.db->run("SELECT COUNT(*) FROM schema_migrations");
    EXPECT_EQ(to_int(rows.at(0).at(0)), schema_version());
}

TEST(Store, NoncesAreRememberedUntilTheyExpire) {
    testing::MemoryStore memory;
    Store& store = memory.store;
    EXPECT_TRUE(store.admit("n1", 100, "", 50).admitted);
    EXPECT_FALSE(store.admit("n1", 200, "", 50).admitted);
    store.prune(100, 900);  // not yet expired at its own expiry second
    EXPECT_FALSE(store.admit("n1", 200, "", 50).admitted);
    store.prune(101, 900);
    EXPECT_TRUE(store.admit("n1", 200, "", 50).admitted);
}

TEST(Store, AdmissionFindsOnlyLiveSessionsOfEnabledUsers) {
    testing::MemoryStore memory;
    Store& store = memory.store;
    ASSERT_TRUE(store.add_user({"ann", "h", "Ann", "[]", false}, 1));
    store.create_session("t1", {"ann", 100, "d"}, 1);
    EXPECT_EQ(store.admit("a", 500, "t1", 99).session->username, "ann");
    EXPECT_FALSE(store.admit("b", 500, "t1", 100).session.has_value());  // expired
    EXPECT_FALSE(store.admit("c", 500, "t2", 50).session.has_value());   // unknown token
    EXPECT_FALSE(store.admit("d", 500, "", 50).session.has_value());
    store.create_session("t4", {"ann", 100, "d"}, 1);
    ASSERT_TRUE(store.set_password("ann", "h2"));  // a new password ends the old sessions
    EXPECT_FALSE(store.admit("f", 500, "t4", 50).session.has_value());
    ASSERT_TRUE(store.disable_user("ann"));
    store.create_session("t3", {"ann", 100, "d"}, 1);
    EXPECT_FALSE(store.admit("e", 500, "t3", 50).session.has_value());
}

// Live sessions per user are counted by device; a device logging in again takes its own place.
TEST(Store, DeviceSessionsAreLimitedPerUser) {
    testing::MemoryStore memory;
    Store& store = memory.store;
    ASSERT_TRUE(store.add_user({"ann", "h", "Ann", "[]", false}, 1));
    ASSERT_TRUE(store.add_user({"bob", "h", "Bob", "[]", false}, 1));
    EXPECT_TRUE(store.open_device_session("a1", {"ann", 100, "A"}, 10, 2));
    EXPECT_TRUE(store.open_device_session("b1", {"ann", 200, "B"}, 10, 2));
    EXPECT_TRUE(store.open_device_session("x1", {"bob", 100, "C"}, 10, 2));  // another user
    EXPECT_FALSE(store.open_device_session("c1", {"ann", 100, "C"}, 10, 2));
    EXPECT_FALSE(store.admit("n1", 500, "c1", 10).session.has_value());  // nothing written
    // Device A again: its old session ends, the new one lives, the count stays at two.
    EXPECT_TRUE(store.open_device_session("a2", {"ann", 100, "A"}, 20, 2));
    EXPECT_FALSE(store.admit("n2", 500, "a1", 20).session.has_value());
    EXPECT_EQ(store.admit("n3", 500, "a2", 20).session->device_id, "A");
    // Expired sessions hold no place, and 0 means no limit.
    EXPECT_TRUE(store.open_device_session("c2", {"ann", 100, "C"}, 100, 2));
    EXPECT_TRUE(store.open_device_session("d1", {"ann", 300, "D"}, 150, 0));
    EXPECT_FALSE(store.open_device_session("e1", {"ann", 300, "E"}, 150, 2));
}

// What is old is judged by the database's clock; an instance whose own clock is far off it
// cleans nothing. One round always runs before the clean-up stops.
TEST(Store, HousekeepingPrunesByTheDatabaseClock) {
    testing::MemoryStore memory;
    Store& store = memory.store;
    const std::int64_t now = memory.db->clock_seconds();
    EXPECT_TRUE(store.admit("old", now - 10, "", now - 20).admitted);
    ASSERT_TRUE(store.add_user({"ann", "h", "Ann", "[]", false}, 1));
    store.create_session("t1", {"ann", now + 3600, "d"}, now);
    for (const std::int64_t ahead : {std::int64_t{301}, std::int64_t{31 * 24 * 3600}}) {
        Housekeeping housekeeping(
            store, [&] { return now + ahead; }, 900, 300, std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(store.admit("old", now + 400, "", now).admitted);  // still remembered
    EXPECT_TRUE(store.admit("n1", now + 400, "t1", now).session.has_value());
    {
        Housekeeping housekeeping(
            store, [&] { return now + 300; }, 900, 300, std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(store.admit("old", now + 400, "", now).admitted);
    EXPECT_TRUE(store.admit("n2", now + 400, "t1", now).session.has_value());
}

}  // namespace
}  // namespace service
