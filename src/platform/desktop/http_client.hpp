#pragma once
// A small blocking HTTP(S) client for the outside services: the remote template's fetch and the
// analytics upload. Callers run it on a worker thread, never on the frame thread. Only http and
// https are spoken, also after a redirect; every request has a time limit and a size limit, and a
// failure comes back as an error text naming the address and what went wrong. No signals are
// used (safe on any thread); built on libcurl.
#include <atomic>
#include <cstddef>
#include <string>

namespace hm {

struct HttpRequest {
  std::string url;
  std::string method = "GET";  // "GET" or "POST"
  std::string body;            // POST only
  std::string content_type;    // POST only, e.g. "application/json"
  double timeout_seconds = 5;  // the whole request, connection included
  std::size_t max_bytes = 64 * 1024;  // a longer answer is an error, not cut short
  bool follow_redirects = false;      // at most 5, and only to http or https
  // When set, the request gives up soon after it turns true (the app is closing).
  const std::atomic<bool>* cancel = nullptr;
};

struct HttpResponse {
  bool ok = false;   // a complete answer arrived (any status)
  long status = 0;   // the HTTP status code when `ok`
  std::string body;  // the answer's body when `ok`
  std::string error;  // when not `ok`: "http://…: timed out after 5 s", …
};

HttpResponse http_fetch(const HttpRequest& request);

}  // namespace hm
