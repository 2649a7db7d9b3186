#pragma once
// Expected failure as a value: a result holds either its value or the text of what went wrong.
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace shell {

struct Error {
    std::string message;
};

inline Error make_error(std::string message) {
    return Error{std::move(message)};
}

template <typename T>
class [[nodiscard]] Result {
  public:
    Result(T value) : m_data(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : m_data(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return m_data.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(m_data); }
    const T& value() const& { return std::get<0>(m_data); }
    T&& value() && { return std::get<0>(std::move(m_data)); }
    const std::string& error() const { return std::get<1>(m_data).message; }

    T value_or(T fallback) const { return ok() ? std::get<0>(m_data) : std::move(fallback); }

  private:
    std::variant<T, Error> m_data;
};

template <>
class [[nodiscard]] Result<void> {
  public:
    Result() = default;
    Result(Error error) : m_error(std::move(error.message)) {}

    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return *m_error; }

  private:
    std::optional<std::string> m_error;
};

}  // namespace shell
