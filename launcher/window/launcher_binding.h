// Binds the login window's services to the launcher's settings (edition,
// channel, hosts), statistics and saved accounts. The program calls it at
// start-up, after the settings are read and before the window is made; the
// settings must outlive the window (the services read them when asked).
#pragma once

class LauncherSettings;
class ProfileStore;

void BindLoginWindowToLauncher(const LauncherSettings& settings);

// The launcher's windows (login window, notice and verification boxes) take
// their texts and language from the settings' table (kept, as above).
void UseSettingsTexts(const LauncherSettings& settings);

// What the program reads at start-up from its folder into its settings: the
// edition (dev), the channel (apiid), the user's language, the text table
// (which the windows then use) and the CA file for HTTPS.
void ReadLauncherSettings(ProfileStore& store, LauncherSettings* settings);
