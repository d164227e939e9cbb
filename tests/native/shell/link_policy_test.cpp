// Which new-window addresses go to the user's browser.
#include <gtest/gtest.h>

#include <string>

#include "shell/link_policy.hpp"

namespace mirthwick {
namespace {

// Compares a table of addresses with the answer opens_in_browser() must give: true for http and
// https with a host and for mailto with something after the colon, false for the rest. Each row
// becomes a test of its own, named by its first field, and a single test body checks them all. The
// refused rows include addresses that are nearly right, with a space, a line break or a NUL
// inside, or with a scheme that merely starts like https.
struct LinkCase {
  const char* name;
  std::string uri;
  bool opens;
};

class LinkPolicy : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkPolicy, OpensOnlyWebAndMailAddresses) {
  EXPECT_EQ(opens_in_browser(GetParam().uri), GetParam().opens) << GetParam().uri;
}

// The last argument makes the test names, so each name has to be unique and of letters, digits and
// underscores. nul_inside gives its length, 20 characters up to the slash plus NUL and x, because
// a plain literal would end at the NUL and be a good address.
INSTANTIATE_TEST_SUITE_P(
    Addresses, LinkPolicy,
    ::testing::Values(LinkCase{"https_site", "https://ondrel.com/mirthwick/", true},
                      LinkCase{"http_with_port_and_query", "http://10.0.0.2:9526/?ws=ws://10.0.0.2:9527", true},
                      LinkCase{"scheme_in_capitals", "HTTPS://Example.org", true},
                      LinkCase{"mailto", "mailto:someone@example.org", true},
                      LinkCase{"mailto_empty", "mailto:", false},
                      LinkCase{"http_without_host", "http:///etc/passwd", false},
                      LinkCase{"http_without_slashes", "http:example.org", false},
                      LinkCase{"https_host_empty_before_query", "https://?x", false},
                      LinkCase{"our_own_scheme", "mirthwick://localhost/index.html", false},
                      LinkCase{"file", "file:///etc/passwd", false},
                      LinkCase{"javascript", "javascript:alert(1)", false},
                      LinkCase{"data", "data:text/html,<b>x</b>", false},
                      LinkCase{"about_blank", "about:blank", false},
                      LinkCase{"blob", "blob:mirthwick://localhost/1", false},
                      LinkCase{"ws", "ws://10.0.0.2:9527", false},
                      LinkCase{"relative", "index.html", false},
                      LinkCase{"empty", "", false},
                      LinkCase{"space_inside", "https://example.org/a b", false},
                      LinkCase{"line_break_inside", "https://example.org/\n--flag", false},
                      LinkCase{"nul_inside", std::string("https://example.org/\0x", 22), false},
                      LinkCase{"leading_space", " https://example.org", false},
                      LinkCase{"scheme_prefix_only", "httpsx://example.org", false}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mirthwick
