#pragma once

namespace quelt::app {

// Brings the View ticks and the dimmed controls into line with viewMode.
void ApplyViewMode();

} // namespace quelt::app
