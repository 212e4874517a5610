#pragma once
// The update-server list from the settings service, stored for the engine as
// SERVERVER_FILENAME_URL and SERVERVER_FILENAME_URL2 in [OPTION] of
// "./configload.ini".
#include <string>

class ProfileStore;

enum class ServerListOutcome {
  kNothing,  // empty reply (also a failed request): the file keeps what it holds
  kRefused,  // a piece is no http(s) address: nothing written, logged
  kWritten,
};

// Stores a reply of comma-separated base URLs (empty pieces dropped): the
// first piece is SERVERVER_FILENAME_URL; exactly two pieces give the second
// as SERVERVER_FILENAME_URL2, exactly one piece goes to both keys, and with
// three or more SERVERVER_FILENAME_URL2 stays as it was.
//
// The engine downloads its update from these addresses, so every piece must
// be an http(s) address without control characters, or the whole reply is
// refused. A line break at the end of the reply is not part of the list.
ServerListOutcome ApplyServerList(ProfileStore& store, const std::string& reply);

// Windows build: asks the settings service for the apiid's list (a blocking
// GET, at start-up, after InstallHttpsCaFile) and applies the reply.
ServerListOutcome FetchServerList(ProfileStore& store, const std::string& apiid);

// Windows build: makes HTTPS_CA_FILE the CA file of the launcher's transfers.
// At start-up only, while no other transfer runs.
void InstallHttpsCaFile(ProfileStore& store);
