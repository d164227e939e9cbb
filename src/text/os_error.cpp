/*
 * Formats system errors from either errno values or Boost error codes through one helper, so both
 * read alike.
 */
#include "text/os_error.hpp"

#include <cstring>

namespace mirthwick {

namespace {

std::string with_number(std::string message, int err) {
  return message + " (os error " + std::to_string(err) + ")";
}

}  // namespace

// On Linux, 2 gives "No such file or directory (os error 2)".
std::string os_error_text(int err) { return with_number(std::strerror(err), err); }

std::string os_error_text(const boost::system::error_code& ec) { return with_number(ec.message(), ec.value()); }

}  // namespace mirthwick
