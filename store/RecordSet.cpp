/*
 * Keeps a cursor over a list of rowids and cached row values, read from SQLite through prepared
 * statements the set owns and reuses. Open reads every row up front, while OpenByIds reads each
 * row only when the cursor lands on it. Each move first calls flush, which writes the changed
 * columns of the current row by rowid, then land, which re-reads the new row when its stored
 * generation differs from the file's. readAt_ ties each row to generation(), a number that changes
 * with any write through this connection or any commit of another one. The set keeps a raw pointer
 * to its Db, so the Db must outlive it.
 */
#include "store/RecordSet.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>

namespace store {

std::unique_ptr<RecordSet> RecordSet::Open(Db& db, std::string_view table, std::string_view tail,
                                           CursorKind kind, std::string_view columns) {
    std::unique_ptr<RecordSet> rs(new RecordSet());
    rs->db_ = &db;
    rs->table_ = db.CheckedTable(table);
    rs->columnsSql_ = std::string(columns);
    rs->kind_ = kind;

    // Column 0 is the rowid and the caller's columns follow, so the names and values below start
    // at column 1: with columns "*" on a three-column table, ColumnCount is 4 and n is 3.
    std::string sql = "select rowid, " + rs->columnsSql_ + " from " + rs->table_ + " " + std::string(tail);
    Stmt st(db, sql);
    const int n = st.ColumnCount() - 1;
    for (int i = 0; i < n; ++i) rs->names_.push_back(st.ColumnName(i + 1));
    // Every row is stamped with the generation read once before the loop, so a keyset landing
    // re-reads a row only after a later write.
    const std::int64_t gen = rs->generation();
    while (st.Step()) {
        rs->rowids_.push_back(st.Column(0).toInt());
        // Every value, long texts and pictures included: a static set is a
        // snapshot of what it read here.
        std::vector<Value> row(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) row[static_cast<size_t>(i)] = st.Column(i + 1);
        rs->rows_.push_back(std::move(row));
        rs->readAt_.push_back(gen);
    }
    rs->open_ = true;
    rs->pos_ = 1;  // first row, or EOF (= n + 1 = 1) when empty
    return rs;
}

std::unique_ptr<RecordSet> RecordSet::OpenByIds(Db& db, std::string_view table,
                                                std::vector<std::int64_t> rowids,
                                                std::string_view columns) {
    std::unique_ptr<RecordSet> rs(new RecordSet());
    rs->db_ = &db;
    rs->table_ = db.CheckedTable(table);
    rs->columnsSql_ = std::string(columns);
    rs->kind_ = CursorKind::Keyset;
    // Column names come from the per-row statement, whose select list has no rowid, so they start
    // at column 0.
    rs->prepareReread();
    for (int i = 0; i < rs->reread_->ColumnCount(); ++i) rs->names_.push_back(rs->reread_->ColumnName(i));
    rs->rowids_ = std::move(rowids);
    // Rows stay empty vectors marked kUnread until readRow fills them.
    rs->rows_.resize(rs->rowids_.size());
    rs->readAt_.assign(rs->rowids_.size(), kUnread);
    rs->open_ = true;
    rs->pos_ = 1;
    // Reads the first row now; with no rowids, pos_ 1 is already EOF and land does nothing.
    rs->land();
    return rs;
}

void RecordSet::prepareReread() const {
    // Prepared once and kept, so readRow only rebinds it for each row.
    if (!reread_)
        reread_ = std::make_unique<Stmt>(*db_, "select " + columnsSql_ + " from " + table_ + " where rowid=?");
}

void RecordSet::readRow(size_t i, std::int64_t gen) const {
    prepareReread();
    // Reset first in case an earlier use left the statement partway through a result.
    reread_->Reset();
    reread_->Bind(1, Value(rowids_[i]));
    try {
        auto& row = rows_[i];
        // When the rowid has gone, a row already read keeps its last values; only a row never read
        // becomes all Nulls, sized to the column count.
        if (reread_->Step()) {
            row.resize(names_.size());
            for (size_t c = 0; c < names_.size(); ++c) row[c] = reread_->Column(static_cast<int>(c));
        } else if (readAt_[i] == kUnread) {
            row.assign(names_.size(), Value());   // the row has gone from the table
        }
    } catch (...) {
        // Reset before rethrowing so the statement does not keep its read open.
        reread_->Reset();
        throw;
    }
    reread_->Reset();
    // Stamped even when the row was missing, so the same generation does not look it up again.
    readAt_[i] = gen;
}

// Writes owed work and a changed row but swallows any failure; callers that must see a failed
// write call Close first.
RecordSet::~RecordSet() {
    try {
        if (open_) {
            WritePending();
            flush();
        }
    } catch (...) {
    }
}

std::int64_t RecordSet::generation() const {
    // Anything written through this connection changes the first counter;
    // a commit of another connection changes data_version, which is only
    // looked at afresh by a statement that reads the file. That statement
    // costs as much as the rest of a landing, so a walk over many rows asks
    // it at most once every few milliseconds: another program's commit is
    // seen from the next landing after that.
    const auto now = std::chrono::steady_clock::now();
    if (!version_ || now - versionAskedAt_ > std::chrono::milliseconds(5)) {
        if (!version_) version_ = std::make_unique<Stmt>(*db_, "pragma data_version");
        version_->Reset();
        dataVersion_ = version_->Step() ? version_->Column(0).toInt() : 0;
        version_->Reset();
        versionAskedAt_ = now;
    }
    // The own-connection change count fills the high 32 bits and data_version the low ones: 3
    // changes and data_version 7 give 3 * 4294967296 + 7, and a change in either gives a new
    // number.
    return sqlite3_total_changes64(db_->handle()) * 4294967296LL + dataVersion_;
}

int RecordSet::RecordCount() const { return static_cast<int>(rows_.size()); }

int RecordSet::AbsolutePosition() const {
    // pos_ 0 and RecordCount()+1 both map to 0; on an empty set, pos_ 1 is EOF and also gives 0.
    return (pos_ >= 1 && pos_ <= RecordCount()) ? pos_ : 0;
}

// An empty set is at BOF and at EOF at the same time.
bool RecordSet::AtBOF() const { return pos_ <= 0 || rows_.empty(); }
bool RecordSet::AtEOF() const { return pos_ > RecordCount(); }

void RecordSet::flush() {
    // With nothing to write, or no current row to write it to, the change list is simply dropped.
    if (dirty_.empty() || AbsolutePosition() == 0) {
        dirty_.clear();
        return;
    }
    // Owed work runs first so it reaches the file before this row's change.
    WritePending();
    const auto& row = rows_[static_cast<size_t>(pos_ - 1)];
    std::string sql = "update " + table_ + " set ";
    // Only the changed columns are set, in the order they were first changed; two changed fields a
    // and b give "update t set a=?, b=? where rowid=?".
    for (size_t k = 0; k < dirty_.size(); ++k) {
        if (k) sql += ", ";
        sql += QuoteIdent(names_[static_cast<size_t>(dirty_[k])]) + "=?";
    }
    sql += " where rowid=?";
    // Walks that write row after row change the same columns: keep the
    // statement of the last write.
    if (!update_ || updateSql_ != sql) {
        update_.reset();
        update_ = std::make_unique<Stmt>(*db_, sql);
        updateSql_ = sql;
    }
    update_->Reset();
    int i = 1;
    for (int ordinal : dirty_) update_->Bind(i++, row[static_cast<size_t>(ordinal)]);
    // The rowid binds to the last placeholder, one past the dirty columns.
    update_->Bind(i, Value(rowids_[static_cast<size_t>(pos_ - 1)]));
    try {
        // Stepped until done; an update returns no rows.
        while (update_->Step()) {
        }
    } catch (...) {
        update_->Reset();
        throw;
    }
    // Zero changed rows means the rowid no longer exists; dirty_ keeps the change and the error is
    // thrown.
    const bool written = sqlite3_changes64(db_->handle()) > 0;
    update_->Reset();
    if (!written) throw StoreError("这一行已不在数据表中，修改未能保存");
    dirty_.clear();
    // Stamped with the generation after the write, which already counts this write, so landing
    // here again does not re-read the row.
    readAt_[static_cast<size_t>(pos_ - 1)] = generation();
}

void RecordSet::land() {
    if (AbsolutePosition() == 0) return;
    const size_t i = static_cast<size_t>(pos_ - 1);
    // Static and forward-only rows are re-read only when their first reading failed; keyset rows
    // are re-read whenever the generation has moved.
    if (kind_ != CursorKind::Keyset && readAt_[i] != kUnread) return;
    const std::int64_t gen = generation();
    if (readAt_[i] == gen) return;
    readRow(i, gen);
}

void RecordSet::SetPendingWrite(std::function<void(Db&)> work) { pending_ = std::move(work); }

void RecordSet::WritePending() {
    if (!pending_) return;
    pending_(*db_);   // throws and stays pending on failure
    pending_ = nullptr;
}

void RecordSet::MoveFirst() {
    flush();
    pos_ = 1;
    land();
}

void RecordSet::MoveLast() {
    flush();
    // An empty set goes to pos_ 1, which is EOF.
    pos_ = rows_.empty() ? 1 : RecordCount();
    land();
}

void RecordSet::MoveNext() {
    flush();
    // At EOF, pos_ stays at RecordCount()+1.
    if (pos_ <= RecordCount()) ++pos_;
    land();
}

void RecordSet::MovePrevious() {
    flush();
    if (pos_ > 0) --pos_;
    land();
}

void RecordSet::Move(int n) {
    flush();
    // Summed in long long so a large n cannot overflow int: with 5 rows, pos_ 3 and Move(-10) give
    // -7, which is clamped to 0 (BOF).
    long long p = static_cast<long long>(pos_) + n;
    pos_ = static_cast<int>(std::clamp<long long>(p, 0, RecordCount() + 1));
    land();
}

void RecordSet::MoveTo(int position1) {
    flush();
    // MoveTo(0) gives BOF, and any value above RecordCount() gives EOF.
    pos_ = std::clamp(position1, 0, RecordCount() + 1);
    land();
}

int RecordSet::FieldCount() const { return static_cast<int>(names_.size()); }

std::string RecordSet::FieldName(int ordinal) const {
    if (ordinal < 0 || ordinal >= FieldCount()) return {};
    return names_[static_cast<size_t>(ordinal)];
}

bool RecordSet::HasField(std::string_view name) const {
    for (auto& n : names_)
        if (EqualNoCase(n, name)) return true;
    return false;
}

int RecordSet::fieldIndex(std::string_view name) const {
    // The first name that matches without case wins, so duplicate names in the select list resolve
    // to the earlier column.
    for (size_t i = 0; i < names_.size(); ++i)
        if (EqualNoCase(names_[i], name)) return static_cast<int>(i);
    throw StoreError("数据表中没有字段 " + std::string(name));
}

void RecordSet::requireRow() const {
    if (!open_) throw StoreError("记录集已关闭");
    if (AbsolutePosition() == 0) throw StoreError("当前没有记录");
}

const Value& RecordSet::Field(std::string_view name) const { return Field(fieldIndex(name)); }

const Value& RecordSet::Field(int ordinal) const {
    requireRow();
    if (ordinal < 0 || ordinal >= FieldCount()) throw StoreError("字段序号超出范围");
    const size_t i = static_cast<size_t>(pos_ - 1);
    // A row whose reading failed when the cursor landed is read now.
    if (readAt_[i] == kUnread) readRow(i, generation());
    return rows_[i][static_cast<size_t>(ordinal)];
}

void RecordSet::SetField(std::string_view name, const Value& v) { SetField(fieldIndex(name), v); }

void RecordSet::SetField(int ordinal, const Value& v) {
    requireRow();
    if (ordinal < 0 || ordinal >= FieldCount()) throw StoreError("字段序号超出范围");
    const size_t i = static_cast<size_t>(pos_ - 1);
    // Read first so the row vector holds every column; an unread OpenByIds row is still an empty
    // vector and could not take the value.
    if (readAt_[i] == kUnread) readRow(i, generation());
    rows_[i][static_cast<size_t>(ordinal)] = v;
    // Each ordinal is listed once, however many times SetField is called for it.
    if (std::find(dirty_.begin(), dirty_.end(), ordinal) == dirty_.end()) dirty_.push_back(ordinal);
}

bool RecordSet::IsDirty() const { return !dirty_.empty(); }

void RecordSet::Update() {
    requireRow();
    flush();
}

void RecordSet::CancelUpdate() {
    if (dirty_.empty() || AbsolutePosition() == 0) {
        dirty_.clear();
        return;
    }
    dirty_.clear();
    // Take the stored values back.
    const size_t i = static_cast<size_t>(pos_ - 1);
    // Re-reading from the file overwrites the changed values held in rows_.
    readRow(i, generation());
}

void RecordSet::Close() {
    if (!open_) return;
    // If the owed work or the row write fails, Close throws before releasing anything, so the set
    // stays open and keeps its change.
    WritePending();
    flush();
    reread_.reset();
    update_.reset();
    version_.reset();
    // Once open_ is false, the destructor skips writing and requireRow throws on every field
    // access.
    rows_.clear();
    rowids_.clear();
    readAt_.clear();
    open_ = false;
    pos_ = 0;
}

}  // namespace store
