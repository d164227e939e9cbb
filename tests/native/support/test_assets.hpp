// A small table of embedded files with known bytes, for the web server tests.
#pragma once

#include <string>

#include "assets/embedded_files.hpp"

namespace mirthwick::test {

const AssetResolver& test_assets();

inline const std::string index_html = "<!doctype html><html><head><title>t</title></head><body>mirthwick</body></html>";
inline const std::string bundle_js = "console.log('mirthwick');\n";
inline const std::string style_css = "body{margin:0}\n";
inline const std::string dice_mp3 = std::string("ID3\x03\0\0\0\0\0\0", 10) + "frames";
// Large and repetitive, so that its brotli stream is much smaller than it.
inline const std::string game_js = [] {
  std::string s;
  for (int i = 0; i < 400; ++i) s += "export const round" + std::to_string(i) + " = () => drink(" + std::to_string(i % 7) + ");\n";
  return s;
}();
// Larger than a socket takes at once, so its answer is written in parts.
inline const std::string large_mp3 = [] {
  std::string s = std::string("ID3\x03\0\0\0\0\0\0", 10);
  unsigned state = 12345;
  while (s.size() < (8u << 20)) {  // beyond the largest send buffer (4 MiB)
    state = state * 1103515245u + 12345u;
    s += static_cast<char>(state >> 24);
  }
  return s;
}();
inline const std::string icon_png = std::string("\x89PNG\r\n\x1a\n", 8) + "pixels";

}  // namespace mirthwick::test
