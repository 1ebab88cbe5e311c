#pragma once
// The shared state behind an HttpCall; private to engine/http.

#include <curl/curl.h>

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/task.h"
#include "engine/http/http_request.h"
#include "engine/http/http_response.h"

namespace engine {

class HttpClient;

struct HttpCallState : CustomWait {
  HttpRequest request;
  HttpResponse response;
  std::function<void(const HttpResponse&)> on_done;
  HttpClient* client = nullptr;  // null once the request left the client
  CURL* easy = nullptr;
  curl_slist* header_list = nullptr;
  char error_buffer[CURL_ERROR_SIZE] = {};
  bool refused_by_check = false;
  bool too_large = false;
  bool finished = false;
  // Content-Length of the answer being received; 0 while unknown.
  uint64_t bytes_expected = 0;

  bool keep_waiting() override { return !finished; }
};

}  // namespace engine
