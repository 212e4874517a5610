// Binds the login window's services to the launcher's settings (edition,
// channel, hosts), statistics and saved accounts. The program calls it at
// start-up, after the settings are read and before the window is made.
#pragma once

void BindLoginWindowToLauncher();

// The launcher's windows (login window, notice and verification boxes) take
// their texts and language from the settings' table.
void UseSettingsTexts();

// What the program reads at start-up from its folder: the edition (dev), the
// channel (apiid), the user's language, the text table (which the windows
// then use) and the CA file for HTTPS.
class ProfileStore;
void ReadLauncherSettings(ProfileStore& store);
