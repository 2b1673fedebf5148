/*
 * Exercises the robot that uploads a file to a WeChat webhook and then posts a message naming it.
 * Plain tests cover what needs no network: reading the webhook address and building the multipart
 * body. The fixture tests use a temporary directory, and those that send run against a local HTTPS
 * server that answers the upload and send paths with scripted replies. A send must upload first,
 * because the message carries the media_id from the upload's answer. Address, file and body
 * problems surface as exceptions or values, while a failed or cancelled send ends as a succeeded
 * task holding false plus a log line.
 */
#include "framework/core/net/WeChatRobot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "engine/net/WebRequest.h"
#include "engine/testing/HttpsTestServer.h"
#include "framework/tests/core/net/HttpTestSupport.h"

namespace mavo::sdk::framework {
namespace {

using testing::HttpTest;
namespace fs = std::filesystem;

// Distinctive enough to be searched for in the log: several tests assert that this text appears in
// no line. It holds only letters, digits and hyphens, so it can go into a query without encoding.
constexpr const char* kKey = "Secret-Key-7731";
constexpr const char* kUpload = "/cgi-bin/webhook/upload_media";
constexpr const char* kSend = "/cgi-bin/webhook/send";

// Gives an empty string when construction succeeds, which is what the table's accepted address
// expects. An exception of another type is not caught here and fails the test.
std::string ConstructionFailure(const std::string& url) {
  try {
    WeChatRobot robot(url, 30);
  } catch (const WeChatRobotException& e) {
    return e.what();
  }
  return "";
}

TEST(WeChatRobotAddress, KeyIsExtractedAndBadAddressesFailAtConstruction) {
  const std::string prefix = "解析WebHook URL失败: ";
  // The failure is compared whole, prefix included. The http row carries a valid key, so only its
  // scheme can be the cause, and "a=1&key" shows that a bare name without "=" does not count as a
  // key.
  struct Case {
    std::string url, failure;
  } cases[] = {
      {"https://h/cgi-bin/webhook/send", prefix + "WebHook URL中缺少query参数"},
      {"https://h/cgi-bin/webhook/send?", prefix + "WebHook URL中缺少query参数"},
      {"https://h/cgi-bin/webhook/send?key=", prefix + "WebHook URL中缺少key参数"},
      {"https://h/cgi-bin/webhook/send?a=1&key", prefix + "WebHook URL中缺少key参数"},
      {"http://h/cgi-bin/webhook/send?key=k", prefix + "WebHook URL必须使用https"},
      {"/cgi-bin/webhook/send?key=k", prefix + "Invalid URI: The format of the URI could not be determined."},
      {"https://h/send?key=k", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ConstructionFailure(c.url), c.failure) << c.url;

  // Values are URL-decoded, pieces that are not name=value are skipped and a later key wins.
  WeChatRobot robot("https://h:8443/send?key=first&x=a=b&key=s%2Fk+1", 30);
  // Of key=first and key=s%2Fk+1 the second is kept; %2F decodes to "/" and "+" to a space, giving
  // "s/k 1".
  EXPECT_EQ(robot.WebhookKey(), "s/k 1");
  // Scheme, host and port 8443 come from the webhook, while its path /send and its query are
  // dropped for the fixed upload path. A third constructor argument takes the place of the
  // webhook's host, as the next check shows.
  EXPECT_EQ(robot.UploadBaseUrl(), "https://h:8443/cgi-bin/webhook/upload_media");
  EXPECT_EQ(WeChatRobot("https://h/send?key=k", 30, "https://media.h").UploadBaseUrl(),
            "https://media.h/cgi-bin/webhook/upload_media");
}

// Both members are initialised before the constructor body runs, so the server's certificate file
// exists when it is registered and the directory path is known when it is created.
class WeChatRobotTest : public HttpTest {
 protected:
  WeChatRobotTest() {
    engine::WebRequest::SetExtraCaFile(server.CaFile());
    fs::create_directories(dir);
  }
  // The extra CA file is set through a static call and would outlive the fixture, so it is reset
  // here for the tests that follow.
  ~WeChatRobotTest() override {
    engine::WebRequest::SetExtraCaFile("");
    fs::remove_all(dir);
  }
  // Writes exactly `size` bytes cycling through a to z, so size 10 gives "abcdefghij", the content
  // the upload test expects in the media part. The stream closes on return, so the data is flushed
  // before a caller reads the path.
  std::string File(const std::string& name, std::size_t size) {
    const std::string path = (dir / name).string();
    std::ofstream out(path, std::ios::binary);
    for (std::size_t i = 0; i < size; ++i) out.put(static_cast<char>('a' + i % 26));
    return path;
  }
  std::string Webhook() const { return server.Url(kSend) + "?key=" + kKey; }

  // The process id keeps test processes running side by side out of each other's directory. Tests
  // within one process share the name, which is why the destructor removes the tree.
  fs::path dir = fs::temp_directory_path() / ("robot-" + std::to_string(::getpid()));
  engine::HttpsTestServer server;
};

TEST_F(WeChatRobotTest, FileCheckRefusesMissingTinyAndHugeFiles) {
  const std::string huge = (dir / "huge.zip").string();
  std::ofstream(huge).close();
  // Grows an empty file to 21 * 1048576 = 22020096 bytes without writing its contents, one step of
  // 1 MiB above the 20.0 MB limit.
  fs::resize_file(huge, 21u << 20);
  // Sizes 4 and 5 sit on either side of the lower limit, so exactly 5 bytes must pass.
  struct Case {
    std::string path, failure;
  } cases[] = {
      {(dir / "none.zip").string(), "文件不存在: " + (dir / "none.zip").string()},
      {File("four.zip", 4), "文件太小，最小大小为 5 字节"},
      {File("five.zip", 5), ""},
      {huge, "文件太大，最大大小为 20.0 MB"},
  };
  for (const Case& c : cases) {
    std::string failure;
    try {
      WeChatRobot::ValidateFile(c.path);
    } catch (const WeChatRobotException& e) {
      failure = e.what();
    }
    EXPECT_EQ(failure, c.failure) << c.path;
  }
}

TEST(WeChatRobotBody, FieldsThenTheFilePartThenTheClosingLine) {
  const std::string boundary = WeChatRobot::NewBoundary();
  EXPECT_EQ(boundary.rfind("----WebKitFormBoundary", 0), 0u);
  // 22 is the length of "----WebKitFormBoundary" (4 hyphens and 18 letters), so the search covers
  // just the suffix, which must be lower-case hexadecimal.
  EXPECT_EQ(boundary.find_first_not_of("0123456789abcdef", 22), std::string::npos) << boundary;
  // The delimiter lines put two more hyphens before the boundary, and the last one also two after
  // it. The filelength value 10 is the byte count of the content in decimal.
  EXPECT_EQ(WeChatRobot::BuildMultipartBody("log.zip", "0123456789", "B"),
            "--B\r\nContent-Disposition: form-data; name=\"filename\"\r\n\r\nlog.zip\r\n"
            "--B\r\nContent-Disposition: form-data; name=\"filelength\"\r\n\r\n10\r\n"
            "--B\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\nmedia\r\n"
            "--B\r\nContent-Disposition: form-data; name=\"media\"; filename=\"log.zip\"\r\n"
            "Content-Type: application/octet-stream\r\n\r\n0123456789\r\n"
            "--B--\r\n");
}

TEST_F(WeChatRobotTest, SendsTheUploadThenTheFileMessage) {
  // M-42 ties the two answers together: the robot can only know it from this reply, and the send
  // request's body must repeat it.
  server.Route(kUpload, engine::TestRoute(200, R"({"errcode":0,"errmsg":"ok","media_id":"M-42"})"));
  server.Route(kSend, engine::TestRoute(200, R"({"errcode":0,"errmsg":"ok"})"));
  const std::string path = File("log.zip", 10);
  WeChatRobot robot(Webhook(), 30);
  auto task = Run(robot.SendFileAsync(path));
  ASSERT_TRUE(task.IsSucceeded()) << FailureOf(task);
  EXPECT_TRUE(task.Result()) << AllLines();

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  const auto& upload = requests[0];
  EXPECT_EQ(upload.method, "POST");
  EXPECT_EQ(upload.path, kUpload);
  EXPECT_EQ(upload.query, std::string("key=") + kKey + "&type=file");
  const std::string contentType = upload.Header("Content-Type");
  // An assertion that stops the test, because the substr below would throw on a header shorter
  // than the prefix.
  ASSERT_EQ(contentType.rfind("multipart/form-data; boundary=----WebKitFormBoundary", 0), 0u) << contentType;
  const std::string boundary = contentType.substr(std::string("multipart/form-data; boundary=").size());
  EXPECT_EQ(boundary.size(), std::string("----WebKitFormBoundary").size() + 15);  // ticks of this century
  struct Part {
    // Listed by part name, filelength first, although BuildMultipartBody writes filename first;
    // the loop compares index by index, so this order matters.
    std::string name, filename, content;
  } expected[] = {{"filelength", "", "10"}, {"filename", "", "log.zip"}, {"media", "log.zip", "abcdefghij"},
                  {"name", "", "media"}};
  ASSERT_EQ(upload.formParts.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(upload.formParts[i].name, expected[i].name);
    EXPECT_EQ(upload.formParts[i].filename, expected[i].filename);
    EXPECT_EQ(upload.formParts[i].content, expected[i].content);
  }
  EXPECT_EQ(upload.Header("Accept"), "application/json, text/plain, */*");
  EXPECT_EQ(upload.Header("User-Agent").rfind("Mozilla/5.0 (Windows NT 10.0; Win64; x64)", 0), 0u);
  const auto& send = requests[1];
  EXPECT_EQ(send.path, kSend);
  EXPECT_EQ(send.Header("Content-Type"), "application/json");
  EXPECT_EQ(send.body, R"({"msgtype":"file","file":{"media_id":"M-42"}})");

  const std::string lines = AllLines();
  EXPECT_NE(lines.find("文件上传成功: log.zip, media_id: M-42"), std::string::npos) << lines;
  // The logged address keeps the parameter's name but leaves its value blank.
  EXPECT_NE(lines.find("上传URL: " + server.Url(kUpload) + "?key=&type=file"), std::string::npos) << lines;
  EXPECT_NE(lines.find("文件消息发送成功"), std::string::npos);
  EXPECT_EQ(lines.find(kKey), std::string::npos) << lines;
}

TEST_F(WeChatRobotTest, EveryFailedAnswerGivesFalseWithOneLineNamingItsCause) {
  const std::string ok = R"({"errcode":0,"media_id":"M"})";
  const std::string sent = R"({"errcode":0})";
  const std::string failed = "企业微信机器人操作失败: ";
  // Each row scripts both answers, even where the upload already fails. `line` is matched as a
  // prefix, so rows ending in ": " leave the detail after it open.
  struct Case {
    int uploadStatus;
    std::string uploadBody;
    int sendStatus;
    std::string sendBody;
    std::string line;
  } cases[] = {
      {200, R"({"errcode":0,"errmsg":"ok"})", 200, sent, failed + "上传响应中缺少media_id"},
      {200, R"({"errcode":40008,"errmsg":"invalid type"})", 200, sent, failed + "上传失败: invalid type"},
      {200, R"({"errcode":1})", 200, sent, failed + "上传失败: 未知错误"},
      {200, std::string("{\"errcode\":1,\"errmsg\":\"bad key ") + kKey + "\"}", 200, sent, failed + "上传失败: bad key ***"},
      {200, "not json", 200, sent, failed + "解析上传响应失败: "},
      {500, "down", 200, sent, failed + "网络请求失败: "},
      {200, ok, 200, R"({"errcode":93000,"errmsg":"invalid webhook"})", failed + "发送消息失败: invalid webhook"},
      {200, ok, 200, R"({"errcode":5})", failed + "发送消息失败: 未知错误"},
      {200, ok, 404, "", failed + "发送消息网络请求失败: "},
  };
  const std::string path = File("log.zip", 64);
  for (const Case& c : cases) {
    server.Route(kUpload, engine::TestRoute(c.uploadStatus, c.uploadBody));
    server.Route(kSend, engine::TestRoute(c.sendStatus, c.sendBody));
    Log::DumpRecords();  // nothing to keep from the case before
    WeChatRobot robot(Webhook(), 30);
    // Counted after the robot is built, so the loop below starts at the records that the send
    // itself adds.
    const std::size_t before = Log::DumpRecords().size();
    auto task = Run(robot.SendFileAsync(path));
    ASSERT_TRUE(task.IsSucceeded()) << FailureOf(task);
    EXPECT_FALSE(task.Result()) << c.line;
    std::vector<std::string> errors;
    const auto records = Log::DumpRecords();
    for (std::size_t i = before; i < records.size(); ++i) {
      if (records[i].Message().rfind(failed, 0) == 0) errors.push_back(records[i].Message());
      // Checked on each new record and not just the errors. In the row whose errmsg echoes the key
      // back, the logged text must show *** in its place.
      EXPECT_EQ(records[i].Message().find(kKey), std::string::npos) << records[i].Message();
    }
    ASSERT_EQ(errors.size(), 1u) << c.line;
    EXPECT_EQ(errors[0].rfind(c.line, 0), 0u) << errors[0];
  }
}

TEST_F(WeChatRobotTest, CancellingDuringTheUploadGivesFalse) {
  engine.SetLockstep(false);
  server.Route(kUpload, engine::TestRoute(200, R"({"errcode":0,"media_id":"M"})", {}, std::chrono::seconds(30)));
  engine::CancellationTokenSource cancel;
  WeChatRobot robot(Webhook(), 30);
  // Started without Run, because the test has to step the frames itself and cancel in the middle.
  auto task = robot.SendFileAsync(File("log.zip", 10), cancel.Token());
  // Frames of no game time until the upload reached the server, which holds its answer back: on a
  // loaded machine the request may take long in wall time, and the send's 30 s must not run out.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (server.RequestCount() == 0 && std::chrono::steady_clock::now() < deadline) engine.Step(0);
  // Also catches the loop above ending by its deadline, in which case there would be no upload to
  // cancel.
  ASSERT_EQ(server.RequestCount(), 1u);
  cancel.Cancel();
  engine.SetLockstep(true);  // the aborted transfer is waited for
  Run(task);
  ASSERT_TRUE(task.IsSucceeded()) << FailureOf(task);
  EXPECT_FALSE(task.Result());
  EXPECT_NE(AllLines().find("文件发送操作已取消"), std::string::npos);
  // Still one request: after the cancelled upload no file message goes out.
  EXPECT_EQ(server.RequestCount(), 1u);
}

TEST_F(WeChatRobotTest, HelperLogsAnyFailureAndGivesFalse) {
  // The file is valid, so the address alone can fail. The helper builds the robot itself and turns
  // the constructor's exception into a log line and false, with a prefix of its own before the
  // robot's text.
  struct Case {
    std::string url, line;
  } cases[] = {
      {"https://h/send", "企业微信机器人发送文件失败，详细信息: 解析WebHook URL失败: WebHook URL中缺少query参数"},
  };
  for (const Case& c : cases) {
    auto task = Run(WeChatRobotHelper::SendFile(c.url, File("log.zip", 10)));
    ASSERT_TRUE(task.IsSucceeded()) << FailureOf(task);
    EXPECT_FALSE(task.Result());
    EXPECT_NE(AllLines().find(c.line), std::string::npos) << AllLines();
  }
}

}  // namespace
}  // namespace mavo::sdk::framework
