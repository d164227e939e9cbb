#include "assets/content_type.hpp"

#include <array>
#include <optional>
#include <utility>

#include "text/utf8.hpp"

namespace mirthwick {

namespace {

// The text after the last ".", or the whole path when it has none.
std::string suffix_of(std::string_view path) {
  size_t dot = path.rfind('.');
  return ascii_lower(dot == std::string_view::npos ? path : path.substr(dot + 1));
}

std::optional<std::string_view> by_suffix(std::string_view suffix) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 12> table{{
      {"css", "text/css"},
      {"less", "text/css"},
      {"sass", "text/css"},
      {"styl", "text/css"},
      {"csv", "text/csv"},
      {"html", "text/html"},
      {"js", "text/javascript"},
      {"mjs", "text/javascript"},
      {"json", "application/json"},
      {"jsonld", "application/ld+json"},
      {"svg", "image/svg+xml"},
      {"txt", "text/plain"},
  }};
  for (const auto& [s, type] : table) {
    if (s == suffix) return type;
  }
  return std::nullopt;
}

bool starts_with_html_tag(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\n' || bytes[i] == '\r' ||
                              bytes[i] == '\f')) {
    ++i;
  }
  static constexpr std::array<std::string_view, 17> tags{
      "<!doctype html", "<html", "<head", "<script", "<iframe", "<h1", "<div", "<font", "<table",
      "<a",             "<style", "<title", "<b",     "<body",   "<br", "<p",  "<!--"};
  for (std::string_view tag : tags) {
    if (bytes.size() - i <= tag.size()) continue;
    if (ascii_lower(bytes.substr(i, tag.size())) != tag) continue;
    char next = bytes[i + tag.size()];
    if (next == '>' || next == ' ') return true;
  }
  return false;
}

std::optional<std::string_view> by_signature(std::string_view b) {
  auto at = [&](size_t i) { return static_cast<unsigned char>(b[i]); };
  if (b.starts_with("ID3")) return "audio/mpeg";
  if (b.size() >= 2 && at(0) == 0xFF && (at(1) == 0xFB || at(1) == 0xF2 || at(1) == 0xF3)) return "audio/mpeg";
  if (b.size() >= 4 && at(0) == 0x89 && b.substr(1, 3) == "PNG") return "image/png";
  if (b.starts_with("GIF87a") || b.starts_with("GIF89a")) return "image/gif";
  if (b.size() >= 3 && at(0) == 0xFF && at(1) == 0xD8 && at(2) == 0xFF) return "image/jpeg";
  if (b.size() >= 12 && b.starts_with("RIFF") && b.substr(8, 4) == "WEBP") return "image/webp";
  if (b.starts_with("%PDF-")) return "application/pdf";
  if (starts_with_html_tag(b)) return "text/html";
  return std::nullopt;
}

std::string_view by_fallback(std::string_view suffix) {
  if (suffix == "bin") return "application/octet-stream";
  if (suffix == "ico") return "image/vnd.microsoft.icon";
  if (suffix == "mp4") return "video/mp4";
  if (suffix == "rtf") return "application/rtf";
  return "text/html";
}

}  // namespace

std::string content_type_by_ending(std::string_view path) {
  const std::string lower = ascii_lower(path);
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 11> types = {{
      {".html", html_page_type},
      {".js", "application/javascript; charset=utf-8"},
      {".mjs", "application/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".mp3", "audio/mpeg"},
      {".wav", "audio/wav"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".json", "application/json; charset=utf-8"},
  }};
  for (const auto& [ending, type] : types) {
    if (lower.ends_with(ending)) return std::string(type);
  }
  return "application/octet-stream";
}

std::string content_type_for(std::string_view path, std::string_view bytes) {
  std::string suffix = suffix_of(path);
  if (auto type = by_suffix(suffix)) return std::string(*type);
  if (auto type = by_signature(bytes)) return std::string(*type);
  return std::string(by_fallback(suffix));
}

}  // namespace mirthwick
