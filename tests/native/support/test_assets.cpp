/*
 * Compresses the known bytes of the header with brotli and offers them through one resolver shared
 * by all callers. The table owns the bytes, the file entries view them, and the resolver is built
 * over the entries, so they are filled in that order.
 */
#include "support/test_assets.hpp"

#include <brotli/encode.h>

#include <string_view>
#include <vector>

namespace mirthwick::test {

namespace {

std::vector<unsigned char> compress(const std::string& bytes, int quality = BROTLI_DEFAULT_QUALITY) {
  std::vector<unsigned char> out(BrotliEncoderMaxCompressedSize(bytes.size()) + 16);
  // In: the room in `out`. Out: the length of the stream, to which the buffer is then cut.
  std::size_t size = out.size();
  BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                        reinterpret_cast<const uint8_t*>(bytes.data()), &size, out.data());
  out.resize(size);
  return out;
}

struct Table {
  std::vector<std::pair<std::string, std::vector<unsigned char>>> storage;
  std::vector<EmbeddedFile> files;
  AssetResolver resolver{std::span<const EmbeddedFile>()};

  Table() {
    storage = {
        {"/index.html", compress(index_html)},
        {"/assets/index-CjS20kma.js", compress(bundle_js)},
        {"/assets/index-5uYGlYbS.css", compress(style_css)},
        {"/assets/dice-raw-DjMVdAO5.mp3", compress(dice_mp3)},
        {"/app-icon.png", compress(icon_png)},
        {"/assets/game-Bq2xR0aa.js", compress(game_js)},
        {"/assets/large-Pw3mK1ab.mp3", compress(large_mp3, 1)},
    };
    for (const auto& [key, data] : storage) files.push_back(EmbeddedFile{key, std::span(data)});
    // Made after the loop, since push_back may move the entries and leave an earlier span
    // dangling.
    resolver = AssetResolver(std::span<const EmbeddedFile>(files));
  }
};

}  // namespace

const AssetResolver& test_assets() {
  // Built on the first call and kept until the program ends.
  static const Table table;
  return table.resolver;
}

}  // namespace mirthwick::test
