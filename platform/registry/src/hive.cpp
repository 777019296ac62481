#include "hive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <map>
#include <random>
#include <thread>

#include "kmtutils/unicode.h"

namespace registry_store::detail {

namespace {

using Clock = std::chrono::steady_clock;

// How long an operation waits for a hive that other processes keep busy before it gives up.
constexpr auto kBusyDeadline = std::chrono::seconds(30);
constexpr int kBusyTimeoutMs = 2000;

void Backoff(int attempt)
{
  static thread_local std::minstd_rand jitter(static_cast<unsigned>(getpid()) ^
                                              static_cast<unsigned>(std::hash<std::thread::id>{}(std::this_thread::get_id())));
  const int base = attempt < 5 ? (1 << attempt) : 20;
  std::this_thread::sleep_for(std::chrono::milliseconds(base + static_cast<int>(jitter() % 5)));
}

bool IsBusy(int code) { return code == SQLITE_BUSY || code == SQLITE_LOCKED; }

LONG MapError(int code, bool write)
{
  switch (code) {
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return win32::ERROR_ACCESS_DENIED;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return win32::ERROR_BADDB;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return win32::ERROR_SHARING_VIOLATION;
    case SQLITE_NOMEM:
      return win32::ERROR_NOT_ENOUGH_MEMORY;
    case SQLITE_CANTOPEN:
      return win32::ERROR_CANTOPEN;
    default:
      return write ? win32::ERROR_CANTWRITE : win32::ERROR_CANTREAD;
  }
}

// Makes the missing folders of the hive file's path.
bool MakeParentFolders(const std::string& file, mode_t mode)
{
  for (std::size_t slash = file.find('/', 1); slash != std::string::npos; slash = file.find('/', slash + 1)) {
    const std::string folder = file.substr(0, slash);
    if (mkdir(folder.c_str(), mode) != 0 && errno != EEXIST) return false;
  }
  return true;
}

const char kSchema[] =
    "CREATE TABLE IF NOT EXISTS keys("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"  // never reused, so a stale handle stays stale
    " parent INTEGER NOT NULL,"               // 0 is the hive's root
    " name TEXT NOT NULL,"                    // as first written
    " folded TEXT NOT NULL,"                  // simple case folding, for lookup and order
    " UNIQUE(parent, folded));"
    "CREATE TABLE IF NOT EXISTS vals("
    " key INTEGER NOT NULL,"
    " name TEXT NOT NULL,"
    " folded TEXT NOT NULL,"
    " type INTEGER NOT NULL,"
    " data BLOB NOT NULL,"
    " PRIMARY KEY(key, folded)) WITHOUT ROWID;";

}  // namespace

// ---------------------------------------------------------------------------------------

CStatement::CStatement(sqlite3* db, const char* sql) : db_(db)
{
  const int rc = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt_);
    throw SqlError{rc & 0xFF};
  }
}

CStatement::~CStatement() { sqlite3_finalize(stmt_); }

CStatement& CStatement::Bind(int index, std::int64_t value)
{
  if (const int rc = sqlite3_bind_int64(stmt_, index, value); rc != SQLITE_OK) throw SqlError{rc};
  return *this;
}

CStatement& CStatement::Bind(int index, std::string_view text)
{
  const int rc = sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  if (rc != SQLITE_OK) throw SqlError{rc};
  return *this;
}

CStatement& CStatement::BindBlob(int index, const unsigned char* data, std::size_t size)
{
  // An empty value is a zero-length blob, not NULL.
  static const unsigned char kNothing = 0;
  const int rc = sqlite3_bind_blob64(stmt_, index, size ? data : &kNothing, size, SQLITE_TRANSIENT);
  if (rc != SQLITE_OK) throw SqlError{rc};
  return *this;
}

bool CStatement::Step()
{
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  throw SqlError{rc & 0xFF};
}

std::int64_t CStatement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string CStatement::Text(int column) const
{
  const auto* text = sqlite3_column_text(stmt_, column);
  const int size = sqlite3_column_bytes(stmt_, column);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size)) : std::string();
}

std::vector<unsigned char> CStatement::Blob(int column) const
{
  const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(stmt_, column));
  const int size = sqlite3_column_bytes(stmt_, column);
  return data ? std::vector<unsigned char>(data, data + size) : std::vector<unsigned char>();
}

// ---------------------------------------------------------------------------------------

CHive::CHive(std::string path, bool is_user_hive) : path_(std::move(path)), is_user_hive_(is_user_hive) {}

CHive::~CHive()
{
  // A forked child leaves the parent's connection alone.
  if (db_ && pid_ == getpid()) sqlite3_close_v2(db_);
}

void CHive::Exec(const char* sql)
{
  char* message = nullptr;
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
  sqlite3_free(message);
  if (rc != SQLITE_OK) throw SqlError{rc & 0xFF};
}

bool CHive::Open(bool create)
{
  if (path_.empty()) return false;
  if (create) {
    const mode_t folder_mode = is_user_hive_ ? 0700 : 0755;
    if (!MakeParentFolders(path_, folder_mode)) return false;
    // The user's settings are private: the file is made 0600 before SQLite sees it, and
    // SQLite gives its journal files the same mode.
    const int fd = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, is_user_hive_ ? 0600 : 0644);
    if (fd < 0) return false;
    close(fd);
  }

  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  // SQLite quietly opens a file it may not write read-only, so ask what it got.
  bool writable = rc == SQLITE_OK && sqlite3_db_readonly(db, "main") == 0;
  if (rc != SQLITE_OK) {
    sqlite3_close_v2(db);
    db = nullptr;
    rc = sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      sqlite3_close_v2(db);
      return false;
    }
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  db_ = db;
  pid_ = getpid();
  writable_ = writable;
  has_schema_ = false;
  // Settings of this connection only, which take no lock. A user hive keeps the WAL mode it
  // was made with (CreateSchema), and NORMAL syncing keeps a WAL file consistent through
  // crashes, losing at most the last writes on a power cut. The machine hive is read by
  // users who may not write beside it, and a WAL database cannot be read without its
  // shared-memory file; a rollback journal needs nothing beside the file for reading. It is
  // written seldom (installation, server registration), so fully synced commits cost little.
  try {
    if (is_user_hive_) {
      Exec("PRAGMA synchronous=NORMAL");
    } else {
      Exec("PRAGMA journal_mode=TRUNCATE");
      Exec("PRAGMA synchronous=FULL");
    }
  } catch (const SqlError&) {
    // A busy or read-only hive keeps the settings it has; reading it still works.
  }
  return true;
}

bool CHive::HasSchema()
{
  // A read: it waits for no writer of a WAL hive and takes no write lock.
  CStatement check(db_, "SELECT count(*) FROM sqlite_master WHERE name IN ('keys','vals')");
  return check.Step() && check.Int(0) == 2;
}

LONG CHive::CreateSchema()
{
  const auto deadline = Clock::now() + kBusyDeadline;
  for (int attempt = 0;; ++attempt) {
    try {
      if (HasSchema()) return win32::ERROR_SUCCESS;
      // WAL lets readers go on while one process writes; the mode stays with the file.
      if (is_user_hive_) Exec("PRAGMA journal_mode=WAL");
      Exec("BEGIN IMMEDIATE");
      try {
        Exec(kSchema);
        Exec("COMMIT");
      } catch (const SqlError&) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
      }
      return win32::ERROR_SUCCESS;
    } catch (const SqlError& e) {
      if (IsBusy(e.code) && Clock::now() < deadline) {
        Backoff(attempt);
        continue;
      }
      return MapError(e.code, true);
    }
  }
}

CHive::Access CHive::Ensure(bool write)
{
  if (db_ && pid_ != getpid()) {
    // A forked child: the parent's connection and its locks are not ours to use.
    db_ = nullptr;
    in_explicit_ = false;
  }
  if (!db_) {
    struct stat info {};
    const bool exists = stat(path_.c_str(), &info) == 0;
    if (!exists && !write) return Access::Absent;
    if (!Open(!exists)) return Access::Absent;
  }
  if (!has_schema_) {
    // The tables are made only in a file that has none yet, and only by a write: opening
    // a hive to read it never takes the write lock, so it never waits for another
    // process's transaction.
    bool present = false;
    const auto deadline = Clock::now() + kBusyDeadline;
    for (int attempt = 0;; ++attempt) {
      try {
        present = HasSchema();
        break;
      } catch (const SqlError& e) {
        // Only a rollback-journal hive in the middle of a commit is busy for a reader.
        if (!IsBusy(e.code) || Clock::now() >= deadline) return Access::Absent;
        Backoff(attempt);
      }
    }
    if (!present && (!write || !writable_ || CreateSchema() != win32::ERROR_SUCCESS)) return Access::Absent;
    has_schema_ = true;
  }
  return writable_ ? Access::ReadWrite : Access::ReadOnly;
}

LONG CHive::Run(bool write, const std::function<LONG(sqlite3*)>& body)
{
  auto lock = Lock();
  const Access access = Ensure(write);
  if (access == Access::Absent) return write ? win32::ERROR_ACCESS_DENIED : win32::ERROR_FILE_NOT_FOUND;
  if (write && access != Access::ReadWrite) return win32::ERROR_ACCESS_DENIED;

  if (in_explicit_) {
    // Inside a caller's transaction: a savepoint undoes just this operation when it fails.
    LONG result = win32::ERROR_SUCCESS;
    try {
      Exec("SAVEPOINT registry_operation");
    } catch (const SqlError& e) {
      return MapError(e.code, write);
    }
    try {
      result = body(db_);
    } catch (const SqlError& e) {
      result = MapError(e.code, write);
    } catch (...) {
      sqlite3_exec(db_, "ROLLBACK TO registry_operation; RELEASE registry_operation", nullptr, nullptr, nullptr);
      throw;
    }
    try {
      if (result != win32::ERROR_SUCCESS) Exec("ROLLBACK TO registry_operation");
      Exec("RELEASE registry_operation");
    } catch (const SqlError& e) {
      if (result == win32::ERROR_SUCCESS) result = MapError(e.code, write);
    }
    return result;
  }

  const auto deadline = Clock::now() + kBusyDeadline;
  for (int attempt = 0;; ++attempt) {
    try {
      // A write takes the write lock before it reads anything, so it never has to upgrade.
      Exec(write ? "BEGIN IMMEDIATE" : "BEGIN");
      try {
        const LONG result = body(db_);
        Exec(result == win32::ERROR_SUCCESS ? "COMMIT" : "ROLLBACK");
        return result;
      } catch (...) {
        // Whatever went wrong, the connection must not stay inside this transaction.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
      }
    } catch (const SqlError& e) {
      if (IsBusy(e.code) && Clock::now() < deadline) {
        Backoff(attempt);
        continue;
      }
      return MapError(e.code, write);
    }
  }
}

LONG CHive::BeginExplicit()
{
  const Access access = Ensure(true);
  if (access != Access::ReadWrite) return win32::ERROR_ACCESS_DENIED;
  if (in_explicit_) return win32::ERROR_INVALID_PARAMETER;  // no nesting
  const auto deadline = Clock::now() + kBusyDeadline;
  for (int attempt = 0;; ++attempt) {
    try {
      Exec("BEGIN IMMEDIATE");
      in_explicit_ = true;
      return win32::ERROR_SUCCESS;
    } catch (const SqlError& e) {
      if (IsBusy(e.code) && Clock::now() < deadline) {
        Backoff(attempt);
        continue;
      }
      return MapError(e.code, true);
    }
  }
}

LONG CHive::EndExplicit(bool commit)
{
  if (!in_explicit_) return win32::ERROR_INVALID_PARAMETER;
  in_explicit_ = false;
  if (db_ && pid_ != getpid()) return win32::ERROR_INVALID_HANDLE;
  if (commit) {
    const auto deadline = Clock::now() + kBusyDeadline;
    for (int attempt = 0;; ++attempt) {
      try {
        Exec("COMMIT");
        return win32::ERROR_SUCCESS;
      } catch (const SqlError& e) {
        if (IsBusy(e.code) && Clock::now() < deadline) {
          Backoff(attempt);
          continue;
        }
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return MapError(e.code, true);
      }
    }
  }
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return win32::ERROR_SUCCESS;
}

std::shared_ptr<CHive> GetHive(const std::string& path, bool is_user_hive)
{
  // A hive stays open for the life of the process, so that reads through the root keys
  // (which hold no hive) do not open the file and read its schema every time. The
  // connections close at exit, which lets SQLite fold a WAL file back into its hive.
  static std::mutex cache_mutex;
  static std::map<std::string, std::shared_ptr<CHive>> cache;
  std::lock_guard<std::mutex> guard(cache_mutex);
  auto& hive = cache[path];
  if (!hive) hive = std::make_shared<CHive>(path, is_user_hive);
  return hive;
}

// ---------------------------------------------------------------------------------------

std::string FoldName(std::wstring_view name)
{
  return kmtutils::EncodeUtf8(kmtutils::FoldCase(name));
}

}  // namespace registry_store::detail
