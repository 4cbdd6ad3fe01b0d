// External links (the app-store pages, the privacy-policy page). Only http and https links
// with a host are opened; anything else is refused with an error line. Accepted links are
// recorded in every build and handed to the opener, which the windowed build sets to the
// platform's URL call (never a shell); headless runs only record.
#pragma once

#include "platform/core/system.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace axle {

class Links final : public System {
 public:
  /// Opens url; returns false when the opener could not.
  using Opener = std::function<bool(const std::string& url)>;

  /// True for an http:// or https:// URL (scheme in any case) with a host, and no blank or
  /// control character anywhere.
  static bool is_openable(std::string_view url);

  /// Opens an acceptable link and returns true; refuses anything else (one error line, not
  /// recorded, not opened) and returns false. A link the opener fails on is still recorded:
  /// the game asked for it.
  bool open(std::string_view url);
  /// Every accepted link, oldest first.
  const std::vector<std::string>& opened() const { return opened_; }

  void set_opener(Opener opener) { opener_ = std::move(opener); }

 private:
  std::vector<std::string> opened_;
  Opener opener_;
};

}  // namespace axle
