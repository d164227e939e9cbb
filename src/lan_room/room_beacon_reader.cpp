// parse_room_beacon: a handler of Boost.JSON's event parser that fills the
// record's fields straight from the text. Members it does not know are
// skipped without being built, at any depth (json_events.hpp). The faults
// that the record itself defines (wrong type, wrong length, missing or
// repeated field, trailing values) get the record's own texts, syntax
// faults the parser's.
#include <array>
#include <bitset>
#include <cstdint>
#include <optional>

#include <boost/json/basic_parser_impl.hpp>

#include "lan_room/json_events.hpp"
#include "lan_room/room_beacon.hpp"

namespace mirthwick {

namespace {

namespace json = boost::json;

constexpr std::array<std::string_view, 6> field_keys = {"roomId", "hostName", "wsUrl",
                                                        "webUrl", "locked", "playerCount"};
constexpr std::size_t locked_field = 4;
constexpr std::size_t count_field = 5;
constexpr std::size_t no_field = field_keys.size();
constexpr std::string_view record_name = "struct RoomBeacon";

std::string_view expectation(std::size_t field) {
  if (field == locked_field) return "a boolean";
  if (field == count_field) return "u64";
  return "a string";
}

class BeaconHandler : public IgnoredJsonEvents {
 public:
  RoomBeacon record;
  std::string fault;  // the record's own text of the first fault, if any

  bool on_object_begin(json::error_code& ec) { return open(Form::object, "map", ec); }
  bool on_array_begin(json::error_code& ec) { return open(Form::array, "sequence", ec); }
  bool on_object_end(std::size_t, json::error_code& ec) { return close(ec); }
  bool on_array_end(std::size_t, json::error_code& ec) { return close(ec); }

  bool on_key_part(json::string_view part, std::size_t, json::error_code&) {
    if (at_members()) key_.append(part.data(), part.size());
    return true;
  }
  bool on_key(json::string_view part, std::size_t, json::error_code& ec) {
    if (!at_members()) return true;
    key_.append(part.data(), part.size());
    field_ = no_field;
    for (std::size_t i = 0; i < field_keys.size(); ++i) {
      if (key_ == field_keys[i]) field_ = i;
    }
    if (field_ != no_field) {
      // Also when both values are equal.
      if (seen_[field_]) return fail("duplicate field `" + key_ + "`", ec);
      seen_[field_] = true;
    }
    key_.clear();
    return true;
  }

  bool on_string_part(json::string_view part, std::size_t, json::error_code&) {
    if (depth_ <= 1) text_.append(part.data(), part.size());
    return true;
  }
  bool on_string(json::string_view part, std::size_t, json::error_code& ec) {
    if (depth_ > 1) return true;
    text_.append(part.data(), part.size());
    std::string text = std::move(text_);
    text_.clear();
    return scalar([&] { return "string \"" + text + "\""; }, ec, [&](std::size_t field) {
      if (field >= locked_field) return false;
      std::string* texts[] = {&record.roomId, &record.hostName, &record.wsUrl, &record.webUrl};
      *texts[field] = std::move(text);
      return true;
    });
  }

  bool on_number_part(json::string_view part, json::error_code&) {
    if (depth_ <= 1) number_.append(part.data(), part.size());
    return true;
  }
  bool on_int64(std::int64_t value, json::string_view part, json::error_code& ec) {
    if (depth_ > 1) return true;
    std::string token = take_number(part);
    // "-0" is minus zero, a floating-point number.
    if (value == 0 && token.front() == '-') return floating(token, ec);
    if (value >= 0) return count(static_cast<std::uint64_t>(value), token, ec);
    auto what = [&] { return "integer `" + token + "`"; };
    std::size_t field = field_of_value(what, ec);
    if (field == failed) return false;
    if (field == no_field) return value_done();
    if (field == count_field) return fail("invalid value: " + what() + ", expected u64", ec);
    return wrong_type(what(), field, ec);
  }
  bool on_uint64(std::uint64_t value, json::string_view part, json::error_code& ec) {
    if (depth_ > 1) return true;
    return count(value, take_number(part), ec);
  }
  bool on_double(double, json::string_view part, json::error_code& ec) {
    if (depth_ > 1) return true;
    return floating(take_number(part), ec);
  }

  bool on_bool(bool value, json::error_code& ec) {
    if (depth_ > 1) return true;
    return scalar([&] { return std::string(value ? "boolean `true`" : "boolean `false`"); }, ec,
                  [&](std::size_t field) {
                    if (field != locked_field) return false;
                    record.locked = value;
                    return true;
                  });
  }
  bool on_null(json::error_code& ec) {
    if (depth_ > 1) return true;
    return scalar([] { return std::string("null"); }, ec, [](std::size_t) { return false; });
  }

 private:
  enum class Form { none, object, array };
  static constexpr std::size_t failed = no_field + 1;

  bool at_members() const { return depth_ == 1 && form_ == Form::object; }

  bool fail(std::string text, json::error_code& ec) {
    if (fault.empty()) fault = std::move(text);
    ec = json::error::syntax;  // stops the parser; `fault` says why
    return false;
  }

  // The field whose value starts now: a field, no_field for a member to
  // skip, or `failed` (the value is the whole text, or a seventh element).
  template <class What>
  std::size_t field_of_value(const What& what, json::error_code& ec) {
    if (depth_ == 0) {
      fail("invalid type: " + what() + ", expected " + std::string(record_name), ec);
      return failed;
    }
    if (form_ == Form::object) return field_;
    if (count_ < field_keys.size()) return count_;
    fail("trailing characters", ec);
    return failed;
  }

  // A value without members: `store(field)` takes it into the field, or
  // says that the field has another type.
  template <class What, class Store>
  bool scalar(const What& what, json::error_code& ec, const Store& store) {
    std::size_t field = field_of_value(what, ec);
    if (field == failed) return false;
    if (field == no_field) return value_done();
    if (!store(field)) return wrong_type(what(), field, ec);
    return value_done();
  }

  bool wrong_type(const std::string& what, std::size_t field, json::error_code& ec) {
    return fail("invalid type: " + what + ", expected " + std::string(expectation(field)), ec);
  }

  // A member's value has been read: the next one belongs to the next field.
  bool value_done() {
    if (form_ == Form::array) ++count_;
    field_ = no_field;
    return true;
  }

  bool open(Form form, std::string_view what, json::error_code& ec) {
    if (depth_ == 0) {
      form_ = form;
    } else if (depth_ == 1) {
      std::size_t field = field_of_value([&] { return std::string(what); }, ec);
      if (field == failed) return false;
      if (field != no_field) return wrong_type(std::string(what), field, ec);
    }
    ++depth_;
    return true;
  }

  bool close(json::error_code& ec) {
    --depth_;
    if (depth_ == 1) return value_done();
    if (depth_ != 0) return true;
    if (form_ == Form::array) {
      if (count_ == field_keys.size()) return true;
      return fail("invalid length " + std::to_string(count_) + ", expected " + std::string(record_name) +
                      " with 6 elements",
                  ec);
    }
    for (std::size_t i = 0; i < field_keys.size(); ++i) {
      if (!seen_[i]) return fail("missing field `" + std::string(field_keys[i]) + "`", ec);
    }
    return true;
  }

  std::string take_number(json::string_view last) {
    std::string token = std::move(number_);
    number_.clear();
    token.append(last.data(), last.size());
    return token;
  }

  bool count(std::uint64_t value, const std::string& token, json::error_code& ec) {
    return scalar([&] { return "integer `" + token + "`"; }, ec, [&](std::size_t field) {
      if (field != count_field) return false;
      record.playerCount = value;
      return true;
    });
  }

  bool floating(const std::string& token, json::error_code& ec) {
    return scalar([&] { return "floating point `" + token + "`"; }, ec, [](std::size_t) { return false; });
  }

  Form form_ = Form::none;
  std::size_t depth_ = 0;  // 1 while the record's own members are read
  std::size_t field_ = no_field;
  std::size_t count_ = 0;  // the array form's elements read so far
  std::bitset<6> seen_;
  std::string key_;
  std::string text_;
  std::string number_;
};

// " at line L column C" of the byte at `offset`.
std::string position(std::string_view text, std::size_t offset) {
  std::size_t line = 1;
  std::size_t column = 0;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 0;
    } else {
      ++column;
    }
  }
  return " at line " + std::to_string(line) + " column " + std::to_string(column);
}

Outcome<RoomBeacon> read_beacon(std::string_view text) {
  json::basic_parser<BeaconHandler> parser(shallow_parse_options());
  json::error_code ec;
  std::size_t used = parser.write_some(false, text.data(), text.size(), ec);
  if (ec) {
    BeaconHandler& handler = parser.handler();
    std::string reason = handler.fault.empty() ? ec.message() : std::move(handler.fault);
    return Outcome<RoomBeacon>::failure(reason + position(text, used));
  }
  // Only the white space of JSON may follow the record.
  if (used < text.size()) return Outcome<RoomBeacon>::failure("trailing characters" + position(text, used));
  return Outcome<RoomBeacon>::success(std::move(parser.handler().record));
}

}  // namespace

Outcome<RoomBeacon> parse_room_beacon(std::string_view text) {
  ShallowText shallow = shallow_json(text);
  if (!shallow.valid) return Outcome<RoomBeacon>::failure("a deeply nested value is no JSON");
  return read_beacon(shallow.text ? std::string_view(*shallow.text) : text);
}

}  // namespace mirthwick
