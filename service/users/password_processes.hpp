#pragma once
// Password verification in helper processes of its own. Each Argon2id run maps, fills and
// unmaps 64 MiB; inside the service process that churn holds the memory map lock the other
// threads need for their own allocations, and stalls them all. In helpers it stalls nothing.
#include <sys/types.h>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace service {

class PasswordProcesses {
  public:
    // Starts `count` helpers. Call before any thread starts: the helpers are forks.
    explicit PasswordProcesses(int count);
    // Ends the helpers (their channels close) and waits for them.
    ~PasswordProcesses();
    PasswordProcesses(const PasswordProcesses&) = delete;
    PasswordProcesses& operator=(const PasswordProcesses&) = delete;

    // verify_password in a free helper (an empty hash: verify_nothing). A helper that fails
    // is left out from then on, and the check runs in this process instead.
    bool verify(const std::string& hash, std::string_view password);

  private:
    struct Helper {
        pid_t pid = -1;
        int fd = -1;
    };
    std::mutex m_mutex;
    std::condition_variable m_free_changed;
    std::vector<Helper> m_free;
    std::vector<Helper> m_all;
};

}  // namespace service
