#pragma once
// The result code of the last zip operation of the process (any thread).

constexpr unsigned kZipResultOk = 0;
constexpr unsigned kZipResultNoArchive = 0x10000;   // no archive is open
constexpr unsigned kZipResultWrongMode = 0x80000;   // archive opened in the wrong mode
constexpr unsigned kZipResultNoOutputFile = 0x200;  // the output file was not created
constexpr unsigned kZipResultWriteFailed = 0x400;   // the output file could not be written
constexpr unsigned kZipResultCorrupt = 0x700;       // damaged directory or data, or a CRC mismatch

unsigned LastZipResult();
void SetLastZipResult(unsigned result);
