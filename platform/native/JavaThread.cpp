/*
 * Starts a std::thread that names itself, attaches to the Java runtime, runs the body and detaches
 * again; the owner waits for its end through Join or the destructor.
 */
#include "platform/native/JavaThread.h"

#include <exception>

#include "engine/core/CurrentThread.h"
#include "engine/core/Log.h"
#include "platform/native/JavaVm.h"

namespace platform::native {

JavaThread::JavaThread(std::string name, std::function<void()> body)
    : _thread([name = std::move(name), body = std::move(body)] {
        engine::CurrentThread::SetName(name);
        JavaVm::AttachCurrentThread();
        try {
          body();
        } catch (const std::exception& e) {
          // An uncaught exception ends a Java thread, not the process.
          engine::Log::Error("Java thread " + name + " ended by an exception: " + e.what());
        } catch (...) {
          engine::Log::Error("Java thread " + name + " ended by an exception");
        }
        // Reached after a normal return and after a caught exception alike.
        JavaVm::DetachCurrentThread();
      }) {}

// Destroying a std::thread that is still joinable would terminate the process.
JavaThread::~JavaThread() { Join(); }

void JavaThread::Join() {
  if (_thread.joinable()) _thread.join();
}

}  // namespace platform::native
