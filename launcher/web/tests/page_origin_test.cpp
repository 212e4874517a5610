/*
 * Checks WebOrigin against a table of addresses: only http and https addresses give an origin,
 * written as lowercase scheme and host with the port spelt out, 443 or 80 when none is given.
 */
#include <gtest/gtest.h>

#include "web/page_origin.h"

namespace {

// The user part before @ is dropped, a backslash ends the host, ":080" and an empty port both
// normalise, and a port such as 99999 or 9x gives an empty origin.
TEST(WebOrigin, SchemeHostAndPortOfWebAddressesOnly) {
  struct Case {
    const wchar_t* address;
    const wchar_t* origin;
  } cases[] = {
      {L"https://127.0.0.1:9/newspage/", L"https://127.0.0.1:9"},
      {L"HTTPS://News.Example.COM/a?b#c", L"https://news.example.com:443"},
      {L"http://news.example.com", L"http://news.example.com:80"},
      {L"http://news.example.com:080/", L"http://news.example.com:80"},
      {L"https://news.example.com:/x", L"https://news.example.com:443"},
      {L"https://user:pw@evil.example.net/x", L"https://evil.example.net:443"},
      {L"https://news.example.com\\@evil.example.net/", L"https://news.example.com:443"},
      {L"https://[::1]:8443/x", L"https://[::1]:8443"},
      {L"https://news.example.com:99999/", L""},
      {L"https://news.example.com:9x/", L""},
      {L"file:///c:/windows/win.ini", L""},
      {L"javascript:window.external.fnClose(1)", L""},
      {L"about:blank", L""},
      {L"https://", L""},
      {L"", L""},
  };
  for (const Case& c : cases) EXPECT_EQ(std::wstring(c.origin), WebOrigin(c.address)) << c.address;
}

}  // namespace
