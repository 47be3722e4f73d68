#include "platform/prefs/PrefsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <ctime>
#include <limits>
#include <system_error>
#include <vector>

#include "platform/core/Log.h"
#include "platform/prefs/MoveAside.h"

namespace wp {
namespace {

namespace fs = std::filesystem;

// How a value's type is recorded next to it, so that reading a key with
// another type can yield the default instead of a converted value.
enum Kind : int { kInt = 1, kFloat = 2, kString = 3 };

// Another copy of the game may be writing at the same moment; each of its
// writes is one short transaction, so a second is plenty to wait.
constexpr int kBusyTimeoutMs = 1000;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL,"
    " value"  // no declared type: SQLite keeps exactly what was bound
    ") WITHOUT ROWID";
constexpr const char* kSelect = "SELECT value FROM prefs WHERE key = ?1 AND kind = ?2";
constexpr const char* kExists = "SELECT 1 FROM prefs WHERE key = ?1";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)"
    " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Resets a statement when a call is done with it, releasing its read lock.
struct InUse {
    sqlite3_stmt* s;
    ~InUse() { sqlite3_reset(s); }
};

// sqlite3_bind_text treats a null pointer as SQL NULL; an empty view may have one.
void BindText(sqlite3_stmt* s, int index, std::string_view text) {
    sqlite3_bind_text(s, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                      SQLITE_STATIC);
}

// What became of one attempt to use a file.
enum class Outcome {
    Ok,
    Damaged,  // the file itself is unusable: keep it aside and start afresh
    Failed,   // the file may be fine but cannot be used now (locked, read-only, disk full)
};

struct Attempt {
    Outcome outcome = Outcome::Ok;
    std::string reason;
};

Outcome Classify(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_CANTOPEN:
            return Outcome::Damaged;
        case SQLITE_IOERR:
            // A read that fails is an unreadable file; other I/O errors are the disk's.
            return rc == SQLITE_IOERR_READ || rc == SQLITE_IOERR_SHORT_READ ? Outcome::Damaged
                                                                            : Outcome::Failed;
        default:
            return Outcome::Failed;
    }
}

Attempt FromError(sqlite3* db, int rc) {
    return {Classify(rc), db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
}

// Runs `sql` and collects the first column of every row.
int Query(sqlite3* db, const char* sql, std::vector<std::string>& rows) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    Statement s(raw);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(raw, 0);
        rows.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void SyncFolder(const fs::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

struct PrefsStore::Impl {
    sqlite3* db = nullptr;
    Statement select, exists, upsert;
    fs::path path;
    fs::path movedAside;

    ~Impl() { Close(false); }

    // `keepFileAsIs` stops SQLite from folding its log into a damaged file on close.
    void Close(bool keepFileAsIs) {
        select.reset();
        exists.reset();
        upsert.reset();
        if (db != nullptr) {
            if (keepFileAsIs) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            sqlite3_close_v2(db);
            db = nullptr;
        }
    }

    std::string Where() const { return path.empty() ? std::string("the in-memory profile") : path.string(); }

    Attempt Prepare(const char* sql, Statement& into) {
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        into.reset(raw);
        if (rc == SQLITE_OK) return {};
        return FromError(db, rc);
    }

    Attempt PrepareAll() {
        for (auto [sql, statement] : {std::pair{kSelect, &select}, {kExists, &exists}, {kUpsert, &upsert}}) {
            Attempt a = Prepare(sql, *statement);
            if (a.outcome == Outcome::Ok) continue;
            // A table with the right column names but without a unique key fails here.
            if (a.outcome == Outcome::Failed && (sqlite3_errcode(db) & 0xff) == SQLITE_ERROR)
                a.outcome = Outcome::Damaged;
            a.reason = "its profile table has the wrong shape (" + a.reason + ")";
            return a;
        }
        return {};
    }

    // Checks, before anything is written, that the file is a sound profile
    // (or an empty database), then sets it up for durable writes.
    Attempt Connect(const std::string& name, bool inMemory) {
        int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (inMemory) flags |= SQLITE_OPEN_MEMORY;
        int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
        if (rc != SQLITE_OK) return FromError(db, rc);
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, kBusyTimeoutMs);

        std::vector<std::string> rows;
        if ((rc = Query(db, "PRAGMA quick_check", rows)) != SQLITE_OK) return FromError(db, rc);
        if (rows.empty() || rows[0] != "ok")
            return {Outcome::Damaged,
                    "integrity check failed: " + (rows.empty() ? std::string("no answer") : rows[0])};

        rows.clear();
        if ((rc = Query(db, "SELECT name FROM pragma_table_info('prefs')", rows)) != SQLITE_OK)
            return FromError(db, rc);
        const bool hasTable = !rows.empty();
        if (!hasTable) {
            // No profile table yet: fine for a new file, not for someone else's database.
            rows.clear();
            if ((rc = Query(db, "SELECT name FROM sqlite_schema", rows)) != SQLITE_OK)
                return FromError(db, rc);
            if (!rows.empty()) return {Outcome::Damaged, "it holds other tables but no profile"};
        } else if (rows != std::vector<std::string>{"key", "kind", "value"}) {
            return {Outcome::Damaged, "its profile table has the wrong columns"};
        }

        // An existing table must take the statements before anything is
        // written, so that a table of the wrong shape is kept as it was.
        if (hasTable) {
            if (Attempt a = PrepareAll(); a.outcome != Outcome::Ok) return a;
        }

        // Every write is its own transaction, synced to the log before it returns.
        rows.clear();
        if ((rc = Query(db, "PRAGMA journal_mode = WAL", rows)) != SQLITE_OK) return FromError(db, rc);
        if ((rc = sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr)) != SQLITE_OK)
            return FromError(db, rc);
        if (!hasTable) {
            if ((rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr)) != SQLITE_OK)
                return FromError(db, rc);
            return PrepareAll();
        }
        return {};
    }

    Attempt TryFile(const fs::path& file) {
        std::error_code ec;
        bool existed = fs::exists(fs::symlink_status(file, ec));
        path = file;
        Attempt a = Connect(file.string(), false);
        if (a.outcome != Outcome::Ok) {
            if (a.outcome == Outcome::Damaged && !existed)
                a.outcome = Outcome::Failed;  // nothing to keep aside
            Close(true);
            path.clear();
            return a;
        }
        // Make the new file's name itself survive a power cut.
        if (!existed) SyncFolder(file.parent_path());
        return a;
    }

    void UseMemory() {
        Close(false);
        path.clear();
        Attempt a = Connect(":memory:", true);
        if (a.outcome != Outcome::Ok) {
            Log::Error("profile: cannot create an in-memory profile: " + a.reason);
            Close(false);
        }
    }

    bool Open(const fs::path& file) {
        Close(false);
        movedAside.clear();
        const std::string name = file.string();
        const std::string fallback = "; the profile is kept in memory for this run only";

        std::error_code ec;
        if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
        if (ec) {
            Log::Error("profile: cannot create the folder of " + name + " (" + ec.message() + ")" + fallback);
            UseMemory();
            return false;
        }

        Attempt first = TryFile(file);
        if (first.outcome == Outcome::Ok) return true;
        if (first.outcome == Outcome::Failed) {
            Log::Error("profile: cannot open " + name + " (" + first.reason + ")" + fallback);
            UseMemory();
            return false;
        }

        fs::path aside = MoveAside(file, std::time(nullptr));
        if (aside.empty()) {
            Log::Error("profile: " + name + " is damaged or unreadable (" + first.reason +
                       ") and could not be moved aside, so it is left as it is" + fallback);
            UseMemory();
            return false;
        }
        movedAside = aside;
        Attempt fresh = TryFile(file);
        if (fresh.outcome != Outcome::Ok) {
            Log::Error("profile: " + name + " is damaged or unreadable (" + first.reason + "); kept it as " +
                       aside.string() + " but cannot start a fresh profile there (" + fresh.reason + ")" +
                       fallback);
            UseMemory();
            return false;
        }
        Log::Error("profile: " + name + " is damaged or unreadable (" + first.reason + "); kept it as " +
                   aside.string() + " and started a fresh profile");
        return true;
    }

    // Steps the lookup for `key` of `kind`; on a row, calls `read` with the statement.
    template <typename Read>
    void Lookup(std::string_view key, Kind kind, Read&& read) {
        if (db == nullptr) return;
        sqlite3_stmt* s = select.get();
        InUse use{s};
        BindText(s, 1, key);
        sqlite3_bind_int(s, 2, kind);
        int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW)
            read(s);
        else if (rc != SQLITE_DONE)
            Log::Error("profile: could not read \"" + std::string(key) + "\" from " + Where() + ": " +
                       sqlite3_errmsg(db));
    }

    // Stores one value; `bind` binds it as parameter 3.
    template <typename Bind>
    void Store(std::string_view key, Kind kind, Bind&& bind) {
        if (db == nullptr) {
            Log::Error("profile: could not store \"" + std::string(key) + "\": no profile is open");
            return;
        }
        sqlite3_stmt* s = upsert.get();
        InUse use{s};
        BindText(s, 1, key);
        sqlite3_bind_int(s, 2, kind);
        bind(s);
        int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE)
            Log::Error("profile: could not store \"" + std::string(key) + "\" in " + Where() + ": " +
                       sqlite3_errmsg(db));
    }
};

PrefsStore::PrefsStore() : impl_(std::make_unique<Impl>()) {
    impl_->UseMemory();
}
PrefsStore::~PrefsStore() = default;
PrefsStore::PrefsStore(PrefsStore&&) noexcept = default;
PrefsStore& PrefsStore::operator=(PrefsStore&&) noexcept = default;

bool PrefsStore::Open(const std::filesystem::path& path) {
    if (!impl_) impl_ = std::make_unique<Impl>();
    return impl_->Open(path);
}

void PrefsStore::OpenInMemory() {
    if (!impl_) impl_ = std::make_unique<Impl>();
    impl_->movedAside.clear();
    impl_->UseMemory();
}

int32_t PrefsStore::GetInt(std::string_view key) const {
    int32_t result = 0;
    if (!impl_) return result;
    impl_->Lookup(key, kInt, [&](sqlite3_stmt* s) {
        if (sqlite3_column_type(s, 0) != SQLITE_INTEGER) return;  // ask before reading: reading converts
        sqlite3_int64 v = sqlite3_column_int64(s, 0);
        if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
            result = static_cast<int32_t>(v);
    });
    return result;
}

float PrefsStore::GetFloat(std::string_view key) const {
    float result = 0.0f;
    if (!impl_) return result;
    impl_->Lookup(key, kFloat, [&](sqlite3_stmt* s) {
        switch (sqlite3_column_type(s, 0)) {
            case SQLITE_FLOAT:
            case SQLITE_INTEGER:
                result = static_cast<float>(sqlite3_column_double(s, 0));
                break;
            case SQLITE_NULL:  // SQLite cannot hold NaN; it is stored as NULL
                result = std::numeric_limits<float>::quiet_NaN();
                break;
            default:
                break;
        }
    });
    return result;
}

std::string PrefsStore::GetString(std::string_view key) const {
    std::string result;
    if (!impl_) return result;
    impl_->Lookup(key, kString, [&](sqlite3_stmt* s) {
        const unsigned char* text = sqlite3_column_text(s, 0);
        if (text != nullptr) result.assign(reinterpret_cast<const char*>(text), sqlite3_column_bytes(s, 0));
    });
    return result;
}

bool PrefsStore::HasKey(std::string_view key) const {
    if (!impl_ || impl_->db == nullptr) return false;
    sqlite3_stmt* s = impl_->exists.get();
    InUse use{s};
    BindText(s, 1, key);
    int rc = sqlite3_step(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        Log::Error("profile: could not look up \"" + std::string(key) + "\" in " + impl_->Where() + ": " +
                   sqlite3_errmsg(impl_->db));
    return rc == SQLITE_ROW;
}

void PrefsStore::SetInt(std::string_view key, int32_t value) {
    if (!impl_) impl_ = std::make_unique<Impl>();
    impl_->Store(key, kInt, [&](sqlite3_stmt* s) { sqlite3_bind_int(s, 3, value); });
}

void PrefsStore::SetFloat(std::string_view key, float value) {
    if (!impl_) impl_ = std::make_unique<Impl>();
    impl_->Store(key, kFloat, [&](sqlite3_stmt* s) {
        if (std::isnan(value))
            sqlite3_bind_null(s, 3);
        else
            sqlite3_bind_double(s, 3, static_cast<double>(value));
    });
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
    if (!impl_) impl_ = std::make_unique<Impl>();
    impl_->Store(key, kString, [&](sqlite3_stmt* s) { BindText(s, 3, value); });
}

const std::filesystem::path& PrefsStore::Path() const {
    static const std::filesystem::path none;
    return impl_ ? impl_->path : none;
}

const std::filesystem::path& PrefsStore::MovedAsidePath() const {
    static const std::filesystem::path none;
    return impl_ ? impl_->movedAside : none;
}

}  // namespace wp
