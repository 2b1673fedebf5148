# The product's build settings: identity, endpoints and advertising identifiers of the app
# description. The defaults are development values (loopback addresses, the packaged policy and
# terms pages, placeholder ad unit ids and Amazon ids, no keys); a release passes its own with -D or a file given as
# -DSPOTDIFF_BUILD_SETTINGS=<file> that sets these variables. Secrets (the MAX SDK key, the
# IronSource app keys) have no default and never reach a log line.
if(SPOTDIFF_BUILD_SETTINGS)
  include(${SPOTDIFF_BUILD_SETTINGS})
endif()

set(_legal "file://${PROJECT_BINARY_DIR}/assets/StreamingAssets/Legal")
set(SPOTDIFF_APP_AUTHORITY "127.0.0.1" CACHE STRING "backend host of the app")
set(SPOTDIFF_APP_STORAGE_PREFIX "https://127.0.0.1/storage/" CACHE STRING "cloud file storage base")
set(SPOTDIFF_APP_CDN_PREFIX "https://127.0.0.1/cdn/" CACHE STRING "content server base")
set(SPOTDIFF_APP_GOOGLE_PLAY_URL "https://127.0.0.1/store/android" CACHE STRING "Google Play page")
set(SPOTDIFF_APP_APP_STORE_URL "https://127.0.0.1/store/ios" CACHE STRING "App Store page")
set(SPOTDIFF_APP_POLICY_URL "${_legal}/privacy_policy.html" CACHE STRING "privacy policy page")
set(SPOTDIFF_APP_TERMS_URL "${_legal}/terms_of_service.html" CACHE STRING "terms of service page")
set(SPOTDIFF_APP_EMAIL "support@127.0.0.1" CACHE STRING "support mail address")
set(SPOTDIFF_APP_PACKAGE_NAME "dev.spotdiff.quorrel" CACHE STRING "Android application id")
set(SPOTDIFF_APP_BUNDLE_ID "dev.spotdiff.quorrel" CACHE STRING "iOS bundle id")
set(SPOTDIFF_APP_FACEBOOK_APP_ID "" CACHE STRING "social-network app id")
set(SPOTDIFF_APP_GAME_SERVICE_CLIENT_ID "spotdiff-dev-games-client" CACHE STRING "games-service OAuth web client id")

# The namespace of the name-based user UUIDs: a version-5 UUID, the same on every install.
set(SPOTDIFF_ID_NAMESPACE_UUID "fde9e6c7-9605-56e4-b116-64c4cc6035e5" CACHE STRING "namespace of the user UUIDs")

set(SPOTDIFF_ADS_MAX_SDK_KEY "" CACHE STRING "MAX SDK key (secret)")
set(SPOTDIFF_ADS_BANNER_ID "00000000000000a1" CACHE STRING "MAX banner unit id, android;ios")
set(SPOTDIFF_ADS_INTERSTITIAL_ID "00000000000000a2" CACHE STRING "MAX interstitial unit id, android;ios")
set(SPOTDIFF_ADS_REWARDED_ID "00000000000000a3" CACHE STRING "MAX rewarded unit id, android;ios")
set(SPOTDIFF_ADS_NATIVE_INTERSTITIAL_ID "00000000000000a4" CACHE STRING "MAX native interstitial unit id, android;ios")
# The default ad configurations enable Amazon bidding, whose start needs an app id: sample ids
# stand in until a release passes its own, also over a tree configured before they existed.
foreach(_amazon APP_ID:dev-amazon-app-0001 BANNER_SLOT:dev-amazon-banner-0001
                INTERSTITIAL_SLOT:dev-amazon-interstitial-0001 REWARDED_SLOT:dev-amazon-rewarded-0001)
  string(REPLACE ":" ";" _amazon "${_amazon}")
  list(GET _amazon 0 _name)
  list(GET _amazon 1 _sample)
  string(REPLACE "_" " " _what "${_name}")
  string(TOLOWER "${_what}" _what)
  set(SPOTDIFF_ADS_AMAZON_${_name} "${_sample}" CACHE STRING "Amazon ${_what}, android;ios")
  if(SPOTDIFF_ADS_AMAZON_${_name} STREQUAL "")
    set(SPOTDIFF_ADS_AMAZON_${_name} "${_sample}" CACHE STRING "Amazon ${_what}, android;ios" FORCE)
  endif()
endforeach()
set(SPOTDIFF_ADS_IRONSOURCE_APP_ID "" CACHE STRING "IronSource app key (secret), android;ios")
set(SPOTDIFF_ADS_PANGLE_APP_ID "" CACHE STRING "Pangle app id, android;ios")
set(SPOTDIFF_ADS_B2B_DISABLED_ANDROID "" CACHE STRING "MAX units without B2B on Android, ;-separated")
set(SPOTDIFF_ADS_B2B_DISABLED_IOS "" CACHE STRING "MAX units without B2B on iOS, ;-separated")

# A C++ string literal of a value.
function(spotdiff_cpp_literal out value)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  string(REPLACE "\n" "\\n" value "${value}")
  set(${out} "\"${value}\"" PARENT_SCOPE)
endfunction()

# {"android", "ios"} from "android;ios" (one value for both when there is no ';').
function(spotdiff_cpp_pair out value)
  list(LENGTH value n)
  if(n GREATER 1)
    list(GET value 0 a)
    list(GET value 1 i)
  else()
    set(a "${value}")
    set(i "${value}")
  endif()
  spotdiff_cpp_literal(a "${a}")
  spotdiff_cpp_literal(i "${i}")
  set(${out} "{${a}, ${i}}" PARENT_SCOPE)
endfunction()

function(spotdiff_cpp_list out value)
  set(items "")
  foreach(item IN LISTS value)
    spotdiff_cpp_literal(lit "${item}")
    list(APPEND items "${lit}")
  endforeach()
  list(JOIN items ", " joined)
  set(${out} "{${joined}}" PARENT_SCOPE)
endfunction()

foreach(name AUTHORITY STORAGE_PREFIX CDN_PREFIX GOOGLE_PLAY_URL APP_STORE_URL POLICY_URL TERMS_URL EMAIL
             PACKAGE_NAME BUNDLE_ID FACEBOOK_APP_ID GAME_SERVICE_CLIENT_ID)
  spotdiff_cpp_literal(GEN_APP_${name} "${SPOTDIFF_APP_${name}}")
endforeach()
spotdiff_cpp_pair(GEN_ADS_MAX_SDK_KEY "${SPOTDIFF_ADS_MAX_SDK_KEY}")
foreach(name BANNER_ID INTERSTITIAL_ID REWARDED_ID NATIVE_INTERSTITIAL_ID AMAZON_APP_ID AMAZON_BANNER_SLOT
             AMAZON_INTERSTITIAL_SLOT AMAZON_REWARDED_SLOT IRONSOURCE_APP_ID PANGLE_APP_ID)
  spotdiff_cpp_pair(GEN_ADS_${name} "${SPOTDIFF_ADS_${name}}")
endforeach()
spotdiff_cpp_list(GEN_ADS_B2B_DISABLED_ANDROID "${SPOTDIFF_ADS_B2B_DISABLED_ANDROID}")
spotdiff_cpp_list(GEN_ADS_B2B_DISABLED_IOS "${SPOTDIFF_ADS_B2B_DISABLED_IOS}")
