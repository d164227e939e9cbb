// Writes the program's embedded files into a folder the way a static web
// server with pre-compressed files wants them: each file inflated under its
// key, and beside it KEY.br holding the embedded brotli bytes as they are.
// Prints the key and the two sizes of every file.
//   export_assets DIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "assets/brotli_inflate.hpp"
#include "assets/embedded_files.hpp"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: export_assets DIR\n");
    return 2;
  }
  const fs::path root = argv[1];
  for (const mirthwick::EmbeddedFile& file : mirthwick::embedded_files()) {
    auto bytes = mirthwick::brotli_inflate(file.brotli);
    if (!bytes) {
      std::fprintf(stderr, "corrupt embedded file %.*s\n", static_cast<int>(file.key.size()), file.key.data());
      return 1;
    }
    fs::path path = root / fs::path(std::string(file.key.substr(1)));
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    fs::path packed = path;
    packed += ".br";
    std::ofstream(packed, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.brotli.data()), static_cast<std::streamsize>(file.brotli.size()));
    std::printf("%.*s %zu %zu\n", static_cast<int>(file.key.size()), file.key.data(), bytes->size(),
                file.brotli.size());
  }
  return 0;
}
