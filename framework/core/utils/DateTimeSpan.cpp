/*
 * Measures and prints the period between two calendar readings. Lengths, order and expiry compare
 * the readings as if both were UTC, so the zone offset cancels out; only the two InMillis methods
 * apply the local offset to get real instants.
 */
#include "framework/core/utils/DateTimeSpan.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "framework/core/utils/DateTimeUtils.h"

namespace mavo::sdk::framework {
namespace {

// Calendar readings compared as readings, whatever the zone.
std::int64_t Reading(const engine::CivilTime& time) { return DateTimeUtils::ToUnixMs(time); }

std::string Invariant(const engine::CivilTime& time) { return DateTimeUtils::Format(time, "MM/dd/yyyy HH:mm:ss"); }

// [-][d.]hh:mm:ss[.fff]
std::string SpanText(std::chrono::milliseconds span) {
  // The sign is written first and the rest works on the magnitude. 90061500 ms gives 1 day, 25 %
  // 24 = 1 hour, 1 minute, 1 second and 500 ms: "1.01:01:01.5000000".
  std::int64_t ms = span.count();
  std::string out = ms < 0 ? "-" : "";
  ms = std::llabs(ms);
  const std::int64_t days = ms / 86400000;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", static_cast<long long>(ms / 3600000 % 24),
                static_cast<long long>(ms / 60000 % 60), static_cast<long long>(ms / 1000 % 60));
  if (days > 0) out += std::to_string(days) + ".";
  out += buffer;
  if (ms % 1000 != 0) {
    // Three millisecond digits plus four zeros make a seven-digit fraction.
    std::snprintf(buffer, sizeof buffer, ".%03lld0000", static_cast<long long>(ms % 1000));
    out += buffer;
  }
  return out;
}

}  // namespace

DateTimeSpan::DateTimeSpan(engine::CivilTime begin, engine::CivilTime end) : _begin(begin), _end(end) {
  // Equal times are accepted and give a duration of zero.
  if (Reading(_begin) > Reading(_end)) throw std::invalid_argument("Start time must be before end time");
}

std::chrono::milliseconds DateTimeSpan::Duration() const {
  return std::chrono::milliseconds(Reading(_end) - Reading(_begin));
}

std::chrono::milliseconds DateTimeSpan::Remaining() const {
  return std::chrono::milliseconds(Reading(_end) - Reading(DateTimeUtils::Now()));
}

// The comparison is strict: at the exact end Remaining is zero and the period has not expired yet.
bool DateTimeSpan::IsExpired() const { return Reading(DateTimeUtils::Now()) > Reading(_end); }

std::int64_t DateTimeSpan::BeginTimeInMillis() const {
  // With an offset of 60 minutes, a begin of 01:00 becomes the instant 00:00 UTC.
  return DateTimeUtils::ToUnixMs(_begin, DateTimeUtils::Clock().LocalOffset());
}

std::int64_t DateTimeSpan::EndTimeInMillis() const {
  return DateTimeUtils::ToUnixMs(_end, DateTimeUtils::Clock().LocalOffset());
}

std::string DateTimeSpan::ToString() const {
  return "Begin: " + Invariant(_begin) + ", End: " + Invariant(_end) + ", Duration: " + SpanText(Duration());
}

}  // namespace mavo::sdk::framework
