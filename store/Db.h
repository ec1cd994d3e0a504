#pragma once
// Thin RAII access to one SQLite file. Text values are always bound as
// parameters; table names taken from data are checked against the file's own
// table list and quoted as identifiers.
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "store/Value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace store {

// Every database fault surfaces as a StoreError whose what() is a short
// Chinese sentence fit for a message box: what failed, a Chinese reason, and
// SQLite's own English reason in brackets for a report
// ("数据操作失败：文件已损坏（database disk image is malformed）").
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Quotes an identifier for SQL: "name" with inner quotes doubled.
std::string QuoteIdent(std::string_view name);
// Table and column names compare without case (ASCII letters), as SQLite does.
bool EqualNoCase(std::string_view a, std::string_view b);

class Stmt;

class Db {
public:
    // Opens an existing file (never creates one unless create is true).
    // Sets the journal mode and synchronous level and a busy timeout.
    // Throws StoreError("无法打开数据文件 <path>：<reason>") when the file is
    // missing, locked, or not a database.
    static std::unique_ptr<Db> Open(const std::filesystem::path& file, bool create = false);
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    sqlite3* handle() const { return db_; }
    const std::filesystem::path& path() const { return path_; }

    // Runs one statement (or several without parameters). Throws StoreError.
    void Exec(std::string_view sql);
    void Exec(std::string_view sql, const std::vector<Value>& params);
    // First column of the first row (Null when there is no row).
    Value Scalar(std::string_view sql, const std::vector<Value>& params = {});
    Stmt Prepare(std::string_view sql);
    std::int64_t Changes() const;
    // A number that changes whenever the file is written, through this
    // connection or committed by another one.
    std::int64_t Generation();

    // Table names compare without case, as SQLite does.
    bool HasTable(std::string_view name) const;
    // Quoted identifier of an existing table, or StoreError("题库中没有数据表 name").
    std::string CheckedTable(std::string_view name) const;
    std::vector<std::string> Columns(std::string_view table) const;

    // All-or-nothing work: commits on Commit(), rolls back when destroyed
    // without it. Within a transaction the caller already holds it is a
    // savepoint: all or nothing inside the outer one.
    class Transaction {
    public:
        explicit Transaction(Db& db);
        ~Transaction();
        void Commit();
    private:
        Db& db_;
        bool done_ = false;
        bool nested_ = false;
    };

private:
    explicit Db(sqlite3* db, std::filesystem::path p) : db_(db), path_(std::move(p)) {}
    sqlite3* db_ = nullptr;
    std::filesystem::path path_;
};

// A prepared statement. Step() returns true while there is a row.
class Stmt {
public:
    Stmt(Db& db, std::string_view sql);
    ~Stmt();
    Stmt(Stmt&& o) noexcept;
    Stmt& operator=(Stmt&&) = delete;
    Stmt(const Stmt&) = delete;

    void Bind(int index1, const Value& v);   // 1-based
    void BindAll(const std::vector<Value>& params);
    bool Step();
    void Reset();
    int ColumnCount() const;
    std::string ColumnName(int i) const;     // 0-based
    Value Column(int i) const;               // 0-based
    int ColumnBytes(int i) const;            // size of a text or blob value

private:
    Db* db_;
    sqlite3_stmt* st_ = nullptr;
};

}  // namespace store
