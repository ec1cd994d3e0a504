/*
 * Scores a finished run from AnswerSheet and AnswerKey, both indexed by 1-based run position, adds
 * the answers to each question's selnum and rightnum counters, and appends one row to the score
 * history. The percent and weighted score only read state; UpdateStatistics writes through
 * RunRecords inside a transaction, and InsertScoreRow opens and closes the score file around its
 * single insert.
 */
#include "runs/Scoring.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <exception>
#include <string>
#include <vector>

#include "store/MainMdl.h"
#include "store/Ports.h"
#include "store/SharedState.h"
#include "store/TextCodec.h"
#include "store/Value.h"

namespace {

const std::string& Entry(const std::vector<std::string>& v, int i) {
    static const std::string empty;
    // An index outside the vector reads as an empty entry, so a position beyond the sheet counts
    // as unanswered.
    return i >= 0 && static_cast<std::size_t>(i) < v.size() ? v[static_cast<std::size_t>(i)] : empty;
}

bool RightAt(const store::SharedState& s, int i) {
    return MyFnMdl::IsRightAnswer(Entry(s.AnswerSheet, i), Entry(s.AnswerKey, i));
}

// The score as the history shows it: the shortest decimal of the single value
// (85.5, not 85.5000002), stored as a real number.
double ScoreValue(float v) {
    // The float is widened through its shortest text: 0.1f becomes the double 0.1 rather than
    // 0.100000001490116; if the text does not parse whole, the plain widened float is kept.
    const std::string text = store::FormatSingle(v);
    double d = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
    if (ec != std::errc() || end != text.data() + text.size()) return static_cast<double>(v);
    return d;
}

// A question counter as stored: at least 1 (never answered), also when the
// column is Null or damaged.
std::int64_t Counter(const store::Value& v) { return std::max<std::int64_t>(1, v.toInt()); }

// tm counts years from 1900 and months from 0, hence the offsets.
std::string IsoTime(const std::tm& t) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return buf;
}

}  // namespace

namespace MyFnMdl {

int WholePercent(int right, int total) {
    if (total <= 0 || right <= 0) return 0;
    // The product is taken in long long so right * 100 cannot overflow an int.
    return static_cast<int>(static_cast<long long>(right) * 100 / total);
}

int PercentCorrect() {
    const auto& s = store::state();
    int right = 0;
    for (int i = 1; i <= s.QuestionCount; ++i)
        if (RightAt(s, i)) ++right;
    return WholePercent(right, s.QuestionCount);
}

float WeightedScore() {
    const auto& s = store::state();
    float score = 0;
    int pos = 1;
    // Positions run on through the types in order 1 to 5, so each type's questions must sit in one
    // consecutive block, as the run's order by tx gives; a negative count counts as 0.
    for (int t = 1; t <= 5; ++t) {
        const int n = s.TypeCounts[t] > 0 ? s.TypeCounts[t] : 0;
        if (t == 3 && s.JudgeDeduction != 0) {
            // The judgment part never lowers the other types' points.
            float judge = 0;
            // Example with TypePoints[3] = 1 and JudgeDeduction 0.5: 4 right and 6 wrong give 4 -
            // 3 = 1, while 2 right and 8 wrong give -2, which the floor below raises to 0; blank
            // answers neither add nor deduct.
            for (int k = 0; k < n; ++k, ++pos) {
                if (RightAt(s, pos))
                    judge += s.TypePoints[3];
                else if (!Entry(s.AnswerSheet, pos).empty())
                    judge -= s.JudgeDeduction;
            }
            if (judge < 0) judge = 0;
            score += judge;
            continue;
        }
        for (int k = 0; k < n; ++k, ++pos)
            if (RightAt(s, pos)) score += s.TypePoints[t];
    }
    return score;
}

void UpdateStatistics() {
    auto& s = store::state();
    if (!s.RunRecords || !s.RunRecords->IsOpen())
        throw store::StoreError("没有可统计的试题");
    auto& rs = *s.RunRecords;
    int answered = 0;
    std::vector<int> touched;   // positions whose counters were changed
    try {
        store::Db::Transaction tr(rs.Database());
        rs.MoveFirst();
        // The loop stops at the set's end even when QuestionCount is larger.
        for (int i = 1; i <= s.QuestionCount && !rs.AtEOF(); ++i) {
            if (!Entry(s.AnswerSheet, i).empty()) {
                touched.push_back(i);
                rs.SetField("selnum", store::Value(Counter(rs.Field("selnum")) + 1));
                if (RightAt(s, i))
                    rs.SetField("rightnum", store::Value(Counter(rs.Field("rightnum")) + 1));
                ++answered;
            }
            rs.MoveNext();   // writes the changed row back
        }
        rs.MoveFirst();
        tr.Commit();
    } catch (...) {
        // The transaction has rolled back every counter of the hand-in; take
        // the stored values back into the run's rows too, so that nothing is
        // pending and the rows show what the file holds.
        try {
            if (rs.IsDirty()) rs.CancelUpdate();
            for (int p : touched) {
                rs.MoveTo(p);
                // CancelUpdate needs a pending edit, so each touched row first gets selnum set to
                // its own current value.
                rs.SetField("selnum", rs.Field("selnum"));
                rs.CancelUpdate();
            }
            rs.MoveFirst();
        } catch (...) {
        }
        throw;
    }
    // AnsweredCount grows only after the commit, so a rolled-back hand-in adds nothing.
    s.AnsweredCount = static_cast<store::Count>(s.AnsweredCount + answered);
}

bool InsertScoreRow() {
    auto& s = store::state();
    std::string reason;
    bool ok = false;
    try {
        MainMdl::OpenScoreDb();
        // The values follow the insert's column list one for one; the hand-in time is the local
        // time formatted by IsoTime.
        const std::vector<store::Value> values{
            store::Value(s.RunKind),
            store::Value(IsoTime(store::platform().LocalNow())),
            store::Value(s.BankTitle),
            store::Value(s.ChapterLabel),
            store::Value(ScoreValue(s.RunScore)),
            store::Value(ScoreValue(s.CorrectionScore)),
            store::Value(static_cast<int>(s.RunSize)),
            store::Value(static_cast<int>(s.AnsweredCount)),
            store::Value(s.TimeUsed),
        };
        s.ScoreDb->Exec(
            "insert into score(练习方式,交卷时间,考试科目,章节号,成绩,订正,题量,已答,用时) "
            "values(?,?,?,?,?,?,?,?,?)",
            values);
        ok = true;
    } catch (const std::exception& e) {
        reason = e.what();
    }
    // Closing is tried even after a failed insert, and its own failure is ignored so that it
    // neither hides the insert's reason nor changes the result.
    try {
        MainMdl::CloseScoreDb();   // the row, once written, is committed already
    } catch (...) {
    }
    s.AnsweredCount = 0;
    if (!ok)
        store::prompter().Show("成绩记录未能保存：" + reason, s.ProgramTitle,
                               store::MsgIcon::Warning);
    return ok;
}

std::string FormatTimeUsed(long long seconds) {
    if (seconds < 0) seconds = 0;
    char buf[80];
    // Hours are not wrapped: 3725 gives "1:02:05" and 90000 gives "25:00:00".
    std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return buf;
}

}  // namespace MyFnMdl
