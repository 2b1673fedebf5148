// [ServiceBinding] the link of a definition to an outside service: its checks, verified copies
// that share the metadata, and metadata read only as the kind it was stored as.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <optional>
#include <string>

#include "framework/gameservices/GameServiceErrors.h"
#include "framework/gameservices/ServiceBinding.h"

namespace mavo::sdk::framework::gameservices {
namespace {

TEST(ServiceBindingTest, RefusesEmptyIdsAndMarksCopiesThatShareTheMetadata) {
  EXPECT_THROW((void)ServiceBinding::Create("", "r"), ArgumentError);
  try {
    (void)ServiceBinding::Create("p", "");
    ADD_FAILURE();
  } catch (const ArgumentError& e) {
    EXPECT_STREQ(e.what(), "Remote id can not be null or empty");
    EXPECT_EQ(e.ParamName(), "remoteId");
  }
  auto metadata = std::make_shared<ServiceBinding::Metadata>();
  metadata->emplace("points", 15);
  const ServiceBinding binding = ServiceBinding::Create("p", "r", "a", metadata, R"({"points":15})");
  EXPECT_FALSE(binding.IsVerified());
  const ServiceBinding verified = binding.MarkVerified();
  EXPECT_TRUE(verified.IsVerified());
  EXPECT_TRUE(verified.MarkVerified().IsVerified());
  EXPECT_FALSE(verified.MarkUnverified().IsVerified());
  EXPECT_EQ(verified.GetMetadata(), binding.GetMetadata());

  std::optional<int> points;
  EXPECT_TRUE(binding.TryGetMetadataValue("points", points));
  EXPECT_EQ(points, 15);
  int missing = 7;
  EXPECT_FALSE(binding.TryGetMetadataValue("missing", missing));
  EXPECT_EQ(missing, 0);
  std::string text;
  EXPECT_THROW((void)binding.TryGetMetadataValue("points", text), std::bad_any_cast);
  EXPECT_FALSE(ServiceBinding::Create("p", "r").TryGetMetadataValue("points", points));
}

}  // namespace
}  // namespace mavo::sdk::framework::gameservices
