/*
 * Runs one HTTP request to its end on the calling thread and reports either a complete answer or
 * an error text. http_fetch checks scheme and method first, then sets up a curl easy handle,
 * drives it through a multi handle in short waits, and last translates curl's result code. The
 * body gathers in a Sink through on_data, which enforces the size limit while data arrives. Every
 * call has its own handles and buffers; the one thing calls share is curl's global initialisation.
 */
#include "platform/desktop/http_client.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>
#include <sstream>

namespace hm {
namespace {

// Has to finish before the first handle is made. call_once makes a second thread wait until the
// first has completed the initialisation.
void global_init_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool web_scheme(const std::string& url) {
  std::string head = url.substr(0, 8);
  std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

// The seconds as a log line shows them: "5 s", "0.5 s".
std::string seconds_text(double seconds) {
  std::ostringstream out;
  out << seconds << " s";
  return out.str();
}

// Where on_data collects the answer. `over` records that the size limit caused the stop, which
// curl's write error alone does not tell.
struct Sink {
  std::string body;
  std::size_t max_bytes = 0;
  bool over = false;
};

// Called by curl for each piece that arrives. With a limit of 65536, a body of 60000 bytes refuses
// a further piece of 6000 whole, while one of 5536 still fits exactly. Returning fewer bytes than
// were offered makes curl abort the transfer.
std::size_t on_data(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const std::size_t bytes = size * count;
  if (sink->body.size() + bytes > sink->max_bytes) {
    sink->over = true;
    return 0;  // curl stops with a write error
  }
  sink->body.append(data, bytes);
  return bytes;
}

// Owns the easy handle and its header list. curl keeps a pointer to the list, not a copy, so the
// list has to live as long as the transfer.
struct Easy {
  CURL* handle = curl_easy_init();
  curl_slist* headers = nullptr;
  ~Easy() {
    curl_slist_free_all(headers);
    if (handle) curl_easy_cleanup(handle);
  }
};

struct Multi {
  CURLM* handle = curl_multi_init();
  ~Multi() {
    if (handle) curl_multi_cleanup(handle);
  }
};

}  // namespace

HttpResponse http_fetch(const HttpRequest& request) {
  HttpResponse response;
  const std::string& url = request.url;
  if (!web_scheme(url)) {
    response.error = url + ": only http and https addresses are fetched";
    return response;
  }
  if (request.method != "GET" && request.method != "POST") {
    response.error = url + ": unsupported method " + request.method;
    return response;
  }
  global_init_once();
  Easy easy;
  // Declared after `easy`, so it is destroyed first.
  Multi multi;
  if (!easy.handle || !multi.handle) {
    response.error = url + ": could not set up the HTTP client";
    return response;
  }
  CURL* h = easy.handle;
  char error_text[CURL_ERROR_SIZE] = {};
  Sink sink;
  sink.max_bytes = request.max_bytes;
  // curl takes a timeout of 0 as no limit, hence the floor of 1 ms: 0.5 s becomes 500, while
  // 0.0001 s rounds to 0 and is raised to 1.
  const long timeout_ms = std::max(1L, std::lround(request.timeout_seconds * 1000.0));

  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error_text);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);  // no SIGALRM for name lookups: safe on a worker thread
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 1L);
#if LIBCURL_VERSION_NUM >= 0x075500  // 7.85: protocols by name
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
  curl_easy_setopt(h, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, request.follow_redirects ? 1L : 0L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, timeout_ms);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, timeout_ms);
  // Refuses an answer whose announced length is too large before its body is read. An answer
  // without an announced length is caught by the count in on_data.
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.max_bytes));
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_data);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(h, CURLOPT_USERAGENT, "hedra-maze");
  // A body is sent at once, without waiting for the server's leave to send it.
  easy.headers = curl_slist_append(easy.headers, "Expect:");
  if (request.method == "POST") {
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    // curl does not copy the body, so request.body must stay unchanged until the transfer ends.
    // The explicit size lets a body with zero bytes in it go out whole.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.c_str());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    if (!request.content_type.empty()) {
      easy.headers = curl_slist_append(easy.headers, ("Content-Type: " + request.content_type).c_str());
    }
  }
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, easy.headers);

  // Driven through the multi interface so a cancel is seen within a few hundredths of a second,
  // also while the server keeps the connection waiting.
  curl_multi_add_handle(multi.handle, h);
  // Starts at 1 so that the loop is entered; the first perform call is what starts the transfer.
  int running = 1;
  bool cancelled = false;
  CURLcode result = CURLE_OK;
  while (running > 0) {
    if (curl_multi_perform(multi.handle, &running) != CURLM_OK) {
      // Stands for a failure of the multi interface itself, so the switch below goes to the
      // general message.
      result = CURLE_FAILED_INIT;
      break;
    }
    // Tested before the cancel flag, so a request that has just finished keeps its result even if
    // a cancel comes at the same moment.
    if (running == 0) break;
    if (request.cancel && request.cancel->load()) {
      cancelled = true;
      break;
    }
    // Wakes on network activity or after 50 ms, which bounds how long a cancel goes unnoticed
    // while the server is silent.
    curl_multi_poll(multi.handle, nullptr, 0, 50, nullptr);
  }
  // `running` falling to 0 says that the transfer ended, not how; its own result comes only as a
  // message. The messages have to be read before the handle is removed, which discards them.
  if (!cancelled && result == CURLE_OK) {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi.handle, &left)) {
      if (message->msg == CURLMSG_DONE && message->easy_handle == h) result = message->data.result;
    }
  }
  // Also reached after a cancel, where it breaks off the unfinished transfer. The easy handle has
  // to leave the multi handle before either is cleaned up.
  curl_multi_remove_handle(multi.handle, h);

  if (cancelled) {
    response.error = url + ": cancelled";
    return response;
  }
  switch (result) {
    case CURLE_OK: {
      // Any status counts, since curl is not told to fail on HTTP errors: a 500 gives `ok` true,
      // status 500 and its body. Callers have to check the status themselves.
      response.ok = true;
      curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response.status);
      response.body = std::move(sink.body);
      return response;
    }
    case CURLE_OPERATION_TIMEDOUT:
      response.error = url + ": timed out after " + seconds_text(request.timeout_seconds);
      return response;
    case CURLE_FILESIZE_EXCEEDED:
      response.error = url + ": the answer is larger than " + std::to_string(request.max_bytes) + " bytes";
      return response;
    case CURLE_WRITE_ERROR:
      if (sink.over) {
        response.error = url + ": the answer is larger than " + std::to_string(request.max_bytes) + " bytes";
        return response;
      }
      // A write error without `over` is not about size and gets the general message below.
      break;
    case CURLE_UNSUPPORTED_PROTOCOL: {
      response.error = url + ": redirected to an address that is not http or https";
      if (error_text[0] != '\0') response.error += std::string(" (") + error_text + ")";
      return response;
    }
    case CURLE_TOO_MANY_REDIRECTS:
      response.error = url + ": more than 5 redirects";
      return response;
    default: break;
  }
  // curl's buffer holds the more specific text, but it can be empty, and then the general
  // description of the result code is used.
  response.error = url + ": " + (error_text[0] != '\0' ? std::string(error_text) : std::string(curl_easy_strerror(result)));
  return response;
}

}  // namespace hm
