#pragma once
// libcurl's account of each transfer (connections made and reused, request
// and answer headers, its messages), written to "transfer.log" in the game
// folder when gameconfig.ini's [OPTION] TRANSFER_LOG is 1; off by default,
// as writing it costs time on every file. Bodies are never logged, and the
// values of headers that carry credentials (Authorization, Cookie, ...) are
// replaced by "(hidden)".
typedef void CURL;

// Reads the setting and opens (appends to) the log when it is on. Called by
// AcquireCurlGlobal / ReleaseCurlGlobal under their lock, so the setting is
// read once per run of transfers, not per file.
void OpenTransferLog();
void CloseTransferLog();

// Sends the easy handle's verbose output to the log when it is open.
void AttachTransferLog(CURL* easy);

// The name of the log in the game folder.
inline constexpr char kTransferLogFile[] = "transfer.log";
