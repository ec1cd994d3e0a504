#pragma once
// Steps shared by the run starts of OPTklx and OPTkcs (internal to runs/).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runs/OPTklx.h"
#include "store/SharedState.h"

namespace runs::detail {

// The bank connection of the shared state; StoreError when it is not open.
store::Db& BankDb();

// No row of the bank stays marked: havesel=0 everywhere. Only the rows that
// are marked now are written.
void ClearSelection(store::Db& db, const std::string& quotedTable);
// The marks of a run start: havesel=1 exactly on the rows of the types with
// TypeCounts > 0 that pass ChapterFilter and HistoryFilter, 0 on every other
// row, as clearing the bank and marking each type would leave them. Only the
// rows whose mark changes are written. The caller holds a transaction.
// Returns the condition of the wanted rows ("(tx in (1,3) and zh= 2 ...)"),
// "0" when no type is wanted: within the same transaction, "havesel=1 and"
// that condition selects the same rows as "havesel=1" alone, and lets the
// store find them through the bank's index instead of reading every row.
std::string MarkSelection(store::Db& db, const std::string& quotedTable);
// That condition of the wanted rows alone ("0" when no type is wanted).
std::string WantedRows();
// The marks of that condition: havesel=1 on the rows it selects, 0 on every
// other row; only the rows whose mark changes are written.
void MarkWanted(store::Db& db, const std::string& quotedTable, const std::string& wanted);

// The marks a practice run owes the file: havesel=1 on exactly its rows.
struct RunMarks {
    std::string wanted;                // the condition its rows were chosen by
    std::int64_t orderReadAt = 0;      // Db::Generation() before its order was read
    bool steady = false;               // ... and the same after it
    std::vector<std::int64_t> rowids;  // its rows
};
// havesel=1 on exactly the run's rows, 0 on every other row, in one
// transaction (a savepoint of the caller's). When nothing has been written to
// the file since the run's order was read, by the condition (the bank's index
// finds the rows); else by the rowids.
void MarkRun(store::Db& db, const std::string& quotedTable, const RunMarks& run);
// The rowids of "where <wanted> <order>", in that order.
std::vector<std::int64_t> RunOrder(store::Db& db, const std::string& quotedTable, const std::string& wanted,
                                   const std::string& order);

// Opens RunRecords on BankTable with the tail, then sizes the run arrays to
// its rows and fills AnswerKey through StoreAnswerKey; RunRecords ends on its
// first row. With no row, RunRecords is released and ok is false.
RunStart OpenRun(std::string_view tail, store::CursorKind kind);

}  // namespace runs::detail
