#include "transfer/transfer_log.h"

#include <winsock2.h>

#include <curl/curl.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "config/engine_config.h"
#include "handles/file_handles.h"
#include "handles/win_handles.h"

namespace {

constexpr size_t kMaxLineBytes = 2048;

CriticalSection g_lock;
StdioFile g_log;  // guarded by g_lock

bool StartsWithNoCase(const char* text, size_t size, const char* prefix) {
  const size_t n = std::strlen(prefix);
  return size >= n && _strnicmp(text, prefix, n) == 0;
}

// A header line whose value must not reach the log: the name is kept.
bool CarriesCredentials(const char* text, size_t size) {
  for (const char* name : {"authorization:", "proxy-authorization:", "cookie:", "set-cookie:"}) {
    if (StartsWithNoCase(text, size, name)) return true;
  }
  return false;
}

// Writes one block of libcurl's output (it may hold several lines, each
// ending in "\n" or "\r\n"), each line behind its direction mark.
void WriteBlock(const char* mark, const char* text, size_t size) {
  std::string out;
  while (size > 0) {
    const char* end = static_cast<const char*>(std::memchr(text, '\n', size));
    size_t length = end ? static_cast<size_t>(end - text) : size;
    const size_t consumed = end ? length + 1 : length;
    if (length > 0 && text[length - 1] == '\r') --length;
    if (length > kMaxLineBytes) length = kMaxLineBytes;
    out += mark;
    if (CarriesCredentials(text, length)) {
      out.append(text, static_cast<const char*>(std::memchr(text, ':', length)) - text + 1);
      out += " (hidden)";
    } else {
      out.append(text, length);
    }
    out += '\n';
    text += consumed;
    size -= consumed;
  }
  CsLock hold(g_lock);
  if (g_log) std::fwrite(out.data(), 1, out.size(), g_log.get());
}

int OnDebug(CURL*, curl_infotype type, char* text, size_t size, void*) {
  switch (type) {
    case CURLINFO_TEXT:
      WriteBlock("* ", text, size);
      break;
    case CURLINFO_HEADER_IN:
      WriteBlock("< ", text, size);
      break;
    case CURLINFO_HEADER_OUT:
      WriteBlock("> ", text, size);
      break;
    default:
      break;  // bodies and TLS records stay out of the log
  }
  return 0;
}

}  // namespace

void OpenTransferLog() {
  if (engine_config::ReadText(engine_config::kGameConfig, "TRANSFER_LOG", "0", 16) != "1") return;
  CsLock hold(g_lock);
  if (!g_log) g_log = StdioFile::Open(kTransferLogFile, "ab");
}

void CloseTransferLog() {
  CsLock hold(g_lock);
  g_log.reset();
}

void AttachTransferLog(CURL* easy) {
  bool open = false;
  {
    CsLock hold(g_lock);
    open = static_cast<bool>(g_log);
  }
  curl_easy_setopt(easy, CURLOPT_DEBUGFUNCTION, &OnDebug);
  curl_easy_setopt(easy, CURLOPT_VERBOSE, open ? 1L : 0L);
}
