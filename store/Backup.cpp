/*
 * Makes at most one dated copy a day of each data file in a backup folder beside it, checks files
 * and copies for damage, and restores a damaged file from the newest good copy. BackupFile copies
 * through SQLite's online backup API into a ".part" file, syncs it, checks it with Check, renames
 * it to stem-YYYYMMDD-HHMMSS plus the extension, then prunes old copies. ListBackups finds copies
 * by that exact name shape, newest first, and serves the once-a-day test, Prune and
 * NewestGoodCopy. RestoreFrom moves the damaged file and its SQLite companions aside, undoing its
 * renames if any step fails. SQLite codes and file errors become Chinese reasons, which
 * DailyResult::Note gathers into one line.
 */
#include "store/Backup.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace store::backup {

namespace fs = std::filesystem;

namespace {

// The companions SQLite keeps beside a database file.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

// Fixed width, four-digit year then two digits each for month, day, hour, minute and second, so
// comparing two stamps as strings compares their times.
std::string Stamp(const std::tm& t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d-%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return buf;
}

// Checks only the shape and field ranges; the day is checked against 1 to 31 in any month, and a
// second of 60 is accepted. stoi cannot throw here because every field is all digits.
std::optional<std::tm> ParseStamp(const std::string& s) {
    // YYYYMMDD-HHMMSS
    if (s.size() != 15 || s[8] != '-') return std::nullopt;
    for (size_t i = 0; i < s.size(); ++i)
        if (i != 8 && (s[i] < '0' || s[i] > '9')) return std::nullopt;
    auto num = [&](size_t at, size_t n) { return std::stoi(s.substr(at, n)); };
    std::tm t{};
    t.tm_year = num(0, 4) - 1900;
    t.tm_mon = num(4, 2) - 1;
    t.tm_mday = num(6, 2);
    t.tm_hour = num(9, 2);
    t.tm_min = num(11, 2);
    t.tm_sec = num(13, 2);
    if (t.tm_mon < 0 || t.tm_mon > 11 || t.tm_mday < 1 || t.tm_mday > 31 || t.tm_hour > 23 ||
        t.tm_min > 59 || t.tm_sec > 60)
        return std::nullopt;
    return t;
}

// Appends to the whole file name rather than replacing the extension: "x.db" with "-wal" gives
// "x.db-wal".
fs::path WithSuffix(const fs::path& p, const std::string& suffix) {
    fs::path r = p;
    r += suffix;
    return r;
}

// A Chinese reason for an SQLite result code, SQLite's own words in brackets.
// `writing` marks faults on the copy being written, where a file that cannot
// be opened means a folder that cannot be written.
std::string Why(int rc, sqlite3* db, bool writing) {
    // A connection's own message is used when there is one; otherwise the generic text for the
    // code.
    const std::string detail = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    std::string what;
    // Masking with 0xff reduces an extended result code to its primary code, so any SQLITE_IOERR
    // variant reads as a file read or write error.
    switch (rc & 0xff) {
    case SQLITE_FULL: what = "磁盘已满"; break;
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM: what = writing ? "备份文件夹不能写入" : "文件无法打开"; break;
    case SQLITE_IOERR: what = "读写文件出错"; break;
    case SQLITE_NOTADB: what = "文件已损坏或不是数据文件"; break;
    case SQLITE_CORRUPT: what = "文件已损坏"; break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: what = "文件正被其他程序占用"; break;
    default: what = "数据操作失败"; break;
    }
    return what + "（" + detail + "）";
}

// backupFolder chooses which folder the reason names; EEXIST and ENOTDIR come from
// create_directories meeting a plain file where the backup folder should be.
std::string Why(const std::error_code& ec, bool backupFolder = true) {
    std::string what;
    switch (ec.value()) {
    case EACCES:
    case EPERM:
    case EROFS: what = backupFolder ? "备份文件夹不能写入" : "数据文件夹不能写入"; break;
    case ENOSPC:
    case EDQUOT: what = "磁盘已满"; break;
    case ENOTDIR:
    case EEXIST: what = "备份文件夹的位置被一个文件占着"; break;
    default: what = "文件操作失败"; break;
    }
    return what + "（" + ec.message() + "）";
}

// Only these two codes mean the file itself is damaged; busy, permission or I/O faults are treated
// as the file being unreadable for now.
bool IsDamageCode(int rc) { return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB; }

// Closes the connection when the scope ends unless the pointer was cleared after an explicit
// close.
struct Conn {
    sqlite3* db = nullptr;
    ~Conn() {
        if (db) sqlite3_close_v2(db);
    }
};

// Removes copies left unfinished by an interrupted start-up.
void RemoveUnfinished(const fs::path& dir, const fs::path& file) {
    std::error_code ec;
    const std::string prefix = file.stem().string() + "-";
    // Only names starting "stem-" and ending ".part" are removed, each with its companions; errors
    // are ignored so a leftover never stops today's copy.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) == 0 && name.size() > 5 && name.ends_with(".part")) {
            std::error_code rm;
            fs::remove(it->path(), rm);
            for (const char* c : kCompanions) fs::remove(WithSuffix(it->path(), c), rm);
        }
    }
}

// Copies `file` into `part` with the online backup API and turns the copy
// into a plain rollback-journal file. On a failure says why and whether the
// source itself is at fault.
bool CopyWithBackupApi(const fs::path& file, const fs::path& part, std::string& why, bool& sourceBad) {
    sourceBad = false;
    Conn src, dst;
    // The source is opened without SQLITE_OPEN_CREATE, so a missing file fails instead of being
    // created empty.
    int rc = sqlite3_open_v2(file.string().c_str(), &src.db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        sourceBad = IsDamageCode(rc);
        why = Why(rc, src.db, false);
        return false;
    }
    // Waits up to two seconds while another connection holds a lock.
    sqlite3_busy_timeout(src.db, 2000);
    rc = sqlite3_open_v2(part.string().c_str(), &dst.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        why = Why(rc, dst.db, true);
        return false;
    }
    // The copy is written without a journal or syncs of its own: an
    // unfinished copy is never kept, and the finished one is synced once.
    sqlite3_exec(dst.db, "pragma journal_mode=off; pragma synchronous=off", nullptr, nullptr, nullptr);
    sqlite3_backup* b = sqlite3_backup_init(dst.db, "main", src.db, "main");
    if (!b) {
        const int code = sqlite3_errcode(dst.db);
        why = Why(code, dst.db, true);
        return false;
    }
    // Each step asks for all pages at once; BUSY or LOCKED sleeps 50 ms and tries again, up to 60
    // attempts, about three seconds in all. After the last attempt rc is still BUSY or LOCKED, so
    // the copy fails as not the source's fault.
    int tries = 0;
    do {
        rc = sqlite3_backup_step(b, -1);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite3_sleep(50);
    } while ((rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && ++tries < 60);
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) {
        // A fault reading the source (its header or pages) is the source's.
        const int srcCode = sqlite3_errcode(src.db);
        if (IsDamageCode(rc) || IsDamageCode(srcCode)) {
            sourceBad = true;
            why = Why(IsDamageCode(rc) ? rc : srcCode, src.db, false);
        } else {
            why = Why(rc, dst.db, true);
        }
        return false;
    }
    // The copy carries the source's WAL flag: a copy is one self-contained file.
    rc = sqlite3_exec(dst.db, "pragma journal_mode=delete", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        why = Why(rc, dst.db, true);
        return false;
    }
    // The copy is closed before the sync so SQLite has written everything; clearing the pointer
    // stops Conn from closing it again.
    rc = sqlite3_close(dst.db);
    dst.db = nullptr;
    if (rc != SQLITE_OK) {
        why = Why(rc, nullptr, true);
        return false;
    }
    const int fd = ::open(part.c_str(), O_RDONLY);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    // errno is saved before close so close cannot overwrite the reason for a failed open or fsync.
    const int err = errno;
    if (fd >= 0) ::close(fd);
    if (!synced) {
        why = Why(std::error_code(err, std::generic_category()));
        return false;
    }
    return true;
}

// Keeps `made` and the newest kKeep - 1 other copies.
void Prune(const fs::path& file, const fs::path& made) {
    int others = 0;
    for (const Copy& c : ListBackups(file)) {
        if (c.path == made) continue;
        // ListBackups is newest first, so once kKeep - 1 other copies have been passed every older
        // one is removed; removal errors are ignored.
        if (++others < kKeep) continue;
        std::error_code ec;
        fs::remove(c.path, ec);
    }
}

// Renames done so far, undone in reverse on a failure.
struct Moves {
    std::vector<std::pair<fs::path, fs::path>> done;
    bool move(const fs::path& from, const fs::path& to, std::error_code& ec) {
        fs::rename(from, to, ec);
        if (ec) return false;
        done.emplace_back(from, to);
        return true;
    }
    void undo() {
        for (auto it = done.rbegin(); it != done.rend(); ++it) {
            std::error_code ec;
            fs::rename(it->second, it->first, ec);
        }
        done.clear();
    }
};

}  // namespace

fs::path BackupDir(const fs::path& file) { return file.parent_path() / "backup"; }

std::vector<Copy> ListBackups(const fs::path& file) {
    std::vector<std::pair<std::string, Copy>> found;
    const std::string prefix = file.stem().string() + "-";
    const std::string ext = file.extension().string();
    std::error_code ec;
    for (fs::directory_iterator it(BackupDir(file), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // A name must be exactly prefix, 15 stamp characters and the extension; ".part" files and
        // companions such as "-wal" fail the extension test and are never listed.
        if (name.size() != prefix.size() + 15 + ext.size() || name.rfind(prefix, 0) != 0 || !name.ends_with(ext))
            continue;
        const std::string stamp = name.substr(prefix.size(), 15);
        std::error_code st;
        if (!it->is_regular_file(st)) continue;
        if (auto when = ParseStamp(stamp)) found.push_back({stamp, Copy{it->path(), *when}});
    }
    // Stamps are fixed width, so sorting them as strings in descending order gives newest first.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<Copy> copies;
    for (auto& f : found) copies.push_back(std::move(f.second));
    return copies;
}

Health Check(const fs::path& file, std::string* reason) {
    std::string dummy;
    // A null reason writes into a local string, so every path below can set why unconditionally.
    std::string& why = reason ? *reason : dummy;
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        why = "文件不存在";
        return Health::Unreadable;
    }
    // "&& !ec" keeps a failed size query from being read as an empty file.
    if (fs::file_size(file, ec) == 0 && !ec) {
        why = "文件是空的";
        return Health::Damaged;
    }
    Conn c;
    int rc = sqlite3_open_v2(file.string().c_str(), &c.db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        why = Why(rc, c.db, false);
        return IsDamageCode(rc) ? Health::Damaged : Health::Unreadable;
    }
    sqlite3_busy_timeout(c.db, 2000);
    auto fault = [&](int code) {
        why = Why(code, c.db, false);
        return IsDamageCode(code) ? Health::Damaged : Health::Unreadable;
    };
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(c.db, "select count(*) from sqlite_master", -1, &st, nullptr);
    if (rc != SQLITE_OK) return fault(rc);
    rc = sqlite3_step(st);
    const sqlite3_int64 tables = rc == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW) return fault(sqlite3_errcode(c.db));
    // A database with no schema entries is treated as damage, not as a good empty file.
    if (tables == 0) {
        why = "文件中没有任何数据表";
        return Health::Damaged;
    }
    rc = sqlite3_prepare_v2(c.db, "pragma quick_check", -1, &st, nullptr);
    if (rc != SQLITE_OK) return fault(rc);
    rc = sqlite3_step(st);
    std::string first;
    if (rc == SQLITE_ROW) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        first = p ? p : "";
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW) return fault(sqlite3_errcode(c.db));
    // quick_check returns the single row "ok" when it finds nothing wrong; otherwise its first
    // reported problem goes into the reason.
    if (first != "ok") {
        why = "文件未通过完整性检查（" + first + "）";
        return Health::Damaged;
    }
    // Cleared on success so the caller's string keeps no earlier message.
    why.clear();
    return Health::Good;
}

// NoSource, AlreadyToday and Made all count as fine; only Failed and SourceBad make the day's
// backup incomplete.
bool DailyResult::ok() const {
    return std::none_of(files.begin(), files.end(), [](const FileResult& f) {
        return f.outcome == Outcome::Failed || f.outcome == Outcome::SourceBad;
    });
}

std::string DailyResult::Note() const {
    // Files that failed for the same reason share one clause.
    std::vector<std::pair<std::string, std::string>> clauses;   // reason, names
    for (const FileResult& f : files) {
        if (f.outcome != Outcome::Failed && f.outcome != Outcome::SourceBad) continue;
        // A SourceBad reason gains a clause saying the older copies were kept, so it never merges
        // with a Failed file of the same reason.
        const std::string reason =
            f.outcome == Outcome::SourceBad ? f.reason + "，原有备份保持不变" : f.reason;
        auto it = std::find_if(clauses.begin(), clauses.end(), [&](const auto& c) { return c.first == reason; });
        // Example: a.db and b.db both failing with "磁盘已满（…）" give the single clause
        // "a.db、b.db：磁盘已满（…）".
        if (it == clauses.end()) clauses.push_back({reason, f.name});
        else it->second += "、" + f.name;
    }
    if (clauses.empty()) return "";
    std::string note = "今天未能备份 ";
    for (size_t i = 0; i < clauses.size(); ++i)
        note += (i ? "；" : "") + clauses[i].second + "：" + clauses[i].first;
    return note + "。练习照常进行，下次启动时再试。";
}

FileResult BackupFile(const fs::path& file, const std::tm& now) {
    FileResult r;
    r.name = file.filename().string();
    std::error_code ec;
    // A missing data file is skipped without creating the backup folder.
    if (!fs::exists(file, ec)) {
        r.outcome = Outcome::NoSource;
        return r;
    }
    const std::string stamp = Stamp(now);
    for (const Copy& c : ListBackups(file)) {
        // Only the first eight characters, the date, are compared, so a copy made at any time
        // today stops a second one.
        if (Stamp(c.when).substr(0, 8) == stamp.substr(0, 8)) {
            r.outcome = Outcome::AlreadyToday;
            return r;
        }
    }
    const fs::path dir = BackupDir(file);
    fs::create_directories(dir, ec);
    if (ec) {
        r.reason = Why(ec);
        return r;
    }
    // Leftover ".part" files from an interrupted run are cleared before a new one is written.
    RemoveUnfinished(dir, file);
    const fs::path target = dir / (file.stem().string() + "-" + stamp + file.extension().string());
    const fs::path part = WithSuffix(target, ".part");
    auto discard = [&] {
        std::error_code rm;
        fs::remove(part, rm);
        for (const char* c : kCompanions) fs::remove(WithSuffix(part, c), rm);
    };
    bool sourceBad = false;
    if (!CopyWithBackupApi(file, part, r.reason, sourceBad)) {
        discard();
        r.outcome = sourceBad ? Outcome::SourceBad : Outcome::Failed;
        return r;
    }
    const Health h = Check(part, &r.reason);
    if (h != Health::Good) {
        discard();
        // A fresh copy that fails the check points at the source, so Damaged is reported as
        // SourceBad; other faults are plain failures.
        r.outcome = h == Health::Damaged ? Outcome::SourceBad : Outcome::Failed;
        return r;
    }
    // The copy gets its listed name only after it passed the check, so ListBackups never sees an
    // unchecked copy made here.
    fs::rename(part, target, ec);
    if (ec) {
        discard();
        r.reason = Why(ec);
        return r;
    }
    // The new copy is named to Prune so it is always kept, whatever its place in the list.
    Prune(file, target);
    r.outcome = Outcome::Made;
    r.copy = target;
    r.reason.clear();
    return r;
}

DailyResult MakeDailyBackup(const fs::path& dataDir, const std::tm& now) {
    DailyResult d;
    // Every listed file is tried in turn; one failing does not stop the others.
    for (const char* name : kDataFiles) d.files.push_back(BackupFile(dataDir / name, now));
    return d;
}

std::optional<Copy> NewestGoodCopy(const fs::path& file) {
    // Copies are checked newest first and the first good one is returned, so a damaged newer copy
    // is passed over for an older good one.
    for (Copy& c : ListBackups(file))
        if (Check(c.path) == Health::Good) return std::move(c);
    return std::nullopt;
}

RestoreResult RestoreNewest(const fs::path& file, const std::tm& now) {
    const std::optional<Copy> copy = NewestGoodCopy(file);
    if (copy) return RestoreFrom(file, *copy, now);
    RestoreResult r;
    r.reason = "没有可用的备份";
    return r;
}

RestoreResult RestoreFrom(const fs::path& file, const Copy& copy, const std::tm& now) {
    RestoreResult r;
    r.from = copy;

    // The damaged file and its companions move aside together, so that they
    // still open as one database and no stale journal meets the copy.
    std::error_code ec;
    fs::path aside = WithSuffix(file, ".damaged-" + Stamp(now));
    // If the aside name is taken, "-2", "-3" and so on are appended, so an earlier damaged file is
    // never overwritten.
    for (int n = 2; fs::exists(aside, ec); ++n) aside = WithSuffix(file, ".damaged-" + Stamp(now) + "-" + std::to_string(n));
    Moves moves;
    // A missing damaged file is allowed: the copy is simply put in place and damagedKept stays
    // empty.
    if (fs::exists(file, ec)) {
        if (!moves.move(file, aside, ec)) {
            r.reason = "无法为损坏的文件改名：" + Why(ec, false);
            return r;
        }
        r.damagedKept = aside;
    }
    for (const char* c : kCompanions) {
        const fs::path from = WithSuffix(file, c);
        if (!fs::exists(from, ec)) continue;
        // Companions take the aside name plus their suffix so they still pair with the moved file;
        // a failure undoes every move, the main file's included.
        if (!moves.move(from, WithSuffix(aside, c), ec)) {
            moves.undo();
            r.damagedKept.clear();
            r.reason = "无法为损坏的文件改名：" + Why(ec, false);
            return r;
        }
    }
    const fs::path incoming = WithSuffix(file, ".restoring");
    // The copy lands under ".restoring" and is then renamed, so the data file's own path never
    // holds a half-written copy; overwrite_existing clears a leftover from an earlier attempt.
    fs::copy_file(copy.path, incoming, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(incoming, file, ec);
    // On a failed copy or rename the partial file is removed and the moves are undone, putting the
    // damaged file back where it was.
    if (ec) {
        std::error_code rm;
        fs::remove(incoming, rm);
        moves.undo();
        r.damagedKept.clear();
        r.reason = "无法复制备份：" + Why(ec, false);
        return r;
    }
    r.ok = true;
    return r;
}

// Seconds are left out of the displayed date and time.
std::string DateText(const std::tm& t) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d年%d月%d日 %02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                  t.tm_min);
    return buf;
}

}  // namespace store::backup
