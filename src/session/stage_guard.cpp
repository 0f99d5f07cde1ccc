/*
 * Answers by the input block's valid flag alone; the control that fired decides only whether a
 * refusal also pops up a message.
 */
#include "session/stage_guard.h"

#include "panel/dialogs.h"

#include <algorithm>

namespace quelt::session {

bool inputReady(const session::ChannelBlock& input, int control,
                std::initializer_list<int> messagingControls, std::string_view message) {
  if (input.valid != 0) return true;
  if (std::find(messagingControls.begin(), messagingControls.end(), control) !=
      messagingControls.end())
    panel::messagePopup("Error", message);
  return false;
}

} // namespace quelt::session
