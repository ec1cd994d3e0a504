#pragma once
// Steps shared by the run starts of OPTklx and OPTkcs (internal to runs/).
#include <string>
#include <string_view>

#include "runs/OPTklx.h"
#include "store/SharedState.h"

namespace runs::detail {

// The bank connection of the shared state; StoreError when it is not open.
store::Db& BankDb();

// "update <table> set havesel=0": no row of the bank stays marked.
void ClearSelection(store::Db& db, const std::string& quotedTable);
// "update <table> set havesel=1 where tx=<t> " + ChapterFilter + HistoryFilter.
void MarkType(store::Db& db, const std::string& quotedTable, int t);

// Opens RunRecords on BankTable with the tail, then sizes the run arrays to
// its rows and fills AnswerKey through StoreAnswerKey; RunRecords ends on its
// first row. With no row, RunRecords is released and ok is false.
RunStart OpenRun(std::string_view tail, store::CursorKind kind);

}  // namespace runs::detail
