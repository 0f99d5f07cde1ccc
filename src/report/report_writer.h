#pragma once

#include "app/report_content.h"
#include "files/atomic_file.h"
#include "files/folder.h"

#include <QByteArray>

#include <string>

namespace quelt::report {

// The report of the run just analysed as the bytes of a PDF file: A4, vector graphics.
QByteArray reportPdf(const app::ReportContent& content);

// The same into the file `fileName` right inside the folder, whole or not at all (the drawing
// hook of the report command).
files::WriteResult writeReport(const app::ReportContent& content, const files::Folder& folder,
                               const std::string& fileName);

} // namespace quelt::report
