#pragma once
// One engine per executable name: a named mutex, the lower-cased file name of
// the host executable. Kept in EngineGlobals::InstanceMutex() while held.

// False (and nothing held) when another holder exists.
bool AcquireSingleInstance();
void ReleaseSingleInstance();
