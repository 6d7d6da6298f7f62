#include "platform/desktop/http_client.hpp"

namespace hm {

// Not built yet: every request fails.
HttpResponse http_fetch(const HttpRequest& request) {
  HttpResponse response;
  response.error = request.url + ": no HTTP client in this build";
  return response;
}

}  // namespace hm
