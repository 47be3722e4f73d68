#include "platform/prefs/PrefsStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <map>
#include <system_error>
#include <thread>
#include <variant>
#include <vector>

#include "platform/core/Log.h"
#include "platform/prefs/MoveAside.h"

namespace wp {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// How a value's type is recorded next to it, so that reading a key with
// another type can yield the default instead of a converted value.
enum Kind : int { kInt = 1, kFloat = 2, kString = 3 };

using Value = std::variant<int32_t, float, std::string>;

Kind KindOf(const Value& v) {
    return v.index() == 0 ? kInt : v.index() == 1 ? kFloat : kString;
}

// Another copy of the game holds the lock for one short transaction at a
// time: a synced write, or the checkpoint of the last one to quit. Even on a
// slow card that is well under a second, so a lock still held after five is
// not going to be let go soon.
constexpr int kBusyWaitMs = 5000;
constexpr int kLongestPauseMs = 100;
// Once a wait has run out, the kept changes are tried without waiting, at
// most this often, from the frame.
constexpr auto kRetryPause = std::chrono::milliseconds(200);

constexpr const char* kFallback = "; the profile is kept in memory for this run only";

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

void BindValue(sqlite3_stmt* s, int index, const Value& value) {
    if (auto* i = std::get_if<int32_t>(&value)) {
        sqlite3_bind_int(s, index, *i);
    } else if (auto* f = std::get_if<float>(&value)) {
        if (std::isnan(*f))
            sqlite3_bind_null(s, index);  // SQLite cannot hold NaN
        else
            sqlite3_bind_double(s, index, static_cast<double>(*f));
    } else {
        BindText(s, index, std::get<std::string>(value));
    }
}

bool IsBusy(int rc) {
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

// What became of one attempt to use a file.
enum class Outcome {
    Ok,
    Damaged,   // the file itself is unusable: keep it aside and start afresh
    Failed,    // the file may be fine but cannot be used now (no access, disk full)
    ReadOnly,  // the file can be read but not written (its rights, its folder's, its log's)
    Busy,      // another connection holds a lock the attempt needed, for longer than the wait
};

struct Attempt {
    Outcome outcome = Outcome::Ok;
    std::string reason;
    bool contentsChecked = false;  // the file was read and found sound before the outcome
};

Outcome Classify(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return Outcome::Damaged;
        case SQLITE_IOERR:
            // A read that fails is an unreadable file; other I/O errors are the disk's.
            return rc == SQLITE_IOERR_READ || rc == SQLITE_IOERR_SHORT_READ ? Outcome::Damaged
                                                                            : Outcome::Failed;
        case SQLITE_READONLY:
            return Outcome::ReadOnly;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Outcome::Busy;
        default:
            // Cannot-open among them: a file or side file without access, a
            // loop, a name too long. Nothing says the contents are bad.
            return Outcome::Failed;
    }
}

Attempt FromError(sqlite3* db, int rc) {
    std::string reason = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (rc == SQLITE_READONLY_DIRECTORY) reason = "its folder cannot be written";
    return {Classify(rc), reason};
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

// "file:" URI of `file` that reads it as it lies on disk, without locks or a
// log index: for a file whose folder cannot be written, so that no index can be made.
std::string ImmutableUri(const fs::path& file) {
    static const char* kHex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : file.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri + "?immutable=1";
}

// True if a log or journal beside `file` holds something (or cannot be sized).
bool HasLogContents(const fs::path& file, const std::vector<std::string>& sides) {
    for (const std::string& side : sides) {
        if (side == "-shm") continue;
        std::error_code ec;
        if (fs::file_size(file.string() + side, ec) != 0 || ec) return true;
    }
    return false;
}

}  // namespace

struct PrefsStore::Impl {
    sqlite3* db = nullptr;
    Statement select, exists, upsert;
    fs::path path;
    fs::path movedAside;
    // Writes that another program's lock kept out longer than the wait: reads
    // see them, and the frame's retries, later writes and the close store them.
    std::map<std::string, Value, std::less<>> pending;
    // While the file could not be opened for a lock (`awaitingFile`), `db` is
    // closed and reads see what could be read at the open, under `pending`.
    std::map<std::string, Value, std::less<>> readAtOpen;
    bool awaitingFile = false;
    bool gaveUp = false;        // the file turned out unusable once free: changes stay in memory
    bool keptAny = false;       // something was kept in memory since the "in use" line
    bool toldInUse = false;     // the "another copy" line is said once until what was kept is saved
    bool noWait = false;        // retries from the frame never wait for a lock
    bool opening = false;       // one wait covers the whole open, however many locks it takes
    int lockWaitMs = kBusyWaitMs;
    Clock::time_point waitStart;
    Clock::time_point nextTry;

    ~Impl() { Close(false); }

    // `keepFileAsIs` stops SQLite from folding its log into a damaged file on close.
    void Close(bool keepFileAsIs) {
        if (!pending.empty()) StoreLeftOvers();
        Disconnect(keepFileAsIs);
    }

    void Disconnect(bool keepFileAsIs) {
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

    // SQLite's busy handler: waits with growing pauses while another
    // connection holds the lock; returns 0 to give up.
    static int OnBusy(void* self, int attempt) { return static_cast<Impl*>(self)->WaitForLock(attempt); }

    int WaitForLock(int attempt) {
        if (noWait) return 0;
        const Clock::time_point now = Clock::now();
        if (attempt == 0 && !opening) waitStart = now;
        TellInUse();
        const int budget = lockWaitMs;
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - waitStart).count();
        if (waited >= budget) return 0;
        const int pause = std::min<int>({1 << std::min(attempt, 7), kLongestPauseMs, budget - int(waited)});
        std::this_thread::sleep_for(std::chrono::milliseconds(pause));
        return 1;
    }

    void TellInUse() {
        if (toldInUse) return;
        toldInUse = true;
        Log::Error("profile: another copy of the game (or another program) is using " + Where() +
                   "; changes wait until it lets go");
    }

    Attempt OpenConnection(const std::string& name, int flags) {
        int rc = sqlite3_open_v2(name.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) return FromError(db, rc);
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_handler(db, &Impl::OnBusy, this);
        return {};
    }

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

    // Reads the file through before anything is written: a sound profile, or
    // an empty database. An existing table must take the statements, so that
    // a table of the wrong shape is kept as it was.
    Attempt CheckContents(bool& hasTable) {
        // One snapshot for every read: another copy creating the table in
        // between would make a new file look like someone else's database.
        int rc = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return FromError(db, rc);
        Attempt a = ReadContents(hasTable);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        return a;
    }

    Attempt ReadContents(bool& hasTable) {
        std::vector<std::string> rows;
        int rc = Query(db, "PRAGMA quick_check", rows);
        if (rc != SQLITE_OK) return FromError(db, rc);
        if (rows.empty() || rows[0] != "ok")
            return {Outcome::Damaged,
                    "integrity check failed: " + (rows.empty() ? std::string("no answer") : rows[0])};

        rows.clear();
        if ((rc = Query(db, "SELECT name FROM pragma_table_info('prefs')", rows)) != SQLITE_OK)
            return FromError(db, rc);
        hasTable = !rows.empty();
        if (!hasTable) {
            // No profile table yet: fine for a new file, not for someone else's database.
            rows.clear();
            if ((rc = Query(db, "SELECT name FROM sqlite_schema", rows)) != SQLITE_OK)
                return FromError(db, rc);
            if (!rows.empty()) return {Outcome::Damaged, "it holds other tables but no profile"};
            return {};
        }
        if (rows != std::vector<std::string>{"key", "kind", "value"})
            return {Outcome::Damaged, "its profile table has the wrong columns"};
        return PrepareAll();
    }

    // Sets a checked file up for durable writes: every write is its own
    // transaction, synced to the log before it returns.
    Attempt MakeDurable(bool hasTable) {
        if (sqlite3_db_readonly(db, "main") == 1) return {Outcome::ReadOnly, "the file cannot be written"};
        std::vector<std::string> rows;
        // Leaving the rollback journal needs the file to itself, and SQLite
        // answers "busy" at once, without its busy handler: wait here as it would.
        int rc = Query(db, "PRAGMA journal_mode = WAL", rows);
        for (int attempt = 0; IsBusy(rc) && WaitForLock(attempt); ++attempt) {
            rows.clear();
            rc = Query(db, "PRAGMA journal_mode = WAL", rows);
        }
        if (rc != SQLITE_OK) return FromError(db, rc);
        if ((rc = sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr)) != SQLITE_OK)
            return FromError(db, rc);
        // A writable file can still have a log or log index that is not (left
        // by a run with other rights): take the write lock once and let it go.
        if ((rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr)) != SQLITE_OK) {
            Attempt a = FromError(db, rc);
            if (a.outcome == Outcome::ReadOnly) a.reason = "its -wal or -shm file cannot be written";
            return a;
        }
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        if (!hasTable) {
            if ((rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr)) != SQLITE_OK)
                return FromError(db, rc);
            return PrepareAll();
        }
        return {};
    }

    Attempt Connect(const std::string& name, int flags) {
        bool hasTable = false;
        Attempt a = OpenConnection(name, flags);
        if (a.outcome == Outcome::Ok) a = CheckContents(hasTable);
        if (a.outcome != Outcome::Ok) return a;
        a = MakeDurable(hasTable);
        a.contentsChecked = true;
        return a;
    }

    // On a read-only outcome whose contents were checked, the connection stays open for reading.
    Attempt TryFile(const fs::path& file) {
        std::error_code ec;
        const bool existed = fs::exists(fs::symlink_status(file, ec));
        path = file;
        Attempt a = Connect(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        if (a.outcome == Outcome::Ok) {
            // Make the new file's name itself survive a power cut.
            if (!existed) SyncFolder(file.parent_path());
            return a;
        }
        if ((a.outcome == Outcome::ReadOnly || a.outcome == Outcome::Busy) && a.contentsChecked) return a;
        // Nothing to keep or read.
        if ((a.outcome == Outcome::Damaged || a.outcome == Outcome::ReadOnly) && !existed) a.outcome = Outcome::Failed;
        Close(true);
        path.clear();
        return a;
    }

    void UseMemory() {
        Close(false);
        path.clear();
        Attempt a = Connect(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY);
        if (a.outcome != Outcome::Ok) {
            Log::Error("profile: cannot create an in-memory profile: " + a.reason);
            Close(false);
        }
    }

    // Copies what the open connection reads into a new in-memory profile, which replaces it.
    Attempt CopyIntoMemory() {
        sqlite3* memory = nullptr;
        int rc = sqlite3_open_v2(
            ":memory:", &memory,
            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_backup* backup = sqlite3_backup_init(memory, "main", db, "main");
            rc = backup != nullptr ? sqlite3_backup_step(backup, -1) : sqlite3_errcode(memory);
            if (backup != nullptr) sqlite3_backup_finish(backup);
        }
        if (rc != SQLITE_DONE) {
            Attempt a = FromError(memory, rc);
            sqlite3_close_v2(memory);
            return a;
        }
        Close(true);
        path.clear();
        db = memory;
        sqlite3_extended_result_codes(db, 1);
        if ((rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr)) != SQLITE_OK)
            return FromError(db, rc);
        return PrepareAll();
    }

    // A file that could not be read as it was opened (its folder cannot take a
    // log index): read the file alone, which is all of it when it has no log.
    Attempt ReadAsItLies(const fs::path& file, const std::vector<std::string>& sides) {
        if (HasLogContents(file, sides)) return {Outcome::Failed, "its log cannot be read without writing"};
        bool hasTable = false;
        Attempt a = OpenConnection(ImmutableUri(file), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
        if (a.outcome == Outcome::Ok) a = CheckContents(hasTable);
        return a;
    }

    bool KeepReadOnlyCopy(const fs::path& file, const Attempt& first, const std::vector<std::string>& sides) {
        const std::string name = file.string();
        if (!first.contentsChecked) {
            Close(true);
            Attempt read = ReadAsItLies(file, sides);
            if (read.outcome == Outcome::Damaged) return KeepDamagedAside(file, read.reason, sides);
            if (read.outcome != Outcome::Ok) {
                Log::Error("profile: cannot read " + name + " (" + first.reason + "; " + read.reason + ")" +
                           kFallback);
                UseMemory();
                return false;
            }
        }
        Attempt copy = CopyIntoMemory();
        if (copy.outcome != Outcome::Ok) {
            Log::Error("profile: cannot read " + name + " (" + copy.reason + ")" + kFallback);
            UseMemory();
            return false;
        }
        Log::Error("profile: " + name + " can only be read (" + first.reason +
                   "); its values are used, but changes last for this run only");
        return false;
    }

    bool KeepDamagedAside(const fs::path& file, const std::string& reason,
                          const std::vector<std::string>& sides) {
        const std::string what = "profile: " + file.string() + " is damaged or unreadable (" + reason + ")";
        MoveAsideResult moved = MoveAside(file, std::time(nullptr), sides);
        if (moved.target.empty()) {
            Log::Error(what + " and could not be moved aside (" + moved.problem +
                       "), so it is left as it is" + kFallback);
            UseMemory();
            return false;
        }
        movedAside = moved.target;
        const std::string kept = moved.target.string();
        if (!moved.complete) {
            // A log left behind would be read into a fresh profile as if it were its own.
            Log::Error(what + "; moved it to " + kept + ", but " + moved.problem +
                       ", so no fresh profile is started there" + kFallback);
            UseMemory();
            return false;
        }
        Attempt fresh = TryFile(file);
        if (fresh.outcome != Outcome::Ok) {
            Log::Error(what + "; kept it as " + kept + " but cannot start a fresh profile there (" +
                       fresh.reason + ")" + kFallback);
            UseMemory();
            return false;
        }
        Log::Error(what + "; kept it as " + kept + " and started a fresh profile");
        return true;
    }

    // What the open connection reads, typed as the getters read it, for the
    // run to see while the file is locked.
    void ReadAll(std::map<std::string, Value, std::less<>>& into) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &raw, nullptr) != SQLITE_OK) return;
        Statement s(raw);
        while (sqlite3_step(raw) == SQLITE_ROW) {
            const unsigned char* key = sqlite3_column_text(raw, 0);
            if (key == nullptr) continue;
            const int kind = sqlite3_column_int(raw, 1), type = sqlite3_column_type(raw, 2);
            std::string k(reinterpret_cast<const char*>(key), sqlite3_column_bytes(raw, 0));
            if (kind == kInt && type == SQLITE_INTEGER) {
                const sqlite3_int64 v = sqlite3_column_int64(raw, 2);
                if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
                    into.insert_or_assign(std::move(k), static_cast<int32_t>(v));
            } else if (kind == kFloat && (type == SQLITE_FLOAT || type == SQLITE_INTEGER || type == SQLITE_NULL)) {
                into.insert_or_assign(std::move(k), type == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                                                      : static_cast<float>(sqlite3_column_double(raw, 2)));
            } else if (kind == kString && type != SQLITE_NULL) {
                const unsigned char* text = sqlite3_column_text(raw, 2);
                into.insert_or_assign(std::move(k), std::string(reinterpret_cast<const char*>(text),
                                                                size_t(sqlite3_column_bytes(raw, 2))));
            }
        }
    }

    // The file stayed locked through the open: the run goes on with what could
    // be read, keeps its changes and stores them once the frame's retries get in.
    bool AwaitFile(const fs::path& file, const Attempt& first) {
        readAtOpen.clear();
        if (first.contentsChecked) ReadAll(readAtOpen);
        const bool read = first.contentsChecked && !IsBusy(sqlite3_errcode(db));
        if (!read) readAtOpen.clear();
        Disconnect(true);
        path = file;
        awaitingFile = true;
        keptAny = true;
        TellInUse();
        if (!read)
            Log::Error("profile: " + file.string() + " stayed locked before its values could be read (" + first.reason +
                       "); the game starts without them until it is free");
        return true;
    }

    // Without waiting: opens the awaited file for writing. Leaves `awaitingFile`
    // set while it is still locked.
    void ReachFile() {
        Attempt a = Connect(path.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        if (a.outcome == Outcome::Ok) {
            awaitingFile = false;
            readAtOpen.clear();
            SyncFolder(path.parent_path());  // the file may be new
            return;
        }
        Disconnect(true);
        if (a.outcome == Outcome::Busy) return;
        gaveUp = true;
        Log::Error("profile: " + path.string() + " cannot be opened now that it is free (" + a.reason +
                   "); changes last for this run only");
    }

    void TellSavedIfDone() {
        if (!keptAny || awaitingFile || !pending.empty() || db == nullptr) return;
        Log::Error("profile: " + Where() + " is free again; every change kept meanwhile is saved");
        keptAny = false;
        toldInUse = false;
    }

    void TryKept() {
        if ((!awaitingFile && pending.empty()) || gaveUp) return;
        const Clock::time_point now = Clock::now();
        if (now < nextTry) return;
        nextTry = now + kRetryPause;
        noWait = true;
        if (awaitingFile) ReachFile();
        if (!awaitingFile && db != nullptr) StorePending();
        noWait = false;
        TellSavedIfDone();
    }

    bool Open(const fs::path& file) {
        Close(false);
        movedAside.clear();
        toldInUse = false;
        keptAny = false;
        awaitingFile = gaveUp = false;
        readAtOpen.clear();
        const std::string name = file.string();

        std::error_code ec;
        if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
        if (ec) {
            Log::Error("profile: cannot create the folder of " + name + " (" + ec.message() + ")" +
                       kFallback);
            UseMemory();
            return false;
        }

        // The side files that belong to the file; a failed open may add empty ones of its own.
        const std::vector<std::string> sides = SideFilesOf(file);
        opening = true;
        waitStart = Clock::now();
        Attempt first = TryFile(file);
        opening = false;
        switch (first.outcome) {
            case Outcome::Ok:
                return true;
            case Outcome::ReadOnly:
                return KeepReadOnlyCopy(file, first, sides);
            case Outcome::Damaged:
                return KeepDamagedAside(file, first.reason, sides);
            case Outcome::Busy:
                return AwaitFile(file, first);
            case Outcome::Failed:
                break;
        }
        Log::Error("profile: cannot open " + name + " (" + first.reason + ")" + kFallback);
        UseMemory();
        return false;
    }

    // A value the file does not show (yet): a kept change, or while the file
    // is awaited, what was read at the open.
    const Value* Kept(std::string_view key) const {
        if (auto it = pending.find(key); it != pending.end()) return &it->second;
        if (!awaitingFile) return nullptr;
        auto it = readAtOpen.find(key);
        return it == readAtOpen.end() ? nullptr : &it->second;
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

    int Upsert(std::string_view key, const Value& value) {
        sqlite3_stmt* s = upsert.get();
        InUse use{s};
        BindText(s, 1, key);
        sqlite3_bind_int(s, 2, KindOf(value));
        BindValue(s, 3, value);
        return sqlite3_step(s);
    }

    void ReportFailedStore(std::string_view key) {
        Log::Error("profile: could not store \"" + std::string(key) + "\" in " + Where() + ": " +
                   sqlite3_errmsg(db));
    }

    // Tries the writes that a lock kept out, oldest key first; stops at the first still locked.
    void StorePending() {
        for (auto it = pending.begin(); it != pending.end();) {
            int rc = Upsert(it->first, it->second);
            if (IsBusy(rc)) return;
            if (rc != SQLITE_DONE) ReportFailedStore(it->first);
            it = pending.erase(it);
        }
    }

    // On closing, waits once more for the lock, and names what it could not store.
    void StoreLeftOvers() {
        if (awaitingFile && !gaveUp) ReachFile();
        if (!awaitingFile && db != nullptr) StorePending();
        TellSavedIfDone();
        if (pending.empty()) return;
        std::string keys;
        for (auto& [key, value] : pending) keys += (keys.empty() ? "\"" : ", \"") + key + "\"";
        Log::Error("profile: " + Where() + (gaveUp ? " cannot be opened" : " is still locked by another program") +
                   ", so the changes to " + keys + " are lost");
        pending.clear();
    }

    void Store(std::string_view key, Value value) {
        if (awaitingFile || !pending.empty()) {
            // The lock has already been waited for: keep the change, try once without waiting.
            pending.insert_or_assign(std::string(key), std::move(value));
            if (!awaitingFile) nextTry = {};  // as cheap as any write; opening the file waits its turn
            TryKept();
            return;
        }
        if (db == nullptr) {
            Log::Error("profile: could not store \"" + std::string(key) + "\": no profile is open");
            return;
        }
        int rc = Upsert(key, value);
        if (rc == SQLITE_DONE) return;
        if (!IsBusy(rc)) {
            ReportFailedStore(key);
            return;
        }
        keptAny = true;
        nextTry = Clock::now() + kRetryPause;
        pending.insert_or_assign(std::string(key), std::move(value));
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
    impl_->awaitingFile = false;
    impl_->readAtOpen.clear();
    impl_->UseMemory();
}

int32_t PrefsStore::GetInt(std::string_view key) const {
    int32_t result = 0;
    if (!impl_) return result;
    if (const Value* v = impl_->Kept(key)) return v->index() == 0 ? std::get<int32_t>(*v) : 0;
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
    if (const Value* v = impl_->Kept(key)) return v->index() == 1 ? std::get<float>(*v) : 0.0f;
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
    if (const Value* v = impl_->Kept(key))
        return v->index() == 2 ? std::get<std::string>(*v) : std::string();
    impl_->Lookup(key, kString, [&](sqlite3_stmt* s) {
        const unsigned char* text = sqlite3_column_text(s, 0);
        if (text != nullptr) result.assign(reinterpret_cast<const char*>(text), sqlite3_column_bytes(s, 0));
    });
    return result;
}

bool PrefsStore::HasKey(std::string_view key) const {
    if (!impl_) return false;
    if (impl_->Kept(key) != nullptr) return true;
    if (impl_->db == nullptr) return false;
    sqlite3_stmt* s = impl_->exists.get();
    InUse use{s};
    BindText(s, 1, key);
    int rc = sqlite3_step(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        Log::Error("profile: could not look up \"" + std::string(key) + "\" in " + impl_->Where() + ": " +
                   sqlite3_errmsg(impl_->db));
    return rc == SQLITE_ROW;
}

std::vector<std::string> PrefsStore::Keys() const {
    std::vector<std::string> keys;
    if (!impl_) return keys;
    if (impl_->db != nullptr) {
        int rc = Query(impl_->db, "SELECT key FROM prefs ORDER BY key", keys);
        if (rc != SQLITE_OK)
            Log::Error("profile: could not list the keys of " + impl_->Where() + ": " + sqlite3_errmsg(impl_->db));
    }
    for (const auto& [key, value] : impl_->pending) keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

void PrefsStore::SetInt(std::string_view key, int32_t value) {
    if (!impl_) impl_ = std::make_unique<Impl>();
    impl_->Store(key, value);
}

void PrefsStore::SetFloat(std::string_view key, float value) {
    if (!impl_) impl_ = std::make_unique<Impl>();
    impl_->Store(key, value);
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
    if (!impl_) impl_ = std::make_unique<Impl>();
    impl_->Store(key, std::string(value));
}

void PrefsStore::TryKept() {
    if (impl_) impl_->TryKept();
}

bool PrefsStore::KeepsChanges() const {
    return impl_ && (impl_->awaitingFile || !impl_->pending.empty());
}

void PrefsStore::SetLockWait(std::chrono::milliseconds wait) {
    if (!impl_) impl_ = std::make_unique<Impl>();
    impl_->lockWaitMs = static_cast<int>(std::clamp<long long>(wait.count(), 0, 60'000));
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
