#include "window/launcher_binding.h"
#include <ctime>
#include "account/saved_accounts.h"
#include "services/utf_conversion.h"
#include "settings/endpoints.h"
#include "settings/launcher_settings.h"
#include "settings/profile_store.h"
#include "stats/action_report.h"
#include "stats/event_record.h"
#include "stats/report_manager.h"
#include "window/layer_binding_rules.h"
#include "window/layer_services.h"

namespace {
std::wstring Wide(const std::string& utf8) {
    const std::u16string wide = Utf8ToUtf16(utf8);
    return std::wstring(wide.begin(), wide.end());
}
}  // namespace

void BindLoginWindowToLauncher() {
    LayerServices s;
    s.isOverseas = [] { return gLauncherSettings.IsOverseas(); };
    s.devValue = [] { return gLauncherSettings.DevValue(); };
    s.apiid = [] { return gLauncherSettings.apiid(); };
    s.versionFileUrl = [](bool overseas, int dev) { return VersionFileUrl(SystemProfileStore(), overseas, dev); };
    s.reportEndpoint = [](bool overseas) { return ReportEndpoint(SystemProfileStore(), overseas); };
    s.actionReportBody = [](int code, const std::string& apiid, const std::string& version) {
        return ActionReportBody(code, apiid, version, static_cast<std::int64_t>(std::time(nullptr)));
    };
    s.pageUrl = [](WebPageRole role, bool overseas) {
        return Wide(PageUrl(SystemProfileStore(), PageSettingRole(role, overseas)));
    };
    s.reportEvent = [](const std::string& eventCode, const std::string& element) {
        ReportManager::Get().Report(element, kLoginWindowCard, eventCode, gLauncherSettings.DevValue(), 0,
                                    EventChannel(element, gLauncherSettings.apiid()));
    };
    s.savedAccounts = [] {
        SavedAccounts accounts(SystemProfileStore());
        accounts.Load();
        std::vector<std::wstring> names;
        for (const std::string& name : accounts.list()) names.push_back(Wide(name));
        return names;
    };
    SetLayerServices(std::move(s));
}
