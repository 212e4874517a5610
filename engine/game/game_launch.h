#pragma once
struct EngineContext;

// Starts the game client with the parameter text and hides the host window.
void StartGame(EngineContext* context);
