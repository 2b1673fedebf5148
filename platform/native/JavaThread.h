#pragma once
// A thread of the Java side (a library's listener or worker): named, and attached to the runtime
// for its whole run, so what it calls (proxies, other classes) works as on the phone.
#include <functional>
#include <string>
#include <thread>

namespace platform::native {

class JavaThread {
 public:
  JavaThread(std::string name, std::function<void()> body);
  ~JavaThread();  // joins
  JavaThread(const JavaThread&) = delete;
  JavaThread& operator=(const JavaThread&) = delete;

  void Join();

 private:
  std::thread _thread;
};

}  // namespace platform::native
