/*
 * Maps a page role and the edition to the role name that PageUrl reads as PAGE_URL_<role>. Home,
 * service and news depend on the edition; the other roles are shared.
 */
#include "settings/page_roles.h"

std::string PageSettingRole(WebPageRole role, bool overseas) {
  switch (role) {
    case WebPageRole::kHome:
      return overseas ? "HOME_OVERSEAS" : "HOME_DOMESTIC";
    case WebPageRole::kCustomerService:
      return overseas ? "SERVICE_OVERSEAS" : "SERVICE_DOMESTIC";
    case WebPageRole::kPrivacyPolicy:
      return "PRIVACY";
    case WebPageRole::kTerms:
      return "TERMS";
    case WebPageRole::kChildrenPrivacy:
      return "CHILDREN_PRIVACY";
    case WebPageRole::kLicence:
      return "LICENSE";
    case WebPageRole::kNews:
      return overseas ? "NEWS_OVERSEAS" : "NEWS_DOMESTIC";
  }
  // Reached only for a value outside the enum; the empty role then gives PageUrl an empty text.
  return std::string();
}
