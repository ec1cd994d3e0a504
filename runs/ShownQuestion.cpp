/*
 * Reads the question at RunRecords' current row for display and builds its history and explanation
 * lines; each function throws StoreError when there is no current row.
 */
#include "runs/ShownQuestion.h"

#include "store/SharedState.h"
#include "store/Db.h"
#include "store/OPTkcs.h"
#include "store/TextCodec.h"

namespace runs {

namespace {

store::RecordSet& Rows() {
    auto* rs = store::state().RunRecords.get();
    if (!rs || !rs->IsOpen() || rs->AtBOF() || rs->AtEOF()) throw store::StoreError("没有可以显示的题目");
    return *rs;
}

}  // namespace

ShownQuestion CurrentQuestion() {
    auto& s = store::state();
    auto& rs = Rows();
    ShownQuestion q;
    q.position = rs.AbsolutePosition();
    // A run opened by ids reads each row when it is shown: its key too.
    OPTkcs::StoreAnswerKey();
    q.tx = static_cast<int>(rs.Field("tx").toInt());
    q.id = rs.Field("id").toInt();
    // Counters are stored one higher than the count, so a fresh question with selnum 1 shows 0.
    q.answered = rs.Field("selnum").toInt() - 1;
    q.right = rs.Field("rightnum").toInt() - 1;
    q.marked = rs.Field("bz").toBool();
    q.stem = MyFnMdl::UnscrambleReadable(rs.Field("tm").toText(), s.TextAlphabet);
    static const char* columns[] = {"a", "b", "c", "d", "e"};
    for (int i = 0; i < 5; ++i) {
        const store::Value& v = rs.Field(columns[i]);
        q.options[i] = v.isNull() ? std::string() : v.toText();
    }
    return q;
}

const char* TypeName(int tx) {
    switch (tx) {
    case 1: return "单项选择";
    case 2: return "多项选择";
    case 3: return "判断题";
    default: return "不定选择";
    }
}

std::string HistoryLine(const ShownQuestion& q) {
    // Example: tx 2, id 57, selnum 4, rightnum 2 gives "多项选择 (试题号57，已做3次，做对1次)".
    return std::string(TypeName(q.tx)) + " (试题号" + std::to_string(q.id) + "，已做" +
           std::to_string(q.answered) + "次，" + "做对" + std::to_string(q.right) + "次)";
}

std::string ShortExplanation() {
    auto& s = store::state();
    const store::Value& jx = Rows().Field("jx");
    std::string text = MyFnMdl::CorrectAnswerText();
    // The answer line always comes first; the explanation is appended only when jx holds text.
    if (!jx.isNull() && !jx.toText().empty()) text += MyFnMdl::UnscrambleReadable(jx.toText(), s.TextAlphabet);
    return text;
}

std::string FullExplanation() {
    auto& rs = Rows();
    const store::Value& jx = rs.Field("jx");
    // Without an explanation the knowledge point zsd is not shown either.
    if (jx.isNull() || jx.toText().empty()) return MyFnMdl::CorrectAnswerText();
    // ShortExplanation reads jx again from the same row, then zsd is appended.
    return ShortExplanation() + rs.Field("zsd").toText();
}

}  // namespace runs
