#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/crypto.hpp"
#include "users/password_processes.hpp"
#include "users/passwords.hpp"

namespace service {
namespace {

// Checks run in helper processes answer what the same check answers in this one, also when
// several threads ask at once and helpers are fewer than threads.
TEST(PasswordProcesses, AnswerAsTheCheckInProcessDoes) {
    init_crypto();
    const std::string hash = hash_password("correct horse").value();
    PasswordProcesses helpers(2);
    check_passwords_in(&helpers);
    std::vector<int> results(6, -1);
    std::vector<std::thread> threads;
    for (int i = 0; i < 6; ++i) {
        threads.emplace_back([&, i] {
            results[static_cast<std::size_t>(i)] =
                verify_password(hash, i % 2 ? "correct horse" : "wrong horse") ? 1 : 0;
        });
    }
    for (auto& thread : threads) thread.join();
    verify_nothing("anything");
    EXPECT_FALSE(verify_password("", "correct horse"));
    check_passwords_in(nullptr);
    EXPECT_EQ(results, (std::vector<int>{0, 1, 0, 1, 0, 1}));
    EXPECT_TRUE(verify_password(hash, "correct horse"));  // in this process again
}

}  // namespace
}  // namespace service
