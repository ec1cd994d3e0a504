/*
 * Answers the picker screens' counting and mark questions with SQL on the open bank. Each query
 * names BankTable through CheckedTable, and the type counts append the picker's ChapterFilter and
 * HistoryFilter text. Bank throws StoreError when no bank is open, so every function that queries
 * fails that way before any SQL runs.
 */
#include "runs/Picking.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

store::Db& Bank() {
    auto& s = store::state();
    if (!s.BankDb) throw store::StoreError("题库没有打开");
    return *s.BankDb;
}

std::string Table(store::Db& db) { return db.CheckedTable(store::state().BankTable); }

int CountOf(store::Db& db, const std::string& sql) {
    return static_cast<int>(db.Scalar(sql).toInt());
}

store::Count ToCount(int n) {
    // Fits a count into store::Count: a negative result becomes 0, and one beyond the type's
    // maximum becomes that maximum.
    return static_cast<store::Count>(
        std::clamp(n, 0, static_cast<int>(std::numeric_limits<store::Count>::max())));
}

}  // namespace

namespace Picking {

const std::string& HistoryFilterFor(int index) {
    static const std::string filters[9] = {
        "",
        " and selnum>1 ",
        " and selnum=1 ",
        " and selnum>1 and selnum-rightnum=0 ",
        " and selnum-rightnum>0 ",
        " and selnum-rightnum>1 ",
        " and selnum-rightnum>2 ",
        " and (rightnum-1)/selnum*100<=50 ",
        " and bz=true ",
    };
    // An index outside 0..8 falls back to the empty filter, which adds no history condition.
    return index >= 0 && index < 9 ? filters[index] : filters[0];
}

std::array<store::Count, 6> CountAvailable() {
    // The history filters begin with " and ", so they join the type piece directly, as in " where
    // tx=2 and selnum=1 ".
    static const char* const typePieces[6] = {
        "", " where tx=1 ", " where tx=2", " where tx=3", " where tx=4", " where tx=5"};
    const auto& s = store::state();
    auto& db = Bank();
    const std::string head = "select  Count(*) from " + Table(db);
    std::array<store::Count, 6> counts{};
    for (int t = 1; t <= 5; ++t)
        counts[t] = ToCount(CountOf(db, head + typePieces[t] + s.ChapterFilter + s.HistoryFilter));
    return counts;
}

void RecountAvailable() { store::state().AvailableCounts = CountAvailable(); }

BankTotals CountBankTotals() {
    auto& db = Bank();
    const std::string head = "select  Count(*) from " + Table(db);
    BankTotals t;
    t.all = CountOf(db, head);
    t.answered = CountOf(db, head + " where selnum>1");
    // An unanswered question's counters start at 1. That is why answered means selnum>1 and the
    // right answers are rightnum-1.
    t.mastered = CountOf(db, head + " where (rightnum-1)/selnum*100>50");
    return t;
}

int CountChapter(const char* column, int r) {
    const std::string_view c = column ? column : "";
    // The column name is concatenated into the SQL, so only zh and th pass; a null pointer throws
    // too.
    if (c != "zh" && c != "th") throw std::invalid_argument("CountChapter: column zh or th");
    auto& db = Bank();
    return CountOf(db, "select  Count(*) from " + Table(db) + " where " + std::string(c) +
                           "= " + std::to_string(r));
}

std::vector<std::string> ChapterLabels() {
    auto& db = Bank();
    std::vector<std::string> labels;
    auto st = db.Prepare("select zjh from zhang where tbn = ? order by id ");
    st.Bind(1, store::Value(store::state().ExamSubject));
    while (st.Step()) labels.push_back(st.Column(0).toText());
    return labels;
}

int CountMarked(bool casesToo) {
    auto& db = Bank();
    return CountOf(db, "select  Count(*) from " + Table(db) +
                           (casesToo ? " where  bz =true" : " where tx<5 and bz=true "));
}

void ClearMarks() {
    auto& db = Bank();
    db.Exec("update " + Table(db) + " set bz=false ");
}

int DeleteMarked() {
    auto& db = Bank();
    db.Exec("delete from " + Table(db) + "  where tx<5 and bz=true ");
    // The returned count is the store's Changes right after this delete, which leaves case
    // questions (tx 5) in place.
    return static_cast<int>(db.Changes());
}

}  // namespace Picking
