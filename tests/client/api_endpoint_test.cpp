/*
 * Checks how ParseApiHost turns the text of an API host setting into the address to dial, the TLS
 * choice and the separate host and port, and which texts it refuses. Each test runs a table of
 * inputs through the parser: the first compares the fields of accepted ones, the other two the
 * full error message. The refusals fall into three groups, a wrong scheme, a wrong overall form
 * and a numeric address written in an unusual way, each with its own wording.
 */
#include "client/api_endpoint.h"

#include <gtest/gtest.h>

#include <string>

namespace loom {
namespace {

TEST(ApiEndpoint, SchemeChoosesTlsAndIsNotDialled) {
  const struct {
    std::string text;
    // The text without its scheme. It keeps the brackets of an IPv6 address, which separate the
    // address from the port.
    std::string target;
    // True for https in any mix of cases. Both http and a missing scheme give false.
    bool tls;
    std::string host;
    std::string port;
  } cases[] = {
      {"127.0.0.1:9050", "127.0.0.1:9050", false, "127.0.0.1", "9050"},
      {"api.example.com:9050", "api.example.com:9050", false, "api.example.com", "9050"},
      {"http://127.0.0.1:9050", "127.0.0.1:9050", false, "127.0.0.1", "9050"},
      {"https://api.example.com:443", "api.example.com:443", true, "api.example.com", "443"},
      {"HTTPS://api.example.com:443", "api.example.com:443", true, "api.example.com", "443"},
      {"Http://localhost:1", "localhost:1", false, "localhost", "1"},
      {"https://[::1]:65535", "[::1]:65535", true, "::1", "65535"},
      {"[fe80::1]:9050", "[fe80::1]:9050", false, "fe80::1", "9050"},
      {"https://staging_api-2.example:8443", "staging_api-2.example:8443", true, "staging_api-2.example",
       "8443"},
      {"https://10.0.0.255:1", "10.0.0.255:1", true, "10.0.0.255", "1"},
      {"https://0.0.0.0:1", "0.0.0.0:1", true, "0.0.0.0", "1"},
      {"h0x.example.1a:1", "h0x.example.1a:1", false, "h0x.example.1a", "1"},
      {"https://[::ffff:127.0.0.1]:1", "[::ffff:127.0.0.1]:1", true, "::ffff:127.0.0.1", "1"},
  };
  for (const auto& c : cases) {
    Expected<ApiEndpoint> endpoint = ParseApiHost(c.text, "--api-host");
    // ASSERT, since the lines below read the value, which a failed parse does not have. The case's
    // text is streamed because the loop gives no other hint of which row failed.
    ASSERT_TRUE(endpoint) << c.text << ": " << endpoint.error().message;
    EXPECT_EQ(endpoint->target, c.target) << c.text;
    EXPECT_EQ(endpoint->tls, c.tls) << c.text;
    EXPECT_EQ(endpoint->host, c.host) << c.text;
    EXPECT_EQ(endpoint->port, c.port) << c.text;
  }
}

// Text before "://" other than http or https gets the scheme message, even when it is empty, as in
// "://h:1". The rest get the message about form. Ports run from 1 to 65535, so 0 and 65536 are
// refused, as are a sign, trailing letters and a path after the port.
TEST(ApiEndpoint, OtherSchemesAndMalformedHostsAreRefused) {
  const std::string scheme = ": the scheme must be http:// or https://";
  const std::string form = ": expected HOST:PORT, http://HOST:PORT or https://HOST:PORT";
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"ftp://h:21", "invalid --api-host \"ftp://h:21\"" + scheme},
      {"dns:///h:443", "invalid --api-host \"dns:///h:443\"" + scheme},
      {"://h:1", "invalid --api-host \"://h:1\"" + scheme},
      {"httpss://h:1", "invalid --api-host \"httpss://h:1\"" + scheme},
      {"", "invalid --api-host \"\"" + form},
      {"h", "invalid --api-host \"h\"" + form},
      {"https://h", "invalid --api-host \"https://h\"" + form},
      {"h:", "invalid --api-host \"h:\"" + form},
      {":9050", "invalid --api-host \":9050\"" + form},
      {"h:0", "invalid --api-host \"h:0\"" + form},
      {"h:65536", "invalid --api-host \"h:65536\"" + form},
      {"h:+80", "invalid --api-host \"h:+80\"" + form},
      {"h:9050x", "invalid --api-host \"h:9050x\"" + form},
      {"https://h:443/", "invalid --api-host \"https://h:443/\"" + form},
      {"https://user@h:443", "invalid --api-host \"https://user@h:443\"" + form},
      {"h h:1", "invalid --api-host \"h h:1\"" + form},
      {"::1:9050", "invalid --api-host \"::1:9050\"" + form},
      {"[]:1", "invalid --api-host \"[]:1\"" + form},
      {"[::g]:1", "invalid --api-host \"[::g]:1\"" + form},
      {"https://h:1\n", "invalid --api-host \"https://h:1\\n\"" + form},
  };
  for (const auto& c : cases) {
    Expected<ApiEndpoint> endpoint = ParseApiHost(c.text, "--api-host");
    ASSERT_FALSE(endpoint) << c.text;
    // The whole message is compared, including the quoted input, in which a newline must appear
    // escaped as \n so that the error stays on one line.
    EXPECT_EQ(endpoint.error().message, c.error);
  }
  // The second argument only names the setting in the message, so users see where the bad value
  // came from: a flag or the settings file.
  Expected<ApiEndpoint> setting = ParseApiHost("tcp://h:1", "apiHost setting");
  ASSERT_FALSE(setting);
  EXPECT_EQ(setting.error().message, "invalid apiHost setting \"tcp://h:1\"" + scheme);
}

// An address that the system's resolver reads in an old form (octal,
// hexadecimal, fewer than four parts) would be dialled as another address
// than the one the certificate is checked for, so only the plain form passes.
TEST(ApiEndpoint, AddressesInFormsReadDifferentlyAreRefused) {
  // Follows the host part, which the message repeats after the quoted input without scheme or
  // port.
  const std::string v4 =
      " is not an IPv4 address in the usual form: four decimal numbers from 0 to 255, "
      "without leading zeros";
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"https://127.0.0.010:1", "invalid --api-host \"https://127.0.0.010:1\": 127.0.0.010" + v4},
      {"127.1:1", "invalid --api-host \"127.1:1\": 127.1" + v4},
      {"2130706433:1", "invalid --api-host \"2130706433:1\": 2130706433" + v4},
      {"https://0x7f.0.0.1:1", "invalid --api-host \"https://0x7f.0.0.1:1\": 0x7f.0.0.1" + v4},
      {"https://127.0.0.1.:1", "invalid --api-host \"https://127.0.0.1.:1\": 127.0.0.1." + v4},
      {"https://127.0.0.256:1", "invalid --api-host \"https://127.0.0.256:1\": 127.0.0.256" + v4},
      {"h.example.0x10:1", "invalid --api-host \"h.example.0x10:1\": h.example.0x10" + v4},
      {"https://[1:2]:1", "invalid --api-host \"https://[1:2]:1\": [1:2] is not an IPv6 address"},
      {"https://[::ffff:127.0.0.010]:1",
       "invalid --api-host \"https://[::ffff:127.0.0.010]:1\": [::ffff:127.0.0.010] is not an IPv6 address"},
  };
  for (const auto& c : cases) {
    Expected<ApiEndpoint> endpoint = ParseApiHost(c.text, "--api-host");
    ASSERT_FALSE(endpoint) << c.text;
    EXPECT_EQ(endpoint.error().message, c.error);
  }
}

}  // namespace
}  // namespace loom
