#pragma once
// One connection cache and one DNS cache for every transfer of the process:
// the downloads that run side by side, and each file after the one before,
// reuse the open connections to a server instead of connecting for every
// file. Each transfer keeps its own thread and easy handle; libcurl's share
// interface guards the caches with our own critical sections.
//
// The share lives while libcurl's global state does (curl_global.h): made by
// the first live downloader, cleaned up, with its connections, by the last.
typedef void CURLSH;

// Made by AcquireCurlGlobal / released by ReleaseCurlGlobal, under their lock.
void OpenTransferShare();
void CloseTransferShare();

// The share handle for CURLOPT_SHARE; null when libcurl could not make one
// (the transfers then connect on their own, sharing nothing).
CURLSH* TransferShare();
