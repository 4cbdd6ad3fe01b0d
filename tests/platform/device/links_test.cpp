// Links: which texts are opened, what is recorded, and what reaches the opener.
#include "platform/device/links.h"

#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace axle {
namespace {

// The address is a std::string so that a case can carry a NUL byte, which a C string would end at.
struct LinkCase {
  std::string url;
  bool accepted;
};

class DeviceLinks : public ::testing::TestWithParam<LinkCase> {
 protected:
  void SetUp() override {
    // The log is shared by the whole process. Clearing it before each case matters because the
    // test counts error lines.
    log::set_console(false);
    log::clear();
  }
};

TEST_P(DeviceLinks, OpensOnlyWebLinksWithAHost) {
  const LinkCase& c = GetParam();
  Links links;
  std::vector<std::string> handed;
  // The opener stands in for the platform's browser call. It keeps what it is given and reports
  // success, so an error in the log can only come from a refusal.
  links.set_opener([&](const std::string& url) {
    handed.push_back(url);
    return true;
  });

  // The static check and open must agree on each text, so a caller may ask first without opening
  // anything.
  EXPECT_EQ(Links::is_openable(c.url), c.accepted);
  EXPECT_EQ(links.open(c.url), c.accepted);
  const std::vector<std::string> expected =
      c.accepted ? std::vector<std::string>{c.url} : std::vector<std::string>{};
  EXPECT_EQ(links.opened(), expected);
  EXPECT_EQ(handed, expected);

  const auto lines = log::lines();
  const auto errors = std::count_if(lines.begin(), lines.end(),
                                    [](const log::Line& l) { return l.level == log::Level::Error; });
  EXPECT_EQ(errors, c.accepted ? 0 : 1);
  // A refused text never splits the log: its control characters are escaped.
  for (const auto& line : lines) EXPECT_EQ(line.text.find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    DeviceUrls, DeviceLinks,
    ::testing::Values(
        LinkCase{"http://example.com", true},
        LinkCase{"https://store.example.com/apps/details?id=com.example.axle", true},
        LinkCase{"HTTPS://EXAMPLE.ORG/Privacy", true}, LinkCase{"HtTp://example.org:8080/path#top", true},
        LinkCase{"https://user@example.org/", true}, LinkCase{"https://[2001:db8::1]:443/", true},
        LinkCase{"https://example.org?q=1", true}, LinkCase{"javascript:alert(1)", false},
        LinkCase{"file:///etc/passwd", false}, LinkCase{"mailto:someone@example.com", false},
        LinkCase{"market://details?id=com.example.axle", false}, LinkCase{"http://", false},
        LinkCase{"https:///path", false}, LinkCase{"https://:443/", false}, LinkCase{"https://user@/", false},
        LinkCase{"https://example.org:http/", false}, LinkCase{"https://example.org:99999/", false},
        LinkCase{"https://[]/", false}, LinkCase{"http:example.com", false}, LinkCase{"example.com", false},
        LinkCase{"", false}, LinkCase{" https://example.com", false},
        LinkCase{"https://example.com/a page", false}, LinkCase{"https://example.com/\nrm -rf", false},
        LinkCase{"https://example.com/\t", false},
        LinkCase{std::string("https://example.com/\0x", 22), false}));

TEST(DeviceLinksOpener, FailureIsLoggedButTheLinkStaysRecorded) {
  log::set_console(false);
  log::clear();
  Links links;
  EXPECT_TRUE(links.open("https://example.org/a"));  // no opener: headless, only recorded
  links.set_opener([](const std::string&) { return false; });
  // The result tells that the link was acceptable, not that it opened: the opener fails here, and
  // open still returns true. The failure shows only in the log.
  EXPECT_TRUE(links.open("https://example.org/b"));
  // Links are recorded in the order they were opened, with or without an opener and whatever it
  // returns.
  EXPECT_EQ(links.opened(), (std::vector<std::string>{"https://example.org/a", "https://example.org/b"}));
  EXPECT_TRUE(log::contains("Could not open link \"https://example.org/b\""));
  EXPECT_FALSE(log::contains("https://example.org/a", true));
}

}  // namespace
}  // namespace axle
