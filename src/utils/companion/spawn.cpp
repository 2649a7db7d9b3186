#include "src/utils/companion/spawn.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "shell/core/files.hpp"
#include "src/utils/companion/registry.hpp"
#include "src/utils/companion/run_state.hpp"

extern char** environ;

namespace vostrel::companion {

namespace {

// A descriptor that closes itself; release() hands it on.
class Fd {
  public:
    Fd() = default;
    explicit Fd(int fd) : m_fd(fd) {}
    Fd(Fd&& other) noexcept : m_fd(other.release()) {}
    Fd& operator=(Fd&& other) noexcept {
        reset(other.release());
        return *this;
    }
    ~Fd() { reset(-1); }
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }
    void reset(int fd) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = fd;
    }

  private:
    int m_fd = -1;
};

struct Pipe {
    Fd read;
    Fd write;
};

// Both ends close on exec and lie above 2: when this process runs with a standard descriptor
// closed, a pipe end could otherwise be 0, 1 or 2 and be overwritten by another end's dup2.
shell::Result<Pipe> make_pipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return shell::make_error(shell::os_error_text(errno));
    Pipe out{Fd(fds[0]), Fd(fds[1])};
    for (Fd* end : {&out.read, &out.write}) {
        if (end->get() > 2) continue;
        int moved = ::fcntl(end->get(), F_DUPFD_CLOEXEC, 3);
        if (moved < 0) return shell::make_error(shell::os_error_text(errno));
        end->reset(moved);
    }
    return out;
}

// posix_spawn's two attribute objects, destroyed on every return path.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

void prepare(SpawnSetup& setup, const Pipe& in, const Pipe& out, const Pipe& err) {
    posix_spawn_file_actions_adddup2(&setup.actions, in.read.get(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&setup.actions, out.write.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&setup.actions, err.write.get(), STDERR_FILENO);
    // Whatever a library of ours opened without O_CLOEXEC stays with us.
    posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3);

    // The program starts with no blocked signals and the usual dispositions, whatever this
    // process (a GUI with its own signal handling) has set for itself.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int s : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD, SIGUSR1, SIGUSR2, SIGALRM})
        sigaddset(&defaults, s);
    posix_spawnattr_setsigmask(&setup.attributes, &none);
    posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
}

}  // namespace

shell::Result<std::filesystem::path> beside_executable(const std::string& name) {
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return shell::make_error("cannot find the running executable: " +
                                 shell::os_error_text(error.value()));
    return self.parent_path() / name;
}

shell::Result<Started> spawn(const std::filesystem::path& program,
                             const std::vector<std::string>& args) {
    if (!program.is_absolute())
        return shell::make_error("not an absolute path: " + program.string());
    std::array<shell::Result<Pipe>, 3> pipes{make_pipe(), make_pipe(), make_pipe()};
    for (auto& p : pipes)
        if (!p) return shell::make_error(p.error());
    Pipe& in = pipes[0].value();
    Pipe& out = pipes[1].value();
    Pipe& err = pipes[2].value();
    // A screenshot line runs to megabytes; a larger pipe means fewer hand-overs between the
    // program and its reader. Not granted: the default size works too.
    ::fcntl(out.read.get(), F_SETPIPE_SZ, 1 << 20);

    SpawnSetup setup;
    prepare(setup, in, out, err);
    std::string path = program.string();
    std::vector<char*> argv;
    argv.push_back(path.data());
    std::vector<std::string> arg_copies = args;
    for (auto& a : arg_copies) argv.push_back(a.data());
    argv.push_back(nullptr);

    int spawn_error = 0;
    pid_t pid = registry::record([&] {
        pid_t child = -1;
        spawn_error = ::posix_spawn(&child, path.c_str(), &setup.actions, &setup.attributes,
                                    argv.data(), environ);
        return spawn_error == 0 ? child : -1;
    });
    // The system's text alone: the capture road logs it after "screenshot err: " as it is.
    if (spawn_error != 0) return shell::make_error(shell::os_error_text(spawn_error));

    // The program has its ends; ours of its standard input closes now, so it reads
    // end-of-file at once.
    in.read.reset(-1);
    in.write.reset(-1);
    out.write.reset(-1);
    err.write.reset(-1);

    auto slot = std::make_shared<EventSlot>();
    auto state = std::make_shared<RunState>(slot);
    start_reader(out.read.release(), false, state);
    start_reader(err.read.release(), true, state);
    start_waiter(pid, state);
    return Started{pid, EventStream(slot)};
}

}  // namespace vostrel::companion
