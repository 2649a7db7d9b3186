// vostrel-service: serve the remote service, or manage its users.
//   vostrel-service serve --config FILE
//   vostrel-service user add|passwd|disable --config FILE USERNAME [--nickname NAME]
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "api/api.hpp"
#include "core/crypto.hpp"
#include "http/server.hpp"
#include "store/housekeeping.hpp"
#include "store/migrations.hpp"
#include "users/password_processes.hpp"
#include "users/passwords.hpp"
#include "users/user_command.hpp"

namespace {

struct Arguments {
    std::vector<std::string> words;
    std::string config;
    std::optional<std::string> nickname;
};

std::optional<Arguments> parse_arguments(int argc, char** argv) {
    Arguments args;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if ((word == "--config" || word == "--nickname") && i + 1 < argc) {
            (word == "--config" ? args.config : args.nickname.emplace()) = argv[++i];
        } else if (word.rfind("--", 0) == 0) {
            return std::nullopt;
        } else {
            args.words.push_back(word);
        }
    }
    if (args.config.empty() || args.words.empty()) return std::nullopt;
    return args;
}

int usage() {
    std::cerr << "usage: vostrel-service serve --config FILE\n"
                 "       vostrel-service user add|passwd|disable --config FILE USERNAME "
                 "[--nickname NAME]\n"
                 "       (user add and passwd read the password from standard input)\n";
    return 2;
}

int serve(const service::Config& config) {
    // Requests block their thread on the database while they run. On PostgreSQL each thread
    // can then have a pooled connection of its own; on SQLite the writes of requests running at
    // once commit together, so twice as many threads as cores make for fewer, larger commits.
    service::Config tuned = config;
    // Forked first, while this process has no other thread.
    service::PasswordProcesses password_helpers(service::hash_thread_count(tuned));
    service::check_passwords_in(&password_helpers);
    struct Unhook {
        ~Unhook() { service::check_passwords_in(nullptr); }
    } unhook;
    if (tuned.threads <= 0) {
        const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
        tuned.threads = tuned.database.rfind("sqlite:", 0) == 0
                            ? cores * 2
                            : std::max(cores, tuned.database_pool);
    }
    auto db = service::open_database(tuned.database, tuned.database_pool);
    service::migrate(*db);
    service::Store store(*db);
    service::Api api(tuned, store);
    service::HttpServer server(tuned, api);
    // Bound first: an instance that cannot serve must not touch the shared state either.
    server.listen();
    service::Housekeeping housekeeping(store, service::system_seconds, service::k_login_window,
                                       service::k_max_clock_skew);
    server.run();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    spdlog::set_default_logger(spdlog::stderr_logger_mt("vostrel-service"));
    spdlog::set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
    const auto args = parse_arguments(argc, argv);
    if (!args) return usage();
    try {
        service::init_crypto();
        auto config = service::load_config(args->config);
        if (!config) {
            spdlog::error("{}", config.error());
            return 1;
        }
        const auto& words = args->words;
        if (words[0] == "serve" && words.size() == 1) return serve(config.value());
        if (words[0] == "user" && words.size() == 3) {
            return service::run_user_command(config.value(), words[1], words[2], args->nickname,
                                             std::cin, std::cerr);
        }
        return usage();
    } catch (const std::exception& error) {
        spdlog::error("{}", error.what());
        return 1;
    }
}
