#pragma once

#include "session/channel_block.h"

#include <initializer_list>
#include <string_view>

namespace quelt::session {

// A stage runs only when its input block is valid. When it is not, the stage shows its message
// (titled "Error") only if one of its own controls fired it, and stops.
bool inputReady(const ChannelBlock& input, int control,
                std::initializer_list<int> messagingControls, std::string_view message);

} // namespace quelt::session
