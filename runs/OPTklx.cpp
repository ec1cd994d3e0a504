#include "runs/OPTklx.h"

#include <limits>
#include <string>

#include "runs/RunSetup.h"
#include "store/OPTkcs.h"

namespace runs::detail {

store::Db& BankDb() {
    auto& s = store::state();
    if (!s.BankDb) throw store::StoreError("题库没有打开");
    return *s.BankDb;
}

// Every havesel that is not 0 (Null included), in a form an index on havesel
// can serve.
const char* const kMarked = "(havesel>0 or havesel<0 or havesel is null)";

void ClearSelection(store::Db& db, const std::string& quotedTable) {
    db.Exec("update " + quotedTable + " set havesel=0 where " + kMarked);
}

std::string MarkSelection(store::Db& db, const std::string& quotedTable) {
    const auto& s = store::state();
    std::string types;
    for (int t = 1; t <= 5; ++t)
        if (s.TypeCounts[t] > 0) types += (types.empty() ? "" : ",") + std::to_string(t);
    if (types.empty()) {
        ClearSelection(db, quotedTable);
        return "0";
    }
    const std::string wanted = "(tx in (" + types + ")" + s.ChapterFilter + s.HistoryFilter + ")";
    // Marked rows that are not wanted (a Null condition is not wanted, as
    // under "where"), then wanted rows not marked yet.
    db.Exec("update " + quotedTable + " set havesel=0 where " + kMarked + " and " + wanted +
            " is not 1");
    db.Exec("update " + quotedTable + " set havesel=1 where " + wanted + " and havesel is not 1");
    return wanted;
}

void MarkType(store::Db& db, const std::string& quotedTable, int t) {
    const auto& s = store::state();
    db.Exec("update " + quotedTable + " set havesel=1 where tx=" + std::to_string(t) + " " +
            s.ChapterFilter + s.HistoryFilter);
}

RunStart OpenRun(std::string_view tail, store::CursorKind kind) {
    auto& s = store::state();
    s.RunRecords = store::RecordSet::Open(BankDb(), s.BankTable, tail, kind);
    auto& rs = *s.RunRecords;
    const int n = rs.RecordCount();
    if (n <= 0) {
        s.RunRecords.reset();
        return {};
    }
    if (n > std::numeric_limits<store::Count>::max()) {
        s.RunRecords.reset();
        throw store::StoreError("一次所选的试题太多（" + std::to_string(n) +
                                "题），请缩小选择范围");
    }
    s.QuestionCount = static_cast<store::Count>(n);
    s.SizeRunArrays(n);
    for (rs.MoveFirst(); !rs.AtEOF(); rs.MoveNext()) OPTkcs::StoreAnswerKey();
    rs.MoveFirst();
    RunStart r;
    r.ok = true;
    return r;
}

}  // namespace runs::detail

namespace OPTklx {

using namespace runs::detail;

runs::RunStart StartPracticeRun() {
    auto& s = store::state();
    s.CaseMode = false;
    s.RunRecords.reset();
    auto& db = BankDb();
    const std::string table = db.CheckedTable(s.BankTable);
    const bool caseMode = s.TypeCounts[5] > 0;
    // Marks and run rows in one transaction: all marks or none, and the run
    // holds exactly the rows marked.
    store::Db::Transaction tr(db);
    const std::string wanted = MarkSelection(db, table);
    s.FirstRightCount = 0;
    // Without case questions: by type, never-wrong first, more often answered
    // first, then id. With them: by type and id, so a case keeps its rows together.
    const std::string order = caseMode ? "  order by tx,id "
                                       : "  order by tx,selnum/rightnum,1/selnum,id ";
    runs::RunStart r = OpenRun(" where havesel=1 and " + wanted + order, store::CursorKind::Keyset);
    tr.Commit();
    s.CaseMode = caseMode;
    r.caseMode = caseMode;
    return r;
}

void MarkFilteredQuestions(int t) {
    auto& db = BankDb();
    MarkType(db, db.CheckedTable(store::state().BankTable), t);
}

runs::RunStart RedoWrongQuestions() {
    auto& s = store::state();
    const store::Count firstPass = s.QuestionCount;
    if (s.RunRecords && s.RunRecords->IsOpen()) s.RunRecords->Close();
    runs::RunStart r = OpenRun(" where havesel=1  order by tx,id ", store::CursorKind::Static);
    // The run ends when every question of the first pass has had one right
    // first answer, so the count stays the first pass's size.
    s.QuestionCount = firstPass;
    r.caseMode = s.CaseMode;
    return r;
}

}  // namespace OPTklx
