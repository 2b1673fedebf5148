/*
 * Sends web requests to an HTTPS server run by the test, to local files and to addresses that must
 * be refused, then checks what is reported, logged and left on disk. A typical test sets routes,
 * builds a request and passes it to Fetch, which sends it through SendTracked and steps the engine
 * until the callback has run. Tests that act in the middle of a transfer call SendTracked and
 * StepUntil themselves, and wait for the server's request count to rise before they abort, cancel
 * or destroy the engine. Server, engine and temporary folder belong to the fixture and are new for
 * each test. The extra CA file and the injected write fault are set through static calls instead,
 * so they have to be undone by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Async.h"
#include "engine/core/Cancellation.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/storage/DownloadLedger.h"
#include "engine/storage/FileSystem.h"
#include "engine/testing/HttpsTestServer.h"
#include "engine/testing/TempDir.h"

using namespace engine;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Game time passed to each Step; it says nothing about how much real time the frame takes.
constexpr float kFrame = 1.0f / 60.0f;

// Steps frames until `done` holds. Transfers are real I/O, so real time passes in a short
// wait between frames; the frame bound only guards against a hang.
bool StepUntil(Engine& engine, const std::function<bool()>& done, int maxFrames = 10000) {
  // Nothing notifies this condition variable, so the wait below is a plain pause. A spurious
  // wake-up only makes one pause shorter.
  std::mutex mutex;
  std::condition_variable never;
  // The frame runs before the check, so even a condition that already holds costs one Step. With
  // pauses of 2 ms, the default 10000 frames give up after roughly 20 seconds; a caller that
  // passes 30 frames and a condition that stays false gets about 60 ms of running time.
  for (int i = 0; i < maxFrames; ++i) {
    engine.Step(kFrame);
    if (done()) return true;
    std::unique_lock lock(mutex);
    never.wait_for(lock, 2ms);
  }
  return false;
}

// Filled in by the callback from SendTracked. It is held by shared_ptr, so a callback that runs
// after the test let go of it still writes to live memory. A count of calls, not a flag, lets a
// test catch a second report.
struct Outcome {
  int calls = 0;
  WebResponse response;
  bool onMainThread = false;
  bool inFrame = false;
};

// A file that cannot be opened reads as an empty string, so a missing file shows up as a content
// mismatch in the caller's comparison.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  // The stream is a temporary: it is flushed and closed at the end of this statement, so the
  // content can be read as soon as the function returns.
  std::ofstream(path, std::ios::binary) << content;
}

// Lists what a download left behind, temporary files included, as sorted paths relative to the
// folder. Sorting is needed because directory iteration has no fixed order. The ledger's own file
// is left out, and a folder that does not exist counts as empty, so tests can check a target
// folder that may not have been created.
std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  if (!fs::exists(folder)) return names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file() && entry.path().filename() != DownloadLedger::kFileName)
      names.push_back(fs::relative(entry.path(), folder).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string Pattern(std::size_t size) {
  std::string text(size, '\0');
  // The i / 13 term keeps the text from repeating every 26 bytes: at i = 26 the sum is 182 + 2 =
  // 184, and 184 % 26 = 2 gives 'c', where i = 0 gave 'a'. Lost or swapped blocks are therefore
  // likely to show in a comparison.
  for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + (i * 7 + i / 13) % 26);
  return text;
}

class WebRequestTest : public ::testing::Test {
 protected:
  // The server is a member, so it exists before this runs and its CA file can be named before any
  // request is sent.
  void SetUp() override {
    WebRequest::SetExtraCaFile(server.CaFile());
    engine.emplace();
  }
  void TearDown() override {
    // The engine goes first, while the server and the folder its transfers may use still exist.
    // The CA setting is not part of the engine and would otherwise carry over into the next test.
    engine.reset();
    WebRequest::SetExtraCaFile("");
  }

  // Sends, recording each callback and the thread and phase it ran in.
  std::shared_ptr<Outcome> SendTracked(const std::shared_ptr<WebRequest>& request) {
    auto outcome = std::make_shared<Outcome>();
    // A plain pointer is enough because a destroyed engine drops its pending reports, which
    // EngineDestroyedMidTransferDropsTheResult checks.
    Engine* live = &*engine;
    request->Send([outcome, live](const WebResponse& response) {
      ++outcome->calls;
      outcome->response = response;
      outcome->onMainThread = live->IsMainThread();
      outcome->inFrame = live->InFrame();
    });
    return outcome;
  }

  // Sends and steps until the callback ran; checks it ran once, on the main thread, inside a frame.
  WebResponse Fetch(const std::shared_ptr<WebRequest>& request) {
    auto outcome = SendTracked(request);
    // EXPECT, not ASSERT, because googletest's ASSERT macros need a function returning void. On a
    // hang the checks below fail as well and an empty response is returned.
    EXPECT_TRUE(StepUntil(*engine, [&] { return outcome->calls > 0; }));
    // Three further frames give a wrong second report the chance to arrive before the calls are
    // counted.
    engine->RunFrames(3, kFrame);
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_TRUE(outcome->onMainThread);
    EXPECT_TRUE(outcome->inFrame);
    EXPECT_TRUE(request->IsDone());
    return outcome->response;
  }

  // Declaration order matters: folder is a reference into temp and must come after it. The engine
  // is optional so that it can start after the CA file is set and be destroyed and rebuilt within
  // a test.
  HttpsTestServer server;
  std::optional<Engine> engine;
  TempDir temp{"webrequest-test"};
  const fs::path& folder = temp.Path();
};

using WebRequestHttpsTest = WebRequestTest;
using WebRequestFileTest = WebRequestTest;
using WebRequestDownloadTest = WebRequestTest;
using WebRequestCancelTest = WebRequestTest;

}  // namespace

TEST_F(WebRequestHttpsTest, GetReturnsStatusBodyAndHeaders) {
  server.Route("/hello", {200, "hi there", {{"X-Test", "yes"}, {"Content-Type", "text/plain"}}});
  auto request = WebRequest::Get(server.Url("/hello"));

  WebResponse r = Fetch(request);

  EXPECT_TRUE(r.Succeeded()) << r.error;
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "hi there");
  EXPECT_EQ(r.error, "");
  ASSERT_TRUE(r.headers.count("x-test"));  // names compare without case
  EXPECT_EQ(r.headers.at("X-TEST"), "yes");
  EXPECT_EQ(r.headers.at("content-type"), "text/plain");
  EXPECT_EQ(request->DownloadProgress(), 1.0f);
  // "hi there" is 8 bytes; the count covers the body without the headers.
  EXPECT_EQ(request->DownloadedBytes(), 8);
  ASSERT_EQ(server.RequestCount(), 1u);
  EXPECT_EQ(server.Requests()[0].method, "GET");
}

// The test server closes each connection after one answer, so every request connects anew: the
// later ones resume the first one's session, and all offer X25519 over the system's P-384.
TEST_F(WebRequestHttpsTest, NewConnectionsResumeTheSessionAndOfferX25519) {
  server.Route("/a", {200, "a"});
  // Fetch finishes one request before the next starts. Sent together, the three could all connect
  // before there was a session to resume.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(Fetch(WebRequest::Get(server.Url("/a"))).Succeeded());
  const auto handshakes = server.TlsHandshakes();
  EXPECT_EQ(handshakes.completed, 3u);
  EXPECT_EQ(handshakes.resumed, 2u);
  EXPECT_EQ(handshakes.lastGroup, "x25519");
}

TEST_F(WebRequestHttpsTest, PostSendsBodyAndHeadersToTheServer) {
  server.Route("/submit", {201, R"({"ok":true})", {{"Content-Type", "application/json"}}});
  auto request = WebRequest::Post(server.Url("/submit?x=1"), R"({"a":1})", "application/json");
  request->SetHeader("X-Custom", "v1");
  request->SetHeader("X-Bad", "a\r\nInjected: 1");  // refused: would smuggle a second header

  WebResponse r = Fetch(request);

  EXPECT_TRUE(r.Succeeded()) << r.error;
  EXPECT_EQ(r.status, 201);
  EXPECT_EQ(r.body, R"({"ok":true})");
  ASSERT_EQ(server.RequestCount(), 1u);
  RecordedRequest seen = server.Requests()[0];
  EXPECT_EQ(seen.method, "POST");
  EXPECT_EQ(seen.path, "/submit");
  EXPECT_EQ(seen.query, "x=1");
  EXPECT_EQ(seen.body, R"({"a":1})");
  EXPECT_EQ(seen.Header("Content-Type"), "application/json");
  EXPECT_EQ(seen.Header("X-Custom"), "v1");
  // The bad header is dropped whole: cutting it at the line break would still have sent X-Bad with
  // the value "a".
  EXPECT_EQ(seen.Header("X-Bad"), "");
  EXPECT_EQ(seen.Header("Injected"), "");
}

TEST_F(WebRequestHttpsTest, ErrorStatusesFailWithTheStatusAndKeepTheBody) {
  server.Route("/boom", {500, "server broke"});
  struct Case {
    std::string path;
    int status;
    std::string body;
  };
  // No route is set for /missing, so its 404 and "not found" are the test server's own answer.
  for (const Case& c : {Case{"/missing", 404, "not found"}, Case{"/boom", 500, "server broke"}}) {
    SCOPED_TRACE(c.path);
    WebResponse r = Fetch(WebRequest::Get(server.Url(c.path)));
    EXPECT_FALSE(r.Succeeded());
    EXPECT_EQ(r.errorKind, WebError::HttpStatus);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.error.find(std::to_string(c.status)), std::string::npos) << r.error;
    EXPECT_EQ(r.body, c.body);
  }
}

TEST_F(WebRequestHttpsTest, SlowServerHitsTheTimeout) {
  // The last field is how long the server holds the answer back. Three seconds is well past the
  // timeout, so the answer cannot win the race on a slow machine.
  server.Route("/slow", {200, "late", {}, 3s});
  auto request = WebRequest::Get(server.Url("/slow"));
  request->SetTimeout(1);

  WebResponse r = Fetch(request);

  EXPECT_EQ(r.errorKind, WebError::Timeout);
  EXPECT_NE(r.error.find("timed out"), std::string::npos) << r.error;
  EXPECT_EQ(r.body, "");
}

TEST_F(WebRequestHttpsTest, UntrustedCertificatesAreRefused) {
  HttpsTestServer selfSigned(HttpsTestServer::Mode::Untrusted);
  selfSigned.Route("/x", {200, "secret"});
  server.Route("/x", {200, "secret"});

  // A self-signed certificate outside the extra CA, then our own CA without the extra CA file.
  WebResponse untrusted = Fetch(WebRequest::Get(selfSigned.Url("/x")));
  // Changing the setting must count for the next request even though the engine has already
  // carried one. The self-signed case comes first so that it is refused with the extra CA still in
  // place.
  WebRequest::SetExtraCaFile("");
  WebResponse unknownCa = Fetch(WebRequest::Get(server.Url("/x")));

  for (const WebResponse* r : {&untrusted, &unknownCa}) {
    EXPECT_EQ(r->errorKind, WebError::Certificate) << r->error;
    EXPECT_NE(r->error.find("certificate"), std::string::npos) << r->error;
    EXPECT_EQ(r->body, "");
  }
  // The refusal happens during the handshake, so no request line or header reached either server.
  EXPECT_EQ(selfSigned.RequestCount(), 0u);
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(WebRequestHttpsTest, ClosedPortIsAConnectionFailure) {
  // The address is taken while the server runs and used after it stopped, so the request goes to a
  // port that has just lost its listener.
  std::string url = server.Url("/x");
  server.Stop();

  WebResponse r = Fetch(WebRequest::Get(url));

  EXPECT_EQ(r.errorKind, WebError::Connection) << r.error;
  // Zero stands for no HTTP answer at all.
  EXPECT_EQ(r.status, 0);
}

TEST_F(WebRequestHttpsTest, RedirectsFollowOnlyToWebAddresses) {
  WriteFile(folder / "secret.txt", "local secret");
  server.Route("/hello", {200, "moved here"});
  server.Route("/old", {302, "", {{"Location", "/hello"}}});
  server.Route("/to-file", {302, "", {{"Location", "file://" + (folder / "secret.txt").string()}}});

  WebResponse followed = Fetch(WebRequest::Get(server.Url("/old")));
  EXPECT_TRUE(followed.Succeeded()) << followed.error;
  EXPECT_EQ(followed.status, 200);
  EXPECT_EQ(followed.body, "moved here");

  WebResponse refused = Fetch(WebRequest::Get(server.Url("/to-file")));
  EXPECT_EQ(refused.errorKind, WebError::Unsupported) << refused.error;
  EXPECT_EQ(refused.body.find("local secret"), std::string::npos);
}

TEST_F(WebRequestHttpsTest, AddressesOutsideHttpHttpsAndLocalFilesAreRefused) {
  // The last address has a permitted scheme but names another host, so the scheme alone does not
  // decide.
  for (const char* url : {"ftp://127.0.0.1/x", "gopher://127.0.0.1/x", "no-scheme", "file://otherhost/etc/hostname"}) {
    SCOPED_TRACE(url);
    WebResponse r = Fetch(WebRequest::Get(url));
    EXPECT_EQ(r.errorKind, WebError::Unsupported) << r.error;
  }
}

TEST_F(WebRequestHttpsTest, BodyOverTheLimitFails) {
  server.Route("/big", {200, Pattern(100000)});
  auto request = WebRequest::Get(server.Url("/big"));
  request->SetMaxBodyBytes(1000);

  WebResponse r = Fetch(request);

  EXPECT_FALSE(r.Succeeded());
  EXPECT_NE(r.error.find("larger than 1000"), std::string::npos) << r.error;
}

TEST_F(WebRequestHttpsTest, PlainHttpServerWorksToo) {
  HttpsTestServer plain(HttpsTestServer::Mode::Plain);
  plain.Route("/p", {200, "plain"});

  WebResponse r = Fetch(WebRequest::Get(plain.Url("/p")));

  EXPECT_TRUE(r.Succeeded()) << r.error;
  EXPECT_EQ(r.body, "plain");
}

TEST_F(WebRequestHttpsTest, SendAsyncCompletesWithTheResponse) {
  server.Route("/hello", {200, "async"});
  server.Route("/slow", {200, "late", {}, 5s});

  // The request is held only by a temporary that is gone after this statement, so a running
  // transfer has to stay alive without its caller.
  Task<WebResponse> done = WebRequest::Get(server.Url("/hello"))->SendAsync();
  ASSERT_TRUE(StepUntil(*engine, [&] { return done.IsCompleted(); }));
  EXPECT_EQ(done.Result().body, "async");

  CancellationTokenSource cancel;
  Task<WebResponse> cancelled = WebRequest::Get(server.Url("/slow"))->SendAsync(cancel.Token());
  // One request was /hello, so a count of 2 means /slow has arrived and the cancel hits a transfer
  // in flight.
  ASSERT_TRUE(StepUntil(*engine, [&] { return server.RequestCount() == 2; }));
  cancel.Cancel();
  ASSERT_TRUE(StepUntil(*engine, [&] { return cancelled.IsCompleted(); }));
  EXPECT_TRUE(cancelled.IsCanceled());
}

TEST_F(WebRequestFileTest, LocalFilesReadIntoMemoryOrAFile) {
  WriteFile(folder / "sample file%.txt", "local bytes");
  // The file name holds a space and a percent sign, which the address must write as %20 and %25.
  // Without decoding, the request would look for a file literally called "sample%20file%25.txt".
  std::string url = "file://" + folder.string() + "/sample%20file%25.txt";

  WebResponse inMemory = Fetch(WebRequest::Get(url));
  EXPECT_TRUE(inMemory.Succeeded()) << inMemory.error;
  // A local read reports the status a server would give, so callers need no separate case for
  // files.
  EXPECT_EQ(inMemory.status, 200);
  EXPECT_EQ(inMemory.body, "local bytes");

  auto copy = WebRequest::Get(url);
  copy->SetDownloadFile((folder / "out" / "copy.txt").string());
  WebResponse toFile = Fetch(copy);
  EXPECT_TRUE(toFile.Succeeded()) << toFile.error;
  EXPECT_EQ(toFile.body, "");
  EXPECT_EQ(ReadFile(folder / "out" / "copy.txt"), "local bytes");
  // An exact list shows both that the missing "out" folder was created and that no temporary file
  // stayed beside the copy.
  EXPECT_EQ(FilesIn(folder / "out"), std::vector<std::string>{"copy.txt"});
}

TEST_F(WebRequestFileTest, MissingLocalFileIsA404) {
  std::string path = (folder / "nothing-here.bin").string();
  auto request = WebRequest::Get("file://" + path);
  request->SetDownloadFile((folder / "target.bin").string());

  WebResponse r = Fetch(request);

  EXPECT_EQ(r.status, 404);
  EXPECT_EQ(r.errorKind, WebError::HttpStatus);
  EXPECT_NE(r.error.find("file not found"), std::string::npos) << r.error;
  EXPECT_NE(r.error.find(path), std::string::npos) << r.error;
  // Neither the target nor a temporary file may appear when there was nothing to read.
  EXPECT_TRUE(FilesIn(folder).empty());
}

TEST_F(WebRequestDownloadTest, SuccessfulDownloadReplacesTheTargetWhole) {
  const std::string bundle = Pattern(300000);
  server.Route("/bundle", {200, bundle});
  fs::path target = folder / "pics" / "bundle.ab";  // folder does not exist yet
  auto request = WebRequest::Get(server.Url("/bundle"));
  request->SetDownloadFile(target.string());

  WebResponse r = Fetch(request);

  EXPECT_TRUE(r.Succeeded()) << r.error;
  EXPECT_EQ(r.body, "");
  EXPECT_EQ(ReadFile(target), bundle);
  // Bytes written to a file count as downloaded too, although the response body stays empty.
  EXPECT_EQ(request->DownloadedBytes(), static_cast<std::int64_t>(bundle.size()));
  EXPECT_EQ(FilesIn(folder / "pics"), std::vector<std::string>{"bundle.ab"});
}

TEST_F(WebRequestDownloadTest, ABodyIsRecordedWithItsSizeAndChecksumUnderTheNameItsCallerMovesItTo) {
  const std::string bundle = Pattern(70000);
  server.Route("/bundle", {200, bundle});
  const fs::path staged = folder / "bundle.ab.download", target = folder / "bundle.ab";
  auto request = WebRequest::Get(server.Url("/bundle"));
  // The body is written to the first path, while the ledger records it under the second, the name
  // the caller will rename it to.
  request->SetDownloadFile(staged.string(), target.string());

  ASSERT_TRUE(Fetch(request).Succeeded());
  EXPECT_FALSE(DownloadLedger::IsWhole(target.string())) << "nothing under the name yet";
  fs::rename(staged, target);
  // The ledger file is read from disk below, so its entries have to be written out first.
  DownloadLedger::Commit();

  EXPECT_TRUE(DownloadLedger::IsWhole(target.string()));
  // The expected text is the size, eight lower-case hex digits of checksum and the bare file name,
  // as in " 70000 xxxxxxxx bundle.ab". It starts with a space because more stands before it on the
  // line, which is why the check searches instead of comparing whole lines.
  const std::string line =
      fmt::format(" {} {:08x} bundle.ab\n", bundle.size(), DownloadLedger::Crc32(0, bundle.data(), bundle.size()));
  EXPECT_NE(ReadFile(folder / DownloadLedger::kFileName).find(line), std::string::npos) << "on disk";
}

TEST_F(WebRequestDownloadTest, AFollowUpIsSentFromTheTransferThreadOnlyAfterAWholeAnswer) {
  server.Route("/first", {200, "one"});
  server.Route("/broken", {500, "no"});
  server.Route("/second", {200, "two"});
  struct Case {
    const char* path;
    bool followed;
  };
  for (const Case& c : {Case{"/first", true}, Case{"/broken", false}}) {
    SCOPED_TRACE(c.path);
    // Adding 1 skips the leading slash, so "/first" becomes "first". With the slash the path would
    // be absolute, and the / operator would discard the temporary folder.
    const fs::path dir = folder / (c.path + 1);
    auto next = WebRequest::Get(server.Url("/second"));
    next->SetDownloadFile((dir / "second").string());
    // The follow-up runs on the transfer thread while the test reads these values on the main
    // thread, hence atomics. They are shared and captured by value so that the closure owns all it
    // touches.
    auto calls = std::make_shared<std::atomic<int>>(0);
    auto onMain = std::make_shared<std::atomic<bool>>(false);
    Engine* live = &*engine;
    auto first = WebRequest::Get(server.Url(c.path));
    first->SetDownloadFile((dir / "first").string());
    first->SetFollowUp([=] {
      ++*calls;
      *onMain = live->IsMainThread();
      return next;
    });
    bool sentBeforeReport = false;
    // A plain bool is enough here, since Send's callback runs on the main thread within a frame.
    // It notes whether the second transfer had already started when the first was reported.
    first->Send([&](const WebResponse&) { sentBeforeReport = next->IsSent(); });
    ASSERT_TRUE(StepUntil(*engine, [&] { return first->IsDone(); }));
    if (!c.followed) {
      // Extra frames, so that a follow-up wrongly sent after the 500 would be seen.
      engine->RunFrames(3, kFrame);
      EXPECT_EQ(calls->load(), 0);
      EXPECT_FALSE(next->IsSent());
      continue;
    }
    EXPECT_EQ(calls->load(), 1);
    EXPECT_FALSE(onMain->load());
    EXPECT_TRUE(sentBeforeReport) << "the next transfer waits for no frame";
    ASSERT_TRUE(StepUntil(*engine, [&] { return next->IsDone(); }));
    EXPECT_TRUE(next->Response().Succeeded()) << next->Response().error;
    EXPECT_EQ(ReadFile(dir / "second"), "two");
  }
}

TEST_F(WebRequestDownloadTest, ABodyWhoseFlushFailsNeverTakesTheName) {
  server.Route("/bundle", {200, "new body"});
  const fs::path target = folder / "bundle.ab";
  WriteFile(target, "older");
  // The body arrives in full and only its flush to disk fails, so success may not be judged by the
  // transfer alone. The older file is written before the fault is armed.
  FileSystem::InjectWriteFault(WriteFault::Sync, folder);
  auto request = WebRequest::Get(server.Url("/bundle"));
  request->SetDownloadFile(target.string());

  WebResponse r = Fetch(request);
  // Cleared before the checks, as the fault is set through a static call and would otherwise reach
  // later tests.
  FileSystem::ClearWriteFault();

  EXPECT_EQ(r.errorKind, WebError::FileSystem);
  EXPECT_EQ(ReadFile(target), "older");
  EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"bundle.ab"}) << "no temporary is left";
}

TEST_F(WebRequestDownloadTest, FailedDownloadLeavesNoFileAndNoTemporaryFile) {
  server.Route("/broken", {500, "oops"});
  for (bool hadOldFile : {false, true}) {
    SCOPED_TRACE(hadOldFile ? "over an older file" : "no older file");
    // Each pass has a folder of its own, so files from one cannot hide or fake a leftover in the
    // other.
    fs::path dir = folder / (hadOldFile ? "with" : "without");
    fs::path target = dir / "bundle.ab";
    if (hadOldFile) WriteFile(target, "older");
    auto request = WebRequest::Get(server.Url("/broken"));
    request->SetDownloadFile(target.string());

    WebResponse r = Fetch(request);

    EXPECT_EQ(r.status, 500);
    EXPECT_EQ(r.errorKind, WebError::HttpStatus);
    // An error body goes to the response even though a download file was set, so the caller can
    // read the server's message and the target stays untouched.
    EXPECT_EQ(r.body, "oops");
    if (hadOldFile) {
      EXPECT_EQ(ReadFile(target), "older");
      EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"bundle.ab"});
    } else {
      EXPECT_TRUE(FilesIn(dir).empty());
    }
  }
}

TEST_F(WebRequestDownloadTest, AbortedDownloadLeavesNoFileAndNoTemporaryFile) {
  server.Route("/slow-bundle", {200, Pattern(1000), {}, 5s});
  fs::path target = folder / "bundle.ab";
  auto request = WebRequest::Get(server.Url("/slow-bundle"));
  request->SetDownloadFile(target.string());
  auto outcome = SendTracked(request);
  // The request has reached the server, which holds its answer for 5 seconds, so the abort falls
  // in the middle of the transfer.
  ASSERT_TRUE(StepUntil(*engine, [&] { return server.RequestCount() == 1; }));

  request->Abort();
  ASSERT_TRUE(StepUntil(*engine, [&] { return outcome->calls > 0; }));

  EXPECT_EQ(outcome->response.errorKind, WebError::Cancelled);
  // Checked as soon as the report is in: any temporary file must be gone before the callback runs.
  EXPECT_TRUE(FilesIn(folder).empty());
}

TEST_F(WebRequestCancelTest, AbortInFlightReportsCancelledOnce) {
  server.Route("/slow", {200, "late", {}, 5s});
  auto request = WebRequest::Get(server.Url("/slow"));
  auto outcome = SendTracked(request);
  ASSERT_TRUE(StepUntil(*engine, [&] { return server.RequestCount() == 1; }));

  request->Abort();
  // The second call must add no report of its own.
  request->Abort();
  ASSERT_TRUE(StepUntil(*engine, [&] { return outcome->calls > 0; }));
  StepUntil(*engine, [] { return false; }, 30);  // room for a stray second report

  EXPECT_EQ(outcome->calls, 1);
  EXPECT_TRUE(outcome->onMainThread);
  EXPECT_EQ(outcome->response.errorKind, WebError::Cancelled);
  EXPECT_EQ(outcome->response.error, "cancelled");
  EXPECT_TRUE(request->IsDone());
}

TEST_F(WebRequestCancelTest, AbortBeforeSendNeverReachesTheServer) {
  server.Route("/x", {200, "x"});
  auto request = WebRequest::Get(server.Url("/x"));
  // An abort before Send is remembered. Send then still reports once, from a frame, which Fetch
  // checks, so the caller is not left waiting.
  request->Abort();

  WebResponse r = Fetch(request);

  EXPECT_EQ(r.errorKind, WebError::Cancelled);
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(WebRequestCancelTest, AbortAfterCompletionAndSecondSendChangeNothing) {
  server.Route("/x", {200, "x"});
  auto request = WebRequest::Get(server.Url("/x"));
  auto outcome = SendTracked(request);
  ASSERT_TRUE(StepUntil(*engine, [&] { return outcome->calls > 0; }));

  // Captured only from here, so the message found below comes from the second Send and not from
  // the first.
  LogCapture log;
  request->Abort();
  int secondCalls = 0;
  request->Send([&](const WebResponse&) { ++secondCalls; });
  StepUntil(*engine, [] { return false; }, 30);

  EXPECT_EQ(outcome->calls, 1);
  EXPECT_EQ(secondCalls, 0);
  // The late abort must not overwrite a result that is already in.
  EXPECT_TRUE(request->Response().Succeeded());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "sent once"));
  EXPECT_EQ(server.RequestCount(), 1u);
}

TEST_F(WebRequestCancelTest, EngineDestroyedMidTransferDropsTheResult) {
  server.Route("/slow", {200, "late", {}, 5s});
  fs::path target = folder / "bundle.ab";
  auto request = WebRequest::Get(server.Url("/slow"));
  request->SetDownloadFile(target.string());
  auto outcome = SendTracked(request);
  ASSERT_TRUE(StepUntil(*engine, [&] { return server.RequestCount() == 1; }));

  engine.reset();
  // The new engine takes the old one's place in the same optional. A result from the old transfer
  // must not be delivered through it.
  engine.emplace();
  request->Abort();  // harmless once its engine is gone
  StepUntil(*engine, [] { return false; }, 30);

  EXPECT_EQ(outcome->calls, 0);
  // A dropped request stays unfinished for good, so code that polls IsDone must not outlive the
  // engine it was sent on.
  EXPECT_FALSE(request->IsDone());
  EXPECT_TRUE(FilesIn(folder).empty());

  // The new engine gets a transport of its own.
  server.Route("/x", {200, "fresh"});
  EXPECT_EQ(Fetch(WebRequest::Get(server.Url("/x"))).body, "fresh");
}

// Needs no fixture, since only the text of the address is judged and nothing is sent.
TEST(WebRequestAddress, LocalAddressesAreFilesAndLoopbackHosts) {
  struct Case {
    const char* url;
    bool local;
  };
  const std::vector<Case> cases = {
      {"file:///tmp/a.ab", true},
      {"FILE://localhost/tmp/a", true},
      {"https://127.0.0.1:8443/PicAssets/x?generation=1", true},
      {"http://127.12.0.9/x", true},
      {"https://localhost/x", true},
      {"https://LocalHost:99", true},
      {"https://[::1]:8443/x", true},
      {"https://user@127.0.0.1/x", true},
      {"https://example.com/x", false},
      {"https://127.0.0.1.example.com/x", false},
      {"https://localhost.example.com/x", false},
      {"https://example.com/?host=127.0.0.1", false},
      {"https://127.0.0/x", false},
      {"https://128.0.0.1/x", false},
      {"ftp://127.0.0.1/x", false},
      {"127.0.0.1/x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(WebRequest::IsLocalAddress(c.url), c.local) << c.url;
}

// In lockstep a frame waits for local transfers: the frame after Send has the result, however long it took.
TEST_F(WebRequestTest, LockstepFramesWaitForLocalTransfersButNotForPrefetches) {
  engine->SetLockstep(true);
  server.Route("/slow", {200, "late", {}, 200ms});
  WriteFile(folder / "local.txt", "local bytes");

  auto fromServer = SendTracked(WebRequest::Get(server.Url("/slow")));
  auto fromFile = SendTracked(WebRequest::Get("file://" + (folder / "local.txt").string()));
  // One Step, not StepUntil: the frame itself has to block for the 200 ms the server takes.
  engine->Step(kFrame);
  EXPECT_EQ(fromServer->calls, 1);
  EXPECT_EQ(fromServer->response.body, "late");
  EXPECT_EQ(fromFile->calls, 1);

  // A prefetch holds no frame, until something waits for it.
  auto ahead = WebRequest::Get(server.Url("/slow"));
  ahead->SetAwaited(false);
  auto prefetched = SendTracked(ahead);
  // Marked as not awaited before it was sent, the prefetch does not count towards what a frame
  // waits for.
  EXPECT_EQ(engine->Awaited().InFlight(), 0u);
  engine->Step(kFrame);
  EXPECT_EQ(prefetched->calls, 0);
  // The mark can change during a transfer: from here the next Step blocks until this answer is in.
  ahead->SetAwaited(true);
  engine->Step(kFrame);
  EXPECT_EQ(prefetched->calls, 1);
  EXPECT_EQ(prefetched->response.body, "late");
}

TEST_F(WebRequestTest, TransfersToOtherHostsAreNotAwaited) {
  engine->SetLockstep(true);
  auto remote = WebRequest::Get("https://192.0.2.1/never");  // a documentation address: nothing answers
  remote->SetTimeout(60);
  SendTracked(remote);
  EXPECT_EQ(engine->Awaited().InFlight(), 0u);
  // No frame is stepped here. The abort ends the attempt, which could otherwise go on until its
  // long timeout.
  remote->Abort();
}

// A server that never answers holds one frame up to the limit; the game's own time-outs then run on game time.
TEST_F(WebRequestTest, AServerThatNeverAnswersStillTimesOutOnGameTime) {
  // The second argument limits the real time a frame may wait.
  engine->SetLockstep(true, 20ms);
  server.Route("/never", {200, "too late", {}, 60s});
  LogCapture log;
  auto request = WebRequest::Get(server.Url("/never"));
  Task<WebResponse> answer = request->SendAsync();
  Task<bool> inTime = WhenAll(std::vector<Task<WebResponse>>{answer}, 15.0);
  // 15 seconds at 60 frames a second are 900 frames. After 899 about 14.98 seconds have passed and
  // the wait is still open; two more frames bring it to 901, one past the limit, which leaves room
  // for rounding in the summed frame times.
  engine->RunFrames(899, kFrame);
  EXPECT_FALSE(inTime.IsCompleted());
  engine->RunFrames(2, kFrame);
  ASSERT_TRUE(inTime.IsCompleted());
  EXPECT_FALSE(inTime.Result());
  // Logged once over 901 frames: after giving up on a request, later frames do not wait for it
  // again. Waiting 20 ms in each would add about 18 seconds.
  EXPECT_EQ(log.Count("going on without it: GET " + server.Url("/never")), 1);
  // The server would hold this answer for 60 seconds, so the transfer is ended before the fixture
  // is torn down.
  request->Abort();
}
