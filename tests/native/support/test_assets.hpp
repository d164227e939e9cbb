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
inline const std::string icon_png = std::string("\x89PNG\r\n\x1a\n", 8) + "pixels";

}  // namespace mirthwick::test
