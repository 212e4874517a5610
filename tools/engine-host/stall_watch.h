#pragma once
// Tells a stalled engine from a busy one: an engine that neither shows a new
// text or fraction, nor writes to its update folder or Launch.log, for longer
// than a limit while it has neither finished nor stopped is stalled. The
// host then ends with its own exit code and names the state the engine was
// last seen in, so that a stall is reported as one and not as a time-out.
// Portable: the host feeds it what it sees.
#include <cstdint>
#include <string>

// What the host sees of the engine at one look.
struct EngineActivity {
  std::string text;          // the progress text (GBK)
  float step = 0.0f;         // the progress fraction
  std::uint64_t folder = 0;  // a sum that changes with every byte the engine writes where the host looks
};

class StallWatch {
 public:
  // limitMs 0: never stalled.
  explicit StallWatch(unsigned limitMs) : limitMs_(limitMs) {}

  // Takes a look at time nowMs (any steady scale); true once nothing has
  // changed for longer than the limit and the engine's last text is not one
  // it ends or stops on (a full disk, a failed extraction).
  bool Stalled(std::uint64_t nowMs, const EngineActivity& activity);

  // "no progress, transfer or state change for 20 s in <phase>; last text ..."
  // (the text as UTF-8 given by the caller).
  std::string Describe(const std::string& lastTextUtf8) const;

 private:
  unsigned limitMs_;
  bool seen_ = false;
  EngineActivity last_;
  std::uint64_t since_ = 0;
  std::uint64_t idleMs_ = 0;
};

// The state of the update that shows the text (GBK), in words.
std::string EnginePhaseOfText(const std::string& gbkText);

// True for a text the engine stays on by design: the update stopped for a
// full disk, or an extraction failed (the next start tries again).
bool IsEndingText(const std::string& gbkText);
