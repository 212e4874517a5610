/*
 * Looks an apiid up in a fixed table of five partners, whose names come from build-time macros.
 * Any other apiid gets the fixed default name.
 */
#include "settings/partner_channels.h"

#include "settings/build_defaults.h"

namespace {

struct PartnerChannel {
  int apiid;
  const char* name;
};

constexpr PartnerChannel kPartners[] = {
    {112, TESSARIA_PARTNER_CHANNEL_112}, {113, TESSARIA_PARTNER_CHANNEL_113}, {114, TESSARIA_PARTNER_CHANNEL_114},
    {131, TESSARIA_PARTNER_CHANNEL_131}, {132, TESSARIA_PARTNER_CHANNEL_132},
};

}  // namespace

std::string PartnerChannelName(int apiid) {
  for (const PartnerChannel& partner : kPartners) {
    if (partner.apiid == apiid) return partner.name;
  }
  return "VUVOZ";
}
