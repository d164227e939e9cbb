#include "lan_room/host_state.hpp"
