#pragma once
// What the collection assets share: their queued downloads and the decode of their thumbnails.
#include <memory>
#include <string>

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

}  // namespace atlas_files
}  // namespace game
