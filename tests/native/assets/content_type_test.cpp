#include "assets/content_type.hpp"

#include <gtest/gtest.h>

namespace mirthwick {
namespace {

TEST(ContentType, LanServersFallbackGoesByTheLowerCasedEnding) {
  const std::pair<const char*, const char*> cases[] = {
      {"index.html", "text/html; charset=utf-8"},
      {"assets/INDEX-1.JS", "application/javascript; charset=utf-8"},
      {"a.mjs", "application/javascript; charset=utf-8"},
      {"assets/x.css", "text/css; charset=utf-8"},
      {"dice.mp3", "audio/mpeg"},
      {"a.wav", "audio/wav"},
      {"i.svg", "image/svg+xml"},
      {"i.Png", "image/png"},
      {"i.jpg", "image/jpeg"},
      {"i.jpeg", "image/jpeg"},
      {"m.json", "application/json; charset=utf-8"},
      {"archive.tar.gz", "application/octet-stream"},
      {"html", "application/octet-stream"},
      {"", "application/octet-stream"},
  };
  for (const auto& [path, type] : cases) EXPECT_EQ(content_type_by_ending(path), type) << path;
}

TEST(ContentType, ThePageFallbackIsTheLanServersHtmlType) {
  EXPECT_EQ(html_page_type, content_type_by_ending("x.html"));
}

}  // namespace
}  // namespace mirthwick
