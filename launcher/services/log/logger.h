#pragma once
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// Process-wide instance pointer of a class: constructing an object makes it
// the instance, destroying it clears the pointer.
template <typename T>
class Singleton {
 public:
  static T* Instance() { return static_cast<T*>(instance_); }

 protected:
  Singleton() { instance_ = this; }
  ~Singleton() {
    if (instance_ == this) instance_ = nullptr;
  }
  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;

 private:
  static inline Singleton* instance_ = nullptr;
};

// The levels of a line: lines above the logger's threshold are dropped.
enum LogLevel : int {
  kLogError = 0,
  kLogWarning = 1,
  kLogStandard = 2,
  kLogInformation = 3,
  kLogDetail = 4,  // insane detail
};

// The launcher's event log interface (levels: LogLevel).
// The window thread logs; the file logger also takes lines from the pool
// workers (a transfer's proxy refusal), one whole line at a time.
class Logger : public Singleton<Logger> {
 public:
  virtual ~Logger() = default;
  virtual void Log(const std::string& text, int level) = 0;
  virtual void Open(const std::string& path, bool append) = 0;

  int threshold() const { return threshold_; }
  void set_threshold(int level) { threshold_ = level; }

 protected:
  int threshold_ = kLogStandard;
};

// Writes a line to the launcher's log, when there is one.
inline void LogLine(const std::string& text, int level) {
  if (Logger* log = Logger::Instance()) log->Log(text, level);
}

// The launcher's log: file (relative to the current folder, truncated at each
// start) and threshold.
constexpr char kLauncherLogFile[] = "MicroRuzuduzuLog.txt";
constexpr int kLauncherLogThreshold = 4;

// The file logger: lines logged before the first Open are held and written
// (those within the threshold) when the file opens.
class DefaultLogger : public Logger {
 public:
  DefaultLogger();
  ~DefaultLogger() override;

  void Log(const std::string& text, int level) override;
  void Open(const std::string& path, bool append) override;

  // The level's tag, ending in a tab ("(Std) \t").
  static const char* LevelTag(int level);

 private:
  void WriteLine(const std::string& line);

  std::mutex lock_;  // one line at a time, from any thread
  std::ofstream file_;
  std::ostringstream line_;
  std::vector<std::pair<std::string, int>> held_;
  bool holding_ = true;
};
