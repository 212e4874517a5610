/*
 * Loads a comma-separated table into one buffer and splits it in place into zero-terminated cells;
 * rows_ point into that buffer. LoadText copies the text, runs Split twice (a pass that only
 * counts, then a pass that writes), and builds one CSVRow handle per row. Cell and HasColumn look
 * a name up in the header row. Since the cell pointers and handles point into the buffer, Clear
 * drops all three together, and Load and LoadText call it before anything else.
 */
#include "services/text/csv_parser.h"

#include <cstdio>
#include <cstring>

#include "handles/file_handles.h"
#include "services/text/gbk_conversion.h"

namespace TESSA {

namespace {

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// Reads 8 KB chunks until fread returns 0. contents is replaced only when ferror reports no error,
// so after a failure the caller's string is unchanged.
bool ReadWholeFile(const std::string& path, std::string* contents) {
  // fopen shares the file for reading and writing with other programs.
  const StdioFile file = StdioFile::Open(path.c_str(), "rb");
  if (!file) return false;
  std::string data;
  char chunk[8192];
  std::size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof(chunk), file.get())) > 0) data.append(chunk, got);
  const bool ok = !std::ferror(file.get());
  if (ok) *contents = std::move(data);
  return ok;
}

}  // namespace

// Goes back to the parser, so a handle reads whatever rows that parser holds now.
std::string CSVRow::Cell(const std::string& name) const { return parser_->Cell(row_, name); }

// Rows and handles point into the buffer, so they are cleared along with it.
void CSVParser::Clear() {
  buffer_.reset();
  length_ = 0;
  rows_.clear();
  handles_.clear();
  columnCount_ = 0;
}

bool CSVParser::Load(const std::string& path, int utf8Flag) {
  Clear();
  std::string contents;
  if (!ReadWholeFile(path, &contents)) return false;
  // Any flag other than 1 is taken as GBK and converted first.
  LoadText(utf8Flag == 1 ? contents : GbkToUtf8(contents));
  return true;
}

void CSVParser::LoadText(const std::string& utf8Text) {
  Clear();
  length_ = utf8Text.size();
  // One spare byte, because the last cell's zero can land at length_. For "a,b" (3 bytes) the
  // recording pass writes 'a', 0, 'b' and then the final zero at index 3.
  buffer_.reset(new char[length_ + 1]);
  std::memcpy(buffer_.get(), utf8Text.data(), length_);
  buffer_[length_] = '\0';
  // Both passes update columnCount_, but only the second writes into the buffer and rows_.
  Split(false);  // counts rows and columns
  Split(true);   // fills the table
  handles_.reserve(rows_.size());
  for (std::size_t r = 0; r < rows_.size(); ++r) handles_.emplace_back(this, static_cast<int>(r));
}

void CSVParser::Split(bool record) {
  char* const text = buffer_.get();
  // write never gets ahead of read. A kept character or a cell end each consume at least one input
  // character, while quotes consume input without output. So moving the text down in place never
  // overwrites unread input.
  std::size_t write = 0;
  std::size_t cellStart = 0;
  std::size_t rowCells = 0;
  bool quoted = false;
  bool rowOpen = false;  // text has been read since the last line break

  // Each cell's zero takes the slot right after its text, and the next cell starts just past that
  // zero.
  auto endCell = [&]() {
    if (record) {
      text[write] = '\0';
      rows_.back().push_back(text + cellStart);
    }
    ++write;
    cellStart = write;
    ++rowCells;
  };
  // Rows open lazily on the first character after a break, so a break at the very end of the text
  // adds no empty row.
  auto beginRowIfNeeded = [&]() {
    if (rowOpen) return;
    rowOpen = true;
    rowCells = 0;
    if (record) rows_.emplace_back();
  };
  auto endRow = [&]() {
    endCell();
    // columnCount_ ends as the width of the widest row.
    if (static_cast<int>(rowCells) > columnCount_) columnCount_ = static_cast<int>(rowCells);
    rowOpen = false;
  };
  auto keep = [&](char c) {
    if (record) text[write] = c;
    ++write;
  };

  for (std::size_t read = 0; read < length_; ++read) {
    const char c = text[read];
    beginRowIfNeeded();
    if (quoted) {
      if (c == '"') {
        // Inside quotes a doubled quote gives one quote character and consumes both.
        if (read + 1 < length_ && text[read + 1] == '"') {
          keep('"');
          ++read;
        } else {
          quoted = false;
        }
      } else {
        keep(c);
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == delimiter_) {
      endCell();
    } else if (IsLineBreak(c)) {
      // One following break character is eaten as part of the same break. So "a\n\n\nb" gives
      // three rows: "a", a row with one empty cell, and "b".
      if (read + 1 < length_ && IsLineBreak(text[read + 1])) ++read;
      endRow();
    } else {
      keep(c);
    }
  }
  if (rowOpen) endRow();  // the text after the last line break
}

bool CSVParser::HasColumn(const std::string& name) const {
  if (rows_.empty()) return false;
  for (const char* cell : rows_[static_cast<std::size_t>(headerRow_)]) {
    if (cell && name == cell) return true;
  }
  return false;
}

std::string CSVParser::Cell(int row, const std::string& name) const {
  if (row < 0 || row >= RowCount() || rows_.empty()) return std::string();
  const auto& header = rows_[static_cast<std::size_t>(headerRow_)];
  for (std::size_t column = 0; column < header.size(); ++column) {
    if (header[column] && name == header[column]) {
      const auto& cells = rows_[static_cast<std::size_t>(row)];
      // A row shorter than the header reads as empty for the columns it lacks.
      return column < cells.size() && cells[column] ? std::string(cells[column]) : std::string();
    }
  }
  return std::string();
}

const CSVRow* CSVParser::Row(int row) const {
  if (row < 0 || row >= RowCount()) return nullptr;
  // Points into handles_, which stays valid until the next Clear or load.
  return &handles_[static_cast<std::size_t>(row)];
}

}  // namespace TESSA
