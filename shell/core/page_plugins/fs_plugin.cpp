#include "shell/core/page_plugins/fs_plugin.hpp"

#include <sodium.h>

#include <cerrno>
#include <fstream>
#include <iterator>

#include "shell/core/files.hpp"
#include "shell/core/page_plugins/allow_list.hpp"
#include "shell/core/page_plugins/fs_scope.hpp"
#include "shell/core/page_plugins/page_plugins.hpp"
#include "shell/core/utf8.hpp"

namespace fs = std::filesystem;

namespace shell::page_plugins {

namespace {

Result<std::string> read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return make_error("failed to open " + path.string() + ": " + os_error_text(errno));
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return make_error("failed to read " + path.string());
    return data;
}

std::string to_base64(const std::string& bytes) {
    std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.size() - 1);  // the terminating NUL
    return out;
}

Result<std::string> from_base64(const std::string& text) {
    std::string out(text.size() / 4 * 3 + 3, '\0');
    std::size_t len = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                          text.size(), " \r\n", &len, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
        return make_error("failed decode base64");
    out.resize(len);
    return out;
}

void read_op(const fs::path& home, CommandCall& call, bool as_text) {
    const auto path = text_arg(call.args, "path");
    if (!path) return reject_bad_arg(call, "path", "a text");
    auto scoped = scoped_path(*path, home, Access::Read);
    if (!scoped) return call.responder.reject(scoped.error());
    auto data = read_all(scoped.value());
    if (!data) return call.responder.reject(data.error());
    if (!as_text) return call.responder.resolve(to_base64(data.value()));
    if (!is_valid_utf8(data.value()))
        return call.responder.reject("failed to read " + *path + ": not valid UTF-8");
    call.responder.resolve(data.value());
}

void write_op(const fs::path& home, CommandCall& call, bool as_text) {
    const auto path = text_arg(call.args, "path");
    if (!path) return reject_bad_arg(call, "path", "a text");
    const auto data = text_arg(call.args, "data");
    if (!data) return reject_bad_arg(call, "data", "a text");
    auto scoped = scoped_path(*path, home, Access::Write);
    if (!scoped) return call.responder.reject(scoped.error());
    std::string bytes = *data;
    if (!as_text) {
        auto decoded = from_base64(*data);
        if (!decoded) return call.responder.reject(decoded.error());
        bytes = std::move(decoded.value());
    }
    auto written = write_file_atomic(scoped.value(), bytes);
    if (!written) return call.responder.reject(written.error());
    call.responder.resolve(nullptr);
}

}  // namespace

void install_fs_plugin(App& app, const fs::path& home) {
    app.register_plugin("fs", [&app, home](const std::string& op, CommandCall call) {
        if (refuse_if_not_allowed("fs", op, call)) return;
        if (op == "read_text_file" || op == "read_file") {
            const bool text = op == "read_text_file";
            return app.spawn_call(std::move(call),
                                  [home, text](CommandCall& c) { read_op(home, c, text); });
        }
        if (op == "write_text_file" || op == "write_file") {
            const bool text = op == "write_text_file";
            return app.spawn_call(std::move(call),
                                  [home, text](CommandCall& c) { write_op(home, c, text); });
        }
        reject_unknown("fs", op, call);
    });
}

}  // namespace shell::page_plugins
