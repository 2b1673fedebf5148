#pragma once
// Service header.
// The maker's SQLite plug-in on the Java side, over the installed SQLite library:
//
//   new mavo.core.sqlite.SqlitePlugin(activity).invoke(MethodCall call, SqliteResult result)
//   new mavo.core.sqlite.MethodCall(String method, Object arguments)       fields "method", "arguments"
//   new mavo.core.sqlite.SqliteResult(SqliteResult$ResultCallback callback)
//       success(Object) / error(String code, String message, Object details) / notImplemented()
//       call the callback's onResult / onError / onNotImplemented
//
// `invoke` only queues the call: each plug-in object answers its calls one after another, in the
// order it got them, on a thread of its own ("SqlitePlugin"). Arguments are a java.util.Map:
//
//   "openDatabase"   "path" (a path or ":memory:"), "readOnly" (true for a read-only open),
//                    "singleInstance" -> {"id": Integer}; a path that this plug-in already has
//                    open with singleInstance answers that connection's id with "recovered" true
//                    and "recoveredInTransaction" (Boolean). A missing parent folder is created.
//   "closeDatabase"  "id", "force" -> null
//   "execute"        "sql", "arguments", "id", "transactionId", "inTransactionChange"
//                    -> {"transactionId": Integer} when the statement opened a transaction, else null
//   "insert"         … -> the new row's id (Long), or null when no row was inserted
//   "update"         … -> the rows changed (Integer)
//   "query"          … -> {"columns": [names], "rows": [[values]]} (Long, Double, String, null);
//                    with "packed" true -> {"columns": [names], "rowCount": Integer, "cells": a
//                    direct java.nio.ByteBuffer}: every row's values in column order, each a kind
//                    byte and its bytes, little-endian: 0 null; 1 a 64-bit integer (8 bytes); 2 a
//                    double (8 bytes); 3 a text (4-byte length, then its UTF-8; blobs as their bytes)
//
// "arguments" is a list of values bound to the statement's parameters in order (Integer, Long,
// Short, Byte, Float, Double, Boolean as 1/0, String, null); they are bound, never put into the
// SQL text, and their count must match the parameters. One statement per call.
//
// While a connection is inside a transaction, a call that carries no "transactionId" (or
// another connection's) waits until the transaction ends, and then runs in the order it came; a
// call with the open transaction's id runs at once. A "transactionId" of -1 or "force" runs at
// once whatever is open (the forced ROLLBACK of a recovered connection). A "transactionId" that
// names no open transaction fails with "transaction_closed".
//
// Errors: "bad_param" (a missing or wrongly typed argument), "open_failed" (the file cannot be
// opened), "sqlite_error" (SQLite refused the statement; details {"sql": the statement}, never
// the argument values); an unknown method answers notImplemented.
namespace platform::sqliteplugin {

class SqlitePluginLibrary {
 public:
  static constexpr const char* kPluginClass = "mavo.core.sqlite.SqlitePlugin";
  static constexpr const char* kMethodCallClass = "mavo.core.sqlite.MethodCall";
  static constexpr const char* kResultClass = "mavo.core.sqlite.SqliteResult";
  static constexpr const char* kCallbackInterface = "mavo.core.sqlite.SqliteResult$ResultCallback";
  static constexpr const char* kThreadName = "SqlitePlugin";

  // Adds the classes to the registry (it adds itself to JavaLibraries).
  static void Register();
};

}  // namespace platform::sqliteplugin
