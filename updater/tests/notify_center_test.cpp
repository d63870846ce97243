/*
 * Tests the `CNotifyCenter` channels. A handler connected through a scoped connection runs on each
 * Notify, in the order of connection and with the arguments given. A handler stops when its
 * connection is destroyed, even when the handler itself destroys that connection while running.
 * Nothing is stored for handlers connected later. The hub returned by GetInstance is one shared
 * object.
 */
#include "updater/notify_center.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A listener that connects the way the progress dialog does: scoped connections held as members, so that
// destroying the listener disconnects it.
struct Listener {
  // The handlers hold `log` by reference and `name` by value, so `log` must outlive the listener.
  explicit Listener(CNotifyCenter& hub, std::vector<std::string>& log, const std::string& name) {
    error = hub.ErrorNotify.Connect(
        [&log, name](int code) { log.push_back(name + ":error " + std::to_string(code)); });
    progress = hub.ProgressNotify.Connect([&log, name](std::string uri, int received, int total) {
      log.push_back(name + ":" + uri + " " + std::to_string(received) + "/" + std::to_string(total));
    });
  }
  // Destroying a scoped connection disconnects its handler.
  boost::signals2::scoped_connection error;
  boost::signals2::scoped_connection progress;
};

TEST(NotifyCenter, HandlersRunInConnectionOrderWithTheArguments) {
  CNotifyCenter hub;
  std::vector<std::string> log;
  Listener first(hub, log, "a");
  Listener second(hub, log, "b");
  hub.ProgressNotify.Notify("http://h/p", 10, 20);
  hub.ErrorNotify.Notify(3);
  // Each Notify runs all its handlers before returning, so both progress lines come before either
  // error line.
  EXPECT_EQ(log,
            (std::vector<std::string>{"a:http://h/p 10/20", "b:http://h/p 10/20", "a:error 3", "b:error 3"}));
}

TEST(NotifyCenter, NothingConnectedDoesNothingAndNothingIsKeptForLaterListeners) {
  CNotifyCenter hub;
  hub.ErrorNotify.Notify(2);
  hub.FinishNotify.Notify();
  hub.SpareNotifyA.Notify(1);
  hub.SpareNotifyB.Notify(1);
  std::vector<std::string> log;
  Listener late(hub, log, "late");
  // Signals raised before the listener connected are not kept for it.
  EXPECT_TRUE(log.empty());
}

TEST(NotifyCenter, DestroyedListenerHearsNothingMore) {
  CNotifyCenter hub;
  std::vector<std::string> log;
  auto listener = std::make_unique<Listener>(hub, log, "a");
  hub.ErrorNotify.Notify(1);
  listener.reset();
  hub.ErrorNotify.Notify(3);
  EXPECT_EQ(log, (std::vector<std::string>{"a:error 1"}));
}

TEST(NotifyCenter, HandlerMayDestroyItsOwnerWhileRunning) {
  // The finish handler of the dialog destroys the dialog, and with it the connection that is running.
  CNotifyCenter hub;
  int finishCalls = 0;
  struct Owner {
    boost::signals2::scoped_connection finish;
  };
  auto owner = std::make_unique<Owner>();
  owner->finish = hub.FinishNotify.Connect([&] {
    ++finishCalls;
    // This destroys the connection whose handler is running; the call still returns normally.
    owner.reset();
  });
  hub.FinishNotify.Notify();
  hub.FinishNotify.Notify();
  // The second Notify found no handler connected.
  EXPECT_EQ(finishCalls, 1);
  EXPECT_EQ(owner, nullptr);
}

TEST(NotifyCenter, TextArgumentsReachEveryHandlerUnchanged) {
  CNotifyCenter hub;
  std::vector<std::string> seen;
  auto first = hub.NotesNotify.Connect([&](std::string text) {
    seen.push_back(text);
    text.clear();  // a handler's copy is its own
  });
  auto second = hub.FileDoneNotify.Connect([&](std::string uri) { seen.push_back("done " + uri); });
  auto third = hub.NotesNotify.Connect([&](std::string text) { seen.push_back(text); });
  hub.NotesNotify.Notify("4.3:\r\nnotes\r\n\r\n");
  hub.FileDoneNotify.Notify("u");
  // The third handler still gets the full text, although the first cleared its own copy.
  EXPECT_EQ(seen, (std::vector<std::string>{"4.3:\r\nnotes\r\n\r\n", "4.3:\r\nnotes\r\n\r\n", "done u"}));
}

TEST(NotifyCenter, ChannelsAreUnnamedAndTheHubIsOneObject) {
  CNotifyCenter& hub = CNotifyCenter::GetInstance();
  // Each call returns the same hub, so a dialog and the code that reports to it meet on it.
  EXPECT_EQ(&hub, &CNotifyCenter::GetInstance());
  EXPECT_EQ(hub.ProgressNotify.GetName(), "");
  EXPECT_EQ(hub.SpareNotifyB.GetName(), "");
}

}  // namespace
