// The operating system's error text as the program shows it everywhere:
// "<message> (os error N)".
#pragma once

#include <string>

#include <boost/system/error_code.hpp>

namespace mirthwick {

std::string os_error_text(int err);
std::string os_error_text(const boost::system::error_code& ec);

}  // namespace mirthwick
