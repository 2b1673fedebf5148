#pragma once
// The codes the maker's uploader reports through its callback message.
#include <optional>
#include <string_view>

namespace mavo::sdk::framework {

enum class AnalyticsCode {
  GAME_SIDE_ERROR = -1,  // a fault of the managed side itself (an unreadable message)
  DELETE_EXPIRED = 12,
  UPLOAD_FAIL = 14,
  NETWORK_LOST = 22,
  CRONET_INIT_FAIL = 26,
  CRONET_INIT_EXCEPTION = 27,
  ERROR_API = 101,
  ERROR_RESPONSE = 102,
  ERROR_CACHE_CONTROL = 103,
  ERROR_DELETE_EXPIRED = 104,
  ERROR_LOAD_MARK = 105,
  ERROR_DNS = 106,
  ERROR_ZIP = 107,
  ERROR_DNS_CACHE = 108,
  CRONET_INTERCEPTOR = 109,
  ERROR_SESSION_START_ERROR = 110,
  EVENT_LOOKUP = 1003,
  EVENT_SESSION_ACTIVE = 1004,
};

// The member name of a known code; none for any other number.
inline std::optional<std::string_view> AnalyticsCodeName(int code) {
  switch (code) {
    case -1: return "GAME_SIDE_ERROR";
    case 12: return "DELETE_EXPIRED";
    case 14: return "UPLOAD_FAIL";
    case 22: return "NETWORK_LOST";
    case 26: return "CRONET_INIT_FAIL";
    case 27: return "CRONET_INIT_EXCEPTION";
    case 101: return "ERROR_API";
    case 102: return "ERROR_RESPONSE";
    case 103: return "ERROR_CACHE_CONTROL";
    case 104: return "ERROR_DELETE_EXPIRED";
    case 105: return "ERROR_LOAD_MARK";
    case 106: return "ERROR_DNS";
    case 107: return "ERROR_ZIP";
    case 108: return "ERROR_DNS_CACHE";
    case 109: return "CRONET_INTERCEPTOR";
    case 110: return "ERROR_SESSION_START_ERROR";
    case 1003: return "EVENT_LOOKUP";
    case 1004: return "EVENT_SESSION_ACTIVE";
    default: return std::nullopt;
  }
}

}  // namespace mavo::sdk::framework
