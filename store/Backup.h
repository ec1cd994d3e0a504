#pragma once
// Daily copies of the two data files and recovery from a damaged one.
//
// A copy of data/<name>.dat lives in data/backup/ as <name>-YYYYMMDD-HHMMSS.dat
// (the local time it was made). Copies are made with SQLite's online backup
// API, so a file in use (WAL and all) is copied as one consistent state, and
// each copy passes `PRAGMA quick_check` before it is kept. The last seven
// copies of each file are kept.
//
// A restore never overwrites a damaged file: the damaged file (and its -wal
// and -shm companions) is renamed to <name>.dat.damaged-YYYYMMDD-HHMMSS beside
// it, then the newest copy that still passes the check is put in its place.
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace store::backup {

inline constexpr int kKeep = 7;

// The data files copied at start-up, below the data folder.
inline constexpr const char* kDataFiles[] = {"test.dat", "score.dat"};

// Where the copies of `file` live: its folder / "backup".
std::filesystem::path BackupDir(const std::filesystem::path& file);

struct Copy {
    std::filesystem::path path;
    std::tm when{};   // from the name: local date and time the copy was made
};

// The copies of `file`, newest first. Names that do not follow the pattern
// (unfinished copies, other files) are not copies.
std::vector<Copy> ListBackups(const std::filesystem::path& file);

enum class Health {
    Good,       // opens, has tables and passes quick_check
    Damaged,    // not a database, an empty file, or fails quick_check
    Unreadable  // missing, locked, or an I/O fault: nothing said about its pages
};
// Opens the file on its own connection (never creating it) and checks it.
// `reason` (when given) receives a short Chinese sentence for a bad outcome.
Health Check(const std::filesystem::path& file, std::string* reason = nullptr);
inline bool IsDamaged(const std::filesystem::path& file) { return Check(file) == Health::Damaged; }

enum class Outcome {
    Made,          // a new copy passed the check and was kept
    AlreadyToday,  // a copy made today exists: nothing to do
    NoSource,      // the data file does not exist: nothing to copy
    SourceBad,     // the copy failed the check: not kept, older copies untouched
    Failed         // the copy could not be written (read-only folder, disk full, ...)
};

struct FileResult {
    std::string name;             // "test.dat"
    Outcome outcome = Outcome::Failed;
    std::string reason;           // Chinese, for SourceBad and Failed
    std::filesystem::path copy;   // the new copy, for Made
};

struct DailyResult {
    std::vector<FileResult> files;
    // True when no file failed or was found bad.
    bool ok() const;
    // One calm line for the start board when something went wrong, else "".
    std::string Note() const;
};

// Copies one data file if it has no copy dated `now`'s day, then keeps the
// newest kKeep copies. Never throws.
FileResult BackupFile(const std::filesystem::path& file, const std::tm& now);
// BackupFile for each of kDataFiles in dataDir.
DailyResult MakeDailyBackup(const std::filesystem::path& dataDir, const std::tm& now);

// The newest copy of `file` that passes the check (older ones are tried when
// a newer one fails), or nothing.
std::optional<Copy> NewestGoodCopy(const std::filesystem::path& file);

struct RestoreResult {
    bool ok = false;
    Copy from;                          // the copy put in place
    std::filesystem::path damagedKept;  // the damaged file's new name ("" when there was none)
    std::string reason;                 // Chinese, when !ok
};
// Renames the (damaged) file aside as <file>.damaged-<stamp of now> and puts
// `copy` in its place. Nothing may hold the file open. On a failure the file
// is left where it was. Never throws.
RestoreResult RestoreFrom(const std::filesystem::path& file, const Copy& copy, const std::tm& now);
// RestoreFrom with NewestGoodCopy(file); fails when there is none.
RestoreResult RestoreNewest(const std::filesystem::path& file, const std::tm& now);

// "2026年12月13日 10:15": the date shown to the learner for a copy.
std::string DateText(const std::tm& t);

}  // namespace store::backup
