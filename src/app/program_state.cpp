/*
 * Gives the shared program state its values before start-up changes them.
 */
#include "app/program_state.h"

namespace quelt::app {

int viewMode = 0;
int loadDefaultSettings = 0;
std::string freshStartSettings;

} // namespace quelt::app
