#pragma once
// Helpers of the run tests: a bank opened as the picker leaves it, and the
// run's rows read back.
#include <optional>
#include <string>
#include <vector>

#include "store/MainMdl.h"
#include "store/SharedState.h"
#include "tests/support/core/Fixture.h"

namespace runs_test {

// A question with its answer history and mark.
inline store::QuestionRow Row(int id, int tx, int zh, int selnum = 1, int rightnum = 1,
                              std::optional<bool> bz = false, int th = 0) {
    auto q = testing_support::Q(id, tx, zh, tx == 2 || tx >= 4 ? "13" : "1");
    q.selnum = selnum;
    q.rightnum = rightnum;
    q.bz = bz.has_value() ? std::optional<bool>(*bz) : std::nullopt;
    q.th = th;
    return q;
}

class RunsFixture : public testing_support::DataFixture {
protected:
    // Writes the bank and opens it the way the picker does before a run start.
    void OpenBank(std::vector<store::QuestionRow> rows, int chapters = 3) {
        auto bank = testing_support::MakeBank("lxt", std::move(rows), chapters);
        Build({bank});
        auto& s = store::state();
        s.BankTable = bank.tkname;
        s.BankTitle = bank.tkjm;
        s.ExamSubject = bank.kskm;
        MainMdl::OpenBankDb();
    }

    void Tick(std::initializer_list<int> types) {
        auto& s = store::state();
        s.TypeCounts = {};
        for (int t : types) s.TypeCounts[t] = 1;   // the run start only asks "> 0"
    }

    // ids of RunRecords in run order; leaves it on its first row.
    static std::vector<int> RunIds() {
        std::vector<int> ids;
        auto& rs = *store::state().RunRecords;
        for (rs.MoveFirst(); !rs.AtEOF(); rs.MoveNext())
            ids.push_back(static_cast<int>(rs.Field("id").toInt()));
        rs.MoveFirst();
        return ids;
    }

    // ids whose havesel is 1 in the file, in id order (own connection).
    std::vector<int> MarkedIds() const {
        std::vector<int> ids;
        auto db = openBank();
        auto st = db->Prepare("select id from lxt where havesel=1 order by id");
        while (st.Step()) ids.push_back(static_cast<int>(st.Column(0).toInt()));
        return ids;
    }

    std::vector<int> Sorted(std::vector<int> v) const {
        std::sort(v.begin(), v.end());
        return v;
    }
};

}  // namespace runs_test
