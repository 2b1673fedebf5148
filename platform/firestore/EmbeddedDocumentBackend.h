#pragma once
// The document store in one SQLite file: the game's default, needing no server. Also the
// storage of the development cloud server. Queries on "_level" and "_country" use indexes.
#include <filesystem>
#include <memory>
#include <mutex>

#include "platform/firestore/DocumentBackend.h"

namespace platform::sqlite {
class SqliteDatabase;
}

namespace platform::firebase {

class EmbeddedDocumentBackend : public IDocumentBackend {
 public:
  explicit EmbeddedDocumentBackend(const std::filesystem::path& file);
  ~EmbeddedDocumentBackend() override;

  DocumentSnapshot Get(const std::string& collection, const std::string& document) override;
  void Set(const std::string& collection, const std::string& document, const engine::Json& data,
           SetOptions options) override;
  void Update(const std::string& collection, const std::string& document, const engine::Json& fields) override;
  std::string Add(const std::string& collection, const engine::Json& data) override;
  std::vector<DocumentSnapshot> GetCollection(const std::string& collection) override;
  std::vector<DocumentSnapshot> RunQuery(const DocumentQuery& query) override;

  // Many documents in one transaction (benchmarks, server seeding).
  void SetMany(const std::string& collection, const std::vector<std::pair<std::string, engine::Json>>& documents);

 private:
  std::optional<engine::Json> Read(const std::string& collection, const std::string& document);
  void Write(const std::string& collection, const std::string& document, const engine::Json& data);

  std::mutex _mutex;
  std::unique_ptr<sqlite::SqliteDatabase> _db;
};

}  // namespace platform::firebase
