#pragma once
// One hive file and the process's connection to it.

#include <sqlite3.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "registry_store/store.h"

namespace registry_store::detail {

// An SQLite failure inside an operation; the operation turns it into a Win32 code.
struct SqlError {
  int code;
};

// A prepared statement whose parameters are always bound, never spliced into the text.
class CStatement {
public:
  CStatement(sqlite3* db, const char* sql);
  ~CStatement();
  CStatement(const CStatement&) = delete;
  CStatement& operator=(const CStatement&) = delete;

  CStatement& Bind(int index, std::int64_t value);
  CStatement& Bind(int index, std::string_view text);
  CStatement& BindBlob(int index, const unsigned char* data, std::size_t size);
  // True while a row is there; throws SqlError on failure.
  bool Step();
  std::int64_t Int(int column) const;
  std::string Text(int column) const;
  std::vector<unsigned char> Blob(int column) const;

private:
  sqlite3_stmt* stmt_ = nullptr;
  sqlite3* db_;
};

class CHive {
public:
  CHive(std::string path, bool is_user_hive);
  ~CHive();
  CHive(const CHive&) = delete;
  CHive& operator=(const CHive&) = delete;

  const std::string& path() const { return path_; }
  bool is_user_hive() const { return is_user_hive_; }

  // Runs `body` (returning a Win32 code, throwing SqlError) as one transaction: a write
  // takes the write lock up front, so it never has to upgrade a read and never deadlocks.
  // A busy hive is waited for and the whole operation retried; a failed body is undone.
  LONG Run(bool write, const std::function<LONG(sqlite3*)>& body);

  // For CTransaction: opens a transaction that the operations of this thread join until
  // EndExplicit. The caller holds the lock for that whole time.
  std::unique_lock<std::recursive_mutex> Lock() { return std::unique_lock<std::recursive_mutex>(mutex_); }
  LONG BeginExplicit();
  LONG EndExplicit(bool commit);

private:
  enum class Access { Absent, ReadOnly, ReadWrite };
  // Opens the connection on first use, and again in a forked child, which must not use the
  // parent's connection. For writes it creates the file and its folder when missing, and
  // the tables when the file has none.
  Access Ensure(bool write);
  bool Open(bool create);
  bool HasSchema();
  LONG CreateSchema();
  void Exec(const char* sql);

  std::string path_;
  bool is_user_hive_;
  std::recursive_mutex mutex_;
  sqlite3* db_ = nullptr;
  pid_t pid_ = 0;
  bool writable_ = false;
  bool has_schema_ = false;
  bool in_explicit_ = false;
};

std::shared_ptr<CHive> GetHive(const std::string& path, bool is_user_hive);

// Simple case folding of a name, as UTF-8: the form names are looked up by.
std::string FoldName(std::wstring_view name);

}  // namespace registry_store::detail
