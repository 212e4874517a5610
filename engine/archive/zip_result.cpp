/*
 * Holds the process's last zip result code in one atomic, starting at kZipResultOk.
 */
#include "archive/zip_result.h"

#include <atomic>

namespace {
std::atomic<unsigned> g_lastZipResult{kZipResultOk};
}  // namespace

unsigned LastZipResult() { return g_lastZipResult.load(); }

void SetLastZipResult(unsigned result) { g_lastZipResult.store(result); }
