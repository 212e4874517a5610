#pragma once
#include <memory>
#include <string>
#include <vector>

namespace TESSA {

class CSVParser;

// A row of a loaded table: looks its cells up by column name.
class CSVRow {
 public:
  CSVRow(const CSVParser* parser, int row) : parser_(parser), row_(row) {}
  std::string Cell(const std::string& name) const;
  int row() const { return row_; }

 private:
  const CSVParser* parser_;
  int row_;
};

// A comma-separated table loaded whole into memory and split in place; cells
// are looked up by row number and by the column names of the header row
// (row 0).
//
// Splitting: outside quotes a quotation mark opens a quoted part and is
// dropped, "," ends a cell, and a carriage return or line feed ends the cell
// and the row; a second CR or LF right after it belongs to the same line
// break ("\r\n", "\n\r", "\r\r" and "\n\n" are one break each). Inside quotes
// "" gives one quotation mark, a single one closes the quoted part, and every
// other character, delimiter and line breaks included, belongs to the cell.
// Text after the last line break is one more row.
class CSVParser {
 public:
  CSVParser() = default;
  CSVParser(const CSVParser&) = delete;
  CSVParser& operator=(const CSVParser&) = delete;
  virtual ~CSVParser() = default;

  // Replaces the contents with the file at path: UTF-8 when utf8Flag is 1,
  // otherwise GBK (converted to UTF-8). False when the file cannot be read;
  // the parser is then empty.
  bool Load(const std::string& path, int utf8Flag);
  // The same for text already in memory (UTF-8).
  void LoadText(const std::string& utf8Text);

  bool HasColumn(const std::string& name) const;
  // The cell of the row under the first header cell equal to name; empty when
  // the row or the column does not exist or the row has no such cell.
  std::string Cell(int row, const std::string& name) const;
  // The handle of row r, or null when there is no such row.
  const CSVRow* Row(int row) const;

  int RowCount() const { return static_cast<int>(rows_.size()); }
  int columnCount() const { return columnCount_; }

  void Clear();

 private:
  // One pass of the splitting rule; the second pass (record) writes the
  // zero bytes and moves the cell texts down in place.
  void Split(bool record);

  char delimiter_ = ',';
  std::unique_ptr<char[]> buffer_;
  std::size_t length_ = 0;
  // Cells per row, pointing into buffer_. A row holds only the cells it has;
  // a cell past its end reads as missing.
  std::vector<std::vector<const char*>> rows_;
  std::vector<CSVRow> handles_;
  int columnCount_ = 0;
  int headerRow_ = 0;
};

}  // namespace TESSA
