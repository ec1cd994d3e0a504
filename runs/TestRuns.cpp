#include "runs/TestRuns.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "runs/RunSetup.h"

namespace runs {

int CaseBlockStart(int caseRows, int blockSize, double u) {
    if (caseRows <= 0 || blockSize <= 0 || blockSize >= caseRows) return 0;
    double start = std::trunc(static_cast<double>(caseRows) / blockSize * u) * blockSize;
    if (start >= caseRows - blockSize) start = caseRows - blockSize;
    return start < 0 ? 0 : static_cast<int>(start);
}

}  // namespace runs

namespace {

std::vector<std::int64_t> RowIds(store::Db& db, const std::string& sql) {
    std::vector<std::int64_t> ids;
    auto st = db.Prepare(sql);
    while (st.Step()) ids.push_back(st.Column(0).toInt());
    return ids;
}

}  // namespace

namespace OPTkcs {

using namespace runs::detail;

void ResetSelection() {
    auto& s = store::state();
    s.RunRecords.reset();
    auto& db = BankDb();
    ClearSelection(db, db.CheckedTable(s.BankTable));
}

runs::RunStart StartChapterTest() {
    auto& s = store::state();
    s.RunRecords.reset();
    auto& db = BankDb();
    const std::string table = db.CheckedTable(s.BankTable);
    store::Db::Transaction tr(db);
    const std::string wanted = MarkSelection(db, table);
    // OpenTestRun's rows; the condition lets the store use the bank's index.
    auto r = OpenRun(" where havesel= 1 and " + wanted + " order by tx,id ", store::CursorKind::Static);
    tr.Commit();
    return r;
}

runs::RunStart StartSimulatedExam(runs::Random& rng) {
    auto& s = store::state();
    s.RunRecords.reset();
    auto& db = BankDb();
    const std::string table = db.CheckedTable(s.BankTable);
    std::array<int, 6> drawn{};
    std::string picked;   // rowids of the run, for opening it without a scan
    store::Db::Transaction tr(db);
    {
        ClearSelection(db, table);
        auto mark = db.Prepare("update " + table + " set havesel=1 where rowid=?");
        auto pick = [&](std::int64_t rowid) {
            mark.Bind(1, store::Value(rowid));
            mark.Step();
            mark.Reset();
            picked += (picked.empty() ? "" : ",") + std::to_string(rowid);
        };
        // Types 1 to 4: each draw is uniform among the rows of the type not
        // picked yet (drawing without replacement from the unpicked rowids).
        for (int t = 1; t <= 4; ++t) {
            const int wanted = s.TypeCounts[t];
            if (wanted <= 0) continue;
            // Every row is unpicked here (the marks were just cleared); the
            // draws below never take a row twice.
            auto ids = RowIds(db, "select rowid from " + table + " where tx=" + std::to_string(t));
            std::size_t left = ids.size();
            for (int k = 0; k < wanted && left > 0; ++k) {
                auto i = static_cast<std::size_t>(static_cast<double>(left) * rng.Uniform());
                if (i >= left) i = left - 1;
                pick(ids[i]);
                ids[i] = ids[left - 1];
                --left;
                ++drawn[t];
            }
        }
        // Type 5: one block of consecutive case rows in id order.
        const int block = s.TypeCounts[5];
        if (block > 0) {
            auto ids = RowIds(db, "select rowid from " + table + " where tx= 5 order by id ");
            const int a = static_cast<int>(ids.size());
            if (a > 0) {
                const int start = runs::CaseBlockStart(a, block, rng.Uniform());
                for (int k = start; k < a && k < start + block; ++k) {
                    pick(ids[k]);
                    ++drawn[5];
                }
            }
        }
    }
    // OpenTestRun's rows, found by rowid.
    if (picked.empty()) picked = "0";
    auto r = OpenRun(" where havesel= 1 and rowid in (" + picked + ") order by tx,id ",
                     store::CursorKind::Static);
    tr.Commit();
    // A bank that shrank since the counts were taken: score the rows drawn.
    bool lowered = false;
    for (int t = 1; t <= 5; ++t) {
        if (s.TypeCounts[t] > 0 && drawn[t] < s.TypeCounts[t]) {
            s.TypeCounts[t] = static_cast<store::Count>(drawn[t]);
            lowered = true;
        }
    }
    if (lowered) {
        int sum = 0;
        for (int t = 1; t <= 5; ++t) sum += s.TypeCounts[t] > 0 ? s.TypeCounts[t] : 0;
        s.RunSize = static_cast<store::Count>(sum);
    }
    return r;
}

runs::RunStart OpenTestRun() {
    return OpenRun(" where havesel= 1 order by tx,id ", store::CursorKind::Static);
}

runs::RunStart OpenPaperRun(int paper) {
    auto& s = store::state();
    s.RunRecords.reset();
    auto r = OpenRun(" where th= " + std::to_string(paper) + " order by tx,id ",
                     store::CursorKind::Static);
    if (r.ok) s.RunSize = s.QuestionCount;
    return r;
}

}  // namespace OPTkcs
