#pragma once
// The document store on the development cloud server (tools/cloud-server), over its REST
// subset (docs/cloud.md). Every request carries the connection's token; a refused or failed
// request throws FirestoreException naming the status and the server's message, so callers see
// a failure as a failure. A missing document reads as not existing.
#include <memory>

#include "platform/cloud/CloudConnection.h"
#include "platform/firestore/DocumentBackend.h"

namespace platform::firebase {

class RemoteDocumentBackend : public IDocumentBackend {
 public:
  explicit RemoteDocumentBackend(std::shared_ptr<CloudConnection> connection);

  DocumentSnapshot Get(const std::string& collection, const std::string& document) override;
  void Set(const std::string& collection, const std::string& document, const engine::Json& data,
           SetOptions options) override;
  void Update(const std::string& collection, const std::string& document, const engine::Json& fields) override;
  std::string Add(const std::string& collection, const engine::Json& data) override;
  std::vector<DocumentSnapshot> GetCollection(const std::string& collection) override;
  std::vector<DocumentSnapshot> RunQuery(const DocumentQuery& query) override;
  bool AnswersLocally() const override;

 private:
  engine::Json Call(const std::string& method, const std::string& path, const engine::Json* body,
                    bool missingIsNull = false);
  std::shared_ptr<CloudConnection> _connection;
};

}  // namespace platform::firebase
