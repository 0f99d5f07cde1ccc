#include "data/channel_block.h"

#include <cstring>

namespace quelt::data {

void wipe(ChannelBlock& block) { std::memset(&block, 0, sizeof block); }

void copy(const ChannelBlock& from, ChannelBlock& to) {
  if (&from != &to) std::memcpy(&to, &from, sizeof to);
}

} // namespace quelt::data
