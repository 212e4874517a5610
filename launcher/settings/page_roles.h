// The launcher's web pages by role, and the setting each one is read from.
#pragma once
#include <string>

enum class WebPageRole { kHome, kCustomerService, kPrivacyPolicy, kTerms, kChildrenPrivacy, kLicence, kNews };

// The PAGE_URL_<role> setting's role of a page for the edition.
std::string PageSettingRole(WebPageRole role, bool overseas);
