#include "app/program_state.h"

namespace quelt::app {

int viewMode = 0;
int loadDefaultSettings = 0;

} // namespace quelt::app
