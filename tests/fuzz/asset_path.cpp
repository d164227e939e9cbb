// The LAN web server's path lookup over a small table of its own: any path
// finds a file of the table or nothing, never a file outside it.
#include <brotli/encode.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "assets/embedded_files.hpp"
#include "lan_room/static_assets.hpp"

namespace {

std::vector<unsigned char> compress(std::string_view text) {
  std::vector<unsigned char> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
  std::size_t size = out.size();
  BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                        reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data());
  out.resize(size);
  return out;
}

const mirthwick::AssetResolver& resolver() {
  static const std::vector<unsigned char> index = compress("<!doctype html>index");
  static const std::vector<unsigned char> script = compress("console.log(1)");
  static const std::vector<mirthwick::EmbeddedFile> files = {
      {"/index.html", index},
      {"/assets/app.js", script},
  };
  static const mirthwick::AssetResolver instance(files);
  return instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view path(reinterpret_cast<const char*>(data), size);
  auto found = mirthwick::serve_static_asset(resolver(), path);
  if (found && found->bytes != "<!doctype html>index" && found->bytes != "console.log(1)") __builtin_trap();
  return 0;
}
