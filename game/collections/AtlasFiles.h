#pragma once
// What the collection assets share: their queued downloads and the decode of their thumbnails.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Texture;
}

namespace game {

class DownLoadTask;

namespace atlas_files {

// Queues the task unless it waits or runs already.
void QueueIfIdle(const std::shared_ptr<DownLoadTask>& task, bool addFirst);

// The image of a PNG (or JPEG) file; none when it does not decode, and then the file is
// deleted so that it is fetched again rather than counting as present for ever.
std::shared_ptr<engine::Texture> DecodeThumbnail(const std::string& path, const char* tag);

// A thumbnail decoded on a worker, off the frame that asked (a lockstep frame waits for it), once
// for every caller that asks meanwhile: a list flung through its covers keeps its frames short.
class ThumbnailDecode {
 public:
  using Callback = std::function<void(std::shared_ptr<engine::Texture>)>;
  // Adds `callBack` and starts decoding `path` unless that runs already. On the main thread,
  // while `owner` lives: `store` gets the image (none when it did not decode: the file is then
  // deleted), then every callback added, in order.
  void Load(const std::string& path, const char* tag, std::weak_ptr<void> owner,
            std::function<void(std::shared_ptr<engine::Texture>)> store, Callback callBack);
  bool IsRunning() const { return _running; }

 private:
  bool _running = false;
  std::vector<Callback> _waiting;
};

}  // namespace atlas_files
}  // namespace game
