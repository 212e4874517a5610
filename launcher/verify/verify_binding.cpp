/*
 * Fills a VerifyServices from the launcher's settings and registers it for the verification
 * dialog. Each callback reads its value when it is called, not when bound, so a changed VERIFY_URL
 * or page setting shows on the next request.
 */
#include "verify/verify_binding.h"
#include "services/text/utf_conversion.h"
#include "settings/endpoints.h"
#include "settings/launcher_settings.h"
#include "settings/layered_setting.h"
#include "settings/profile_store.h"
#include "verify/login_verify_box_dlg.h"
#include "settings/page_roles.h"
#include "settings/shell_browser.h"

#ifndef TESSARIA_VERIFY_URL
#error "TESSARIA_VERIFY_URL: the build default of VERIFY_URL"
#endif

void BindVerificationDialogToLauncher(const LauncherSettings& settings) {
  VerifyServices services;
  services.serviceBase = [] { return LayeredSetting(SystemProfileStore(), "VERIFY_URL", TESSARIA_VERIFY_URL); };
  services.language = [&settings] { return settings.language(); };
  services.linkAddress = [&settings](VerifyLink link) {
    // Every link other than customer service opens the privacy page, and the edition (overseas or
    // not) picks which setting holds that page's address.
    const WebPageRole role =
        link == VerifyLink::kCustomerService ? WebPageRole::kCustomerService : WebPageRole::kPrivacyPolicy;
    return Utf8ToWide(PageUrl(SystemProfileStore(), PageSettingRole(role, settings.IsOverseas())));
  };
  services.openAddress = OpenInSystemBrowser;
  RegisterVerificationDialog(std::move(services));
}
