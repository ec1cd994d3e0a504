#pragma once
// A scrollable, updatable result set over one table, with the behaviour the
// screens rely on: row count, 1-based absolute position, BOF/EOF, moves, fields
// by name (without case) and by ordinal, Null as a value, changed fields written
// back by rowid on Update() and whenever the cursor leaves a changed row.
//
// Keyset result sets re-read a row when the cursor lands on it and the file has
// been written since the row was read; static ones are a snapshot: they keep
// every value they read at open, long texts and pictures included. Forward-only
// ones are static result sets that are only ever moved forward.
//
// A keyset result set may also be opened on a list of rowids (OpenByIds): it
// then reads nothing at open, and each row, long fields and all, when the
// cursor first lands on it.
#include <chrono>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "store/Db.h"

namespace store {

enum class CursorKind { ForwardOnly, Static, Keyset };

class RecordSet {
public:
    // Opens "select <columns> from <table> <tail>" on db. The table name is
    // checked against the file (CheckedTable) and quoted; columns and tail are
    // SQL text made by the program itself (never user text). The store adds
    // the table's rowid to the select list. Stands on the first row (or EOF
    // when there is none). Throws StoreError.
    static std::unique_ptr<RecordSet> Open(Db& db, std::string_view table,
                                           std::string_view tail,
                                           CursorKind kind = CursorKind::Keyset,
                                           std::string_view columns = "*");
    // A keyset result set over the rows of `table` with these rowids, in this
    // order. Only the first row is read at open; every other row is read when
    // the cursor lands on it (a rowid no longer in the table reads as Nulls).
    // Throws StoreError for an unknown table.
    static std::unique_ptr<RecordSet> OpenByIds(Db& db, std::string_view table,
                                                std::vector<std::int64_t> rowids,
                                                std::string_view columns = "*");
    ~RecordSet();

    int RecordCount() const;
    // 1-based position of the current row; 0 when at BOF or EOF.
    int AbsolutePosition() const;
    bool AtBOF() const;
    bool AtEOF() const;
    bool IsOpen() const { return open_; }

    // Each move first writes back a changed current row (may throw StoreError;
    // the cursor then stays where it was and the change stays pending).
    void MoveFirst();
    void MoveLast();
    void MoveNext();       // from the last row to EOF; at EOF stays at EOF
    void MovePrevious();   // from the first row to BOF; at BOF stays at BOF
    void Move(int n);      // relative to the current row; clamps at BOF/EOF
    void MoveTo(int position1);  // 1-based; out of range gives BOF/EOF

    int FieldCount() const;
    std::string FieldName(int ordinal) const;
    bool HasField(std::string_view name) const;
    // Value of the current row. Throws StoreError at BOF/EOF or for an unknown name.
    const Value& Field(std::string_view name) const;
    const Value& Field(int ordinal) const;
    void SetField(std::string_view name, const Value& v);
    void SetField(int ordinal, const Value& v);
    bool IsDirty() const;

    // Writes the changed fields of the current row at once (autocommit unless
    // the caller holds a Transaction). A failed write throws and keeps the change.
    void Update();
    // Forgets the pending change of the current row.
    void CancelUpdate();
    // Writes a pending change, then releases the rows. Never throws from the
    // destructor; Close() itself throws a failed write.
    void Close();

    // Work owed to the file before this result set writes anything (the
    // marks of a run opened by ids): it runs once, before the first write of
    // a changed row, on Close(), or when WritePending() asks for it, whichever
    // comes first. A failure throws from there and leaves the work pending.
    void SetPendingWrite(std::function<void(Db&)> work);
    bool HasPendingWrite() const { return static_cast<bool>(pending_); }
    void WritePending();

    const std::string& Table() const { return table_; }
    Db& Database() const { return *db_; }

private:
    RecordSet() = default;
    void land();
    void flush();
    void requireRow() const;
    int fieldIndex(std::string_view name) const;
    std::int64_t generation() const;
    // Reads row i (0-based) from the file through reread_.
    void readRow(size_t i, std::int64_t gen) const;
    void prepareReread() const;
    static constexpr std::int64_t kUnread = INT64_MIN;

    Db* db_ = nullptr;
    std::string table_;        // quoted identifier
    std::string columnsSql_;
    CursorKind kind_ = CursorKind::Keyset;
    bool open_ = false;
    std::vector<std::string> names_;
    std::vector<std::int64_t> rowids_;
    mutable std::vector<std::vector<Value>> rows_;
    mutable std::vector<std::int64_t> readAt_;   // generation at which each row was read, kUnread before
    int pos_ = 0;              // 0 = BOF, 1..n rows, n+1 = EOF
    std::vector<int> dirty_;   // ordinals changed on the current row
    mutable std::unique_ptr<Stmt> reread_;
    std::unique_ptr<Stmt> update_;
    mutable std::unique_ptr<Stmt> version_;   // "pragma data_version"
    mutable std::int64_t dataVersion_ = 0;
    mutable std::chrono::steady_clock::time_point versionAskedAt_{};
    std::string updateSql_;
    std::function<void(Db&)> pending_;
};

}  // namespace store
