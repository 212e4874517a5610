/*
 * Windows-only overload that feeds the user's default language identifier to the portable
 * DetectLanguage.
 */
#include <windows.h>

#include "settings/launcher_settings.h"

int LauncherSettings::DetectLanguage() { return DetectLanguage(GetUserDefaultLangID()); }
