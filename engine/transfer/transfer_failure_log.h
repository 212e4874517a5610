#pragma once
// Launch.log lines for the transfers of the update that fail: which URL and
// why (libcurl's error, such as a certificate that is not trusted, or the
// HTTP status), so that an operator can tell a refused mirror from a missing
// file. A stop is not a failure and writes nothing.

// "download failed: <url>: <reason>". At most kMaxLoggedTransferFailures
// lines per process, then one line saying that further failures are not
// logged: a long outage must not fill the disk with the same line.
void LogTransferFailure(const char* url, int curlResult, long responseCode, const char* curlError);

constexpr int kMaxLoggedTransferFailures = 50;
