/*
 * Opens mail and web links outside the game and keeps the clipboard text. OpenURL checks and
 * records the link, then stops if launching is off, passes it to an installed launcher, or starts
 * xdg-open and watches its exit from a separate thread. A failed exit comes back to the main
 * thread through the task scope. The mutex guards the recorded links, launcher and clipboard text,
 * while the launch switch is atomic.
 */
#include "engine/device/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>
#include <thread>
#include <utility>

#include <SDL2/SDL.h>

#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/core/TaskScope.h"

extern char** environ;

namespace engine {
namespace {

std::atomic<bool> g_launch{true};
std::mutex g_mutex;
std::vector<std::string> g_opened;
Application::Launcher g_launcher;
std::string g_clipboard;

// The handlers' answers, delivered on the main thread; a reset drops those still out.
TaskScope& Handlers() {
  static TaskScope scope;
  return scope;
}
// The recorded links, the launcher and the launch switch keep their values across a reset.
[[maybe_unused]] const bool kResetRegistered = ResetRegistry::Register([] {
  Handlers().Reset();
  std::lock_guard lock(g_mutex);
  g_clipboard.clear();
});

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

bool Application::IsAllowedUrl(std::string_view url) {
  if (url.empty() || url.size() > 64 * 1024) return false;
  // The cast keeps UTF-8 bytes of 0x80 and up from comparing as negative where char is signed.
  if (std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
    return false;
  return StartsWithNoCase(url, "mailto:") || StartsWithNoCase(url, "https://") || StartsWithNoCase(url, "http://");
}

bool Application::OpenURL(std::string_view url, std::function<void()> notOpened) {
  if (!IsAllowedUrl(url)) {
    Log::Error("OpenURL: refused a link that is not a mail or web link");
    return false;
  }
  {
    std::lock_guard lock(g_mutex);
    // Recorded before the launch switch is read, so OpenedUrls lists accepted links even with
    // launching off.
    g_opened.emplace_back(url);
  }
  if (!g_launch.load()) {
    // What a desktop would open, without a mail's subject and body; nothing opened it.
    Log::Info("OpenURL: would open " + std::string(url.substr(0, url.find('?'))));
    return false;
  }
  std::string link(url);
  // Copied under the lock but called after its release, so the launcher may itself use functions
  // here that lock. Its answer is returned as is, and notOpened is not called.
  if (Application::Launcher launcher = [] {
        std::lock_guard lock(g_mutex);
        return g_launcher;
      }())
    return launcher(link);
  char program[] = "xdg-open";
  char* argv[] = {program, link.data(), nullptr};
  pid_t pid = 0;
  // Reports failure through its return value, not errno. The link is passed as one argument with
  // no shell in between.
  int error = posix_spawnp(&pid, program, nullptr, nullptr, argv, environ);
  if (error != 0) {
    Log::Error("OpenURL: could not start xdg-open");
    return false;
  }
  // Reaped off the main thread: the handler may take its time. It fails where no program takes
  // the link's scheme, which the caller hears of on the main thread.
  TaskCompletionSource<bool> opened;
  Handlers().OnCompleted(opened.GetTask(), [notOpened = std::move(notOpened)](const Task<bool>& answer) {
    // A reset cancels the answer, and notOpened then stays silent.
    if (!answer.IsSucceeded() || answer.Result()) return;
    Log::Error("OpenURL: no program here opens the link");
    if (notOpened) notOpened();
  });
  std::thread([pid, opened]() mutable {
    int status = 0;
    const bool reaped = waitpid(pid, &status, 0) == pid;
    // A failed wait says nothing about the link and counts as opened. Otherwise only a normal exit
    // with code 0 does; exit code 3 or death by a signal leads to notOpened.
    opened.TrySetResult(!reaped || (WIFEXITED(status) && WEXITSTATUS(status) == 0));
  }).detach();
  // True means the helper was started; whether the link opened is learned later.
  return true;
}

void Application::SetClipboardText(const std::string& text) {
  {
    std::lock_guard lock(g_mutex);
    g_clipboard = text;
  }
  // Without SDL video the text stays in the game's own copy, which is also what ClipboardText
  // reads.
  if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetClipboardText(text.c_str()) != 0)
    Log::Warning(std::string("Clipboard: the desktop did not take the text: ") + SDL_GetError());
}

std::string Application::ClipboardText() {
  std::lock_guard lock(g_mutex);
  return g_clipboard;
}

void Application::SetLaunchEnabled(bool enabled) { g_launch.store(enabled); }

void Application::SetLauncher(Launcher launcher) {
  std::lock_guard lock(g_mutex);
  g_launcher = std::move(launcher);
}

bool Application::LaunchEnabled() { return g_launch.load(); }

std::vector<std::string> Application::OpenedUrls() {
  std::lock_guard lock(g_mutex);
  return g_opened;
}

void Application::ClearOpenedUrls() {
  std::lock_guard lock(g_mutex);
  g_opened.clear();
}

}  // namespace engine
