// bench_fetch_probe <base url> <name list> <folder> <mode> [verbose]: fetches
// every listed file (<base url><name> into <folder>/<name>) two at a time,
// the way the resource repair fetches them, to find where the time of many
// small files goes. Modes:
//   tasks       the engine's own download tasks (CTaskDownload), the next
//               file started from the report of the one that ended, on a
//               new task and thread
//   continue    the same, the task that ended taking the next file on its
//               own thread (CTaskDownload::ContinueWith), as the repair does
//   fresh       libcurl alone: a thread and a new easy handle per file
//               (a new connection each time)
//   fresh-pool  libcurl alone: two workers, a new easy handle per file
//   reuse-pool  libcurl alone: two workers, one easy handle each, reused
//   share-pool  libcurl alone: two workers, a new easy handle per file, the
//               connections kept in a share handle's cache
//   thread-reuse libcurl alone: a thread per file, easy handles shared
//               through a share handle's connection cache
//   steps       the cost of each step the engine takes per file besides the
//               transfer (thread, INI read, easy handle, file and rename)
// verbose (any fifth argument): libcurl's verbose log to standard error.
// TESSARIA_PROBE_BUFFER_BYTES: the receive buffer of the libcurl-alone modes
// (default 102400, the curl tool's). Under Wine every receive costs time in
// proportion to this size, not to the bytes received: a small file fetched
// with 1 MiB takes about twice as long as with 100 KiB, while one large
// download is a third faster with 1 MiB than with 256 KiB.
#include <winsock2.h>

#include <windows.h>

#include <curl/curl.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_support.h"
#include "transfer/download_report.h"
#include "transfer/download_sink.h"
#include "transfer/task_download.h"

namespace {

std::vector<std::string> g_names;
std::string g_base;
std::string g_folder;
bool g_verbose = false;
long g_bufferBytes = 102400;
std::atomic<size_t> g_next{0};
std::atomic<int> g_failed{0};

size_t WriteToFile(char* data, size_t size, size_t count, void* file) {
  return std::fwrite(data, size, count, static_cast<FILE*>(file)) * size;
}

bool FetchWith(CURL* easy, size_t index) {
  const std::string url = g_base + g_names[index];
  const std::string path = g_folder + "/" + g_names[index];
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteToFile);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, file);
  curl_easy_setopt(easy, CURLOPT_VERBOSE, g_verbose ? 1L : 0L);
  curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, g_bufferBytes);
  const CURLcode result = curl_easy_perform(easy);
  std::fclose(file);
  return result == CURLE_OK;
}

void FreshOne(size_t index, CURLSH* share) {
  CURL* easy = curl_easy_init();
  if (share) curl_easy_setopt(easy, CURLOPT_SHARE, share);
  if (!FetchWith(easy, index)) ++g_failed;
  curl_easy_cleanup(easy);
}

void Pool(bool reuse, CURLSH* share) {
  std::vector<std::thread> workers;
  for (int w = 0; w < 2; ++w) {
    workers.emplace_back([reuse, share] {
      CURL* kept = reuse ? curl_easy_init() : nullptr;
      for (size_t i = g_next++; i < g_names.size(); i = g_next++) {
        if (kept) {
          if (!FetchWith(kept, i)) ++g_failed;
        } else {
          FreshOne(i, share);
        }
      }
      if (kept) curl_easy_cleanup(kept);
    });
  }
  for (std::thread& t : workers) t.join();
}

std::mutex g_shareLocks[CURL_LOCK_DATA_LAST];
void LockShare(CURL*, curl_lock_data data, curl_lock_access, void*) { g_shareLocks[data].lock(); }
void UnlockShare(CURL*, curl_lock_data data, void*) { g_shareLocks[data].unlock(); }

// Two chains of threads: each file on a thread of its own, which starts the
// next file's thread as it ends (as the repair starts the next download).
void ThreadPerFile(CURLSH* share) {
  std::atomic<int> chainsLeft{2};
  HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  struct Chain {
    static DWORD WINAPI Run(void* param) {
      auto* ctx = static_cast<std::pair<CURLSH*, std::pair<std::atomic<int>*, HANDLE>>*>(param);
      const size_t i = g_next++;
      if (i >= g_names.size()) {
        if (--*ctx->second.first == 0) SetEvent(ctx->second.second);
        return 0;
      }
      FreshOne(i, ctx->first);
      HANDLE next = CreateThread(nullptr, 0, &Run, param, 0, nullptr);
      CloseHandle(next);
      return 0;
    }
  };
  std::pair<CURLSH*, std::pair<std::atomic<int>*, HANDLE>> ctx{share, {&chainsLeft, done}};
  for (int c = 0; c < 2; ++c) CloseHandle(CreateThread(nullptr, 0, &Chain::Run, &ctx, 0, nullptr));
  WaitForSingleObject(done, INFINITE);
  CloseHandle(done);
}

// The engine's download tasks, two at a time, the next one started from the
// report of the one that ended (as the resource repair does).
class TaskChain : public IDownloadSink {
 public:
  explicit TaskChain(bool continueOnTask) : continue_(continueOnTask) {}
  void Run() {
    ended_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    {
      std::lock_guard<std::mutex> hold(lock_);
      for (int i = 0; i < 2; ++i) StartNext();
    }
    WaitForSingleObject(ended_, INFINITE);
    std::lock_guard<std::mutex> hold(lock_);
    for (CTaskDownload* task : tasks_) delete task;
    CloseHandle(ended_);
  }
  void OnDownloadEvent(DownloadReport* report, CTask* task) override {
    if (report->kind != kDownloadDone && report->kind != kDownloadFailed) return;
    if (report->kind == kDownloadFailed) ++g_failed;
    std::lock_guard<std::mutex> hold(lock_);
    if (++ended_count_ == g_names.size()) SetEvent(ended_);
    StartNext(continue_ ? static_cast<CTaskDownload*>(task) : nullptr);
  }

 private:
  void StartNext(CTaskDownload* ended = nullptr) {
    const size_t i = g_next++;
    if (i >= g_names.size()) return;
    const std::string url = g_base + g_names[i];
    const std::string path = g_folder + "/" + g_names[i];
    if (ended) {
      ended->ContinueWith(url.c_str(), path.c_str(), 0, "", g_names[i].c_str());
      return;
    }
    auto* task = new CTaskDownload(url.c_str(), path.c_str(), this, 0, "", g_names[i].c_str());
    task->SetReceiveBufferBytes(kSmallFileReceiveBytes);  // as the repair's tasks
    tasks_.push_back(task);
    task->Start();
  }
  std::mutex lock_;
  std::vector<CTaskDownload*> tasks_;
  size_t ended_count_ = 0;
  HANDLE ended_ = nullptr;
  bool continue_;
};

// The cost of the steps the engine takes for every file besides the
// transfer, each repeated 1000 times on one thread.
DWORD WINAPI Nothing(void*) { return 0; }

void Steps() {
  const int kTimes = 1000;
  double t = bench::NowMs();
  for (int i = 0; i < kTimes; ++i) {
    HANDLE thread = CreateThread(nullptr, 0, &Nothing, nullptr, 0, nullptr);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
  }
  std::printf("thread_create_join_us=%.0f\n", (bench::NowMs() - t) * 1000 / kTimes);
  t = bench::NowMs();
  char value[260];
  for (int i = 0; i < kTimes; ++i) {
    GetPrivateProfileStringA("OPTION", "HTTPS_CA_FILE", "", value, sizeof value, "./configload.ini");
  }
  std::printf("ini_read_us=%.0f\n", (bench::NowMs() - t) * 1000 / kTimes);
  t = bench::NowMs();
  for (int i = 0; i < kTimes; ++i) {
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, "http://127.0.0.1:9/");
    curl_easy_cleanup(easy);
  }
  std::printf("easy_init_cleanup_us=%.0f\n", (bench::NowMs() - t) * 1000 / kTimes);
  t = bench::NowMs();
  for (int i = 0; i < kTimes; ++i) {
    const std::string path = g_folder + "/step.tmp";
    FILE* f = std::fopen(path.c_str(), "rb+");
    if (!f) f = std::fopen(path.c_str(), "wb");
    std::fwrite(value, 1, 100, f);
    std::fclose(f);
    MoveFileExA(path.c_str(), (g_folder + "/step").c_str(), MOVEFILE_REPLACE_EXISTING);
  }
  std::printf("file_write_rename_us=%.0f\n", (bench::NowMs() - t) * 1000 / kTimes);
  t = bench::NowMs();
  for (int i = 0; i < kTimes; ++i) std::fprintf(stderr, "* a line of a verbose log of about sixty bytes, %d\n", i);
  std::printf("stderr_line_us=%.0f\n", (bench::NowMs() - t) * 1000 / kTimes);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: bench_fetch_probe <base url> <name list> <folder> <mode> [verbose]\n");
    return 2;
  }
  g_base = argv[1];
  std::ifstream list(argv[2]);
  for (std::string name; list >> name;) g_names.push_back(name);
  g_folder = argv[3];
  const std::string mode = argv[4];
  g_verbose = argc > 5;
  if (const char* bytes = std::getenv("TESSARIA_PROBE_BUFFER_BYTES")) g_bufferBytes = std::atol(bytes);
  curl_global_init(CURL_GLOBAL_ALL);
  CURLSH* share = curl_share_init();
  curl_share_setopt(share, CURLSHOPT_LOCKFUNC, &LockShare);
  curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, &UnlockShare);
  curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
  curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
  const double start = bench::NowMs();
  if (mode == "steps") {
    Steps();
    return 0;
  }
  if (mode == "tasks" || mode == "continue") {
    TaskChain(mode == "continue").Run();
  } else if (mode == "fresh") {
    ThreadPerFile(nullptr);
  } else if (mode == "thread-reuse") {
    ThreadPerFile(share);
  } else if (mode == "fresh-pool") {
    Pool(false, nullptr);
  } else if (mode == "share-pool") {
    Pool(false, share);
  } else if (mode == "reuse-pool") {
    Pool(true, nullptr);
  } else {
    std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
    return 2;
  }
  const double elapsed = bench::NowMs() - start;
  std::printf("files=%zu failed=%d\n", g_names.size(), g_failed.load());
  return bench::Report(g_failed == 0, elapsed);
}
