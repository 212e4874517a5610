// Binds the verification dialog to the launcher's settings and registers it
// with the notice frame (kind 1): the service at VERIFY_URL, the language of
// the settings, the edition's customer-service and privacy pages, the system
// browser for http(s) addresses. The settings must outlive the dialogs.
#pragma once

class LauncherSettings;

void BindVerificationDialogToLauncher(const LauncherSettings& settings);
