// The link check and the hand-off to the opener.
#include "platform/device/links.h"

#include "platform/core/log.h"

#include <cstdio>
#include <exception>

namespace axle {
namespace {

bool starts_with_nocase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// The refused text goes into a single log line, so anything unprintable is escaped.
std::string printable(std::string_view text) {
  std::string out;
  for (const char ch : text) {
    // Taken as unsigned so that bytes from 0x80 up, as in UTF-8 text, do not compare as negative;
    // they pass through unchanged.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += ch;
    }
  }
  return out;
}

bool is_digits(std::string_view s) {
  if (s.empty()) return false;
  for (const char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

bool Links::is_openable(std::string_view url) {
  for (const char ch : url) {
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == 0x7f) return false;  // blanks and control characters
  }
  std::string_view rest;
  if (starts_with_nocase(url, "https://"))
    rest = url.substr(8);
  else if (starts_with_nocase(url, "http://"))
    rest = url.substr(7);
  else
    return false;

  // The authority runs to the first path, query or fragment mark.
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#\\"));
  // User info goes before the port is split off, because it may hold a colon itself:
  // "user:pw@host:80" becomes "host:80". Searching from the right drops everything up to the last
  // '@'.
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host = authority;
  std::string_view port;
  // An address in brackets contains colons, so its port is looked for only after the closing
  // bracket: "[::1]:8080" gives host "[::1]" and port "8080", while "[]" is refused.
  if (!authority.empty() && authority.front() == '[') {  // an IPv6 literal
    const auto close = authority.find(']');
    if (close == std::string_view::npos || close == 1) return false;
    host = authority.substr(0, close + 1);
    std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return false;
      port = after.substr(1);
      if (!is_digits(port)) return false;
    }
  } else if (const auto colon = authority.rfind(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
    if (!is_digits(port)) return false;
  }
  // The length test comes first so that std::stoi sees at most 99999 and cannot overflow an int.
  // No port at all is accepted.
  if (port.size() > 5 || (!port.empty() && std::stoi(std::string(port)) > 65535)) return false;
  return !host.empty();
}

bool Links::open(std::string_view url) {
  if (!is_openable(url)) {
    log::error("Link refused (only http and https links with a host open): \"" + printable(url) + "\"");
    return false;
  }
  opened_.emplace_back(url);
  if (!opener_) return true;
  // Stays false when the opener throws, so an exception derived from std::exception logs two
  // lines. The result is still true, since it tells that the link was accepted, not that it
  // opened.
  bool ok = false;
  try {
    ok = opener_(opened_.back());
  } catch (const std::exception& e) {
    log::error(std::string("Link opener failed: ") + e.what());
  }
  if (!ok) log::error("Could not open link \"" + opened_.back() + "\"");
  return true;
}

}  // namespace axle
