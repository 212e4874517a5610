#include "window/layer_services.h"
#include "window/shell_browser.h"

namespace {

LayerServices Defaults() {
    LayerServices s;
    s.isOverseas = [] { return false; };
    s.devValue = [] { return 0; };
    s.apiid = [] { return std::string("110"); };
    s.versionFileUrl = [](bool, int) { return std::string(); };
    s.reportEndpoint = [](bool) { return std::string(); };
    s.actionReportBody = [](int, const std::string&, const std::string&) { return std::string(); };
    s.pageUrl = [](WebPageRole, bool) { return std::wstring(); };
    s.reportEvent = [](const std::string&, const std::string&) {};
    s.savedAccounts = [] { return std::vector<std::wstring>(); };
    s.openAddress = &OpenInSystemBrowser;
    return s;
}

LayerServices& Current() {
    static LayerServices services = Defaults();
    return services;
}

}  // namespace

void SetLayerServices(LayerServices services) {
    // A member left empty keeps its default.
    LayerServices& current = Current();
    current = Defaults();
    if (services.isOverseas) current.isOverseas = std::move(services.isOverseas);
    if (services.devValue) current.devValue = std::move(services.devValue);
    if (services.apiid) current.apiid = std::move(services.apiid);
    if (services.versionFileUrl) current.versionFileUrl = std::move(services.versionFileUrl);
    if (services.reportEndpoint) current.reportEndpoint = std::move(services.reportEndpoint);
    if (services.actionReportBody) current.actionReportBody = std::move(services.actionReportBody);
    if (services.pageUrl) current.pageUrl = std::move(services.pageUrl);
    if (services.reportEvent) current.reportEvent = std::move(services.reportEvent);
    if (services.savedAccounts) current.savedAccounts = std::move(services.savedAccounts);
    if (services.openAddress) current.openAddress = std::move(services.openAddress);
}

const LayerServices& GetLayerServices() { return Current(); }
