#include "shell/core/http_client.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>

namespace shell {
namespace {

constexpr const char* network_error = "failed to execute API: Network Error: ";

bool has_header(const HeaderList& headers, std::string_view name) {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& header) { return same_header_name(header.first, name); });
}

std::string scheme_of(const std::string& url) {
    const auto colon = url.find(':');
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme;
}

void init_curl_once() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

struct HttpClient::Transfer {
    HttpRequest request;
    Done done;
    CURL* easy = nullptr;
    curl_slist* header_list = nullptr;
    HttpResponse response;
    std::size_t max_body = 0;
    bool too_large = false;
    char error[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (header_list) curl_slist_free_all(header_list);
    }

    static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* self) {
        auto* transfer = static_cast<Transfer*>(self);
        const std::size_t bytes = size * count;
        if (transfer->response.body.size() + bytes > transfer->max_body) {
            transfer->too_large = true;
            return 0;  // ends the transfer with a write error
        }
        transfer->response.body.append(data, bytes);
        return bytes;
    }

    static std::size_t on_header(char* data, std::size_t size, std::size_t count, void* self) {
        auto* transfer = static_cast<Transfer*>(self);
        const std::size_t bytes = size * count;
        std::string_view line(data, bytes);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        auto& headers = transfer->response.headers;
        if (line.rfind("HTTP/", 0) == 0) {
            headers.clear();  // a new response begins: an interim one or a redirect came before
        } else if (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            if (!headers.empty()) headers.back().second += " " + std::string(line.substr(1));
        } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
            std::string_view value = line.substr(colon + 1);
            while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
                value.remove_prefix(1);
            while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
                value.remove_suffix(1);
            headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
        }
        return bytes;
    }

    // Everything libcurl needs; false when it refuses an option.
    bool configure() {
        easy = curl_easy_init();
        if (!easy) return false;
        const std::string scheme = scheme_of(request.url);
        bool ok = curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str()) == CURLE_OK &&
                  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
                  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, scheme.c_str()) == CURLE_OK;
        curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::on_body);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::on_header);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
        if (request.timeout)
            curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout->count()));

        const std::string& method = request.method;
        if (request.body) {
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(request.body->size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body->data());
            if (method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
        } else if (method == "HEAD") {
            curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        } else if (method == "POST") {
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t{0});
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "");
        } else if (method != "GET") {
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
        }

        // The page's headers exactly; an empty header line ("Name:") removes one libcurl would
        // add of its own accord.
        for (const auto& [name, value] : request.headers) {
            const std::string line = value.empty() ? name + ";" : name + ": " + value;
            header_list = curl_slist_append(header_list, line.c_str());
        }
        for (const char* own : {"Accept", "Expect", "Content-Type"}) {
            if (!has_header(request.headers, own))
                header_list = curl_slist_append(header_list, (std::string(own) + ":").c_str());
        }
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, header_list);
        return ok;
    }

    Result<HttpResponse> outcome(CURLcode code) {
        if (code == CURLE_OK) {
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
            char* url = nullptr;
            curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &url);
            response.url = url ? url : request.url;
            return std::move(response);
        }
        if (code == CURLE_OPERATION_TIMEDOUT) return make_error(http_timeout_text);
        if (too_large) {
            return make_error(std::string(network_error) + "the reply is larger than " +
                              std::to_string(max_body) + " bytes");
        }
        long redirects = 0;
        curl_easy_getinfo(easy, CURLINFO_REDIRECT_COUNT, &redirects);
        char* next = nullptr;
        curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &next);
        if (code == CURLE_UNSUPPORTED_PROTOCOL && (redirects > 0 || next)) {
            return make_error(std::string("failed to execute API: redirect to another scheme "
                                          "refused: ") +
                              (next ? next : ""));
        }
        return make_error(std::string(network_error) +
                          (error[0] ? error : curl_easy_strerror(code)));
    }
};

HttpClient::HttpClient(std::size_t max_body) : m_max_body(max_body) {
    init_curl_once();
    m_multi = curl_multi_init();
    curl_multi_setopt(static_cast<CURLM*>(m_multi), CURLMOPT_MAX_HOST_CONNECTIONS,
                      static_cast<long>(per_host_connections));
    m_thread = std::thread([this] { run(); });
}

HttpClient::~HttpClient() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    curl_multi_wakeup(m_multi);
    m_thread.join();
    curl_multi_cleanup(m_multi);
}

void HttpClient::start(HttpRequest request, Done done) {
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(request);
    transfer->done = std::move(done);
    transfer->max_body = m_max_body;
    {
        std::lock_guard lock(m_mutex);
        if (!m_stopping) {
            m_incoming.push_back(std::move(transfer));
            transfer = nullptr;
        }
    }
    if (transfer) {
        transfer->done(make_error(std::string(network_error) + "the client is shutting down"));
        return;
    }
    curl_multi_wakeup(m_multi);
}

void HttpClient::begin(std::unique_ptr<Transfer> transfer) {
    if (!transfer->configure() ||
        curl_multi_add_handle(static_cast<CURLM*>(m_multi), transfer->easy) != CURLM_OK) {
        transfer->done(make_error(std::string(network_error) + "the request cannot be set up"));
        return;
    }
    m_running.push_back(std::move(transfer));
}

void HttpClient::finish(void* easy, int code) {
    auto it = std::find_if(m_running.begin(), m_running.end(),
                           [&](const auto& transfer) { return transfer->easy == easy; });
    if (it == m_running.end()) return;
    std::unique_ptr<Transfer> transfer = std::move(*it);
    m_running.erase(it);
    curl_multi_remove_handle(static_cast<CURLM*>(m_multi), transfer->easy);
    auto result = transfer->outcome(static_cast<CURLcode>(code));
    transfer->done(std::move(result));
}

void HttpClient::run() {
    auto* multi = static_cast<CURLM*>(m_multi);
    for (;;) {
        std::vector<std::unique_ptr<Transfer>> incoming;
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping) break;
            incoming.swap(m_incoming);
        }
        for (auto& transfer : incoming) begin(std::move(transfer));
        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg == CURLMSG_DONE) finish(message->easy_handle, message->data.result);
        }
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    std::vector<std::unique_ptr<Transfer>> left;
    {
        std::lock_guard lock(m_mutex);
        left.swap(m_incoming);
    }
    for (auto& transfer : m_running) {
        curl_multi_remove_handle(multi, transfer->easy);
        left.push_back(std::move(transfer));
    }
    m_running.clear();
    for (auto& transfer : left)
        transfer->done(make_error(std::string(network_error) + "the client is shutting down"));
}

}  // namespace shell
