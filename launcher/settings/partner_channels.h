#pragma once
#include <string>

// The channel name for an apiid: the five distribution partners (112, 113,
// 114, 131, 132) have their own, set when the launcher is built; every other
// apiid is "VUVOZ".
std::string PartnerChannelName(int apiid);
