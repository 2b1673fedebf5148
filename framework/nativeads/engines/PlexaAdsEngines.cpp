/*
 * Holds the engine code that needs no template: the error for a show request of the wrong class,
 * and the MRec engine, whose operations all refuse.
 */
#include "framework/nativeads/engines/PlexaAdsEngines.h"

namespace mavo::varozu::ads::plexaads {
namespace {

// Finds the name by runtime class, for the error text only; a class not listed is reported as
// "AdShowRequest".
const char* RequestClassName(const AdShowRequest& request) {
  if (dynamic_cast<const BannerShowRequest*>(&request)) return "BannerShowRequest";
  if (dynamic_cast<const InterstitialShowRequest*>(&request)) return "InterstitialShowRequest";
  if (dynamic_cast<const NativeInterstitialShowRequest*>(&request)) return "NativeInterstitialShowRequest";
  if (dynamic_cast<const RewardedShowRequest*>(&request)) return "RewardedShowRequest";
  return "AdShowRequest";
}

}  // namespace

// A RewardedShowRequest where "BannerShowRequest" is expected gives "Unable to cast object of type
// 'RewardedShowRequest' to type 'BannerShowRequest'."
void ThrowWrongShowRequest(const AdShowRequest& request, const char* expected) {
  throw InvalidCastException(std::string("Unable to cast object of type '") + RequestClassName(request) +
                             "' to type '" + expected + "'.");
}

// These are plain functions, not coroutines, so the exception leaves the call itself and no task
// is ever returned. A caller has to guard the call, not just the await.
engine::Task<void> PlexaAdsMRecEngine::Create(std::string) { throw NotImplementedException(); }
engine::Task<void> PlexaAdsMRecEngine::Initialize() { throw NotImplementedException(); }
engine::Task<bool> PlexaAdsMRecEngine::LoadAd() { throw NotImplementedException(); }
engine::Task<bool> PlexaAdsMRecEngine::HideAd() { throw NotImplementedException(); }
engine::Task<bool> PlexaAdsMRecEngine::DestroyAd() { throw NotImplementedException(); }
engine::Task<bool> PlexaAdsMRecEngine::ShowAd(const AdShowRequest*) { throw NotImplementedException(); }
engine::Task<std::string> PlexaAdsMRecEngine::GetStatus() { throw NotImplementedException(); }

}  // namespace mavo::varozu::ads::plexaads
