// Fuzz target: any bytes split as a table and looked up never fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "services/text/csv_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  TESSA::CSVParser csv;
  csv.LoadText(text);
  const std::string header = csv.RowCount() > 0 ? csv.Cell(0, "id") : std::string();
  for (int r = -1; r <= csv.RowCount(); ++r) {
    (void)csv.Cell(r, header);
    if (const TESSA::CSVRow* row = csv.Row(r)) (void)row->Cell("text");
  }
  (void)csv.HasColumn(header);
  return 0;
}
