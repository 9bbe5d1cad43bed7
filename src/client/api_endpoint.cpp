#include "client/api_endpoint.h"

#include <arpa/inet.h>

#include <charconv>

#include "util/quote.h"

namespace loom {
namespace {

bool IsHostNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_';
}

bool IsAddressChar(char c) {
  return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || (c >= '0' && c <= '9') || c == ':' || c == '.';
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    if (x != b[i]) return false;
  }
  return true;
}

// "HOST:PORT", the host a name or a bracketed IPv6 address.
bool IsHostAndPort(std::string_view text) {
  size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) return false;
  std::string_view host = text.substr(0, colon);
  std::string_view port = text.substr(colon + 1);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    std::string_view address = host.substr(1, host.size() - 2);
    if (address.empty()) return false;
    for (char c : address) {
      if (!IsAddressChar(c)) return false;
    }
  } else {
    if (host.empty()) return false;
    for (char c : host) {
      if (!IsHostNameChar(c)) return false;
    }
  }
  if (port.empty() || port.size() > 5) return false;
  int number = 0;
  auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), number);
  return ec == std::errc() && end == port.data() + port.size() && number >= 1 && number <= 65535;
}

// Whether a name ends in a label that reads as a number ("010", "0x7f"): the
// system's resolver then takes the whole name for an IPv4 address in one of
// its old forms (octal, hexadecimal, fewer than four parts), which another
// parser reads differently or not at all.
bool LooksNumeric(std::string_view host) {
  if (host.ends_with('.')) host.remove_suffix(1);
  std::string_view label = host.substr(host.rfind('.') + 1);
  if (label.starts_with("0x") || label.starts_with("0X")) {
    label.remove_prefix(2);
    return label.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
  }
  return !label.empty() && label.find_first_not_of("0123456789") == std::string_view::npos;
}

// Refuses a host that would be dialled as another address than the one it is
// checked against: an IP address must be in the one form that every parser
// reads alike (four decimal numbers without leading zeros; an IPv6 address as
// inet_pton reads it).
Expected<void> CheckAddressForm(const std::string& host, bool bracketed) {
  unsigned char address[sizeof(in6_addr)];
  if (bracketed) {
    if (inet_pton(AF_INET6, host.c_str(), address) != 1) {
      return Unexpected("[" + host + "] is not an IPv6 address");
    }
  } else if (LooksNumeric(host) && inet_pton(AF_INET, host.c_str(), address) != 1) {
    return Unexpected(host +
                      " is not an IPv4 address in the usual form: four decimal numbers from 0 to 255, "
                      "without leading zeros");
  }
  return Ok();
}

}  // namespace

Expected<ApiEndpoint> ParseApiHost(std::string_view text, std::string_view source) {
  std::string invalid = "invalid " + std::string(source) + " " + QuoteText(text) + ": ";
  ApiEndpoint endpoint;
  std::string_view rest = text;
  if (size_t separator = text.find("://"); separator != std::string_view::npos) {
    std::string_view scheme = text.substr(0, separator);
    if (EqualsIgnoringCase(scheme, "https")) {
      endpoint.tls = true;
    } else if (!EqualsIgnoringCase(scheme, "http")) {
      return Unexpected(invalid.append("the scheme must be http:// or https://"));
    }
    rest = text.substr(separator + 3);
  }
  if (!IsHostAndPort(rest)) {
    return Unexpected(invalid.append("expected HOST:PORT, http://HOST:PORT or https://HOST:PORT"));
  }
  endpoint.target = std::string(rest);
  const size_t colon = rest.rfind(':');
  std::string_view host = rest.substr(0, colon);
  const bool bracketed = host.front() == '[';
  if (bracketed) host = host.substr(1, host.size() - 2);
  endpoint.host = std::string(host);
  if (Expected<void> form = CheckAddressForm(endpoint.host, bracketed); !form) {
    return Unexpected(invalid.append(form.error().message));
  }
  endpoint.port = std::string(rest.substr(colon + 1));
  return endpoint;
}

}  // namespace loom
