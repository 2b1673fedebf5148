/*
 * Queues downloads and decodes thumbnails for the collection assets. A thumbnail is decoded either
 * during the call or on a worker, whose result is posted back to the main thread. Both ways delete
 * a file that does not decode.
 */
#include "game/collections/AtlasFiles.h"

#include "engine/core/Engine.h"
#include "engine/media/ImageCodec.h"
#include "engine/media/Texture.h"
#include "engine/storage/FileSystem.h"
#include "game/catalogue/NetworkTools.h"
#include "game/foundation/GameLog.h"

namespace game::atlas_files {

void QueueIfIdle(const std::shared_ptr<DownLoadTask>& task, bool addFirst) {
  const DownLoadTaskStatus status = task->status();
  // A failed task may be queued again; in any other state but None it is left alone.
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

void ThumbnailDecode::Load(const std::string& path, const char* tag, std::weak_ptr<void> owner,
                           std::function<void(std::shared_ptr<engine::Texture>)> store, Callback callBack) {
  // Added before the test, so a caller arriving during a decode joins it. Only its callback is
  // used then: path, owner and store remain those of the first call.
  _waiting.push_back(std::move(callBack));
  if (_running) return;
  _running = true;
  engine::Engine& engine = engine::Engine::Current();
  engine.Workers().Post(
      [this, path, tag, owner = std::move(owner), store = std::move(store), &engine]() mutable {
        std::string error;
        std::shared_ptr<engine::Texture> texture = engine::ImageCodec::DecodeFile(path, &error);
        engine.PostToMain([this, path, tag, owner, store = std::move(store), texture, error] {
          // Must come before any use of this, which is valid only while the owner lives. Holding
          // the lock keeps the owner alive even if a callback releases it.
          const std::shared_ptr<void> alive = owner.lock();
          if (!alive) return;  // the asset went; so did this
          if (!texture) {
            GameLog::LogError(tag, "thumbnail " + path + " does not decode: " + error);
            std::string deleteError;
            if (!engine::FileSystem::DeleteFile(path, &deleteError)) GameLog::LogError(tag, deleteError);
          }
          // Reset before store and the callbacks run, so that one of them can start a new load.
          _running = false;
          store(texture);
          // The callbacks are moved out first, because a Load made by one of them adds to _waiting
          // while this loop runs.
          std::vector<Callback> waiting = std::move(_waiting);
          _waiting.clear();
          for (const Callback& callBack : waiting)
            if (callBack) callBack(texture);
        });
      },
      engine.Awaited().Begin("decode " + path));
}

}  // namespace game::atlas_files
