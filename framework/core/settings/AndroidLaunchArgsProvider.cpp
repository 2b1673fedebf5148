/*
 * Reads the extras of the current activity's intent through Java calls and returns them as a
 * bundle of text pairs. Load walks from activity to intent to extras, then over the key set, and
 * TextOf turns each value it keeps into text. A missing activity, intent or extras object gives
 * the empty bundle.
 */
#include "framework/core/settings/AndroidLaunchArgsProvider.h"

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/log/Log.h"
#include "platform/native/EnginePlayer.h"
#include "platform/native/JavaObject.h"

namespace mavo::sdk::framework {
namespace {

using platform::native::JavaClass;
using platform::native::JavaObject;
using platform::native::JavaValue;

constexpr const char* kTag = "AndroidLaunchArgs";

// Java's toString of an extra: a text is itself, an object (a boxed number or flag) says its own.
std::string TextOf(const JavaValue& value) {
  if (const auto* text = value.If<std::string>()) return *text;
  if (const auto* object = value.If<JavaObject>()) return object->Call<std::string>("toString");
  // Leaves the loop in Load as well, so the extras after this one are not read.
  throw std::runtime_error("unsupported extra value");
}

}  // namespace

LaunchArgsBundle AndroidLaunchArgsProvider::Load() {
  // Declared outside the try so that pairs gathered before an exception still reach the return at
  // the end.
  std::vector<std::pair<std::string, std::string>> values;
  try {
    JavaObject activity =
        JavaClass::Find(platform::native::EnginePlayer::kClassName).GetStatic<JavaObject>("currentActivity");
    if (activity.IsNull()) {
      Log::W("CurrentActivity is null, return empty launch args.", kTag);
      return LaunchArgsBundle::Empty();
    }
    JavaObject intent = activity.Call<JavaObject>("getIntent");
    if (intent.IsNull()) {
      Log::W("Intent is null, return empty launch args.", kTag);
      return LaunchArgsBundle::Empty();
    }
    JavaObject extras = intent.Call<JavaObject>("getExtras");
    // An intent without extras is an ordinary start, so unlike the two cases above it logs no
    // warning.
    if (extras.IsNull()) return LaunchArgsBundle::Empty();
    JavaObject iterator = extras.Call<JavaObject>("keySet").Call<JavaObject>("iterator");
    while (iterator.Call<bool>("hasNext")) {
      JavaValue keyValue = iterator.Call<JavaValue>("next");
      const auto* key = keyValue.If<std::string>();
      // The pointer is null when the key is not a string; such keys and empty ones are passed
      // over.
      if (!key || key->empty()) continue;
      JavaValue value = extras.Call<JavaValue>("get", *key);
      // TextOf has no case of its own for null, so a null value is dropped before it gets there.
      if (value.IsNull()) continue;
      std::string text = TextOf(value);
      Log::D("Received launch args [key; " + *key + ", value: " + text + "]", kTag);
      values.emplace_back(*key, std::move(text));
    }
  } catch (const std::exception& e) {
    Log::E(std::string("Load Android launch args failed: ") + e.what(), kTag);
  }
  return LaunchArgsBundle(values);
}

}  // namespace mavo::sdk::framework
