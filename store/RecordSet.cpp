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

    std::string sql = "select rowid, " + rs->columnsSql_ + " from " + rs->table_ + " " + std::string(tail);
    Stmt st(db, sql);
    const int n = st.ColumnCount() - 1;
    for (int i = 0; i < n; ++i) rs->names_.push_back(st.ColumnName(i + 1));
    const bool canDefer = n <= 64;
    const std::int64_t gen = rs->generation();
    while (st.Step()) {
        rs->rowids_.push_back(st.Column(0).toInt());
        std::vector<Value> row(static_cast<size_t>(n));
        std::uint64_t deferred = 0;
        for (int i = 0; i < n; ++i) {
            // Long texts and pictures are read when a field asks for them: a
            // run over a whole bank then copies only what it uses.
            if (canDefer && st.ColumnBytes(i + 1) > kDeferBytes) deferred |= std::uint64_t{1} << i;
            else row[static_cast<size_t>(i)] = st.Column(i + 1);
        }
        rs->rows_.push_back(std::move(row));
        rs->deferred_.push_back(deferred);
        rs->readAt_.push_back(gen);
    }
    rs->open_ = true;
    rs->pos_ = rs->rows_.empty() ? 1 : 1;  // first row, or EOF (= n + 1 = 1) when empty
    return rs;
}

RecordSet::~RecordSet() {
    try {
        if (open_) flush();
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
    return sqlite3_total_changes64(db_->handle()) * 4294967296LL + dataVersion_;
}

int RecordSet::RecordCount() const { return static_cast<int>(rows_.size()); }

int RecordSet::AbsolutePosition() const {
    return (pos_ >= 1 && pos_ <= RecordCount()) ? pos_ : 0;
}

bool RecordSet::AtBOF() const { return pos_ <= 0 || rows_.empty(); }
bool RecordSet::AtEOF() const { return pos_ > RecordCount(); }

void RecordSet::flush() {
    if (dirty_.empty() || AbsolutePosition() == 0) {
        dirty_.clear();
        return;
    }
    const auto& row = rows_[static_cast<size_t>(pos_ - 1)];
    std::string sql = "update " + table_ + " set ";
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
    update_->Bind(i, Value(rowids_[static_cast<size_t>(pos_ - 1)]));
    try {
        while (update_->Step()) {
        }
    } catch (...) {
        update_->Reset();
        throw;
    }
    const bool written = sqlite3_changes64(db_->handle()) > 0;
    update_->Reset();
    if (!written) throw StoreError("这一行已不在数据表中，修改未能保存");
    dirty_.clear();
    readAt_[static_cast<size_t>(pos_ - 1)] = generation();
}

void RecordSet::land() {
    if (kind_ != CursorKind::Keyset || AbsolutePosition() == 0) return;
    const size_t i = static_cast<size_t>(pos_ - 1);
    const std::int64_t gen = generation();
    if (readAt_[i] == gen) return;
    if (!reread_)
        reread_ = std::make_unique<Stmt>(*db_, "select " + columnsSql_ + " from " + table_ + " where rowid=?");
    reread_->Reset();
    reread_->Bind(1, Value(rowids_[i]));
    if (reread_->Step()) {
        for (int c = 0; c < static_cast<int>(names_.size()); ++c) rows_[i][static_cast<size_t>(c)] = reread_->Column(c);
        deferred_[i] = 0;
    }
    reread_->Reset();
    readAt_[i] = gen;
}

void RecordSet::MoveFirst() {
    flush();
    pos_ = 1;
    land();
}

void RecordSet::MoveLast() {
    flush();
    pos_ = rows_.empty() ? 1 : RecordCount();
    land();
}

void RecordSet::MoveNext() {
    flush();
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
    long long p = static_cast<long long>(pos_) + n;
    pos_ = static_cast<int>(std::clamp<long long>(p, 0, RecordCount() + 1));
    land();
}

void RecordSet::MoveTo(int position1) {
    flush();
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
    if (deferred_[i] & (std::uint64_t{1} << ordinal)) loadDeferred(i, ordinal);
    return rows_[i][static_cast<size_t>(ordinal)];
}

void RecordSet::loadDeferred(size_t i, int ordinal) const {
    Stmt st(*db_, "select " + QuoteIdent(names_[static_cast<size_t>(ordinal)]) + " from " + table_ +
                      " where rowid=?");
    st.Bind(1, Value(rowids_[i]));
    rows_[i][static_cast<size_t>(ordinal)] = st.Step() ? st.Column(0) : Value();
    deferred_[i] &= ~(std::uint64_t{1} << ordinal);
}

void RecordSet::SetField(std::string_view name, const Value& v) { SetField(fieldIndex(name), v); }

void RecordSet::SetField(int ordinal, const Value& v) {
    requireRow();
    if (ordinal < 0 || ordinal >= FieldCount()) throw StoreError("字段序号超出范围");
    rows_[static_cast<size_t>(pos_ - 1)][static_cast<size_t>(ordinal)] = v;
    deferred_[static_cast<size_t>(pos_ - 1)] &= ~(std::uint64_t{1} << ordinal);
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
    Stmt st(*db_, "select " + columnsSql_ + " from " + table_ + " where rowid=?");
    st.Bind(1, Value(rowids_[i]));
    if (st.Step()) {
        for (int c = 0; c < FieldCount(); ++c) rows_[i][static_cast<size_t>(c)] = st.Column(c);
        deferred_[i] = 0;
    }
}

void RecordSet::Close() {
    if (!open_) return;
    flush();
    reread_.reset();
    update_.reset();
    version_.reset();
    rows_.clear();
    deferred_.clear();
    rowids_.clear();
    readAt_.clear();
    open_ = false;
    pos_ = 0;
}

}  // namespace store
