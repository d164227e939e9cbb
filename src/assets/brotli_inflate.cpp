#include "assets/brotli_inflate.hpp"

#include <brotli/decode.h>

#include <memory>

namespace mirthwick {

std::optional<std::string> brotli_inflate(std::span<const unsigned char> packed) {
  // One decoder per call: the resolver is used from many threads at once.
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!decoder) return std::nullopt;

  std::string out;
  const uint8_t* next_in = packed.data();
  size_t avail_in = packed.size();
  for (;;) {
    size_t used = out.size();
    out.resize(used + std::max<size_t>(packed.size() * 4, 16 * 1024));
    uint8_t* next_out = reinterpret_cast<uint8_t*>(out.data()) + used;
    size_t avail_out = out.size() - used;
    BrotliDecoderResult result =
        BrotliDecoderDecompressStream(decoder.get(), &avail_in, &next_in, &avail_out, &next_out, nullptr);
    out.resize(out.size() - avail_out);
    if (result == BROTLI_DECODER_RESULT_SUCCESS) return out;
    if (result != BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) return std::nullopt;
  }
}

}  // namespace mirthwick
