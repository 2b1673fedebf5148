// The framework's backend client against the development backend server: an installation signs
// in anonymously, reports its device record, and is the same account at its next sign-in.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/storage/Paths.h"
#include "engine/testing/TempDir.h"
#include "framework/core/account/AccountDataStore.h"
#include "framework/core/account/AnonymousCredential.h"
#include "framework/core/account/MavoApi.h"
#include "platform/sqlite/SqliteDatabase.h"
#include "tools/backend-server/BackendServer.h"

namespace backendserver {
namespace {

namespace fw = mavo::sdk::framework;

class BackendRoundTripTest : public ::testing::Test {
 protected:
  // The server member is already running here, so its address and CA file can be configured. The
  // old data path is read before it is overwritten, because the destructor has to put it back.
  BackendRoundTripTest() {
    engine::ResetRegistry::ResetAll();
    previous = engine::Paths::PersistentDataPath();
    engine::Paths::SetPersistentDataPath(dir / "app");
    engine.SetLockstep(true);
    fw::MavoSaaSApiBuilder::Configure({server.Url(), server.Url(), server.CaFile().string()});
  }
  // Clears the client's state and its server address while the server and the folder still exist,
  // since members are destroyed only after this body.
  ~BackendRoundTripTest() override {
    engine::ResetRegistry::ResetAll();
    fw::MavoSaaSApiBuilder::Configure({});
    engine::Paths::SetPersistentDataPath(previous);
  }
  template <class T>
  const engine::Task<T>& Run(const engine::Task<T>& task) {
    // Steps the engine until the task ends, for at most 600 steps or 10 seconds of engine time.
    for (int frame = 0; frame < 600 && !task.IsCompleted(); ++frame) engine.Step(1.0f / 60);
    EXPECT_TRUE(task.IsCompleted());
    // Hands back the caller's own reference. A temporary task lives only to the end of the calling
    // statement, so callers either copy it with auto or use it at once.
    return task;
  }

  // Declared before the server because the server's folders are built from it.
  engine::TempDir dir{"backend-round-trip"};
  BackendServer server{{dir / "server", dir / "server-tls"}};
  std::filesystem::path previous;
  engine::Engine engine;
};

TEST_F(BackendRoundTripTest, AnInstallationSignsInAnonymouslyAndReportsItsDevice) {
  fw::DeviceInfo device;
  device.DeviceId = "device-7";
  device.Model = "Desk";
  fw::AccountDataStore::Instance().UpdateDeviceInfo(device);
  auto credential = std::make_shared<fw::AnonymousCredential>("installation-secret");
  auto signIn = Run(fw::MavoApi::Instance().LoginMavoWithCredential(credential));
  ASSERT_TRUE(signIn.IsSucceeded());
  const fw::MavoUser user = signIn.Result();
  EXPECT_TRUE(user.NewUser);
  EXPECT_TRUE(user.IsValid());
  // Stored before the report, whose row is expected under this uid further down.
  fw::AccountDataStore::Instance().UpdateMavoUser(user);
  ASSERT_TRUE(Run(fw::MavoApi::Instance().ReportDevice(device)).IsSucceeded());

  // The same secret must lead to the existing account, so the uid repeats and the new-user flag
  // drops.
  auto again = Run(fw::MavoApi::Instance().LoginMavoWithCredential(credential));
  EXPECT_EQ(again.Result().Uid, user.Uid);
  EXPECT_FALSE(again.Result().NewUser);

  // Looks at the server's own database file, so the check does not depend on what the client
  // believes it sent.
  platform::sqlite::SqliteDatabase db(dir / "server" / "backend.sqlite");
  auto devices = db.Prepare("SELECT uid, record FROM devices WHERE device_id = ?1");
  devices.Bind(1, "device-7");
  ASSERT_TRUE(devices.Step());
  EXPECT_EQ(devices.ColumnText(0), user.Uid);
  EXPECT_NE(devices.ColumnText(1).find("\"model\":\"Desk\""), std::string::npos);
}

}  // namespace
}  // namespace backendserver
