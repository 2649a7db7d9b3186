// The two pipe readers of a run: bytes become lines at each line feed (a carriage return stays
// part of the line), a last line without a line feed still counts, and a line that is not UTF-8
// is reported as a failure instead of being delivered.
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

#include "shell/core/files.hpp"
#include "shell/core/utf8.hpp"
#include "src/utils/companion/run_state.hpp"

namespace vostrel::companion {

namespace {

constexpr std::size_t chunk_size = 64 * 1024;

class Reader {
  public:
    Reader(bool error_output, std::shared_ptr<RunState> state)
        : m_error_output(error_output), m_state(std::move(state)) {}

    void run(int fd) {
        std::string chunk(chunk_size, '\0');
        for (;;) {
            m_state->reading(true);
            ssize_t n = ::read(fd, chunk.data(), chunk.size());
            int error = errno;
            m_state->reading(false);
            if (n > 0) {
                split(std::string_view(chunk.data(), static_cast<std::size_t>(n)));
            } else if (n == 0) {
                if (!m_pending.empty()) deliver(std::move(m_pending));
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

    void split(std::string_view bytes) {
        std::size_t start = 0;
        for (;;) {
            std::size_t end = bytes.find('\n', start);
            if (end == std::string_view::npos) break;
            if (m_pending.empty()) {
                deliver(std::string(bytes.substr(start, end - start)));
            } else {
                m_pending.append(bytes.substr(start, end - start));
                deliver(std::move(m_pending));
                m_pending.clear();
            }
            start = end + 1;
        }
        m_pending.append(bytes.substr(start));
    }

    void deliver(std::string line) {
        if (!shell::is_valid_utf8(line)) {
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
    std::string m_pending;
    bool m_listened = true;
};

}  // namespace

void start_reader(int fd, bool error_output, std::shared_ptr<RunState> state) {
    std::thread([fd, error_output, state = std::move(state)]() mutable {
        Reader(error_output, std::move(state)).run(fd);
    }).detach();
}

}  // namespace vostrel::companion
