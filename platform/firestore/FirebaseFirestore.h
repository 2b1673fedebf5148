#pragma once
// Service header.
// The cloud document store as the game sees it: each call runs on a worker and its task
// completes on the main thread; Reset cancels the tasks still pending. The default backend is the embedded SQLite file in the persistent
// folder; SetBackend swaps in another (the development cloud server, a test's).
//
// Test control: SetNextOutcome makes the following calls fail or be canceled.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Cancellation.h"
#include "engine/core/Task.h"
#include "engine/core/TaskScope.h"
#include "platform/firestore/DocumentBackend.h"

namespace platform::firebase {

class FirebaseFirestore {
 public:
  enum class Outcome { Normal, Fail, Cancel };
  static constexpr const char* kEmbeddedFile = "documents.sqlite";

  static FirebaseFirestore& DefaultInstance();

  engine::Task<DocumentSnapshot> GetDocumentAsync(std::string collection, std::string document,
                                                  engine::CancellationToken token = {});
  engine::Task<void> SetAsync(std::string collection, std::string document, engine::Json data,
                              SetOptions options = SetOptions::Overwrite, engine::CancellationToken token = {});
  engine::Task<void> UpdateAsync(std::string collection, std::string document, engine::Json fields,
                                 engine::CancellationToken token = {});
  // Completes with the generated id.
  engine::Task<std::string> AddAsync(std::string collection, engine::Json data, engine::CancellationToken token = {});
  engine::Task<std::vector<DocumentSnapshot>> GetCollectionAsync(std::string collection,
                                                                 engine::CancellationToken token = {});
  engine::Task<std::vector<DocumentSnapshot>> QueryAsync(DocumentQuery query, engine::CancellationToken token = {});

  void SetBackend(std::shared_ptr<IDocumentBackend> backend);
  std::shared_ptr<IDocumentBackend> Backend();

  // Applies to every following call until set back to Normal.
  void SetNextOutcome(Outcome outcome);
  // Back to the state at process start: pending calls canceled, the embedded backend opened again
  // on next use (tests).
  void Reset();

 private:
  template <class T, class Work>
  engine::Task<T> Run(Work work, engine::CancellationToken token);

  std::mutex _mutex;
  std::shared_ptr<IDocumentBackend> _backend;
  Outcome _outcome = Outcome::Normal;
  engine::TaskScope _tasks;
};

}  // namespace platform::firebase
