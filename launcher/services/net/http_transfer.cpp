#include "services/net/http_transfer.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "nettransport/proxy_settings.h"
#include "services/net/cancellable_transfer.h"
#include "services/net/launcher_transfer_setup.h"
#include "services/log/logger.h"

namespace {

std::string& CaFileSetting() {
  static std::string path;
  return path;
}

// A reply collected up to a limit: a block that would take it past the limit
// ends the transfer there (libcurl reports CURLE_WRITE_ERROR), so a server
// never makes the launcher hold more than the limit.
struct BoundedReply {
  std::string* text;
  std::size_t limit;
  std::size_t received = 0;
  bool overflowed = false;
};

size_t AppendBounded(char* data, size_t size, size_t count, void* target) {
  auto* reply = static_cast<BoundedReply*>(target);
  const size_t bytes = size * count;
  if (bytes > reply->limit - reply->received) {
    reply->overflowed = true;
    return 0;
  }
  reply->text->append(data, bytes);
  reply->received += bytes;
  return bytes;
}

// A transfer that shutdown cancelled (cancellable_transfer.h) failed on
// purpose: its caller gets the failure, but no diagnostic line is written.
bool CancelledOnPurpose(CURLcode result) { return result == CURLE_ABORTED_BY_CALLBACK && LauncherTransfersCancelled(); }

// A proxy that asks for credentials fails the transfer with a line in the
// log: no user name or password is ever sent. The result is
// CURLE_COULDNT_CONNECT for http and https alike (libcurl ends a refused
// CONNECT with a receive error; a plain http request gets the proxy's 407 as
// its answer, which is no answer of the service, so its body goes).
CURLcode CheckProxyAnswer(CURL* curl, const std::string& proxy, const std::string& url, CURLcode result,
                          std::string* body) {
  if (proxy.empty() || !nettransport::ProxyAskedForCredentials(curl)) return result;
  const std::string line = nettransport::ProxyCredentialsLine(proxy, url.c_str());
  LogLine(line, kLogError);
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
  if (body) body->clear();
  return CURLE_COULDNT_CONNECT;
}

// A reply that passed its bound is refused whole: an empty response, a line
// in the log and CURLE_FILESIZE_EXCEEDED.
CURLcode RefuseOverlongReply(const std::string& url, std::size_t limit, std::string* response) {
  response->clear();
  LogLine(
      "the reply of " + url.substr(0, url.find('?')) + " is longer than " + std::to_string(limit) + " bytes: refused",
      kLogError);
  return CURLE_FILESIZE_EXCEEDED;
}

}  // namespace

void EnsureCurlGlobalInit() {
  static const CURLcode initialised = curl_global_init(CURL_GLOBAL_ALL);
  (void)initialised;
}

void SetHttpCaFile(const std::string& path) { CaFileSetting() = path; }

nettransport::TransferSetup LauncherTransferSetup() {
  static std::atomic<bool> autoConfigLogged{false};
  nettransport::TransferSetup setup;
  setup.caFile = CaFileSetting();
  // The proxy settings in force now (configbase.ini's PROXY, else the
  // system's), read for every transfer like the engine does.
  const nettransport::ProxySettingsRead proxy = nettransport::ReadProxySettings();
  if (proxy.autoConfigIgnored && !autoConfigLogged.exchange(true)) {
    LogLine("proxy: the system names an automatic configuration script, which is not supported", kLogWarning);
  }
  setup.proxy = proxy.settings;
  return setup;
}

nettransport::TransferSetup GetTransferSetup() {
  nettransport::TransferSetup setup = LauncherTransferSetup();
  setup.connectTimeoutSeconds = kConnectTimeoutSeconds;
  setup.timeoutSeconds = kGetTimeoutSeconds;
  setup.lowSpeedSeconds = kLowSpeedSeconds;
  return setup;
}

nettransport::TransferSetup ServerListTransferSetup() { return GetTransferSetup(); }

nettransport::TransferSetup PostTransferSetup(long timeoutSeconds) {
  nettransport::TransferSetup setup = LauncherTransferSetup();
  setup.timeoutSeconds = timeoutSeconds > 0 ? timeoutSeconds : kGetTimeoutSeconds;
  setup.connectTimeoutSeconds = std::min(setup.timeoutSeconds, kConnectTimeoutSeconds);
  setup.followRedirects = false;
  return setup;
}

nettransport::TransferSetup StatisticsTransferSetup() {
  nettransport::TransferSetup setup = LauncherTransferSetup();
  setup.connectTimeoutSeconds = 15;
  setup.timeoutSeconds = 20;
  setup.lowSpeedSeconds = 8;  // below 1 byte per second
  return setup;
}

const std::string& HttpCaFile() { return CaFileSetting(); }

int HttpGet(const std::string& url, std::string* response) {
  EnsureCurlGlobalInit();
  CurlEasy curl;
  if (!curl) return CURLE_FAILED_INIT;
  const nettransport::TransferSetup setup = GetTransferSetup();
  nettransport::ApplyTransferSetup(curl.get(), setup);
  const std::string proxy = nettransport::SetTransferUrl(curl.get(), setup, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 1L);
  BoundedReply reply{response, kMaxGetReply};
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &AppendBounded);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &reply);
  CURLcode result = CheckProxyAnswer(curl.get(), proxy, url, PerformCancellable(curl.get()), response);
  if (reply.overflowed) result = RefuseOverlongReply(url, kMaxGetReply, response);
  // A cancelled transfer hands out nothing of the part that came.
  if (CancelledOnPurpose(result)) {
    response->clear();
    return result;
  }
  if (result != CURLE_OK) {
    if (!response->empty()) {
      std::printf("Connect to failed, error : %s \n", response->c_str());
    } else {
      std::printf("Connect to failed \n");
    }
    std::fflush(stdout);
  }
  return result;
}

int HttpPostJson(const std::string& url, const std::string& body, std::string* response, long timeoutSeconds) {
  // The body is sent up to its first zero byte, as a zero-terminated text.
  const std::string text = body.substr(0, body.find('\0'));
  if (text.size() > kMaxPostBody) return CURLE_BAD_FUNCTION_ARGUMENT;
  EnsureCurlGlobalInit();
  CurlEasy curl;
  if (!curl) return CURLE_FAILED_INIT;
  CurlHeaderList headers;
  headers.Append("content-type:application/json");
  const nettransport::TransferSetup setup = PostTransferSetup(timeoutSeconds);
  nettransport::ApplyTransferSetup(curl.get(), setup);
  const std::string proxy = nettransport::SetTransferUrl(curl.get(), setup, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_POST, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, text.c_str());
  BoundedReply reply{response, kMaxPostReply};
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &AppendBounded);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &reply);
  const CURLcode result = CheckProxyAnswer(curl.get(), proxy, url, PerformCancellable(curl.get()), response);
  if (reply.overflowed) return RefuseOverlongReply(url, kMaxPostReply, response);
  if (CancelledOnPurpose(result)) response->clear();  // nothing of the part that came
  return result;
}

std::string HttpGetSync(const std::string& url) {
  EnsureCurlGlobalInit();
  CurlEasy curl;
  if (!curl) {
    std::printf("Connect to failed \n");
    std::fflush(stdout);
    return std::string();
  }
  std::string reply;
  BoundedReply bounded{&reply, kMaxSyncReply};
  char errorText[CURL_ERROR_SIZE] = {};
  const nettransport::TransferSetup setup = ServerListTransferSetup();
  nettransport::ApplyTransferSetup(curl.get(), setup);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &AppendBounded);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &bounded);
  curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(curl.get(), CURLOPT_VERBOSE, 1L);
  const std::string proxy = nettransport::SetTransferUrl(curl.get(), setup, url.c_str());
  char range[16];
  std::snprintf(range, sizeof(range), "%d-", 0);
  curl_easy_setopt(curl.get(), CURLOPT_RANGE, range);
  const CURLcode result = CheckProxyAnswer(curl.get(), proxy, url, PerformCancellable(curl.get()), &reply);
  if (result != CURLE_OK) {
    // A cancelled transfer is a failure too: the part of the reply that came
    // would be a cut server list.
    if (CancelledOnPurpose(result)) return std::string();
    if (errorText[0] != '\0') {
      std::printf("Connect to failed, error : %s \n", errorText);
    } else {
      std::printf("Connect to failed \n");
    }
    std::fflush(stdout);
    return std::string();
  }
  return reply.substr(0, reply.find('\0'));
}
