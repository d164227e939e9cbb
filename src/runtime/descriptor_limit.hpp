// Start-up step of every program that serves the room: the soft limit of
// open descriptors goes up to the hard limit, as servers do, so that a burst
// of connections meets the room's own caps before the process limit.
#pragma once

namespace mirthwick {

// Returns the soft limit now in force (0 if it cannot be read).
unsigned long raise_descriptor_limit();

}  // namespace mirthwick
