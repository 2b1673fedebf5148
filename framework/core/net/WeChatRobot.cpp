/*
 * Takes a webhook address apart once, at construction, and then carries one file through three
 * steps in order: a check on disk, a multipart upload, and a JSON message naming the media id the
 * upload returned. SendFileAsync orders the steps, and each throws on failure, so a later step
 * runs only on an earlier one's success. The upload and message steps turn foreign exceptions into
 * WeChatRobotException but let cancellation through; SendFileAsync turns these outcomes into a
 * bool. _webhookKey, read from the query, both builds the upload address and tells Redact what to
 * remove.
 */
#include "framework/core/net/WeChatRobot.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <sstream>

#include "engine/core/Async.h"
#include "engine/net/WebRequest.h"
#include "engine/storage/FileSystem.h"
#include "framework/core/log/Log.h"

namespace mavo::sdk::framework {
namespace {

// Multipart header lines end in CR LF, not in a bare newline.
constexpr const char* kCrlf = "\r\n";

// -1 marks a character that is no hex digit, so UrlDecode can test both digits before combining
// them.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes form-style query text: "a%2Bb+c" gives "a+b c". A percent sign without two hex digits
// after it is copied as it stands, so "5%" and "%zz" come back unchanged.
std::string UrlDecode(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() + 0 && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Keeps empty pieces: "a&&b" gives "a", "" and "b", and an empty text gives one empty piece, so
// the result has at least one element.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

// The request's outcome in the platform's terms.
const char* ResultName(const engine::WebResponse& answer) {
  switch (answer.errorKind) {
    case engine::WebError::None: return "Success";
    case engine::WebError::HttpStatus: return "ProtocolError";
    case engine::WebError::Other:
    case engine::WebError::FileSystem: return "DataProcessingError";
    default: return "ConnectionError";
  }
}

// "/tmp/logs.zip" gives "logs.zip", so the local directory is not sent along with the file.
std::string FileNameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// Inside a catch block: a cancellation or the robot's own failure goes on as it is; anything
// else becomes the robot's failure under `what`, its text redacted, with the cause kept.
[[noreturn]] void RethrowAsRobotFailure(const std::string& what, const std::function<std::string(std::string)>& redact) {
  // Taken before the rethrow, so the original is still at hand once the inner try has ended. This
  // needs an exception in flight: without one, the bare throw below would terminate the program.
  const std::exception_ptr failure = std::current_exception();
  try {
    throw;
  } catch (const engine::OperationCanceledException&) {
    throw;
  } catch (const WeChatRobotException&) {
    throw;
  } catch (...) {
  }
  throw WeChatRobotException(what + redact(engine::DescribeException(failure)), failure);
}

}  // namespace

WeChatRobot::WeChatRobot(std::string webhookUrl, int timeoutSeconds, std::string uploadHost)
    : _webhookUrl(std::move(webhookUrl)), _timeout(timeoutSeconds), _uploadHost(std::move(uploadHost)) {
  // UploadFileAsync adds these to its request; the file message goes out without them.
  _defaultHeaders = {
      {"Accept", "application/json, text/plain, */*"},
      {"Accept-Encoding", "gzip, deflate"},
      {"User-Agent",
       "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 "
       "Safari/537.36"},
  };
  try {
    const std::size_t scheme = _webhookUrl.find("://");
    const std::size_t authorityEnd = scheme == std::string::npos ? std::string::npos
                                                                 : _webhookUrl.find_first_of("/?#", scheme + 3);
    if (scheme == std::string::npos || scheme == 0 || authorityEnd == scheme + 3 ||
        _webhookUrl.find_first_of(" \r\n\t") != std::string::npos) {
      throw std::runtime_error("Invalid URI: The format of the URI could not be determined.");
    }
    // The key is a secret: it travels only over TLS.
    if (_webhookUrl.compare(0, scheme, "https") != 0) throw std::runtime_error("WebHook URL必须使用https");
    const std::string origin = _webhookUrl.substr(0, authorityEnd);
    const std::size_t queryStart = _webhookUrl.find('?');
    std::string query;
    if (queryStart != std::string::npos) {
      // The query stops at the fragment: "?key=abc#top" gives "key=abc".
      query = _webhookUrl.substr(queryStart + 1, _webhookUrl.find('#') == std::string::npos
                                                     ? std::string::npos
                                                     : _webhookUrl.find('#') - queryStart - 1);
    }
    if (query.empty()) throw std::runtime_error("WebHook URL中缺少query参数");
    std::map<std::string, std::string> params;
    for (const std::string& part : Split(query, '&')) {
      const std::vector<std::string> pieces = Split(part, '=');
      // A part counts only with exactly one equals sign, so "key" and "key=a=b" are passed over.
      // "key=" is stored as an empty value, which the check below refuses. A repeated name keeps
      // its last value.
      if (pieces.size() == 2) params[pieces[0]] = UrlDecode(pieces[1]);
    }
    const auto key = params.find("key");
    if (key == params.end() || key->second.empty()) throw std::runtime_error("WebHook URL中缺少key参数");
    _webhookKey = key->second;
    // The origin carries the scheme and any port, so the upload address needs only the path
    // appended.
    if (_uploadHost.empty()) _uploadHost = origin;
  } catch (const std::exception& e) {
    throw WeChatRobotException(std::string("解析WebHook URL失败: ") + e.what(), std::current_exception());
  }
}

std::string WeChatRobot::Redact(std::string text) const {
  // An empty key would match at every position, and the loop below would never end.
  if (_webhookKey.empty()) return text;
  // The search resumes after the three stars just written; otherwise a key such as "*" would be
  // found again in its own replacement.
  for (std::size_t at = text.find(_webhookKey); at != std::string::npos; at = text.find(_webhookKey, at + 3)) {
    text.replace(at, _webhookKey.size(), "***");
  }
  return text;
}

// Runs before any request, so a bad path or size costs no network traffic. The error_code
// overloads let a file system error surface as the robot's own exception. Both size limits are
// inclusive: files of 5 and of 20971520 bytes pass.
void WeChatRobot::ValidateFile(const std::string& filePath) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(filePath, error)) throw WeChatRobotException("文件不存在: " + filePath);
  // The file may vanish between the two calls; file_size then reports it through the error code,
  // so the size means nothing until the code has been tested.
  const auto size = static_cast<std::int64_t>(std::filesystem::file_size(filePath, error));
  if (error) throw WeChatRobotException("文件不存在: " + filePath);
  if (size < MIN_FILE_SIZE) {
    throw WeChatRobotException("文件太小，最小大小为 " + std::to_string(MIN_FILE_SIZE) + " 字节");
  }
  if (size > MAX_FILE_SIZE) {
    char megabytes[32];
    // 20971520 / 1048576 prints as "20.0".
    std::snprintf(megabytes, sizeof megabytes, "%.1f", static_cast<double>(MAX_FILE_SIZE) / (1024.0 * 1024.0));
    throw WeChatRobotException(std::string("文件太大，最大大小为 ") + megabytes + " MB");
  }
}

std::string WeChatRobot::NewBoundary() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  // Whole seconds suffice here, since the local time is needed only for its offset from UTC.
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  // Ticks: 100 ns steps since 0001-01-01, on the local clock.
  constexpr std::int64_t kUnixEpochTicks = 621355968000000000;
  // Nanoseconds divided by 100 give ticks, and the offset in seconds is multiplied by 10,000,000:
  // at UTC+8, 28800 s adds 288,000,000,000 ticks.
  const std::int64_t ticks = kUnixEpochTicks + duration_cast<nanoseconds>(now.time_since_epoch()).count() / 100 +
                             static_cast<std::int64_t>(local.tm_gmtoff) * 10000000;
  char hex[32];
  // A 64-bit value needs at most 16 hex digits and a terminator, so the buffer cannot truncate it.
  std::snprintf(hex, sizeof hex, "%llx", static_cast<unsigned long long>(ticks));
  return std::string("----WebKitFormBoundary") + hex;
}

// Lays out three text fields, then the file part, then the closing line. For a boundary B, each
// part opens with "--B" and the body ends with "--B--". The caller must name the same boundary in
// the Content-Type header, or the receiver cannot split the body.
std::string WeChatRobot::BuildMultipartBody(const std::string& fileName, const std::string& bytes,
                                            const std::string& boundary) {
  std::string body;
  // The extra 1024 bytes leave room for the part headers, so appending a large file need not
  // reallocate.
  body.reserve(bytes.size() + 1024);
  const std::pair<std::string, std::string> fields[] = {
      {"filename", fileName}, {"filelength", std::to_string(bytes.size())}, {"name", "media"}};
  for (const auto& [name, value] : fields) {
    body += "--" + boundary + kCrlf;
    body += "Content-Disposition: form-data; name=\"" + name + "\"" + kCrlf;
    // The empty line ends the part's headers; without it the value would be read as another
    // header.
    body += kCrlf;
    body += value + kCrlf;
  }
  body += "--" + boundary + kCrlf;
  body += "Content-Disposition: form-data; name=\"media\"; filename=\"" + fileName + "\"" + kCrlf;
  body += std::string("Content-Type: application/octet-stream") + kCrlf;
  body += kCrlf;
  // Appending a std::string goes by its length, so zero bytes in a binary file survive.
  body += bytes;
  body += kCrlf;
  body += "--" + boundary + "--" + kCrlf;
  return body;
}

// Takes its arguments by value because the coroutine outlives the call expression; the robot
// itself must live until the task ends, since the steps after the await still use its members.
engine::Task<std::string> WeChatRobot::UploadFileAsync(std::string filePath, engine::CancellationToken cancel) {
  try {
    const std::string uploadUrl = UploadBaseUrl() + "?key=" + _webhookKey + "&type=file";
    cancel.ThrowIfCancellationRequested();
    // A regular file no larger than the robot takes; anything else reads as empty.
    std::string bytes =
        engine::FileSystem::ReadText(filePath, static_cast<std::size_t>(MAX_FILE_SIZE)).value.value_or(std::string());
    // The token is tested on both sides of the read, which does not suspend, so a cancelled upload
    // stops before the body is built.
    cancel.ThrowIfCancellationRequested();
    const std::string fileName = FileNameOf(filePath);
    Log::D("文件信息: " + fileName + ", 大小: " + std::to_string(bytes.size()) + " 字节");
    // A file that passed ValidateFile can still arrive here empty if it has changed or become
    // unreadable since.
    if (bytes.empty()) throw WeChatRobotException("文件数据为空");
    const std::string boundary = NewBoundary();
    std::string body = BuildMultipartBody(fileName, bytes, boundary);
    Log::D("Form data 大小: " + std::to_string(body.size()) + " 字节");
    Log::D("上传URL: " + UploadBaseUrl() + "?key=&type=file");
    auto request = engine::WebRequest::Post(uploadUrl, std::move(body), "multipart/form-data; boundary=" + boundary);
    for (const auto& [name, value] : _defaultHeaders) {
      // Post already received the Content-Type with the boundary; a default header of that name
      // would overwrite it.
      if (name != "Content-Type") request->SetHeader(name, value);
    }
    request->SetTimeout(_timeout);
    Log::D("开始上传文件: " + fileName);
    const engine::WebResponse answer = co_await request->SendAsync(cancel);
    Log::D(std::string("请求结果: ") + ResultName(answer));
    Log::D("响应代码: " + std::to_string(answer.status));
    // Logged before the success test, so a refused request leaves its answer in the log as well.
    Log::D("响应内容: " + Redact(answer.body));
    if (!answer.Succeeded()) throw WeChatRobotException("网络请求失败: " + Redact(answer.error));
    std::string parseError;
    const std::optional<UploadResponse> response = engine::FromJson<UploadResponse>(answer.body, &parseError);
    if (!response) {
      Log::E("JSON解析失败: " + parseError);
      Log::E(Redact(answer.body));
      throw WeChatRobotException("解析上传响应失败: " + parseError);
    }
    // The service can refuse inside a successful HTTP answer, so errcode is tested apart from the
    // request's own outcome.
    if (response->errcode != 0) {
      throw WeChatRobotException("上传失败: " + Redact(response->errmsg.empty() ? "未知错误" : response->errmsg));
    }
    if (response->media_id.empty()) throw WeChatRobotException("上传响应中缺少media_id");
    Log::D("文件上传成功: " + fileName + ", media_id: " + response->media_id);
    co_return response->media_id;
  } catch (...) {
    // Failures thrown above as WeChatRobotException keep their own text and gain no second prefix.
    RethrowAsRobotFailure("上传文件失败: ", [this](std::string text) { return Redact(std::move(text)); });
  }
}

// Posts {"msgtype":"file","file":{"media_id":"..."}} to the full webhook address, whose query
// already carries the key.
engine::Task<void> WeChatRobot::SendFileMessageAsync(std::string mediaId, engine::CancellationToken cancel) {
  try {
    FileMessage message;
    message.file.media_id = std::move(mediaId);
    auto request = engine::WebRequest::Post(_webhookUrl, engine::ToJson(message), "application/json");
    request->SetTimeout(_timeout);
    const engine::WebResponse answer = co_await request->SendAsync(cancel);
    if (!answer.Succeeded()) throw WeChatRobotException("发送消息网络请求失败: " + Redact(answer.error));
    std::string parseError;
    const std::optional<SendMessageResponse> response = engine::FromJson<SendMessageResponse>(answer.body, &parseError);
    // A plain runtime_error on purpose of the handler below, which then adds the prefix, redacts
    // the text and keeps the cause.
    if (!response) throw std::runtime_error(parseError);
    if (response->errcode != 0) {
      throw WeChatRobotException("发送消息失败: " + Redact(response->errmsg.empty() ? "未知错误" : response->errmsg));
    }
    Log::D("文件消息发送成功");
    co_return;
  } catch (...) {
    RethrowAsRobotFailure("发送消息失败: ", [this](std::string text) { return Redact(std::move(text)); });
  }
}

engine::Task<bool> WeChatRobot::SendFileAsync(std::string filePath, engine::CancellationToken cancel) {
  try {
    ValidateFile(filePath);
    const std::string mediaId = co_await UploadFileAsync(filePath, cancel);
    co_await SendFileMessageAsync(mediaId, cancel);
    co_return true;
  } catch (const engine::OperationCanceledException&) {
    // Cancellation is the caller's wish and not a failure, hence a debug line where the other
    // handlers write errors.
    Log::D("文件发送操作已取消");
  } catch (const WeChatRobotException& e) {
    // Redacts here too, since ValidateFile's message holds the path and has not passed through
    // Redact.
    Log::E(std::string("企业微信机器人操作失败: ") + Redact(e.what()));
  } catch (const std::exception& e) {
    Log::E(std::string("未知错误: ") + Redact(e.what()));
  }
  co_return false;
}

engine::Task<bool> WeChatRobotHelper::SendFile(std::string webhookUrl, std::string filePath,
                                               engine::CancellationToken cancel, std::string uploadHost) {
  std::string failure;
  try {
    // The robot lives in this coroutine's frame, so it outlasts the awaited send. Building it
    // inside the try turns a refused address into a logged false.
    WeChatRobot robot(std::move(webhookUrl), 30, std::move(uploadHost));
    co_return co_await robot.SendFileAsync(std::move(filePath), cancel);
  } catch (const std::exception& e) {
    failure = e.what();
  }
  Log::E("企业微信机器人发送文件失败，详细信息: " + failure);
  co_return false;
}

}  // namespace mavo::sdk::framework
