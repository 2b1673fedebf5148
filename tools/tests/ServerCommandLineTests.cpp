// [devserver::CommandLine] what every development server's command line accepts and refuses.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tools/content-server/ServerMain.h"

namespace {

// What one command line led to. An empty status means the server may go on and start; a value is
// the exit code. The port stays at -1 unless its handler accepted a number.
struct Parsed {
  std::optional<int> status;
  std::string problem;  // the first line written to standard error
  devserver::CommandLine line{"test-server", "usage: test-server DIR\n", "data folder"};
  int port = -1;
  std::vector<std::string> paths;
};

// Registers the two test options and reads the arguments. A handler returns an empty string to
// accept a value, or the complaint to print. The handlers hold a reference to `parsed`, so it must
// stay where it is while they can still run.
void Read(Parsed& parsed, const std::vector<std::string>& args) {
  parsed.line.Number("--port", [&](int n) {
                       if (n > 65535) return std::string("--port needs a port");
                       parsed.port = n;
                       return std::string();
                     })
      .Text("--fail-path", [&](const std::string& path) {
        parsed.paths.push_back(path);
        return std::string();
      });
  testing::internal::CaptureStderr();
  parsed.status = parsed.line.Read(args);
  const std::string err = testing::internal::GetCapturedStderr();
  // Without a newline find() gives npos, and substr then keeps the whole text.
  parsed.problem = err.substr(0, err.find('\n'));
}

TEST(ServerCommandLine, ReadsTheFolderTheOptionsAndTheCertificateFolderBesideIt) {
  Parsed parsed;
  // The folder sits between options to show that its position is free, and the repeated option
  // must call its handler once for each value, in order. With no --cert-dir, the certificate
  // folder is the data folder's path plus "-tls".
  Read(parsed, {"--port", "8443", "/tmp/served/data", "--fail-path", "/a", "--fail-path", "/b", "--quiet"});
  EXPECT_EQ(parsed.status, std::nullopt) << parsed.problem;
  EXPECT_EQ(parsed.line.folder, "/tmp/served/data");
  EXPECT_EQ(parsed.line.certFolder, "/tmp/served/data-tls");
  EXPECT_EQ(parsed.port, 8443);
  EXPECT_EQ(parsed.paths, (std::vector<std::string>{"/a", "/b"}));
  EXPECT_FALSE(parsed.line.Log());

  Parsed own;
  Read(own, {"/tmp/d", "--cert-dir", "/tmp/ca"});
  EXPECT_EQ(own.line.certFolder, "/tmp/ca");
  EXPECT_TRUE(own.line.Log());
}

TEST(ServerCommandLine, ABadLineExitsWithTwoAndSaysWhy) {
  struct Case {
    std::vector<std::string> args;
    std::string problem;
  };
  // "80x" and "-1" are refused before the handler is called; 70000 is a whole number, so it
  // reaches the handler and gets the handler's own message.
  const Case cases[] = {
      {{}, "test-server: no data folder given"},
      {{"/a", "/b"}, "test-server: one data folder at a time"},
      {{"/a", "--color"}, "test-server: unknown option --color"},
      {{"/a", "--port"}, "test-server: --port needs a value"},
      {{"/a", "--port", "80x"}, "test-server: --port needs a whole number"},
      {{"/a", "--port", "-1"}, "test-server: --port needs a whole number"},
      {{"/a", "--port", "70000"}, "test-server: --port needs a port"},
      {{"/a", "--cert-dir", ""}, "test-server: --cert-dir needs a value"},
  };
  for (const Case& c : cases) {
    Parsed parsed;
    Read(parsed, c.args);
    EXPECT_EQ(parsed.status, 2) << c.problem;
    EXPECT_EQ(parsed.problem, c.problem);
  }
  Parsed help;
  testing::internal::CaptureStdout();
  // Help wins over the unknown option behind it: the status is 0, not 2. Read captures only
  // standard error, so standard output is captured around it.
  Read(help, {"--help", "--color"});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "usage: test-server DIR\n");
  EXPECT_EQ(help.status, 0);
}

}  // namespace
