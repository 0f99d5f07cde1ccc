#pragma once

#include <optional>
#include <string>

namespace quelt::app {

// Sets a main-panel control by its constant name from text, as a settings load would (value set,
// no callback). Returns why not when the name is unknown, the control cannot be set this way, or
// the value is one the control cannot take.
std::optional<std::string> assignControl(const std::string& name, const std::string& value);

} // namespace quelt::app
