#include "store/Db.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>

namespace store {

namespace {

// A Chinese reason for the learner, with SQLite's own English words kept in
// brackets for a report ("文件已损坏（database disk image is malformed）").
const char* ChineseReason(int code) {
    // Masking keeps the primary code, so an extended code such as SQLITE_IOERR_READ (266, which is
    // 10 plus 1<<8) still maps to the IOERR reason.
    switch (code & 0xff) {
    case SQLITE_ERROR: return "数据文件的内容与程序不符或操作有误";
    case SQLITE_INTERNAL: return "数据库内部出错";
    case SQLITE_PERM: return "没有访问文件的权限";
    case SQLITE_ABORT: return "操作被中止";
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "文件正被其他程序占用";
    case SQLITE_NOMEM: return "内存不足";
    case SQLITE_READONLY: return "文件只读，无法写入";
    case SQLITE_INTERRUPT: return "操作被中断";
    case SQLITE_IOERR: return "读写文件出错";
    case SQLITE_CORRUPT: return "文件已损坏";
    case SQLITE_NOTFOUND: return "找不到所需的数据";
    case SQLITE_FULL: return "磁盘已满";
    case SQLITE_CANTOPEN: return "文件不存在或无法访问";
    case SQLITE_PROTOCOL: return "文件加锁出错";
    case SQLITE_SCHEMA: return "数据表的结构已改变";
    case SQLITE_TOOBIG: return "数据太大";
    case SQLITE_CONSTRAINT: return "数据不符合数据表的约束";
    case SQLITE_MISMATCH: return "数据类型不符";
    case SQLITE_MISUSE: return "程序使用数据库的方式有误";
    case SQLITE_NOLFS: return "系统不支持大文件";
    case SQLITE_AUTH: return "没有操作的授权";
    case SQLITE_RANGE: return "参数序号超出范围";
    case SQLITE_NOTADB: return "文件已损坏或不是数据文件";
    default: return "数据库出错";
    }
}

std::string Reason(int code, sqlite3* db) {
    // With a connection, errmsg gives the text of its latest failure; without one, errstr gives
    // the generic text for the code.
    std::string detail = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    std::string reason = ChineseReason(code);
    if (!detail.empty()) reason += "（" + detail + "）";
    return reason;
}

// Never returns, so a call to it can end a function that must return a value, as in Stmt::Step.
[[noreturn]] void Fail(const std::string& what, int code, sqlite3* db) {
    throw StoreError(what + "：" + Reason(code, db));
}

}  // namespace

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The cast to unsigned char keeps bytes at or above 0x80 from reaching tolower as
               // negative values.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Example: a"b becomes "a""b".
std::string QuoteIdent(std::string_view name) {
    std::string q = "\"";
    for (char c : name) {
        if (c == '"') q += '"';
        q += c;
    }
    q += '"';
    return q;
}

std::unique_ptr<Db> Db::Open(const std::filesystem::path& file, bool create) {
    sqlite3* raw = nullptr;
    // Without SQLITE_OPEN_CREATE, a missing file fails with CANTOPEN instead of becoming an empty
    // database.
    int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    const std::string where = "无法打开数据文件 " + file.string();
    int rc = sqlite3_open_v2(file.string().c_str(), &raw, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string msg = where + "：" + Reason(rc, raw);
        // A failed open can still allocate a handle, so it is closed here before throwing.
        sqlite3_close(raw);
        throw StoreError(msg);
    }
    // The raw handle is owned from here on, so a throw in the try block below closes the
    // connection through ~Db.
    std::unique_ptr<Db> db(new Db(raw, file));
    sqlite3_busy_timeout(raw, 1000);
    sqlite3_extended_result_codes(raw, 0);
    // Reading the schema finds a file that is not a database, or is damaged.
    try {
        // Opening does not read the file. This first read is what makes a file that is not a
        // database, or a damaged one, fail, and the failure gets the path prefix.
        db->Exec("select count(*) from sqlite_master");
        // WAL with synchronous NORMAL: a committed row survives a killed
        // process, and one answer costs no fsync of the whole file.
        db->Exec("pragma journal_mode=wal");
        db->Exec("pragma synchronous=normal");
        // A run over a whole bank sorts and rewrites thousands of wide rows:
        // give the page cache and the sorter room to do it in memory.
        db->Exec("pragma cache_size=-65536");
        db->Exec("pragma temp_store=memory");
    } catch (const StoreError& e) {
        throw StoreError(where + "：" + std::string(e.what()));
    }
    return db;
}

Db::~Db() {
    // close_v2 lets statements that are not yet finalized keep the connection alive until they
    // are.
    if (db_) sqlite3_close_v2(db_);
}

void Db::Exec(std::string_view sql) {
    char* err = nullptr;
    std::string text(sql);
    // sqlite3_exec runs each statement in the text in turn and stops at the first error. The
    // reason comes from sqlite3_errmsg, so err is only freed.
    int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &err);
    if (err) sqlite3_free(err);
    if (rc != SQLITE_OK) Fail("数据操作失败", rc, db_);
}

void Db::Exec(std::string_view sql, const std::vector<Value>& params) {
    Stmt st(*this, sql);
    st.BindAll(params);
    // Only the first statement is compiled. Stepping to the end runs it and discards any rows.
    while (st.Step()) {
    }
}

Value Db::Scalar(std::string_view sql, const std::vector<Value>& params) {
    Stmt st(*this, sql);
    st.BindAll(params);
    // Null also when the statement yields no columns, such as an update.
    if (st.Step() && st.ColumnCount() > 0) return st.Column(0);
    return Value();
}

Stmt Db::Prepare(std::string_view sql) { return Stmt(*this, sql); }

std::int64_t Db::Changes() const { return sqlite3_changes64(db_); }

std::int64_t Db::Generation() {
    // This connection's own writes, and data_version for other connections'
    // commits (it does not move for this connection's own).
    const std::int64_t version = Scalar("pragma data_version").toInt();
    // total_changes counts this connection's rows and sits in the high 32 bits; data_version fills
    // the low ones. Example: 3 changes and version 5 give 12884901893.
    return sqlite3_total_changes64(db_) * 4294967296LL + version;
}

bool Db::HasTable(std::string_view name) const {
    auto* self = const_cast<Db*>(this);
    Stmt st(*self, "select name from sqlite_master where type='table'");
    while (st.Step())
        if (EqualNoCase(st.Column(0).toText(), name)) return true;
    return false;
}

std::string Db::CheckedTable(std::string_view name) const {
    auto* self = const_cast<Db*>(this);
    Stmt st(*self, "select name from sqlite_master where type='table'");
    while (st.Step()) {
        std::string n = st.Column(0).toText();
        // Returns the file's own spelling, quoted, not the caller's text.
        if (EqualNoCase(n, name)) return QuoteIdent(n);
    }
    throw StoreError("题库中没有数据表 " + std::string(name));
}

std::vector<std::string> Db::Columns(std::string_view table) const {
    auto* self = const_cast<Db*>(this);
    std::vector<std::string> cols;
    // The table name is bound as a parameter, so it needs no quoting. An unknown table yields an
    // empty list.
    Stmt st(*self, "select name from pragma_table_info(?) order by cid");
    st.Bind(1, Value(std::string(table)));
    while (st.Step()) cols.push_back(st.Column(0).toText());
    return cols;
}

Db::Transaction::Transaction(Db& db) : db_(db) {
    // Inside a transaction the caller holds, this one is a savepoint of it.
    nested_ = sqlite3_get_autocommit(db_.handle()) == 0;
    // begin immediate takes the write lock up front, so waiting on a busy file happens here and
    // not partway through the work.
    db_.Exec(nested_ ? "savepoint kj_nested" : "begin immediate");
}

Db::Transaction::~Transaction() {
    if (!done_) {
        try {
            // rollback to leaves the savepoint open, so release follows it. Errors are swallowed
            // because this may run during unwinding.
            db_.Exec(nested_ ? "rollback to kj_nested; release kj_nested" : "rollback");
        } catch (...) {
        }
    }
}

void Db::Transaction::Commit() {
    db_.Exec(nested_ ? "release kj_nested" : "commit");
    // Set only after the commit succeeds; if it throws, the destructor still rolls back.
    done_ = true;
}

// ---------------------------------------------------------------------------

Stmt::Stmt(Db& db, std::string_view sql) : db_(&db) {
    // Passing the length lets a string_view that is not null-terminated work. Any text after the
    // first statement is ignored.
    int rc = sqlite3_prepare_v2(db.handle(), sql.data(), static_cast<int>(sql.size()), &st_, nullptr);
    if (rc != SQLITE_OK) Fail("数据操作失败", rc, db.handle());
}

Stmt::~Stmt() {
    if (st_) sqlite3_finalize(st_);
}

Stmt::Stmt(Stmt&& o) noexcept : db_(o.db_), st_(o.st_) { o.st_ = nullptr; }

void Stmt::Bind(int i, const Value& v) {
    int rc;
    if (v.isNull()) rc = sqlite3_bind_null(st_, i);
    else if (v.isInt()) rc = sqlite3_bind_int64(st_, i, v.toInt());
    else if (v.isReal()) rc = sqlite3_bind_double(st_, i, v.toDouble());
    else if (v.isText()) {
        const std::string& s = v.toText();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the Value may go away before Step.
        rc = sqlite3_bind_text(st_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    } else {
        const Bytes& b = v.blob();
        // An empty vector's data() may be null, and a null pointer would bind NULL; "" binds a
        // zero-length blob instead.
        rc = sqlite3_bind_blob(st_, i, b.empty() ? "" : static_cast<const void*>(b.data()),
                               static_cast<int>(b.size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK) Fail("数据操作失败", rc, db_->handle());
}

void Stmt::BindAll(const std::vector<Value>& params) {
    for (size_t i = 0; i < params.size(); ++i) Bind(static_cast<int>(i) + 1, params[i]);
}

bool Stmt::Step() {
    int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // The code is read before reset, and reset leaves the statement able to run again.
    int code = sqlite3_errcode(db_->handle());
    sqlite3_reset(st_);
    Fail("数据操作失败", code, db_->handle());
}

void Stmt::Reset() {
    sqlite3_reset(st_);
    // Cleared bindings become NULL, so a reused statement keeps no old values.
    sqlite3_clear_bindings(st_);
}

int Stmt::ColumnBytes(int i) const {
    const int type = sqlite3_column_type(st_, i);
    // Numbers report 0 here instead of being converted to text just to measure them.
    if (type != SQLITE_TEXT && type != SQLITE_BLOB) return 0;
    return sqlite3_column_bytes(st_, i);
}

int Stmt::ColumnCount() const { return sqlite3_column_count(st_); }

std::string Stmt::ColumnName(int i) const {
    const char* n = sqlite3_column_name(st_, i);
    return n ? n : "";
}

Value Stmt::Column(int i) const {
    switch (sqlite3_column_type(st_, i)) {
    case SQLITE_INTEGER: return Value(static_cast<std::int64_t>(sqlite3_column_int64(st_, i)));
    case SQLITE_FLOAT: return Value(sqlite3_column_double(st_, i));
    case SQLITE_TEXT: {
        // The text is fetched before its length, so the length is that of the text returned.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, i));
        return Value(std::string(p, static_cast<size_t>(sqlite3_column_bytes(st_, i))));
    }
    case SQLITE_BLOB: {
        const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(st_, i));
        int n = sqlite3_column_bytes(st_, i);
        return Value(Bytes(p, p + n));
    }
    // SQL NULL maps to an empty Value.
    default: return Value();
    }
}

}  // namespace store
