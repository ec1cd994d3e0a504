#include "runs/OPTklx.h"

#include <cstdint>
#include <limits>
#include <vector>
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

std::string WantedRows() {
    const auto& s = store::state();
    std::string types;
    for (int t = 1; t <= 5; ++t)
        if (s.TypeCounts[t] > 0) types += (types.empty() ? "" : ",") + std::to_string(t);
    if (types.empty()) return "0";
    return "(tx in (" + types + ")" + s.ChapterFilter + s.HistoryFilter + ")";
}

void MarkWanted(store::Db& db, const std::string& quotedTable, const std::string& wanted) {
    if (wanted == "0") {
        ClearSelection(db, quotedTable);
        return;
    }
    // Marked rows that are not wanted (a Null condition is not wanted, as
    // under "where"), then wanted rows not marked yet.
    db.Exec("update " + quotedTable + " set havesel=0 where " + kMarked + " and " + wanted +
            " is not 1");
    db.Exec("update " + quotedTable + " set havesel=1 where " + wanted + " and havesel is not 1");
}

std::string MarkSelection(store::Db& db, const std::string& quotedTable) {
    const std::string wanted = WantedRows();
    MarkWanted(db, quotedTable, wanted);
    return wanted;
}

void MarkRun(store::Db& db, const std::string& quotedTable, const RunMarks& run) {
    store::Db::Transaction tr(db);
    if (run.steady && db.Generation() == run.orderReadAt) {
        // Nothing has been written to the file since the run's order was
        // read: its condition selects exactly the run's rows, and the store
        // finds them through the bank's index.
        MarkWanted(db, quotedTable, run.wanted);
    } else {
        db.Exec("create temp table if not exists kj_run_rows (id integer primary key)");
        db.Exec("delete from temp.kj_run_rows");
        {
            auto add = db.Prepare("insert or ignore into temp.kj_run_rows (id) values (?)");
            for (std::int64_t id : run.rowids) {
                add.Bind(1, store::Value(id));
                add.Step();
                add.Reset();
            }
        }
        db.Exec("update " + quotedTable + " set havesel=0 where " + kMarked +
                " and rowid not in temp.kj_run_rows");
        db.Exec("update " + quotedTable +
                " set havesel=1 where rowid in temp.kj_run_rows and havesel is not 1");
        db.Exec("delete from temp.kj_run_rows");
    }
    tr.Commit();
}

std::vector<std::int64_t> RunOrder(store::Db& db, const std::string& quotedTable, const std::string& wanted,
                                   const std::string& order) {
    std::vector<std::int64_t> ids;
    auto st = db.Prepare("select rowid from " + quotedTable + " where " + wanted + order);
    while (st.Step()) ids.push_back(st.Column(0).toInt());
    return ids;
}

void MarkType(store::Db& db, const std::string& quotedTable, int t) {
    const auto& s = store::state();
    db.Exec("update " + quotedTable + " set havesel=1 where tx=" + std::to_string(t) + " " +
            s.ChapterFilter + s.HistoryFilter);
}

namespace {

void RequireRunSize(std::size_t n) {
    if (n > static_cast<std::size_t>(std::numeric_limits<store::Count>::max()))
        throw store::StoreError("一次所选的试题太多（" + std::to_string(n) + "题），请缩小选择范围");
}

}  // namespace

RunStart OpenRun(std::string_view tail, store::CursorKind kind) {
    auto& s = store::state();
    s.RunRecords = store::RecordSet::Open(BankDb(), s.BankTable, tail, kind);
    auto& rs = *s.RunRecords;
    const int n = rs.RecordCount();
    if (n <= 0) {
        s.RunRecords.reset();
        return {};
    }
    try {
        RequireRunSize(static_cast<std::size_t>(n));
    } catch (...) {
        s.RunRecords.reset();
        throw;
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
    // Without case questions: by type, never-wrong first, more often answered
    // first, then id. With them: by type and id, so a case keeps its rows
    // together. Every column of the condition and the order is in the bank's
    // covering index: the order is read from the index alone.
    const std::string order = caseMode ? "  order by tx,id "
                                       : "  order by tx,selnum/rightnum,1/selnum,id ";
    RunMarks marks;
    marks.wanted = WantedRows();
    marks.orderReadAt = db.Generation();
    std::vector<std::int64_t> ids = RunOrder(db, table, marks.wanted, order);
    marks.steady = db.Generation() == marks.orderReadAt;
    s.FirstRightCount = 0;
    s.CaseMode = caseMode;
    runs::RunStart r;
    r.caseMode = caseMode;
    if (ids.empty()) {
        // Nothing to practise: no row stays marked, as after any run start.
        MarkRun(db, table, marks);
        return r;
    }
    RequireRunSize(ids.size());
    const auto n = static_cast<int>(ids.size());
    // The marks are owed to the file, not to the first question: they are
    // written when WriteRunMarks asks, and at the latest before the run
    // writes anything or is closed.
    s.RunRecords = store::RecordSet::OpenByIds(db, s.BankTable, ids);
    marks.rowids = std::move(ids);
    s.RunRecords->SetPendingWrite(
        [table, marks = std::move(marks)](store::Db& d) { MarkRun(d, table, marks); });
    s.QuestionCount = static_cast<store::Count>(n);
    s.SizeRunArrays(n);
    r.ok = true;
    return r;
}

bool RunMarksPending() {
    auto& rs = store::state().RunRecords;
    return rs && rs->IsOpen() && rs->HasPendingWrite();
}

void WriteRunMarks() {
    auto& rs = store::state().RunRecords;
    if (rs && rs->IsOpen()) rs->WritePending();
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
