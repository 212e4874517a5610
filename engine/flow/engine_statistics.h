#pragma once
// The engine's side of its transfer statistics: the context's statistics
// object, installed while the engine runs, flushed from MsgHandle.
struct EngineContext;

// Creates the context's statistics (endpoints from the configuration, see
// the .cpp) and makes it receive every transfer outcome.
void InstallStatistics(EngineContext* context);
// Stops the outcomes, posts the records still waiting (a forced flush onto
// the statistics queue) and destroys the statistics.
void UninstallStatistics(EngineContext* context);
// The timed flush after the events of MsgHandle.
void FlushStatistics(EngineContext* context);
// Takes the "apiid" parameter for the records' domain (host thread).
void UpdateStatisticsDomain(EngineContext* context);
