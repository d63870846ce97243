// The updater's notification hub: typed channels through which the engine announces progress and results,
// and to which the progress dialog connects. Channels are fired and connected on the UI thread only.
#pragma once

#include <string>
#include <type_traits>

#include <boost/function.hpp>
#include <boost/signals2/signal.hpp>

// One channel over a handler signature. The integer parameter tells otherwise identical channels apart
// (every channel of the hub uses 0). The destructor is not virtual: channels are members, never deleted
// through a pointer; destroying one drops every connection still on it.
template <typename Signature, int Tag>
class CNotifyItemT;

template <typename... Args, int Tag>
class CNotifyItemT<void(Args...), Tag> {
 public:
  typedef boost::function<void(Args...)> Handler;

  CNotifyItemT() = default;
  ~CNotifyItemT() = default;
  CNotifyItemT(const CNotifyItemT&) = delete;
  CNotifyItemT& operator=(const CNotifyItemT&) = delete;

  virtual std::string GetName() { return ""; }

  // Connects the handler after every earlier one. The handler stays connected until the returned object
  // (or whatever holds it) is destroyed.
  boost::signals2::scoped_connection Connect(const Handler& handler) {
    return boost::signals2::scoped_connection(signal_.connect(handler, boost::signals2::at_back));
  }

  // Calls every connected handler synchronously, in connection order. A handler's exception is not caught.
  void Notify(const typename std::decay<Args>::type&... args) { signal_(args...); }

 private:
  boost::signals2::signal<void(Args...)> signal_;
};

class CNotifyCenter {
 public:
  // The process-wide hub, built on first use and destroyed at process exit.
  static CNotifyCenter& GetInstance();

  CNotifyItemT<void(int), 0> SpareNotifyA;
  CNotifyItemT<void(std::string uri, int received, int total), 0> ProgressNotify;
  CNotifyItemT<void(std::string uri), 0> FileDoneNotify;
  CNotifyItemT<void(), 0> FinishNotify;
  CNotifyItemT<void(int code), 0> ErrorNotify;
  CNotifyItemT<void(std::string text), 0> NotesNotify;
  CNotifyItemT<void(int), 0> SpareNotifyB;
  // Fired once right before the finishing step (extraction, version file, client start), which then runs
  // to FinishNotify or ErrorNotify without a break: the dialog takes no Cancel meanwhile.
  CNotifyItemT<void(), 0> ApplyNotify;
};
