// The two pipe readers of a run: bytes become lines at each line feed (a carriage return stays
// part of the line), a last line without a line feed still counts, and a line that is not UTF-8
// is reported as a failure instead of being delivered.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>

#include "shell/core/files.hpp"
#include "shell/core/utf8.hpp"
#include "src/utils/companion/run_state.hpp"

namespace vostrel::companion {

namespace {

// As much as the (enlarged) pipe holds, so a multi-megabyte screenshot line takes a few reads.
constexpr std::size_t chunk_size = 1 << 20;

// Base64 is ASCII; checking eight bytes at a time spares the full validator for it.
bool is_ascii(std::string_view text) {
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        if (word & 0x8080808080808080ull) return false;
    }
    for (; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) & 0x80) return false;
    return true;
}

class Reader {
  public:
    Reader(bool error_output, std::shared_ptr<RunState> state)
        : m_error_output(error_output), m_state(std::move(state)) {}

    void run(int fd) {
        for (;;) {
            // Read straight behind what is already buffered: a long line is never copied
            // from a chunk into the line.
            std::size_t old = m_buffer.size();
            m_buffer.resize(old + chunk_size);
            m_state->reading(true);
            ssize_t n = ::read(fd, m_buffer.data() + old, chunk_size);
            int error = errno;
            m_state->reading(false);
            m_buffer.resize(old + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
            if (n > 0) {
                take_lines(old);
            } else if (n == 0) {
                if (!m_buffer.empty()) deliver(std::move(m_buffer));
                break;
            } else if (error != EINTR) {
                hand_over(Failure{"cannot read the companion's " + stream_name() + ": " +
                                  shell::os_error_text(error)});
                break;
            }
        }
        ::close(fd);
        m_state->reader_done();
    }

  private:
    std::string stream_name() const { return m_error_output ? "error output" : "output"; }

    // Delivers every complete line in the buffer; its first `scanned` bytes hold no line feed.
    void take_lines(std::size_t scanned) {
        std::size_t start = 0;
        std::size_t end = m_buffer.find('\n', scanned);
        while (end != std::string::npos) {
            std::size_t after = m_buffer.size() - end - 1;
            if (start == 0 && end > after) {
                // The line is the larger part: hand the buffer over, keep a copy of the rest.
                std::string rest = m_buffer.substr(end + 1);
                m_buffer.resize(end);
                deliver(std::move(m_buffer));
                m_buffer = std::move(rest);
                end = m_buffer.find('\n');
                continue;
            }
            deliver(m_buffer.substr(start, end - start));
            start = end + 1;
            end = m_buffer.find('\n', start);
        }
        m_buffer.erase(0, start);
    }

    void deliver(std::string line) {
        if (!is_ascii(line) && !shell::is_valid_utf8(line)) {
            hand_over(Failure{"the companion's " + stream_name() + " is not UTF-8"});
        } else if (m_error_output) {
            hand_over(ErrorLine{std::move(line)});
        } else {
            hand_over(OutputLine{std::move(line)});
        }
    }

    // Once nobody listens the pipe is still drained, so the program never blocks on a write.
    void hand_over(Event event) {
        if (m_listened) m_listened = m_state->slot().put(std::move(event));
    }

    bool m_error_output;
    std::shared_ptr<RunState> m_state;
    std::string m_buffer;
    bool m_listened = true;
};

}  // namespace

void start_reader(int fd, bool error_output, std::shared_ptr<RunState> state) {
    std::thread([fd, error_output, state = std::move(state)]() mutable {
        Reader(error_output, std::move(state)).run(fd);
    }).detach();
}

}  // namespace vostrel::companion
