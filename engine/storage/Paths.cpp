/*
 * Works out where the app keeps its data, assets and cache, and remembers the answers in one
 * process-wide state behind a mutex. A folder set by the app wins; otherwise a default is derived
 * from the environment, the executable's place or the system's temp folder. The default cache name
 * depends on the data folder, so setting the data folder also affects the cache. Helpers that take
 * the state expect the caller to hold its mutex, and the public functions that use them lock it
 * first.
 */
#include "engine/storage/Paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

constexpr const char* kAppFolder = "spotdiff";

// An empty optional means the folder was not set or not resolved yet. The mutex guards all fields
// but the generation, which is atomic so that it can be read without locking.
struct PathState {
  std::mutex mutex;
  std::optional<fs::path> persistent;
  std::optional<fs::path> assets;
  std::optional<fs::path> streamingAssets;
  std::optional<fs::path> cache;
  std::optional<fs::path> fallbackCache;  // used when the default cache folder is not safely ours
  std::set<fs::path> reportedFailures;    // one log line per folder that cannot be created
  std::atomic<std::uint64_t> persistentGeneration{0};
};

PathState& State() {
  static PathState state;
  return state;
}

fs::path Absolute(fs::path path) {
  std::error_code ec;
  fs::path abs = fs::absolute(path, ec);
  // Normalising works on the text alone and follows no links: with /home/u as the working folder,
  // a/../data becomes /home/u/data. If the path cannot be made absolute, it is normalised as
  // given.
  return (ec ? path : abs).lexically_normal();
}

// Creates the folder (and parents); the last level is private to the user when we make it.
void EnsureFolder(PathState& state, const fs::path& folder) {
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return;
  fs::create_directories(folder, ec);
  if (!ec && fs::is_directory(folder, ec)) {
    ::chmod(folder.c_str(), 0700);
    return;
  }
  // insert reports whether the folder is new to the set, so repeated getter calls do not repeat
  // the line. Callers get no failure result and still return the path.
  if (state.reportedFailures.insert(folder).second) {
    Log::Error("Paths: cannot create folder '" + folder.string() + "': " +
               (ec ? ec.message() : std::string("a file is in the way")));
  }
}

bool OwnedPrivateFolder(const fs::path& folder) {
  struct stat st {};
  // lstat examines a link itself rather than its target, so a symbolic link fails the directory
  // test even when it leads to a folder of this user.
  if (::lstat(folder.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

std::string HexHash(std::string_view text) {
  std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  static const char* digits = "0123456789abcdef";
  std::string out(16, '0');
  // Fills the digits from the right, four bits at a time, so the result has 16 characters with
  // leading zeros: 0x1f ends in 1f after fourteen zeros.
  for (int i = 15; i >= 0; --i, hash >>= 4) out[static_cast<std::size_t>(i)] = digits[hash & 0xF];
  return out;
}

fs::path ResolvePersistent(PathState& state) {
  // The default is kept once resolved, so a later change of the environment has no effect until
  // Reset.
  if (!state.persistent) state.persistent = Paths::DefaultPersistentDataPath();
  return *state.persistent;
}

}  // namespace

fs::path Paths::DefaultPersistentDataPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // XDG base directories must be absolute; a relative value is ignored.
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / kAppFolder;
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".local" / "share" / kAppFolder;
  return Absolute(fs::path(".") / (std::string(".") + kAppFolder));
}

fs::path Paths::DefaultAssetsPath() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  bool haveExe = !ec && !exe.empty();
  if (haveExe) {
    // Build trees put the executable a few levels below the folder that holds the assets.
    fs::path dir = exe.parent_path();
    // For /p/build/bin/app this tries assets in /p/build/bin, /p/build, /p and then the root
    // folder. The root is its own parent, which ends the climb early for shallow paths.
    for (int level = 0; level < 4 && !dir.empty(); ++level) {
      if (fs::is_directory(dir / "assets", ec)) return dir / "assets";
      if (dir == dir.parent_path()) break;
      dir = dir.parent_path();
    }
  }
  fs::path source(__FILE__);
  if (source.is_absolute()) {
    // Three steps up from engine/storage/Paths.cpp lead to the folder that contains engine.
    fs::path root = source.parent_path().parent_path().parent_path();
    if (fs::is_directory(root / "assets", ec)) return root / "assets";
  }
  return haveExe ? exe.parent_path() / "assets" : Absolute("assets");
}

fs::path Paths::DefaultTemporaryCachePath(const fs::path& persistentData) {
  std::error_code ec;
  fs::path temp = fs::temp_directory_path(ec);
  if (ec) temp = "/tmp";
  // The user id keeps users apart in a shared temp folder, and the hash keeps data folders apart.
  // Hashing the normalised absolute path gives data and ./data the same cache.
  return temp / (std::string(kAppFolder) + "-" + std::to_string(::getuid()) + "-" +
                 HexHash(Absolute(persistentData).string()));
}

fs::path Paths::PersistentDataPath() {
  PathState& state = State();
  std::lock_guard lock(state.mutex);
  fs::path folder = ResolvePersistent(state);
  EnsureFolder(state, folder);
  return folder;
}

void Paths::SetPersistentDataPath(fs::path folder) {
  PathState& state = State();
  std::lock_guard lock(state.mutex);
  state.persistent = Absolute(std::move(folder));
  // The fallback stood in for the cache of the previous data folder, so the next request must
  // start again from the new name.
  state.fallbackCache.reset();
  ++state.persistentGeneration;
}

std::uint64_t Paths::PersistentDataGeneration() { return State().persistentGeneration.load(); }

fs::path Paths::AssetsPath() {
  PathState& state = State();
  std::lock_guard lock(state.mutex);
  if (!state.assets) state.assets = DefaultAssetsPath();
  return *state.assets;
}

void Paths::SetAssetsPath(fs::path folder) {
  PathState& state = State();
  std::lock_guard lock(state.mutex);
  state.assets = Absolute(std::move(folder));
}

fs::path Paths::StreamingAssetsPath() {
  {
    // The block releases the mutex before AssetsPath locks it again; std::mutex is not recursive,
    // so holding it would deadlock.
    PathState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.streamingAssets) return *state.streamingAssets;
  }
  return AssetsPath() / "StreamingAssets";
}

void Paths::SetStreamingAssetsPath(fs::path folder) {
  PathState& state = State();
  std::lock_guard lock(state.mutex);
  if (folder.empty()) {
    state.streamingAssets.reset();
  } else {
    state.streamingAssets = Absolute(std::move(folder));
  }
}

fs::path Paths::TemporaryCachePath() {
  PathState& state = State();
  std::lock_guard lock(state.mutex);
  if (state.cache) {
    EnsureFolder(state, *state.cache);
    return *state.cache;
  }
  // Without this a new randomly named folder would be made on each call.
  if (state.fallbackCache) return *state.fallbackCache;
  fs::path folder = DefaultTemporaryCachePath(ResolvePersistent(state));
  EnsureFolder(state, folder);
  if (OwnedPrivateFolder(folder)) return folder;
  // The shared temp dir is writable by everyone: a name claimed by someone else (or a
  // link planted there) must not become our cache. Take a fresh private folder instead.
  std::string pattern = (folder.parent_path() / (std::string(kAppFolder) + "-XXXXXX")).string();
  // mkdtemp writes the chosen name over the X characters, so it needs a writable, null-terminated
  // buffer. It creates the folder with access for its owner only.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (::mkdtemp(buffer.data())) {
    Log::Warning("Paths: '" + folder.string() + "' is not a private folder of this user; using '" +
                 std::string(buffer.data()) + "' as the temporary cache");
    state.fallbackCache = fs::path(buffer.data());
    return *state.fallbackCache;
  }
  Log::Error("Paths: no usable temporary cache folder ('" + folder.string() + "' is not ours)");
  return folder;
}

void Paths::SetTemporaryCachePath(fs::path folder) {
  PathState& state = State();
  std::lock_guard lock(state.mutex);
  state.cache = Absolute(std::move(folder));
}

void Paths::Reset() {
  PathState& state = State();
  std::lock_guard lock(state.mutex);
  state.persistent.reset();
  state.assets.reset();
  state.streamingAssets.reset();
  state.cache.reset();
  state.fallbackCache.reset();
  state.reportedFailures.clear();
  // Counted up rather than set back to zero, so a holder of an older number still sees a
  // difference.
  ++state.persistentGeneration;
}

}  // namespace engine
