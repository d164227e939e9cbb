// The resolver's effective answers over a small table shaped like the web
// client's, plus the rules behind them (decoding, segments, look-ups, types).
#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "assets/brotli_inflate.hpp"
#include "assets/embedded_files.hpp"

namespace mirthwick {
namespace {

const std::string kPage = "<!doctype html>\n<html><head><title>Mirthwick</title></head><body></body></html>\n";
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "image";
const std::string kMp3 = "ID3\x04" + std::string("recording");

// key -> plain content
const std::map<std::string, std::string> kPlain = {
    {"/index.html", kPage},
    {"/app-icon.png", kPng + "-icon"},
    {"/assets/index-CjS20kma.js", "console.log('bundle');"},
    {"/assets/dist-js-BfC6hJKC.js", "export const save = 1;"},
    {"/assets/dist-js-BVWw0e6u.js", "export const writeFile = 1;"},
    {"/assets/index-5uYGlYbS.css", "body{margin:0}"},
    {"/assets/dice-raw-DjMVdAO5.mp3", kMp3 + "-dice"},
    {"/assets/deal-one-BcA7_q5Y.mp3", kMp3 + "-one"},
    {"/assets/deal-multi-CrMPusXO.mp3", kMp3 + "-multi"},
    {"/assets/donate-qr-wCKkFeJe.png", kPng + "-support"},
    // Extra files for the rules beyond the web client's own names.
    {"/guide.html", "<p>guide</p>"},
    {"/docs/index.html", "<HTML lang=\"en\">docs</HTML>"},
    {"/assets/caf\xC3\xA9.txt", "coffee"},
    {"/assets/\xEF\xBF\xBD.bin", std::string("\x00\x01\x02", 3)},
    {"/raw/100%.txt", "percent"},
    {"/raw/frame.mpx", "\xFF\xFB\x90\x00frame"},
    {"/raw/blob.ico", std::string("\x00\x00\x01\x00", 4)},
    {"/raw/clip.mp4", std::string("\x00\x00\x00\x18", 4) + "ftypmp42"},
    {"/raw/doc.rtf", "{\\rtf1}"},
    {"/raw/data.dat", "plain words"},
    {"/raw/page.xyz", "\n  <HTML>hi</HTML>"},
    {"/raw/upper.CSS", "p{}"},
    {"/raw/pic.jpg", "\xFF\xD8\xFF\xE0jfif"},
};

std::string compress(const std::string& in) {
  size_t size = BrotliEncoderMaxCompressedSize(in.size());
  std::string out(size ? size : 64, '\0');
  size = out.size();
  if (!BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, in.size(),
                             reinterpret_cast<const uint8_t*>(in.data()), &size,
                             reinterpret_cast<uint8_t*>(out.data()))) {
    throw std::runtime_error("brotli compression failed");
  }
  out.resize(size);
  return out;
}

// A table of EmbeddedFile entries over compressed copies of `plain`.
class FixtureTable {
 public:
  explicit FixtureTable(const std::map<std::string, std::string>& plain, std::string_view skip = {}) {
    for (const auto& [key, text] : plain) {
      if (key == skip) continue;
      keys_.push_back(key);
      packed_.push_back(compress(text));
    }
    for (size_t i = 0; i < keys_.size(); ++i) {
      files_.push_back({keys_[i], {reinterpret_cast<const unsigned char*>(packed_[i].data()), packed_[i].size()}});
    }
  }
  std::span<const EmbeddedFile> files() const { return files_; }

 private:
  std::vector<std::string> keys_, packed_;
  std::vector<EmbeddedFile> files_;
};

struct Case {
  const char* name;
  std::string request;  // as handed to the resolver (leading "/" already removed by callers)
  std::string file;     // key of the file whose bytes come back
  std::string type;
};

const std::vector<Case> kCases = {
    // The web client's own files and the effective answers the phones see.
    {"root", "", "/index.html", "text/html"},
    {"index_html", "index.html", "/index.html", "text/html"},
    {"index_without_suffix", "index", "/index.html", "text/html"},
    {"bundle", "assets/index-CjS20kma.js", "/assets/index-CjS20kma.js", "text/javascript"},
    {"dialog_module", "assets/dist-js-BfC6hJKC.js", "/assets/dist-js-BfC6hJKC.js", "text/javascript"},
    {"fs_module", "assets/dist-js-BVWw0e6u.js", "/assets/dist-js-BVWw0e6u.js", "text/javascript"},
    {"style_sheet", "assets/index-5uYGlYbS.css", "/assets/index-5uYGlYbS.css", "text/css"},
    {"dice_recording", "assets/dice-raw-DjMVdAO5.mp3", "/assets/dice-raw-DjMVdAO5.mp3", "audio/mpeg"},
    {"deal_one", "assets/deal-one-BcA7_q5Y.mp3", "/assets/deal-one-BcA7_q5Y.mp3", "audio/mpeg"},
    {"deal_multi", "assets/deal-multi-CrMPusXO.mp3", "/assets/deal-multi-CrMPusXO.mp3", "audio/mpeg"},
    {"support_image", "assets/donate-qr-wCKkFeJe.png", "/assets/donate-qr-wCKkFeJe.png", "image/png"},
    {"app_icon", "app-icon.png", "/app-icon.png", "image/png"},
    {"no_file_join", "join", "/index.html", "text/html"},
    {"no_file_ws", "ws", "/index.html", "text/html"},
    {"no_file_mp3_sniffs_page", "x.mp3", "/index.html", "text/html"},
    {"no_file_js_keeps_suffix_type", "x.js", "/index.html", "text/javascript"},
    {"no_file_css_keeps_suffix_type", "missing.css", "/index.html", "text/css"},
    // Percent escapes are decoded before the look-up.
    {"escaped_dots_match_nothing", "%2e%2e/index.html", "/index.html", "text/html"},
    {"escaped_space", "assets/a%20b.mp3", "/index.html", "text/html"},
    {"escaped_letter_finds_file", "%61ssets/index-5uYGlYbS.css", "/assets/index-5uYGlYbS.css", "text/css"},
    {"escaped_dot_finds_file", "assets/index-CjS20kma%2Ejs", "/assets/index-CjS20kma.js", "text/javascript"},
    {"escaped_utf8", "assets/caf%C3%A9.txt", "/assets/caf\xC3\xA9.txt", "text/plain"},
    {"invalid_utf8_becomes_replacement", "assets/%FF.bin", "/assets/\xEF\xBF\xBD.bin", "application/octet-stream"},
    {"truncated_utf8_becomes_replacement", "assets/%C3.bin", "/assets/\xEF\xBF\xBD.bin", "application/octet-stream"},
    {"lone_percent_stays", "raw/100%.txt", "/raw/100%.txt", "text/plain"},
    {"escaped_slash_separates", "assets%2Findex-5uYGlYbS.css", "/assets/index-5uYGlYbS.css", "text/css"},
    // Segments: "/" and "\" separate, empty and "." segments vanish.
    {"one_leading_slash_dropped", "/assets/index-5uYGlYbS.css", "/assets/index-5uYGlYbS.css", "text/css"},
    {"double_slash", "assets//index-5uYGlYbS.css", "/assets/index-5uYGlYbS.css", "text/css"},
    {"backslash", "assets\\index-5uYGlYbS.css", "/assets/index-5uYGlYbS.css", "text/css"},
    {"dot_segments", "./assets/./index-5uYGlYbS.css", "/assets/index-5uYGlYbS.css", "text/css"},
    {"trailing_slash", "assets/index-5uYGlYbS.css/", "/assets/index-5uYGlYbS.css", "text/css"},
    {"only_slash", "/", "/index.html", "text/html"},
    {"dotdot_segment_matches_no_file", "assets/../app-icon.png", "/index.html", "text/html"},
    {"dotdot_at_start", "../app-icon.png", "/index.html", "text/html"},
    // Look-ups: path, path.html, path/index.html, index.html.
    {"html_suffix_added", "guide", "/guide.html", "text/html"},
    {"folder_index", "docs", "/docs/index.html", "text/html"},
    {"folder_index_trailing_slash", "docs/", "/docs/index.html", "text/html"},
    {"key_case_counts", "INDEX.HTML", "/index.html", "text/html"},
    // Content type: suffix group first, then the bytes, then the suffix fallbacks.
    {"suffix_case_ignored", "raw/upper.CSS", "/raw/upper.CSS", "text/css"},
    {"sniffed_mpeg_frame", "raw/frame.mpx", "/raw/frame.mpx", "audio/mpeg"},
    {"sniffed_html_after_blanks", "raw/page.xyz", "/raw/page.xyz", "text/html"},
    {"sniffed_jpeg", "raw/pic.jpg", "/raw/pic.jpg", "image/jpeg"},
    {"ico_fallback", "raw/blob.ico", "/raw/blob.ico", "image/vnd.microsoft.icon"},
    {"mp4_fallback", "raw/clip.mp4", "/raw/clip.mp4", "video/mp4"},
    {"rtf_fallback", "raw/doc.rtf", "/raw/doc.rtf", "application/rtf"},
    {"other_suffix_is_html", "raw/data.dat", "/raw/data.dat", "text/html"},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name << " \"" << c.request << '"'; }

class ResolverAnswers : public ::testing::TestWithParam<Case> {};

TEST_P(ResolverAnswers, FileAndContentType) {
  static const FixtureTable table(kPlain);
  const Case& c = GetParam();
  AssetResolver resolver(table.files());
  auto answer = resolver.get(c.request);
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->bytes, kPlain.at(c.file));
  EXPECT_EQ(answer->content_type, c.type);
}

INSTANTIATE_TEST_SUITE_P(Table, ResolverAnswers, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AssetResolver, WithoutIndexPageUnknownPathsFindNothing) {
  const FixtureTable table(kPlain, "/index.html");
  AssetResolver resolver(table.files());
  EXPECT_FALSE(resolver.get("").has_value());
  EXPECT_FALSE(resolver.get("join").has_value());
  auto css = resolver.get("assets/index-5uYGlYbS.css");
  ASSERT_TRUE(css.has_value());
  EXPECT_EQ(css->content_type, "text/css");
}

TEST(AssetResolver, ConcurrentCallsGiveTheSameAnswers) {
  const FixtureTable table(kPlain);
  const AssetResolver resolver(table.files());
  std::vector<std::thread> threads;
  std::vector<int> wrong(8, 0);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        const Case& c = kCases[(t * 7 + i) % kCases.size()];
        auto answer = resolver.get(c.request);
        if (!answer || answer->bytes != kPlain.at(c.file) || answer->content_type != c.type) ++wrong[t];
      }
    });
  }
  for (auto& th : threads) th.join();
  for (int t = 0; t < 8; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

TEST(AssetResolver, BuiltInTableServesThePageAndEveryFile) {
  AssetResolver resolver(embedded_files());
  auto page = resolver.get("");
  ASSERT_TRUE(page.has_value());
  EXPECT_TRUE(page->bytes.starts_with("<!doctype html>"));
  EXPECT_EQ(page->content_type, "text/html");
  for (const auto& file : embedded_files()) {
    auto answer = resolver.get(file.key.substr(1));
    ASSERT_TRUE(answer.has_value()) << file.key;
    EXPECT_FALSE(answer->bytes.empty()) << file.key;
    EXPECT_FALSE(answer->content_type.empty()) << file.key;
  }
}

// A found file lends the table's own brotli stream (no copy) and bytes that
// were inflated once, when the resolver was made: every call sees the same.
TEST(AssetResolver, FindLendsTheEmbeddedStreamAndBytesInflatedOnce) {
  const AssetResolver resolver(embedded_files());
  for (const auto& file : embedded_files()) {
    auto first = resolver.find(file.key.substr(1));
    auto again = resolver.find(file.key.substr(1));
    ASSERT_TRUE(first && again) << file.key;
    EXPECT_EQ(first->brotli.data(), file.brotli.data()) << file.key;
    EXPECT_EQ(first->brotli.size(), file.brotli.size()) << file.key;
    EXPECT_EQ(first->bytes.data(), again->bytes.data()) << file.key;
    EXPECT_EQ(brotli_inflate(first->brotli), std::string(first->bytes)) << file.key;
    EXPECT_EQ(resolver.get(file.key.substr(1))->bytes, first->bytes) << file.key;
  }
}

TEST(AssetResolver, ACorruptStreamIsNeverFound) {
  const std::string page = compress(kPage);
  const unsigned char garbage[] = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x13};
  const EmbeddedFile files[] = {
      {"/assets/broken.js", garbage},
      {"/index.html", {reinterpret_cast<const unsigned char*>(page.data()), page.size()}},
  };
  const AssetResolver resolver(files);
  EXPECT_FALSE(resolver.find("assets/broken.js").has_value());
  EXPECT_FALSE(resolver.get("assets/broken.js").has_value());
  ASSERT_TRUE(resolver.find("join").has_value());
  EXPECT_EQ(resolver.find("join")->bytes, kPage);
}

// The web client's ten files as built, with the types the window and the
// phones receive.
TEST(AssetResolver, BuiltInTableEffectiveAnswers) {
  const std::pair<const char*, const char*> rows[] = {
      {"index.html", "text/html"},
      {"app-icon.png", "image/png"},
      {"assets/index-CjS20kma.js", "text/javascript"},
      {"assets/dist-js-BfC6hJKC.js", "text/javascript"},
      {"assets/dist-js-BVWw0e6u.js", "text/javascript"},
      {"assets/index-5uYGlYbS.css", "text/css"},
      {"assets/dice-raw-DjMVdAO5.mp3", "audio/mpeg"},
      {"assets/deal-one-BcA7_q5Y.mp3", "audio/mpeg"},
      {"assets/deal-multi-CrMPusXO.mp3", "audio/mpeg"},
      {"assets/donate-qr-wCKkFeJe.png", "image/png"},
  };
  EXPECT_EQ(embedded_files().size(), std::size(rows));
  AssetResolver resolver(embedded_files());
  auto page = resolver.get("index.html");
  ASSERT_TRUE(page.has_value());
  for (const auto& [path, type] : rows) {
    auto answer = resolver.get(path);
    ASSERT_TRUE(answer.has_value()) << path;
    EXPECT_EQ(answer->content_type, type) << path;
    if (std::string_view(path) != "index.html") EXPECT_NE(answer->bytes, page->bytes) << path << " is the page";
  }
}

}  // namespace
}  // namespace mirthwick
