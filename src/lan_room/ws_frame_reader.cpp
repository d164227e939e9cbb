#include "lan_room/ws_frame_reader.hpp"

#include <algorithm>
#include <cstring>

#include "text/utf8.hpp"

namespace mirthwick {

namespace {

constexpr std::uint8_t op_continuation = 0x0;
constexpr std::uint8_t op_text = 0x1;
constexpr std::uint8_t op_binary = 0x2;
constexpr std::uint8_t op_close = 0x8;
constexpr std::uint8_t op_ping = 0x9;
constexpr std::uint8_t op_pong = 0xA;

// A message buffer that grew past this size is given back once it is read.
constexpr std::size_t kept_capacity = 64 * 1024;

// Header size once its first two bytes are known.
std::size_t header_size(const std::array<std::uint8_t, 14>& h) {
  std::size_t size = (h[1] & 0x80) ? 2 + 4 : 2;  // an unmasked frame fails once its header is in
  const std::uint8_t length = h[1] & 0x7F;
  if (length == 126) size += 2;
  if (length == 127) size += 8;
  return size;
}

}  // namespace

bool is_valid_close_code(std::uint16_t code) {
  if (code >= 1000 && code <= 1003) return true;
  if (code >= 1007 && code <= 1014) return true;
  return code >= 3000 && code <= 4999;
}

std::size_t WsFrameReader::read(std::string_view input, WsEvent& event) {
  event = WsEvent{};
  std::size_t used = 0;
  while (!finished_ && used < input.size()) {
    if (!in_payload_) {
      header_[header_size_++] = static_cast<std::uint8_t>(input[used++]);
      if (header_size_ < 2 || header_size_ < header_size(header_)) continue;
      if (!header_complete(event)) return used;
      if (remaining_ > 0) continue;
    } else {
      const auto take = static_cast<std::size_t>(std::min<std::uint64_t>(remaining_, input.size() - used));
      take_payload(input.substr(used, take));
      used += take;
      remaining_ -= take;
      if (remaining_ > 0) continue;
    }
    if (frame_complete(event)) return used;
  }
  return used;
}

bool WsFrameReader::header_complete(WsEvent& event) {
  const std::uint8_t b0 = header_[0];
  const std::uint8_t b1 = header_[1];
  fin_ = (b0 & 0x80) != 0;
  opcode_ = b0 & 0x0F;
  if ((b0 & 0x70) != 0) return fail(event, close_code::protocol_error);  // no extension was agreed
  if ((b1 & 0x80) == 0) return fail(event, close_code::protocol_error);  // a client must mask
  std::uint64_t length = b1 & 0x7F;
  std::size_t at = 2;
  if (length == 126) {
    length = (std::uint64_t{header_[2]} << 8) | header_[3];
    at = 4;
  } else if (length == 127) {
    length = 0;
    for (std::size_t i = 2; i < 10; ++i) length = (length << 8) | header_[i];
    if (length >> 63) return fail(event, close_code::protocol_error);
    at = 10;
  }
  std::copy_n(header_.begin() + at, 4, mask_.begin());

  switch (opcode_) {
    case op_close:
    case op_ping:
    case op_pong:
      if (!fin_ || length > 125) return fail(event, close_code::protocol_error);
      control_.clear();
      break;
    case op_text:
    case op_binary:
      if (in_message_) return fail(event, close_code::protocol_error);
      in_message_ = true;
      message_is_text_ = opcode_ == op_text;
      if (message_.capacity() > kept_capacity) std::string().swap(message_);
      message_.clear();
      [[fallthrough]];
    case op_continuation:
      if (!in_message_) return fail(event, close_code::protocol_error);
      if (message_is_text_ && length > message_limit_ - message_.size()) return fail(event, close_code::too_big);
      if (message_is_text_) {
        // Grows with the bytes that arrive, not with what the header claims.
        message_.reserve(message_.size() + static_cast<std::size_t>(std::min<std::uint64_t>(length, kept_capacity)));
      }
      break;
    default:
      return fail(event, close_code::protocol_error);
  }
  header_size_ = 0;
  remaining_ = length;
  unmasked_ = 0;
  in_payload_ = true;
  return true;
}

void WsFrameReader::take_payload(std::string_view bytes) {
  const bool control = opcode_ >= op_close;
  if (!control && !message_is_text_) {
    unmasked_ += bytes.size();  // binary: read and dropped
    return;
  }
  std::string& out = control ? control_ : message_;
  const std::size_t start = out.size();
  out.append(bytes);
  char* p = out.data() + start;
  std::size_t n = bytes.size();
  // Eight bytes at a time with the mask turned to where this piece starts.
  std::uint8_t turned[8];
  for (std::size_t i = 0; i < 8; ++i) turned[i] = mask_[(unmasked_ + i) % 4];
  std::uint64_t mask_word;
  std::memcpy(&mask_word, turned, 8);
  for (; n >= 8; n -= 8, p += 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    word ^= mask_word;
    std::memcpy(p, &word, 8);
  }
  for (std::size_t i = 0; i < n; ++i) p[i] = static_cast<char>(p[i] ^ turned[i]);
  unmasked_ += bytes.size();
}

bool WsFrameReader::frame_complete(WsEvent& event) {
  in_payload_ = false;
  switch (opcode_) {
    case op_ping:
      event = {WsEvent::Kind::ping, control_, 0};
      return true;
    case op_pong:
      event = {WsEvent::Kind::pong, {}, 0};
      return true;
    case op_close: {
      if (control_.size() == 1) return fail(event, close_code::protocol_error);
      std::uint16_t code = close_code::no_status;
      if (control_.size() >= 2) {
        code = static_cast<std::uint16_t>((static_cast<std::uint8_t>(control_[0]) << 8) |
                                          static_cast<std::uint8_t>(control_[1]));
        if (!is_valid_close_code(code)) return fail(event, close_code::protocol_error);
        if (!is_valid_utf8(std::string_view(control_).substr(2))) return fail(event, close_code::bad_payload);
      }
      finished_ = true;
      event = {WsEvent::Kind::close, {}, code};
      return true;
    }
    default:
      break;
  }
  if (!fin_) return false;  // more fragments follow
  in_message_ = false;
  if (!message_is_text_) return false;
  if (!is_valid_utf8(message_)) return fail(event, close_code::bad_payload);
  event = {WsEvent::Kind::text, message_, 0};
  return true;
}

void WsFrameReader::release_message() {
  if (message_.capacity() > kept_capacity) std::string().swap(message_);
  message_.clear();
}

bool WsFrameReader::fail(WsEvent& event, std::uint16_t code) {
  finished_ = true;
  event = {WsEvent::Kind::fail, {}, code};
  return false;
}

}  // namespace mirthwick
