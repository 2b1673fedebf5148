#include "game/collections/AtlasFiles.h"

#include "engine/media/ImageCodec.h"
#include "engine/media/Texture.h"
#include "engine/storage/FileSystem.h"
#include "game/catalogue/NetworkTools.h"
#include "game/foundation/GameLog.h"

namespace game::atlas_files {

void QueueIfIdle(const std::shared_ptr<DownLoadTask>& task, bool addFirst) {
  const DownLoadTaskStatus status = task->status();
  if (status == DownLoadTaskStatus::None || status == DownLoadTaskStatus::Fail) NetworkTools::AddTask(task, addFirst);
}

std::shared_ptr<engine::Texture> DecodeThumbnail(const std::string& path, const char* tag) {
  std::string error;
  auto texture = engine::ImageCodec::DecodeFile(path, &error);
  if (texture) return texture;
  GameLog::LogError(tag, "thumbnail " + path + " does not decode: " + error);
  std::string deleteError;
  if (!engine::FileSystem::DeleteFile(path, &deleteError)) GameLog::LogError(tag, deleteError);
  return nullptr;
}

}  // namespace game::atlas_files
