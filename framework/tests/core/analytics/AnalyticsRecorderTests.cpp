/*
 * Checks the in-memory recorder of analytics events and user properties. Each transmitted event
 * goes to a line sink shared by all recorders and into a bounded list read newest first. A
 * property change stores a snapshot of the values, and subscribers first receive recent records,
 * then new ones as they come.
 */
#include "framework/core/analytics/AnalyticsRecorder.h"

#include <gtest/gtest.h>

#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework {
namespace {

FRAMEWORK_TEST(AnalyticsRecorder, KeepsTheNewestWithinItsLimitAndSendsEachLine) {
  struct Case {
    int limit;
    int events;
    std::size_t kept;
  };
  std::vector<std::string> lines;
  // The sink is static and refers to the local vector, so it has to be taken off again before this
  // test returns.
  AnalyticsRecorder::SetLineSink([&lines](const std::string& line) { lines.push_back(line); });
  // With a limit of 500 and 600 events, e599 down to e100 remain; e0 to e99 have been dropped.
  for (const Case& c : {Case{500, 600, 500}, Case{500, 10, 10}, Case{30, 31, 30}}) {
    SCOPED_TRACE(c.limit);
    lines.clear();
    AnalyticsRecorder recorder([&c] { return c.limit; });
    for (int i = 0; i < c.events; ++i) {
      EXPECT_EQ(recorder.Transmit("e" + std::to_string(i), std::nullopt, AnalyticsCapabilities(7), std::nullopt).Value(), 0);
    }
    const auto records = recorder.SnapshotRecords();
    ASSERT_EQ(records.size(), c.kept);
    EXPECT_EQ(records.front().Name, "e" + std::to_string(c.events - 1));
    EXPECT_EQ(records.back().Name, "e" + std::to_string(c.events - static_cast<int>(c.kept)));
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(c.events));
    // The capability value 7 shows up in the line as the three letters FMR, with dashes in the
    // unset places.
    EXPECT_NE(lines.back().find(" [EVENT] <FMR---> e"), std::string::npos);
  }
  AnalyticsRecorder::SetLineSink({});
}

FRAMEWORK_TEST(AnalyticsRecorder, PropertiesAreSnapshotsOfTheLatestValues) {
  AnalyticsRecorder recorder;
  recorder.TransmitProperty("vip", "false");
  recorder.TransmitProperty("level", "3");
  recorder.TransmitProperty("level", "3");  // unchanged: no new snapshot
  recorder.TransmitProperty("vip", "true");
  // Three changes give three snapshots: vip=false, then level=3 added, then vip=true.
  EXPECT_EQ(recorder.SnapshotProperties().size(), 3u);
  EXPECT_EQ(recorder.GetUserProperty("vip"), "true");
  EXPECT_EQ(recorder.GetUserProperty("level"), "3");
  EXPECT_EQ(recorder.GetUserProperty("none"), std::nullopt);
  // After Stop a new value is discarded and the last one stays readable.
  recorder.Stop();
  recorder.TransmitProperty("vip", "false");
  EXPECT_EQ(recorder.GetUserProperty("vip"), "true");
}

FRAMEWORK_TEST(AnalyticsRecorder, ANewSubscriberGetsTheLastTenRecordsThenEveryNewOne) {
  AnalyticsRecorder recorder;
  // Twelve events and one property make thirteen records. The last ten are e3 to e11 and the
  // property.
  for (int i = 0; i < 12; ++i) recorder.Transmit("e" + std::to_string(i), std::nullopt, {}, std::nullopt);
  recorder.TransmitProperty("vip", "true");
  std::vector<std::string> seen, events, properties;
  auto all = recorder.OnNewRecord().Subscribe([&](const AnalyticsRecord& record) {
    if (const auto* e = std::get_if<EventRecord>(&record)) seen.push_back(e->Name);
    if (const auto* p = std::get_if<PropertyRecord>(&record)) seen.push_back(p->Key + "=" + p->Value);
  });
  auto onlyEvents = recorder.OnNewEvent().Subscribe([&](const EventRecord& e) { events.push_back(e.Name); });
  auto onlyProperties =
      recorder.OnNewProperty().Subscribe([&](const PropertyRecord& p) { properties.push_back(p.Key); });
  EXPECT_EQ(seen, (std::vector<std::string>{"e3", "e4", "e5", "e6", "e7", "e8", "e9", "e10", "e11", "vip=true"}));
  // The last ten records are taken before the filter by kind, so the event subscriber gets nine,
  // not ten.
  EXPECT_EQ(events.size(), 9u);
  EXPECT_EQ(properties, std::vector<std::string>{"vip"});
  recorder.Transmit("late", std::nullopt, {}, std::nullopt);
  EXPECT_EQ(seen.back(), "late");
  EXPECT_EQ(events.back(), "late");
  all.Dispose();
  recorder.Transmit("after", std::nullopt, {}, std::nullopt);
  EXPECT_EQ(seen.back(), "late");
  // The search reads the stored records, so it finds "after" although the disposed subscriber was
  // not told of it.
  EXPECT_EQ(recorder.SearchEvent([](const EventRecord& e) { return e.Name.starts_with("a"); }).size(), 1u);
}

}  // namespace
}  // namespace mavo::sdk::framework
