#pragma once

// The PDF report of a plate: A4 pages in points.
//
// The header (source, files with their SHA-256, date, program version, search method, settings
// digest, excluded wells); per target its plate map coloured by call, and its standard curve with
// the band, the figures and the detection per level; the replicate groups; the QC findings; every
// well; the settings that differ from a fresh start.

#include "app/plate_report_content.h"
#include "files/atomic_file.h"

#include <QByteArray>

#include <filesystem>

class QPagedPaintDevice;

namespace quelt::report {

void drawPlateReport(QPagedPaintDevice& writer, const app::PlateReportContent& content);

QByteArray plateReportPdf(const app::PlateReportContent& content);

// The report into the file at `path`, whole or not at all (the drawing hook of plate --report).
files::WriteResult writePlateReport(const app::PlateReportContent& content,
                                    const std::filesystem::path& path);

} // namespace quelt::report
