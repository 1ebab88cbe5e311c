/*
 * Runs HTTP and HTTPS requests side by side on one curl multi handle, without blocking the caller.
 * start() checks a request, configures its transfer and puts the shared state in running_; poll()
 * drives the transfers and passes ended ones to finish(), which frees the transfer, fills in the
 * response and calls on_done. Cancelling takes the same way out. Curl's callbacks write into the
 * state through raw pointers, so running_ has to hold the state until its transfer is removed.
 * Requests refused in start() wait in refused_ for the next poll().
 */
#include "engine/http/http_client.h"

#include <arpa/inet.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string_view>
#include <utility>

#include "engine/core/log.h"
#include "engine/http/http_call_state.h"

namespace engine {

namespace {

CURLM* as_multi(void* p) { return static_cast<CURLM*>(p); }

const char* method_name(HttpMethod method) { return method == HttpMethod::Post ? "POST" : "GET"; }

// Query strings may carry tokens; log lines keep only scheme, host and path.
std::string loggable_url(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }

// Lowers only the text, so the prefix must be given in lower case.
bool starts_with_no_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return a == std::tolower(static_cast<unsigned char>(b));
         });
}

// Control characters or spaces would let configured text smuggle extra request
// lines or headers past curl.
bool is_http_url(std::string_view url) {
  if (!starts_with_no_case(url, "http://") && !starts_with_no_case(url, "https://")) return false;
  return std::none_of(url.begin(), url.end(),
                      [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; });
}

// Accepts visible ASCII without separators: "X-Id" passes, while an empty name, "X Id" and "X:Id"
// do not.
bool is_header_name(std::string_view name) {
  static constexpr std::string_view SEPARATORS = "()<>@,;:\\\"/[]?={} \t";
  return !name.empty() && std::none_of(name.begin(), name.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7E ||
           SEPARATORS.find(c) != std::string_view::npos;
  });
}

// A line break would end the header and begin another, and a NUL would cut the line short when it
// is handed to curl as a C string. An empty value is allowed.
bool is_header_value(std::string_view value) {
  return std::none_of(value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

// Header names from a refused request, safe to put in a log line.
std::string printable(std::string_view text) {
  std::string out;
  for (char c : text.substr(0, 64)) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
  return out;
}

// install_check casts curl's TLS context to OpenSSL's SSL_CTX, which is only valid when curl was
// built on that library.
bool curl_uses_openssl() {
  const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
  return info && info->ssl_version && std::strncmp(info->ssl_version, "OpenSSL", 7) == 0;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* state = static_cast<HttpCallState*>(user);
  const size_t n = size * count;
  auto& body = state->response.body;
  // A body of exactly the limit is accepted. With a limit of 10 and 8 bytes held, a chunk of 2
  // fits, while a chunk of 3 is dropped whole and ends the transfer.
  if (body.size() + n > state->request.max_body_bytes) {
    state->too_large = true;
    return 0;  // makes curl stop the transfer with a write error
  }
  body.insert(body.end(), data, data + n);
  return n;
}

// Curl calls this once per header line. Returning n, even for a line that is skipped, keeps the
// transfer going; another count would abort it.
size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto* state = static_cast<HttpCallState*>(user);
  const size_t n = size * count;
  std::string_view line(data, n);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  // Each status line (an interim 100 answer, for one) starts a new header block.
  if (line.starts_with("HTTP/")) {
    state->response.headers.clear();
    state->bytes_expected = 0;
    return n;
  }
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) return n;
  std::string_view value = line.substr(colon + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  const std::string_view name = line.substr(0, colon);
  if (name.size() == 14 && starts_with_no_case(name, "content-length")) {
    uint64_t length = 0;
    const auto [end, err] = std::from_chars(value.data(), value.data() + value.size(), length);
    // The whole value must be one number that fits: "12x" or an overflowing length is not taken
    // over, and progress() stays 0 while no length is known.
    if (err == std::errc() && end == value.data() + value.size()) state->bytes_expected = length;
  }
  state->response.headers.emplace_back(std::string(name), std::string(value));
  return n;
}

// A plain http:// address whose host is not this machine; an address that does not
// parse counts as off the machine.
bool is_plain_http_off_machine(const std::string& url) {
  CURLU* parsed = curl_url();
  if (!parsed) return true;
  bool off = true;
  char* scheme = nullptr;
  char* host = nullptr;
  if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
      curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
    std::string name(host);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (std::string_view(scheme) != "http") {
      off = false;
    } else if (name == "localhost" || name == "[::1]") {
      off = false;
    } else {
      in_addr v4{};
      off = !(inet_pton(AF_INET, name.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127);
    }
  }
  curl_free(scheme);
  curl_free(host);
  curl_url_cleanup(parsed);
  return off;
}

// Replaces OpenSSL's chain check for a request with a certificate check: the normal
// verification runs first and its verdict stands; the request's check may then refuse.
int verify_then_check(X509_STORE_CTX* store, void* arg) {
  auto* state = static_cast<HttpCallState*>(arg);
  // Failing here leaves refused_by_check false, so the result follows curl's own error code
  // instead of Certificate_Refused.
  if (X509_verify_cert(store) != 1) return 0;
  CertificateChain chain;
  chain.url = state->request.url;
  STACK_OF(X509)* verified = X509_STORE_CTX_get0_chain(store);
  for (int i = 0; verified && i < sk_X509_num(verified); ++i) {
    X509* cert = sk_X509_value(verified, i);
    // The chain is borrowed from the store context, so these pointers are for use during the check
    // only; the DER bytes beside them are copies.
    chain.certificates.push_back(cert);
    const int len = i2d_X509(cert, nullptr);
    std::vector<uint8_t> der(len > 0 ? static_cast<size_t>(len) : 0);
    // i2d_X509 advances the pointer it is given, so it gets a separate variable. The call with
    // null before it only measured the length.
    unsigned char* out = der.data();
    if (len > 0) i2d_X509(cert, &out);
    chain.der.push_back(std::move(der));
  }
  bool accept = false;
  // An exception must not travel through the C frames of OpenSSL and curl. Either catch leaves
  // accept false, so a check that throws refuses the certificate.
  try {
    accept = state->request.certificate_check(chain);
  } catch (const std::exception& e) {
    Log::error(std::string("[http] certificate check threw: ") + e.what());
  } catch (...) {
    Log::error("[http] certificate check threw");
  }
  if (accept) return 1;
  state->refused_by_check = true;
  X509_STORE_CTX_set_error(store, X509_V_ERR_APPLICATION_VERIFICATION);
  return 0;
}

CURLcode install_check(CURL*, void* ssl_ctx, void* arg) {
  SSL_CTX_set_cert_verify_callback(static_cast<SSL_CTX*>(ssl_ctx), verify_then_check, arg);
  return CURLE_OK;
}

// The flags come first because curl only sees that a callback stopped it: an oversized body
// arrives as a write error and would otherwise end up as Failed. Ok means that an answer arrived,
// whatever its status; a 404 is Ok too, with the number in response.status.
HttpResult result_of(CURLcode code, const HttpCallState& state) {
  if (state.refused_by_check) return HttpResult::Certificate_Refused;
  if (state.too_large) return HttpResult::Too_Large;
  switch (code) {
    case CURLE_OK: return HttpResult::Ok;
    case CURLE_OPERATION_TIMEDOUT: return HttpResult::Timed_Out;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST: return HttpResult::Connect_Failed;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH: return HttpResult::Tls_Failed;
    default: return HttpResult::Failed;
  }
}

}  // namespace

HttpClient::HttpClient() {
  // Curl's global setup belongs to the process, so it runs once however many clients are created.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  multi_ = curl_multi_init();
  curl_multi_setopt(as_multi(multi_), CURLMOPT_MAX_HOST_CONNECTIONS, MAX_HOST_CONNECTIONS);
}

HttpClient::~HttpClient() {
  // The frame hook goes first, so the engine cannot poll a client being torn down. cancel_all()
  // then takes the transfers off the multi handle and reports them as Cancelled, and only after
  // that is the handle itself freed.
  detach();
  cancel_all();
  refused_.clear();
  curl_multi_cleanup(as_multi(multi_));
}

HttpCall HttpClient::start(HttpRequest request, std::function<void(const HttpResponse&)> on_done) {
  auto state = std::make_shared<HttpCallState>();
  state->request = std::move(request);
  state->on_done = std::move(on_done);
  // Refers to the request inside the heap state, not to the parameter, which has been moved from.
  // Curl keeps pointers into it, such as the body.
  const HttpRequest& r = state->request;

  // Hands back a call that is already finished and queues the state, so that poll() delivers
  // on_done. The early checks run before a curl handle exists and have nothing to free.
  const auto refuse = [&](std::string error) {
    state->response.result = HttpResult::Failed;
    state->response.error = std::move(error);
    state->finished = true;
    Log::warning(std::string("[http] ") + method_name(r.method) + " " + loggable_url(r.url) +
                 " failed: " + state->response.error);
    refused_.push_back(state);
    return HttpCall(state);
  };
  if (!is_http_url(r.url)) return refuse("not an http or https address");
  for (const auto& [name, value] : r.headers)
    if (!is_header_name(name) || !is_header_value(value)) return refuse("bad header \"" + printable(name) + "\"");
  if (!r.plain_http_refusal.empty() && is_plain_http_off_machine(r.url)) return refuse(r.plain_http_refusal);
  if (r.certificate_check && !curl_uses_openssl()) return refuse("certificate checks need libcurl on OpenSSL");
  CURL* easy = curl_easy_init();
  if (!easy) return refuse("cannot create a transfer");
  state->easy = easy;

  // Curl reads a timeout of 0 as no limit, so the floor is 1 ms: 0.0004 seconds rounds to 0 and
  // becomes 1.
  const long timeout_ms = std::max(1L, std::lround(r.timeout_seconds * 1000.0));
  curl_easy_setopt(easy, CURLOPT_PRIVATE, state.get());
  curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect is returned as the answer itself. Following it would reach an address that the
  // checks above have not seen.
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_PROXY, "");  // never a proxy from the environment
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeout_ms);
  // The empty string offers every encoding this curl supports and has it decode the answer, so
  // max_body_bytes limits the decoded size.
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, state->error_buffer);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, state.get());
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, state.get());
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!r.ca_file.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, r.ca_file.c_str());
  if (!r.ca_pem.empty()) {
    // The blob struct is local, but CURL_BLOB_COPY makes curl take its own copy of the data. The
    // const_cast only satisfies the struct's field type.
    curl_blob blob{const_cast<char*>(r.ca_pem.data()), r.ca_pem.size(), CURL_BLOB_COPY};
    curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
  }
  if (r.certificate_check) {
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, install_check);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, state.get());
    // A reused connection or a resumed session skips the handshake and with it the
    // check, so a checked request always shakes hands afresh and leaves nothing behind.
    curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_SESSIONID_CACHE, 0L);
  }
  if (r.method == HttpMethod::Post) {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // Curl does not copy the body; it reads it from the state during the transfer. The explicit
    // size lets the body contain zero bytes.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.body.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
  }
  // No "Expect: 100-continue" round trip before a large body.
  state->header_list = curl_slist_append(state->header_list, "Expect:");
  for (const auto& [name, value] : r.headers) {
    // Curl takes "Name:" without a value as an order to drop that header; "Name;" is its form for
    // sending the header empty.
    const std::string line = value.empty() ? name + ";" : name + ": " + value;
    state->header_list = curl_slist_append(state->header_list, line.c_str());
  }
  // The list is not copied either, so it stays in the state until release_transfer() frees it.
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, state->header_list);

  if (curl_multi_add_handle(as_multi(multi_), easy) != CURLM_OK) {
    // This transfer never entered running_ and will not pass through release_transfer(), so its
    // handle and list are freed here.
    curl_slist_free_all(std::exchange(state->header_list, nullptr));
    curl_easy_cleanup(std::exchange(state->easy, nullptr));
    return refuse("cannot add the transfer");
  }
  // Set only once the transfer is in the multi handle; cancel() acts only on states that point to
  // this client.
  state->client = this;
  running_.push_back(state);
  return HttpCall(state);
}

void HttpClient::poll() {
  // Requests refused at start are told here, so on_done never runs inside start().
  for (auto refused = std::exchange(refused_, {}); auto& state : refused) tell(state);
  if (running_.empty()) return;
  int still_running = 0;
  curl_multi_perform(as_multi(multi_), &still_running);
  // Ended transfers are collected before any is finished, because finish() removes handles and
  // erases from running_, and its callbacks may start or cancel requests. The shared pointers keep
  // each state alive meanwhile, and the result code is copied because curl's message does not
  // survive the removal of its handle.
  std::vector<std::pair<std::shared_ptr<HttpCallState>, CURLcode>> ended;
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(as_multi(multi_), &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    const auto it = std::find_if(running_.begin(), running_.end(),
                                 [easy = msg->easy_handle](const auto& s) { return s->easy == easy; });
    if (it != running_.end()) ended.emplace_back(*it, msg->data.result);
  }
  for (auto& [state, code] : ended) {
    if (state->finished) continue;  // cancelled by an earlier on_done of this poll
    // Has to be read before finish(), which frees the easy handle.
    if (code == CURLE_OK) curl_easy_getinfo(state->easy, CURLINFO_RESPONSE_CODE, &state->response.status);
    const HttpResult result = result_of(code, *state);
    std::string error;
    if (result == HttpResult::Certificate_Refused) {
      error = "certificate refused by the request's check";
    } else if (result == HttpResult::Too_Large) {
      error = "answer larger than " + std::to_string(state->request.max_body_bytes) + " bytes";
    } else if (result != HttpResult::Ok) {
      // Curl does not fill the buffer for every failure, so the general text for the code steps in
      // when it is empty.
      error = state->error_buffer[0] ? state->error_buffer : curl_easy_strerror(code);
    }
    finish(state, result, std::move(error));
  }
}

void HttpClient::attach(Engine& engine) {
  // Drops an earlier hook first, so attaching twice does not poll twice per frame.
  detach();
  engine_ = &engine;
  engine.add_frame_hook(FramePhase::Update, this, [this] { poll(); });
}

void HttpClient::detach() {
  if (engine_) std::exchange(engine_, nullptr)->remove_frame_hooks(this);
}

void HttpClient::wait_for_activity(int max_ms) {
  // Only sleeps until a transfer has activity or max_ms has passed; poll() must still be called to
  // move the data. With nothing running it returns at once.
  if (!running_.empty()) curl_multi_poll(as_multi(multi_), nullptr, 0, max_ms, nullptr);
}

// Takes effect before it returns, so on_done runs inside this call. Empty, finished and foreign
// states are ignored.
void HttpClient::cancel(const std::shared_ptr<HttpCallState>& state) {
  if (!state || state->finished || state->client != this) return;
  finish(state, HttpResult::Cancelled, "cancelled");
}

void HttpClient::cancel_all() {
  // Walks a copy, because each cancel erases its state from running_.
  for (auto running = running_; auto& state : running) cancel(state);
}

// The order matters: the easy handle must leave the multi handle before it is cleaned up, and the
// header list is freed last because the transfer refers to it. Clearing client turns later cancels
// into no-ops.
void HttpClient::release_transfer(const std::shared_ptr<HttpCallState>& state) {
  if (state->easy) {
    curl_multi_remove_handle(as_multi(multi_), state->easy);
    curl_easy_cleanup(std::exchange(state->easy, nullptr));
  }
  curl_slist_free_all(std::exchange(state->header_list, nullptr));
  state->client = nullptr;
  std::erase(running_, state);
}

// The one way out for transfers that were started. The response is complete and finished is set
// before on_done runs, so a callback sees done() as true and may cancel or start requests. Bytes
// received before a failure stay in the body. A cancel is deliberate and is not logged.
void HttpClient::finish(const std::shared_ptr<HttpCallState>& state, HttpResult result, std::string error) {
  const auto keep = state;  // the running list may hold the last owner
  release_transfer(keep);
  keep->response.result = result;
  keep->response.error = std::move(error);
  keep->finished = true;
  if (result != HttpResult::Ok && result != HttpResult::Cancelled) {
    Log::warning(std::string("[http] ") + method_name(keep->request.method) + " " + loggable_url(keep->request.url) +
                 " failed: " + keep->response.error);
  }
  tell(keep);
}

// Runs on_done at most once per state, since the exchange leaves it empty; a request without a
// callback passes through silently.
void HttpClient::tell(const std::shared_ptr<HttpCallState>& state) {
  // Moved out first: a callback that holds its own HttpCall would otherwise keep
  // the state alive forever.
  if (auto on_done = std::exchange(state->on_done, {})) on_done(state->response);
}

}  // namespace engine
