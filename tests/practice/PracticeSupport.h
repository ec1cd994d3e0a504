#pragma once
// Helpers of the practice screen tests: a bank, a run started over it the way
// the chapter picker starts one, and the screen that plays it.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "practice/Formlxdt.h"
#include "practice/Formlxty.h"
#include "runs/OPTklx.h"
#include "runs/Picking.h"
#include "store/MainMdl.h"
#include "store/Settings.h"
#include "store/SharedState.h"
#include "tests/support/ui/ScreenFixture.h"
#include "ui/Flow.h"
#include "ui/Geometry.h"
#include "ui/ScreenHost.h"

namespace practice_test {

inline store::QuestionRow Single(int id, std::string key = "1") {
    return testing_support::Q(id, 1, 1, std::move(key));
}
inline store::QuestionRow Multi(int id, std::string key = "13", int tx = 2) {
    return testing_support::Q(id, tx, 1, std::move(key));
}
inline store::QuestionRow Judge(int id, std::string key = "1") {
    return testing_support::Q(id, 3, 1, std::move(key));
}

class PracticeFixture : public testing_support::ScreenFixture {
protected:
    static constexpr const char* kTable = "tk1";

    // Writes the bank, loads the settings (colours), records the bank as the
    // bank choice does, starts a run over the given types of the whole bank
    // and opens its screen on the first question.
    practice::PracticeScreen* Start(std::vector<store::QuestionRow> rows,
                                    std::initializer_list<int> types = {1, 2, 3, 4, 5}) {
        BuildAndChoose(testing_support::MakeBank(kTable, std::move(rows)));
        auto& s = store::state();
        s.RunTitle += "全部试题";
        s.RunKind = "章节练习";
        s.ChapterLabel = "全部试题";
        MainMdl::OpenBankDb();
        Picking::RecountAvailable();
        s.TypeCounts = {};
        int sum = 0;
        for (int t : types) {
            s.TypeCounts[t] = s.AvailableCounts[t];
            sum += s.TypeCounts[t];
        }
        s.RunSize = static_cast<store::Count>(sum);
        const runs::RunStart start = OPTklx::StartPracticeRun();
        EXPECT_TRUE(start.ok);
        EXPECT_TRUE(ui::flow::OpenRun(start.caseMode ? ui::ScreenName::CasePractice : ui::ScreenName::PlainPractice));
        auto& host = ui::ScreenHost::instance();
        if (start.caseMode) return host.find<Formlxdt>();
        return host.find<Formlxty>();
    }

    // A column of a question as the file holds it (own connection).
    store::Value Col(int id, const char* column) const {
        auto db = openBank();
        return db->Scalar(std::string("select ") + column + " from " + kTable + " where id=?", {id});
    }
    int ScoreRows() const { return static_cast<int>(openScore()->Scalar("select count(*) from score").toInt()); }

    static int CurrentId() {
        return static_cast<int>(store::state().RunRecords->Field("id").toInt());
    }
    static QColor Back(QWidget* w) { return w->palette().color(QPalette::Window); }
    static QColor Colour(std::int32_t c) { return ui::VbColor(c); }
    static std::string Text(QLabel* l) { return l->text().toStdString(); }
};

}  // namespace practice_test
