#pragma once
struct EngineContext;

// Re-reads context->parameterString into context->parameters: the pairs, the
// decoded "baseinfo" pairs, the "loadurl" rule and gameEnv from "voxa.cfg".
void ParseParameters(EngineContext* context);
