/*
 * Returns an empty channel only for the exact element "HomePage", and the apiid for any other
 * element.
 */
#include "window/layer_binding_rules.h"

std::string EventChannel(const std::string& element, const std::string& apiid) {
  return element == "HomePage" ? std::string() : apiid;
}
