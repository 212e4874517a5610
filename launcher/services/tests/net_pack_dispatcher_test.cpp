// libcurl first: it brings winsock2.h, which must come before windows.h.
#include <curl/curl.h>

#include "services/net/net_pack_dispatcher.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "services/net/client_net_task.h"
#include "services/threads/thread_globals.h"
#include "tests/support/test_paths.h"
#include "tests/support/wait_until.h"

namespace {

// Records the thread id so the test can check which thread delivered each reply.
struct Delivery {
  int messageId;
  int result;
  std::string response;
  DWORD thread;
};

class RecordingHandler : public INetPackHandler {
 public:
  void OnNetPack(const NetPack* pack) override {
    // Copies the pack's fields, so nothing here reads the pack after the call returns.
    seen.push_back({pack->messageId, pack->result, pack->response, GetCurrentThreadId()});
  }
  std::vector<Delivery> seen;
};

class NetPackDispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With GThreadPool cleared, QueueOrRun runs tasks inline unless a test installs a pool.
    // Draining first removes packs left in the shared dispatcher by an earlier test.
    InstallWin32ThreadFactories();
    GThreadPool = nullptr;
    GetNetPackDispatcher().DispatchPending();  // nothing left from another test
  }
  void TearDown() override {
    // The pool and the handlers are locals of the test body, so the shared dispatcher must not
    // keep them once the test ends.
    GThreadPool = nullptr;
    for (INetPackHandler* h : registered_) GetNetPackDispatcher().RemoveHandler(h);
  }
  void Register(INetPackHandler* handler) {
    GetNetPackDispatcher().AddHandler(handler);
    registered_.push_back(handler);
  }
  // Pumps like the window's timer until `handler` has `count` replies (bounded).
  static bool PumpUntil(const RecordingHandler& handler, std::size_t count) {
    // Each try pumps the dispatcher once, and gives up after 15000 ms.
    return tessaria::test::WaitUntil(
        [&] {
          GetNetPackDispatcher().DispatchPending();
          return handler.seen.size() >= count;
        },
        15000);
  }
  std::vector<INetPackHandler*> registered_;
};

TEST_F(NetPackDispatcherTest, RepliesReachEveryHandlerOnThePumpingThreadInCompletionOrder) {
  FQueuedThreadPoolWin pool;
  // Create returns 1 on success.
  ASSERT_EQ(pool.Create(kApplicationPoolThreads, 0, kApplicationPoolStack), 1);
  GThreadPool = &pool;
  RecordingHandler first, second;
  Register(&first);
  Register(&second);
  const std::string base = tessaria::test::ServerUrl("services_http");
  auto* get = new ClientNetTask(ClientNetTask::kGet, 8, base + "/echo?v=1");
  auto* post = new ClientNetTask(ClientNetTask::kPostJson, 5, base + "/echo", "{\"k\":2}");
  EXPECT_EQ(get->result(), ClientNetTask::kNotRun);
  QueueOrRun(get);
  QueueOrRun(post);
  // One pump delivers each pack to every handler, so once the first handler has both replies, the
  // second has them too.
  ASSERT_TRUE(PumpUntil(first, 2));
  ASSERT_EQ(second.seen.size(), 2u);
  // The handlers hold their own copies, so the tasks can be deleted now.
  delete get;
  delete post;
  for (const auto* handler : {&first, &second}) {
    EXPECT_EQ(handler->seen[0].messageId, 8);
    EXPECT_EQ(handler->seen[1].messageId, 5);
    for (const Delivery& d : handler->seen) {
      EXPECT_EQ(d.result, CURLE_OK);
      // Replies reach handlers on the thread that pumps, not on the pool's threads.
      EXPECT_EQ(d.thread, GetCurrentThreadId());
    }
    EXPECT_EQ(handler->seen[0].response.rfind("GET /echo?v=1\n", 0), 0u);
    EXPECT_EQ(handler->seen[1].response.rfind("POST /echo\n", 0), 0u);
  }
}

TEST_F(NetPackDispatcherTest, OnePumpDeliversEveryWaitingReplyInOrder) {
  RecordingHandler handler;
  Register(&handler);
  Register(&handler);  // listed once
  // Posted packs wait in the queue until DispatchPending; PendingCount shows them.
  GetNetPackDispatcher().PostPack({1, 0, "one"});
  GetNetPackDispatcher().PostPack({2, 7, "two"});
  EXPECT_EQ(GetNetPackDispatcher().PendingCount(), 2u);
  GetNetPackDispatcher().DispatchPending();
  ASSERT_EQ(handler.seen.size(), 2u);
  EXPECT_EQ(handler.seen[0].response, "one");
  EXPECT_EQ(handler.seen[1].messageId, 2);
  EXPECT_EQ(handler.seen[1].result, 7);
  EXPECT_EQ(GetNetPackDispatcher().PendingCount(), 0u);

  RecordingHandler stranger;
  GetNetPackDispatcher().RemoveHandler(&stranger);  // never added: nothing changes
  GetNetPackDispatcher().PostPack({3, 0, ""});
  GetNetPackDispatcher().DispatchPending();
  EXPECT_EQ(handler.seen.size(), 3u);
  EXPECT_TRUE(stranger.seen.empty());
}

// Message 1 is handled; message 2 is mapped, but its operation returns false as a failure.
class VerifyBox : public MappedNetPackHandler {
 public:
  VerifyBox() {
    MapMessage(1, [this](const NetPack* p) {
      handled.push_back(p->messageId);
      return true;
    });
    MapMessage(2, [](const NetPack*) { return false; });
  }
  std::vector<int> handled;
};

class LauncherWindow : public MappedNetPackHandler {
 public:
  LauncherWindow() {
    MapMessage(8, [this](const NetPack* p) {
      handled.push_back(p->messageId);
      return true;
    });
  }
  std::vector<int> handled;
};

// A handler with no mappings at all.
class Unmapped : public MappedNetPackHandler {};

TEST_F(NetPackDispatcherTest, HandlersReportRepliesTheyDoNotHandle) {
  VerifyBox box;
  LauncherWindow window;
  Unmapped silent;
  Register(&box);
  Register(&window);
  Register(&silent);
  for (int id : {1, 8, 2, 42}) GetNetPackDispatcher().PostPack({id, 0, ""});
  // Packs go out in order, and each to handlers in registration order. A mapped handler prints
  // this line for an id it does not map or whose operation returns false, and the handler without
  // mappings prints nothing.
  testing::internal::CaptureStdout();
  GetNetPackDispatcher().DispatchPending();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Msg:[1] Client Process Occurs Error!!!\n"  // window
            "Msg:[8] Client Process Occurs Error!!!\n"  // box
            "Msg:[2] Client Process Occurs Error!!!\n"  // box: its operation failed
            "Msg:[2] Client Process Occurs Error!!!\n"  // window
            "Msg:[42] Client Process Occurs Error!!!\n"
            "Msg:[42] Client Process Occurs Error!!!\n");
  EXPECT_EQ(box.handled, std::vector<int>{1});
  EXPECT_EQ(window.handled, std::vector<int>{8});
}

// A handler that leaves the list (as a dialog closing in its reply operation)
// and removes another: the one removed gets nothing more.
class LeavingHandler : public RecordingHandler {
 public:
  // Records first, then removes itself and the other handler in the middle of delivery.
  void OnNetPack(const NetPack* pack) override {
    RecordingHandler::OnNetPack(pack);
    GetNetPackDispatcher().RemoveHandler(this);
    GetNetPackDispatcher().RemoveHandler(other);
  }
  INetPackHandler* other = nullptr;
};

TEST_F(NetPackDispatcherTest, HandlersMayLeaveWhileRepliesAreDelivered) {
  LeavingHandler leaving;
  RecordingHandler removed;
  leaving.other = &removed;
  Register(&leaving);
  Register(&removed);
  GetNetPackDispatcher().PostPack({1, 0, ""});
  GetNetPackDispatcher().PostPack({2, 0, ""});
  GetNetPackDispatcher().DispatchPending();
  // The leaving handler gets only the first pack. The other, registered after it, is removed
  // before pack 1 reaches it.
  EXPECT_EQ(leaving.seen.size(), 1u);
  EXPECT_TRUE(removed.seen.empty());
}

TEST_F(NetPackDispatcherTest, TasksWithoutAPoolOtherMethodsAndDiscardedTasks) {
  RecordingHandler handler;
  Register(&handler);
  const std::string base = tessaria::test::ServerUrl("services_http");

  ClientNetTask get(ClientNetTask::kGet, 4, base + "/echo");
  QueueOrRun(&get);  // no pool: runs here, the reply still comes through the queue
  EXPECT_EQ(get.result(), CURLE_OK);
  EXPECT_TRUE(handler.seen.empty());
  // The inline run still posts its reply, which waits in the queue.
  EXPECT_EQ(GetNetPackDispatcher().PendingCount(), 1u);

  // Method 3 is neither kGet nor kPostJson: the task sends nothing, but its reply, with kNotRun
  // and an empty response, is still delivered.
  ClientNetTask other(3, 9, base + "/echo");
  QueueOrRun(&other);
  ClientNetTask discarded(ClientNetTask::kGet, 10, base + "/echo");
  // A discarded task reports cancelled, and Execute then does nothing and posts no reply, so id 10
  // never reaches the handler.
  discarded.Discard();
  EXPECT_TRUE(discarded.cancelled());
  discarded.Execute();
  GetNetPackDispatcher().DispatchPending();
  ASSERT_EQ(handler.seen.size(), 2u);
  EXPECT_EQ(handler.seen[1].messageId, 9);
  EXPECT_EQ(handler.seen[1].result, ClientNetTask::kNotRun);
  EXPECT_EQ(handler.seen[1].response, "");
  EXPECT_EQ(discarded.result(), ClientNetTask::kNotRun);
  EXPECT_EQ(discarded.response(), "");
}

}  // namespace
