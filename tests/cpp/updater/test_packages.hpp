#pragma once
// Minisign key pairs and signatures made with libsodium, update packages (tar.gz) made with
// libarchive, and a runner for installed programs, for the updater's tests.
#include <archive.h>
#include <archive_entry.h>
#include <sodium.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// What an installed program prints when it runs ("" when it does not).
inline std::string run(const std::filesystem::path& program) {
    std::string out;
    if (FILE* pipe = ::popen((program.string() + " 2>/dev/null").c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        ::pclose(pipe);
    }
    return out;
}

inline std::string base64(std::string_view bytes) {
    std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                      bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.size() - 1);  // the terminating NUL
    return out;
}

struct TestKey {
    std::array<unsigned char, 8> id{};
    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> pk{};
    std::array<unsigned char, crypto_sign_SECRETKEYBYTES> sk{};

    std::string pub_line() const {
        return base64("Ed" + std::string(reinterpret_cast<const char*>(id.data()), 8) +
                      std::string(reinterpret_cast<const char*>(pk.data()), 32));
    }
    std::string pub_file() const {
        return "untrusted comment: minisign public key\n" + pub_line() + "\n";
    }
};

inline TestKey make_key() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium");
    TestKey key;
    crypto_sign_keypair(key.pk.data(), key.sk.data());
    randombytes_buf(key.id.data(), key.id.size());
    return key;
}

inline std::string ed25519(const TestKey& key, std::string_view message) {
    std::string sig(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(sig.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                         key.sk.data());
    return sig;
}

// The .minisig text of `data`: "ED" signs its BLAKE2b-512 hash, "Ed" the data itself.
inline std::string minisign(const TestKey& key, std::string_view data, bool prehashed,
                            const std::string& trusted_comment) {
    std::string digest(crypto_generichash_BYTES_MAX, '\0');
    std::string_view message = data;
    if (prehashed) {
        crypto_generichash(reinterpret_cast<unsigned char*>(digest.data()), digest.size(),
                           reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                           nullptr, 0);
        message = digest;
    }
    const std::string signature = ed25519(key, message);
    const std::string global = ed25519(key, signature + trusted_comment);
    return "untrusted comment: signature from a test key\n" +
           base64((prehashed ? "ED" : "Ed") +
                  std::string(reinterpret_cast<const char*>(key.id.data()), 8) + signature) +
           "\ntrusted comment: " + trusted_comment + "\n" + base64(global) + "\n";
}

struct PackageEntry {
    std::string path;
    std::string content;  // for files; the target for links
    unsigned type = AE_IFREG;
    unsigned mode = 0644;
};

// A gzip-compressed tar archive of the entries, in memory.
inline std::string make_archive(const std::vector<PackageEntry>& entries) {
    std::string out;
    archive* writer = archive_write_new();
    archive_write_set_format_pax_restricted(writer);
    archive_write_add_filter_gzip(writer);
    archive_write_open(
        writer, &out, nullptr,
        [](archive*, void* sink, const void* data, size_t size) -> la_ssize_t {
            static_cast<std::string*>(sink)->append(static_cast<const char*>(data), size);
            return static_cast<la_ssize_t>(size);
        },
        nullptr);
    for (const auto& e : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.path.c_str());
        archive_entry_set_filetype(entry, e.type);
        archive_entry_set_perm(entry, e.mode);
        if (e.type == AE_IFLNK) archive_entry_set_symlink(entry, e.content.c_str());
        if (e.type == AE_IFREG)
            archive_entry_set_size(entry, static_cast<la_int64_t>(e.content.size()));
        archive_write_header(writer, entry);
        if (e.type == AE_IFREG) archive_write_data(writer, e.content.data(), e.content.size());
        archive_entry_free(entry);
    }
    archive_write_close(writer);
    archive_write_free(writer);
    return out;
}

// A per-user install folder "vostrel/" whose program prints `version`.
inline std::vector<PackageEntry> install_entries(const std::string& version) {
    return {{"vostrel/", "", AE_IFDIR, 0755},
            {"vostrel/vostrel", "#!/bin/sh\necho " + version + "\n", AE_IFREG, 0755},
            {"vostrel/screencapture", "#!/bin/sh\nexit 0\n", AE_IFREG, 0755},
            {"vostrel/per-user-install", "self-contained install\n"}};
}

}  // namespace testing_support
