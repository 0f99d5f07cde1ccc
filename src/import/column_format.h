#pragma once

#include "import/column_map.h"

namespace quelt::importing {

// The column map the last check of the Columns box made.
ColumnMap currentColumnMap();

// Reads the import settings, checks the column format and derives the column map and timing
// values; green Columns when valid, red when not. A passed check resets the pipeline.
int Init(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

} // namespace quelt::importing
