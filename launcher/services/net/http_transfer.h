#pragma once
#include <string>

// The launcher's HTTP transfers over libcurl. Each returns the libcurl result
// code (0 success); HTTP status codes are not examined, an error page arrives
// as a body with result 0.
//
// TLS is always verified, peer and host name, against the Windows certificate
// store. A test environment may name a CA file (PEM) whose certificates are
// trusted as well; nothing turns verification off.

// The CA file trusted besides the system store; empty for none (the default).
// Set at start-up, before any transfer runs.
void SetHttpCaFile(const std::string& path);
const std::string& HttpCaFile();

// Every transfer gives up connecting after kConnectTimeoutSeconds; a GET
// gives up after kGetTimeoutSeconds in all. Every transfer ends at once when
// shutdown cancels them (cancellable_transfer.h): the call fails with
// CURLE_ABORTED_BY_CALLBACK and an empty response (HttpGetSync: an empty
// text) and writes no diagnostic line: nothing of a reply cut short counts as
// an answer.
constexpr long kConnectTimeoutSeconds = 10;
constexpr long kGetTimeoutSeconds = 30;
// A transfer that receives nothing (below 1 byte per second) for this long
// gives up.
constexpr long kLowSpeedSeconds = 6;

// Collects the whole body of a GET (following redirections, from https only
// to https) into *response. A transfer slower than 1 byte per second for 6
// seconds is aborted. On failure a diagnostic line goes to standard output.
//
// A reply longer than kMaxGetReply bytes ends the transfer as it passes the
// bound: the call fails with CURLE_FILESIZE_EXCEEDED, an empty response and a
// line in the log.
int HttpGet(const std::string& url, std::string* response);

// The longest reply HttpGet takes. Its replies are small JSON texts: the
// version file lists one short object per channel (a few KiB for hundreds of
// channels), a verification reply carries a code and a message.
constexpr std::size_t kMaxGetReply = 64 * 1024;

// The largest JSON body HttpPostJson sends.
constexpr std::size_t kMaxPostBody = 1023;

// POSTs body (up to its first zero byte) with "content-type:application/json"
// and collects the reply body; the whole transfer may take timeoutSeconds
// (kGetTimeoutSeconds when it is not above 0). Redirections are not followed.
//
// A body longer than kMaxPostBody bytes is not sent: the call fails with
// CURLE_BAD_FUNCTION_ARGUMENT. The launcher's bodies are far shorter, and a
// cut body would be broken JSON that the service would have to make sense of.
//
// A reply longer than kMaxPostReply bytes ends the transfer as it passes the
// bound: the call fails with CURLE_FILESIZE_EXCEEDED, an empty response and a
// line in the log, so a broken or hostile service cannot make the launcher
// hold more.
int HttpPostJson(const std::string& url, const std::string& body, std::string* response, long timeoutSeconds);

// The longest reply HttpPostJson takes. The replies are small JSON texts: the
// longest, an accepted sign-in, carries a token and a sign of at most 512
// characters each, enciphered, in a few KiB.
constexpr std::size_t kMaxPostReply = 64 * 1024;

// The largest reply HttpGetSync returns.
constexpr std::size_t kMaxSyncReply = 1023;

// A blocking GET for start-up (the update server list): asks for the range
// "0-", gives up connecting after 10 s and in all after 30 s, returns the body, or an empty text when
// the transfer fails. A reply longer than kMaxSyncReply bytes fails the
// transfer (empty result) rather than being cut: a cut server list would end
// in a broken address.
std::string HttpGetSync(const std::string& url);
