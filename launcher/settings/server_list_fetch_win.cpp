#include "services/net/http_transfer.h"
#include "settings/endpoints.h"
#include "settings/server_list.h"

void InstallHttpsCaFile(ProfileStore& store) { SetHttpCaFile(HttpsCaFile(store)); }

ServerListOutcome FetchServerList(ProfileStore& store, const std::string& apiid) {
  InstallHttpsCaFile(store);
  // HttpGetSync prints its own line when the request fails and then returns
  // an empty body, which writes nothing.
  return ApplyServerList(store, HttpGetSync(SettingsServiceUrl(store, apiid)));
}
