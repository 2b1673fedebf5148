/*
 * Turns image files into sprites and keeps them by path. GetSprite answers at once from the cache
 * or for a missing file; otherwise it starts an asynchronous read, returns to the main thread and
 * hands the bytes to ToSprite, which decodes, caches and calls back. Failures are not cached, so a
 * later request for the same path tries again.
 */
#include "game/foundation/OtherTools.h"

#include <exception>

#include "engine/core/Engine.h"
#include "engine/media/ImageCodec.h"
#include "engine/media/Texture.h"
#include "engine/storage/FileSystem.h"
#include "game/foundation/CoroutineTools.h"
#include "game/foundation/FileTools.h"
#include "game/foundation/GameLog.h"

namespace game {
namespace {

// Falls back to the engine's own queue when there is no CoroutineTools instance, so the step is
// still handed on.
void OnMainThread(std::function<void()> step) {
  if (CoroutineTools* tools = CoroutineTools::Instance()) {
    tools->StartActionWithMainThread(std::move(step));
  } else {
    engine::PostToMain(std::move(step));
  }
}

}  // namespace

void OtherTools::GetSprite(const std::string& filePath, SpriteCallback callBackFunction, engine::ImageBudget budget) {
  if (auto it = allSprite.find(filePath); it != allSprite.end()) {
    if (callBackFunction) callBackFunction(it->second);
    return;
  }
  if (!engine::FileSystem::Exists(filePath)) {
    if (callBackFunction) callBackFunction(nullptr);
    return;
  }
  engine::Task<engine::Bytes> read = FileTools::ReadBytesFileAsync(filePath, budget.maxFileBytes);
  // The completion may run off the main thread, while allSprite and the callback belong to it,
  // hence the second hop. Everything is captured by value because GetSprite has returned by then.
  read.OnCompleted([read, filePath, callBackFunction, budget] {
    OnMainThread([read, filePath, callBackFunction, budget] {
      engine::Bytes bytes;
      try {
        // A failed read surfaces here as an exception.
        bytes = read.Result();
      } catch (const std::exception& error) {
        // The waiting screen gets its answer even when the file cannot be read.
        GameLog::LogError("GetSprite: cannot read " + filePath + ": " + error.what());
        if (callBackFunction) callBackFunction(nullptr);
        return;
      }
      ToSprite(filePath, bytes, callBackFunction, budget);
    });
  });
}

void OtherTools::ToSprite(const std::string& filePath, std::span<const std::uint8_t> data,
                          SpriteCallback callBackFunction, engine::ImageBudget budget) {
  std::shared_ptr<engine::Texture> texture = engine::ImageCodec::Decode(data, filePath, nullptr, budget);
  if (!texture || texture->Width() < 2 || texture->Height() < 2) {
    GameLog::LogError("ToSprite: cannot decode " + filePath);
    if (callBackFunction) callBackFunction(nullptr);
    return;
  }
  // The rectangle starts at (1, 1) and loses two pixels each way: a 100 by 60 texture gives a 98
  // by 58 sprite.
  auto sprite = std::make_shared<engine::Sprite>(
      texture,
      engine::Rect{1, 1, static_cast<float>(texture->Width() - 2), static_cast<float>(texture->Height() - 2)},
      engine::Vector2{0, 0});
  // Stored before the callback runs, so a callback that asks for the same path gets this sprite
  // from the cache.
  allSprite[filePath] = sprite;
  if (callBackFunction) callBackFunction(sprite);
}

std::shared_ptr<engine::Texture> OtherTools::DuplicateTexture(const engine::Texture& source) {
  // Our textures keep their pixels on the CPU: the copy is a plain readable one.
  auto copy = std::make_shared<engine::Texture>(source.Width(), source.Height(), source.Pixels(), source.Name());
  copy->SetReadable(true);
  return copy;
}

}  // namespace game
