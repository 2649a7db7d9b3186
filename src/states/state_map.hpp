#pragma once
// A text-to-text map behind one lock. Each access is one hold of the lock and runs one
// operation; nothing calls out while holding it.
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

namespace vostrel {

using TextMap = std::unordered_map<std::string, std::string>;

class StateMap {
  public:
    StateMap() = default;
    explicit StateMap(TextMap initial) : m_map(std::move(initial)) {}

    template <typename F>
    auto with(F&& operation) -> decltype(operation(std::declval<TextMap&>())) {
        std::lock_guard lock(m_mutex);
        return operation(m_map);
    }

  private:
    std::mutex m_mutex;
    TextMap m_map;
};

// Flags, the capture mode and whatever g_insert adds.
struct GlobalState : StateMap {
    using StateMap::StateMap;
};

// Device facts and identities that every request signature carries.
struct DeviceState : StateMap {
    using StateMap::StateMap;
};

}  // namespace vostrel
