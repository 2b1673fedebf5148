#pragma once
// Sends one local file to a group chat through the chat service's group robot: the file goes to
// the service's media upload endpoint, which answers a media id, and a file message naming that
// id goes to the robot's webhook. The debug console sends its log archive this way.
//
//   bool sent = co_await WeChatRobotHelper::SendFile(webhookUrl, "/tmp/logs.zip");
//
// The webhook's "key" is a secret: it reaches no log line and no error text. Main thread.
#include <cstdint>
#include <exception>
#include <map>
#include <stdexcept>
#include <string>

#include "engine/core/Cancellation.h"
#include "engine/core/Task.h"
#include "engine/storage/Json.h"

namespace mavo::sdk::framework {

// The wire records.
struct UploadResponse {
  int errcode = 0;
  std::string errmsg;
  std::string media_id;
};
SPOTDIFF_JSON_FIELDS(UploadResponse, errcode, errmsg, media_id)

struct FileData {
  std::string media_id;
};
SPOTDIFF_JSON_FIELDS(FileData, media_id)

struct FileMessage {
  std::string msgtype = "file";
  FileData file;
};
SPOTDIFF_JSON_FIELDS(FileMessage, msgtype, file)

struct SendMessageResponse {
  int errcode = 0;
  std::string errmsg;
};
SPOTDIFF_JSON_FIELDS(SendMessageResponse, errcode, errmsg)

// A failure of the robot: its message and, when it wraps another failure, that one.
class WeChatRobotException : public std::runtime_error {
 public:
  explicit WeChatRobotException(const std::string& message, std::exception_ptr inner = nullptr)
      : std::runtime_error(message), _inner(std::move(inner)) {}
  const std::exception_ptr& InnerException() const { return _inner; }

 private:
  std::exception_ptr _inner;
};

class WeChatRobot {
 public:
  static constexpr std::int64_t MIN_FILE_SIZE = 5;
  static constexpr std::int64_t MAX_FILE_SIZE = 20971520;
  static constexpr const char* UPLOAD_PATH = "/cgi-bin/webhook/upload_media";

  // `uploadHost` ("https://host[:port]") is where the upload endpoint lives; empty: the webhook's
  // own host. A webhook address that does not parse, is not https or has no "key" throws.
  WeChatRobot(std::string webhookUrl, int timeoutSeconds, std::string uploadHost = {});

  // Checks, uploads and sends; false on any failure (logged once) or on cancellation.
  engine::Task<bool> SendFileAsync(std::string filePath, engine::CancellationToken cancel = {});

  const std::string& WebhookKey() const { return _webhookKey; }
  const std::map<std::string, std::string>& DefaultHeaders() const { return _defaultHeaders; }
  std::string UploadBaseUrl() const { return _uploadHost + UPLOAD_PATH; }

  static void ValidateFile(const std::string& filePath);
  // "----WebKitFormBoundary" + the local time's ticks (100 ns since year 1) in lower-case hex.
  static std::string NewBoundary();
  static std::string BuildMultipartBody(const std::string& fileName, const std::string& bytes,
                                        const std::string& boundary);

 private:
  engine::Task<std::string> UploadFileAsync(std::string filePath, engine::CancellationToken cancel);
  engine::Task<void> SendFileMessageAsync(std::string mediaId, engine::CancellationToken cancel);
  // The text with the key's value taken out.
  std::string Redact(std::string text) const;

  std::string _webhookUrl;
  std::string _webhookKey;
  int _timeout;
  std::string _uploadHost;
  std::map<std::string, std::string> _defaultHeaders;
};

class WeChatRobotHelper {
 public:
  // A robot with a 30-second time-out; any failure, a bad address included, is logged and gives false.
  static engine::Task<bool> SendFile(std::string webhookUrl, std::string filePath,
                                     engine::CancellationToken cancel = {}, std::string uploadHost = {});
};

}  // namespace mavo::sdk::framework
