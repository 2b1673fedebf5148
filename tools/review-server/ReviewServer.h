#pragma once
// The development level review server: the pictures under review and their review states over
// HTTPS on 127.0.0.1, with a certificate from the local development CA, so the game's level
// review tool runs against a real server (spotdiff --review URL --review-ca FILE).
//
//   GET  /mavo/fs?action=get_acceptance_list   the pictures awaiting review on either platform
//   GET  /mavo/fs?action=get_list              every picture
//   POST /mavo/fs?action=set_state&platform=Android|iOS&filename=<id>&state=<code>   a verdict
//
// Every answer is the envelope {"err_code", "msg", "data"}, with the lists as JSON text in "data"
// ({"datas": [records]}). The records live in "records.json" in the data folder; a missing file is
// made from a picture library (the content tree's "{datas: [{id, a_g, i_g, diff}]}"). Verdicts
// are written back at once; one that cannot be written is refused (err_code 1) and not kept. Switches make every answer refuse (err_code), fail (HTTP status),
// unreadable (not JSON) or late, also while serving.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace reviewserver {

struct ReviewServerOptions {
  std::filesystem::path dataFolder;   // records.json
  std::filesystem::path certFolder;   // the development CA and the server certificate
  std::filesystem::path libraryFile;  // the records' seed when records.json is missing; may be empty
  int port = 0;                       // 0: any free port
  int errCode = 0;                    // err_code of every answer; 0: answer normally
  int status = 200;                   // HTTP status of every answer
  bool badJson = false;               // answers that are not JSON
  std::chrono::milliseconds delay{0};  // before every answer
  std::function<void(const std::string&)> log;  // one line per request; may be empty
};

class ReviewServer {
 public:
  static constexpr const char* kRecordsFile = "records.json";

  // Reads or seeds the records, prepares the certificates and binds the port; throws
  // std::runtime_error.
  explicit ReviewServer(ReviewServerOptions options);
  ~ReviewServer();
  ReviewServer(const ReviewServer&) = delete;
  ReviewServer& operator=(const ReviewServer&) = delete;

  int Port() const;
  // "https://127.0.0.1:<port>" + path
  std::string Url(std::string_view path = {}) const;
  const std::filesystem::path& CaFile() const;

  void SetErrCode(int errCode);
  void SetStatus(int status);
  void SetBadJson(bool badJson);
  void SetDelay(std::chrono::milliseconds delay);
  std::size_t RequestCount() const;
  // The records as stored now ({"datas": [...]}).
  std::string RecordsJson() const;

  // The state text of a verdict code: 0 "通过", 2 "不通过", anything else "待验收".
  static std::string StateText(int code);

  // Ends delayed answers at once; idempotent.
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace reviewserver
