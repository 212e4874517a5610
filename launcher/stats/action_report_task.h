#pragma once
// An action report as an asynchronous request (a JSON POST with its 6-second
// limit) to the report endpoint of the edition.
#include <string>

class ClientNetTask;

// A new request for the report of code under messageId, carrying the version
// text matched from the version file; the caller queues it (QueueOrRun) and
// deletes it when its reply arrives.
ClientNetTask* MakeActionReportTask(int code, int messageId, const std::string& version);
