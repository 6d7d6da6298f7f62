#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the tests of the outside services: the test starts it
// (port 0, so the system picks a free port), tells it what to answer under which path, points the
// client at `url(path)` and reads back what arrived. It runs on threads of its own: one accepts,
// one per connection answers; the destructor (or `stop()`) ends them all, also a slow answer
// still waiting out its delay, so a test never hangs on its server.
//
// Canned answers: `good_template()`, `malformed_template()`, `slow(answer, seconds)` (sent after
// a delay, meant to be longer than the client's time limit), `huge(bytes)` (a body larger than
// the client's size limit, with or without a Content-Length), `redirect(location)` (a 302 to
// anywhere: another scheme such as file:// or ftp://, or a path on this same server). A path
// nobody set answers 404. Every request is counted and kept (method, path, headers, body), so
// upload tests can read what was posted.
//
// One request per connection ("Connection: close"); "Expect: 100-continue" is answered, so a
// client posting a large body does not wait for it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace hm::testing {

class LoopbackHttpServer {
public:
  struct Answer {
    int status = 200;
    std::string content_type = "application/json";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // extra ones, e.g. {"Location", …}
    double delay_seconds = 0;         // wait this long (cut short by stop()) before answering
    bool send_content_length = true;  // false: the body runs until the connection closes
  };

  struct Request {
    std::string method;
    std::string path;  // as sent, with its query
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
  };

  // The remote template of the game's tests: ghosts off, the popup timer at 45 s.
  static Answer good_template() { return json(R"({"rconf_ghosts_off": true, "rconf_timer_rmbads": 45})"); }
  static Answer malformed_template() { return json(R"({"rconf_ghosts_off": tru)"); }
  static Answer json(std::string body) {
    Answer answer;
    answer.body = std::move(body);
    return answer;
  }
  static Answer slow(Answer answer, double seconds) {
    answer.delay_seconds = seconds;
    return answer;
  }
  // A JSON-looking body of `bytes` bytes (an object with one long string).
  static Answer huge(std::size_t bytes, bool send_content_length = true) {
    std::string body = R"({"rconf_ghosts_off": true, "padding": ")";
    const std::string tail = "\"}";
    if (bytes > body.size() + tail.size()) body.append(bytes - body.size() - tail.size(), 'x');
    body += tail;
    Answer answer = json(std::move(body));
    answer.send_content_length = send_content_length;
    return answer;
  }
  static Answer redirect(std::string location, int code = 302) {
    Answer answer = status(code, "moved");
    answer.headers.emplace_back("Location", std::move(location));
    return answer;
  }
  static Answer status(int code, std::string body = "") {
    Answer answer;
    answer.status = code;
    answer.content_type = "text/plain";
    answer.body = std::move(body);
    return answer;
  }

  LoopbackHttpServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) throw std::runtime_error(std::string("loopback server: socket: ") + std::strerror(errno));
    const int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0) {
      const std::string why = std::strerror(errno);
      ::close(listener_);
      throw std::runtime_error("loopback server: bind/listen on 127.0.0.1: " + why);
    }
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { accept_loop(); });
  }

  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  ~LoopbackHttpServer() { stop(); }

  // Ends the server: no new connections, answers still waiting are dropped, every thread joined.
  // A client then finds the port closed (connection refused).
  void stop() {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      stopping_ = true;
    }
    wake_.notify_all();
    if (acceptor_.joinable()) acceptor_.join();
    std::vector<std::thread> workers;
    {
      std::lock_guard lock(mutex_);
      workers.swap(workers_);
    }
    for (std::thread& worker : workers) worker.join();
    ::close(listener_);
  }

  // What to answer under `path` (the path without its query; "/template.json").
  void serve(const std::string& path, Answer answer) {
    std::lock_guard lock(mutex_);
    answers_[path] = std::move(answer);
  }

  int port() const { return port_; }
  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string url(std::string_view path) const { return origin() + std::string(path); }

  // Requests that arrived whole so far (all paths, or one path).
  int requests() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(received_.size());
  }
  int requests(std::string_view path) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(received_.begin(), received_.end(),
                                          [&](const Request& r) { return path_only(r.path) == path; }));
  }
  std::vector<Request> received() const {
    std::lock_guard lock(mutex_);
    return received_;
  }

private:
  static std::string path_only(const std::string& target) { return target.substr(0, target.find('?')); }

  static std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  }

  static const char* reason(int status) {
    switch (status) {
      case 200: return "OK";
      case 204: return "No Content";
      case 301: return "Moved Permanently";
      case 302: return "Found";
      case 303: return "See Other";
      case 307: return "Temporary Redirect";
      case 308: return "Permanent Redirect";
      case 400: return "Bad Request";
      case 404: return "Not Found";
      case 500: return "Internal Server Error";
      case 503: return "Service Unavailable";
      default: return "Status";
    }
  }

  bool is_stopping() const {
    std::lock_guard lock(mutex_);
    return stopping_;
  }

  void accept_loop() {
    while (!is_stopping()) {
      pollfd waiting{listener_, POLLIN, 0};
      if (::poll(&waiting, 1, 20) <= 0) continue;
      const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      std::lock_guard lock(mutex_);
      if (stopping_) {
        ::close(client);
        break;
      }
      workers_.emplace_back([this, client] {
        answer_connection(client);
        ::close(client);
      });
    }
  }

  // Reads until `have` holds `want` bytes or the peer goes quiet/away; false when stopping or lost.
  bool read_more(int client, std::string& have) {
    while (!is_stopping()) {
      pollfd readable{client, POLLIN, 0};
      const int ready = ::poll(&readable, 1, 20);
      if (ready < 0) return false;
      if (ready == 0) continue;
      char buffer[4096];
      const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
      if (got <= 0) return false;
      have.append(buffer, static_cast<std::size_t>(got));
      return true;
    }
    return false;
  }

  bool send_all(int client, std::string_view data) {
    while (!data.empty()) {
      if (is_stopping()) return false;
      const ssize_t sent = ::send(client, data.data(), data.size(), MSG_NOSIGNAL);
      if (sent <= 0) return false;  // the client gave up (e.g. over its size limit)
      data.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
  }

  void answer_connection(int client) {
    std::string data;
    std::size_t head_end = std::string::npos;
    while ((head_end = data.find("\r\n\r\n")) == std::string::npos) {
      if (data.size() > 64 * 1024 || !read_more(client, data)) return;
    }
    Request request;
    std::string_view head(data.data(), head_end);
    const std::size_t first_line_end = head.find("\r\n");
    const std::string_view first_line = head.substr(0, first_line_end);
    const std::size_t space1 = first_line.find(' ');
    const std::size_t space2 = first_line.find(' ', space1 + 1);
    if (space1 == std::string_view::npos || space2 == std::string_view::npos) return;
    request.method = std::string(first_line.substr(0, space1));
    request.path = std::string(first_line.substr(space1 + 1, space2 - space1 - 1));
    std::size_t at = first_line_end == std::string_view::npos ? head.size() : first_line_end + 2;
    while (at < head.size()) {
      std::size_t end = head.find("\r\n", at);
      if (end == std::string_view::npos) end = head.size();
      const std::string_view line = head.substr(at, end - at);
      const std::size_t colon = line.find(':');
      if (colon != std::string_view::npos) {
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
        request.headers[lower(std::string(line.substr(0, colon)))] = std::string(value);
      }
      at = end + 2;
    }
    std::size_t body_length = 0;
    if (const auto it = request.headers.find("content-length"); it != request.headers.end()) {
      body_length = static_cast<std::size_t>(std::stoull(it->second));
    }
    if (const auto it = request.headers.find("expect"); it != request.headers.end() && lower(it->second) == "100-continue") {
      if (!send_all(client, "HTTP/1.1 100 Continue\r\n\r\n")) return;
    }
    std::string body = data.substr(head_end + 4);
    while (body.size() < body_length) {
      if (!read_more(client, body)) return;
    }
    request.body = body.substr(0, body_length);

    Answer answer = status(404, "not found");
    {
      std::lock_guard lock(mutex_);
      if (const auto it = answers_.find(path_only(request.path)); it != answers_.end()) answer = it->second;
      received_.push_back(request);
    }
    if (answer.delay_seconds > 0) {
      std::unique_lock lock(mutex_);
      wake_.wait_for(lock, std::chrono::duration<double>(answer.delay_seconds), [this] { return stopping_; });
      if (stopping_) return;
    }
    std::string reply = "HTTP/1.1 " + std::to_string(answer.status) + " " + reason(answer.status) + "\r\n";
    reply += "Content-Type: " + answer.content_type + "\r\n";
    if (answer.send_content_length) reply += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
    for (const auto& [name, value] : answer.headers) reply += name + ": " + value + "\r\n";
    reply += "Connection: close\r\n\r\n";
    if (!send_all(client, reply)) return;
    if (request.method != "HEAD") send_all(client, answer.body);
    ::shutdown(client, SHUT_WR);
  }

  int listener_ = -1;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::map<std::string, Answer> answers_;
  std::vector<Request> received_;
  std::thread acceptor_;
  std::vector<std::thread> workers_;
};

}  // namespace hm::testing
