/*
 * Formats timestamped, level-tagged lines under a mutex and writes them to a file, holding every
 * line until the first Open. The constructor's banner is therefore held too. Open writes out the
 * held lines that pass the threshold in force at that moment, and later lines are filtered as they
 * arrive. The destructor writes a closing line only when a file is open.
 */
#include "services/log/logger.h"

#include <cstdio>
#include <ctime>
#include <iomanip>
#include <iostream>

namespace {

constexpr int kBannerWidth = 79;
constexpr char kTitle[] = "Tessaria Micro Ruzuduzu - Event log";

std::string BorderLine() {
  std::string line;
  // Positions 0 and 78 are even, so the 79-character border starts and ends with '+'.
  for (int i = 0; i < kBannerWidth; ++i) line += (i % 2 == 0) ? '+' : '-';
  return line;
}

std::string TitleLine() {
  const int inner = kBannerWidth - 2;
  const int title = static_cast<int>(sizeof(kTitle) - 1);
  // The title is 35 characters and the inner width is 77, so left = (77 - 35) / 2 = 21 and the
  // right side also gets 21 spaces.
  const int left = (inner - title) / 2;
  return "+" + std::string(static_cast<std::size_t>(left), ' ') + kTitle +
         std::string(static_cast<std::size_t>(inner - title - left), ' ') + "+";
}

std::string AddressText(const void* object) {
  char text[64];
  std::snprintf(text, sizeof(text), "(%p)", object);
  return text;
}

std::tm LocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  return local;
}

}  // namespace

DefaultLogger::DefaultLogger() {
  Log(BorderLine(), kLogStandard);
  Log(TitleLine(), kLogStandard);
  // The extra newline leaves an empty line after the banner.
  Log(BorderLine() + "\n", kLogStandard);
  Log("Logger singleton created. " + AddressText(this), kLogStandard);
}

DefaultLogger::~DefaultLogger() {
  if (file_.is_open()) {
    Log("Logger singleton destroyed. " + AddressText(this), kLogStandard);
    file_.close();
  }
  held_.clear();
}

const char* DefaultLogger::LevelTag(int level) {
  switch (level) {
    // These cases follow the numbers of LogLevel.
    case 0:
      return "(Error)\t";
    case 1:
      return "(Warn)\t";
    case 2:
      return "(Std) \t";
    case 3:
      return "(Info) \t";
    case 4:
      return "(Insan)\t";
    default:
      return "(Unkwn)\t";
  }
}

void DefaultLogger::Log(const std::string& text, int level) {
  const std::tm now = LocalTime();
  std::lock_guard<std::mutex> hold(lock_);
  // The shared stream is emptied and its flags reset before each line is built.
  line_.str(std::string());
  line_.clear();
  line_ << std::setfill('0') << std::setw(2) << now.tm_mday << '/' << std::setw(2) << (now.tm_mon + 1) << '/'
        << std::setw(4) << (now.tm_year + 1900) << ' ' << std::setw(2) << now.tm_hour << ':' << std::setw(2)
        << now.tm_min << ':' << std::setw(2) << now.tm_sec << ' ' << LevelTag(level) << text << '\n';
  // Held lines keep their level, because the threshold is applied only when Open writes them.
  if (holding_) {
    held_.emplace_back(line_.str(), level);
  } else if (level <= threshold_) {
    WriteLine(line_.str());
  }
}

void DefaultLogger::Open(const std::string& path, bool append) {
  std::lock_guard<std::mutex> hold(lock_);
  // Clearing the state lets a stream that failed before open a new file.
  if (file_.is_open()) file_.close();
  file_.clear();
  file_.open(path, std::ios::out | std::ios::binary | (append ? std::ios::app : std::ios::trunc));
  // Holding still ends after a failed open. Lines then go to the closed stream and are lost until
  // a later Open succeeds.
  if (!file_.is_open()) std::cout << "Failed to open file '" << path << "' for writing" << std::endl;
  if (holding_) {
    holding_ = false;
    for (const auto& held : held_) {
      if (held.second <= threshold_) WriteLine(held.first);
    }
    held_.clear();
  }
}

void DefaultLogger::WriteLine(const std::string& line) {
  file_ << line;
  // Flushing every line keeps the file current up to the last logged line.
  file_.flush();
}
