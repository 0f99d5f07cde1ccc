#pragma once

#include <filesystem>
#include <string>

namespace quelt::test {

// The text of a PDF file laid out as on its pages, as Debian's poppler-utils extract it; a failed
// extraction fails the test.
std::string pdfText(const std::filesystem::path& pdf);

} // namespace quelt::test
