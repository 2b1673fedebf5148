/*
 * Turns the blocking document store into tasks: each async call packs its arguments into a closure
 * and hands it to Run, which passes it to a worker together with the backend to use. The backend
 * and the forced outcome are shared under one mutex and read when the call is made, so changing
 * either affects later calls only. The exception is a call made while no backend is set: its
 * worker asks Backend(), which opens the embedded file or returns what has been set by then.
 */
#include "platform/firestore/FirebaseFirestore.h"

#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/core/Log.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "engine/storage/StorePath.h"
#include "platform/firestore/EmbeddedDocumentBackend.h"

namespace platform::firebase {

FirebaseFirestore& FirebaseFirestore::DefaultInstance() {
  static FirebaseFirestore instance;
  return instance;
}

// Creates the embedded store on first use. The mutex is held throughout, so two workers arriving
// together open the file once and share the result; other callers needing the mutex wait
// meanwhile.
std::shared_ptr<IDocumentBackend> FirebaseFirestore::Backend() {
  std::lock_guard lock(_mutex);
  if (!_backend) {
    const std::filesystem::path file = engine::Paths::PersistentDataPath() / kEmbeddedFile;
    // A link out of the data folder or a special file in the store's place (or its journals') is moved aside.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
      std::vector<std::string> movedAside;
      std::string error;
      std::filesystem::path entry = file;
      // += appends to the file name itself, giving documents.sqlite-wal; the / operator would name
      // a child of the file instead.
      entry += suffix;
      // A failure here is logged and the loop goes on, so whether the store can be used is settled
      // when the backend is constructed below.
      if (!engine::PrepareStorePath(engine::Paths::PersistentDataPath(), entry, &movedAside, &error))
        engine::Log::Error("Firestore: cannot use " + error);
      for (const auto& line : movedAside) engine::Log::Error("Firestore: cannot use " + line);
    }
    _backend = std::make_shared<EmbeddedDocumentBackend>(file);
  }
  return _backend;
}

// Calls already started keep their own shared_ptr, so the earlier backend lives until they finish.
// Passing null makes the next use open the embedded store.
void FirebaseFirestore::SetBackend(std::shared_ptr<IDocumentBackend> backend) {
  std::lock_guard lock(_mutex);
  _backend = std::move(backend);
}

void FirebaseFirestore::SetNextOutcome(Outcome outcome) {
  std::lock_guard lock(_mutex);
  _outcome = outcome;
}

void FirebaseFirestore::Reset() {
  // Done before locking, because a worker inside Backend() needs the same mutex.
  _tasks.Reset();
  std::lock_guard lock(_mutex);
  _backend.reset();
  _outcome = Outcome::Normal;
}

// Every async call goes through here. T is the task's result, and Work is called on the worker
// with the backend.
template <class T, class Work>
engine::Task<T> FirebaseFirestore::Run(Work work, engine::CancellationToken token) {
  Outcome outcome;
  {
    std::lock_guard lock(_mutex);
    outcome = _outcome;
  }
  std::shared_ptr<IDocumentBackend> backend;
  {
    std::lock_guard lock(_mutex);
    // Reads the field instead of calling Backend(), which would open the file on the calling
    // thread. Null is passed on for the worker to resolve.
    backend = _backend;
  }
  // A store answered on this machine is awaited work, like a local file read; the embedded store
  // made on first use is one.
  engine::AwaitedWork::Ticket ticket;
  // A null backend counts as local, since it stands for the embedded store. For a remote address
  // the ticket stays empty and the request isn't registered as awaited work.
  if (!backend || backend->AnswersLocally())
    ticket = engine::Engine::Current().Awaited().Begin("document store request");
  return _tasks.Run(
      [this, backend = std::move(backend), work = std::move(work), token, outcome]() -> T {
        // Checked once, before the work begins; a token canceled later doesn't interrupt the
        // backend call. Cancellation is tested first, so a canceled token wins over a forced Fail.
        if (outcome == Outcome::Cancel || token.IsCancellationRequested()) throw engine::OperationCanceledException();
        if (outcome == Outcome::Fail) throw FirestoreException("the store is unavailable");
        // Opening the embedded store (its file, tables and indexes) takes milliseconds: on the
        // worker, not in the frame that asks.
        return work(backend ? *backend : *Backend());
      },
      std::move(ticket));
}

engine::Task<DocumentSnapshot> FirebaseFirestore::GetDocumentAsync(std::string collection, std::string document,
                                                                   engine::CancellationToken token) {
  // The closure owns its strings, because it runs on a worker after this function has returned.
  return Run<DocumentSnapshot>(
      [collection = std::move(collection), document = std::move(document)](IDocumentBackend& backend) {
        return backend.Get(collection, document);
      },
      token);
}

engine::Task<void> FirebaseFirestore::SetAsync(std::string collection, std::string document, engine::Json data,
                                               SetOptions options, engine::CancellationToken token) {
  return Run<void>(
      [collection = std::move(collection), document = std::move(document), data = std::move(data),
       options](IDocumentBackend& backend) { backend.Set(collection, document, data, options); },
      token);
}

engine::Task<void> FirebaseFirestore::UpdateAsync(std::string collection, std::string document, engine::Json fields,
                                                  engine::CancellationToken token) {
  return Run<void>(
      [collection = std::move(collection), document = std::move(document),
       fields = std::move(fields)](IDocumentBackend& backend) { backend.Update(collection, document, fields); },
      token);
}

engine::Task<std::string> FirebaseFirestore::AddAsync(std::string collection, engine::Json data,
                                                      engine::CancellationToken token) {
  return Run<std::string>(
      [collection = std::move(collection), data = std::move(data)](IDocumentBackend& backend) {
        return backend.Add(collection, data);
      },
      token);
}

engine::Task<std::vector<DocumentSnapshot>> FirebaseFirestore::GetCollectionAsync(std::string collection,
                                                                                  engine::CancellationToken token) {
  return Run<std::vector<DocumentSnapshot>>(
      [collection = std::move(collection)](IDocumentBackend& backend) { return backend.GetCollection(collection); },
      token);
}

engine::Task<std::vector<DocumentSnapshot>> FirebaseFirestore::QueryAsync(DocumentQuery query,
                                                                          engine::CancellationToken token) {
  return Run<std::vector<DocumentSnapshot>>(
      [query = std::move(query)](IDocumentBackend& backend) { return backend.RunQuery(query); }, token);
}

namespace {
// The lambda fetches the instance only when a reset runs, so registering doesn't construct it.
[[maybe_unused]] const bool kResetRegistered =
    engine::ResetRegistry::Register([] { FirebaseFirestore::DefaultInstance().Reset(); });
}  // namespace

}  // namespace platform::firebase
