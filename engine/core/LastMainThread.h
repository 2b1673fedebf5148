#pragma once
// The thread the live engine, or the last one, ran its frames on. Once the engine is gone, a wait
// that must resume on its main thread is dropped unless it is resumed from that very thread.
namespace engine::detail {

bool OnLastMainThread();

}  // namespace engine::detail
