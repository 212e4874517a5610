// What the login window needs from the rest of the launcher: the edition and
// channel, the hosts it calls (settings, read at the moment of use), the
// statistics, the saved accounts and the system browser. The program binds
// these to its settings, statistics and account list at start-up; tests bind
// recorders. Until bound: the domestic edition, apiid "110", no hosts (no
// request is made), no statistics, no saved accounts, and pages open in the
// system browser.
#pragma once
#include <functional>
#include <string>
#include <vector>

enum class WebPageRole { kHome, kCustomerService, kPrivacyPolicy, kTerms, kChildrenPrivacy, kLicence, kNews };

struct LayerServices {
    std::function<bool()> isOverseas;
    std::function<int()> devValue;
    std::function<std::string()> apiid;
    // Whole URL of the version file for the edition and dev value.
    std::function<std::string(bool overseas, int devValue)> versionFileUrl;
    // Where action reports go for the edition.
    std::function<std::string(bool overseas)> reportEndpoint;
    // Body of an action report (code, apiid, matched version).
    std::function<std::string(int code, const std::string& apiid, const std::string& version)> actionReportBody;
    // Address of a web page of the edition.
    std::function<std::wstring(WebPageRole role, bool overseas)> pageUrl;
    // One event record of the login window: event code and element.
    std::function<void(const std::string& eventCode, const std::string& element)> reportEvent;
    // The saved account names, in list order.
    std::function<std::vector<std::wstring>()> savedAccounts;
    // Hands an address the window checked to the system browser.
    std::function<void(const std::wstring& address)> openAddress;
};

void SetLayerServices(LayerServices services);
const LayerServices& GetLayerServices();
