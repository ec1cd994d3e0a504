/*
 * Edits the question at RunRecords' current row: loading reads and unscrambles its fields,
 * SaveRefusal checks them, and saving writes them back in one update and then refreshes AnswerKey.
 * Load and save both act on whatever row the cursor stands on, so it must not move between them.
 */
#include "runs/QuestionEdit.h"

#include <cstdint>

#include "store/Db.h"
#include "store/OPTkcs.h"
#include "store/SharedState.h"
#include "store/TextCodec.h"

namespace AnFmUP {

namespace {

const char* const kOptionColumns[5] = {"a", "b", "c", "d", "e"};

store::RecordSet& Row() {
    auto* rs = store::state().RunRecords.get();
    // A closed set, or a cursor before the first or after the last row, has no question to edit.
    if (!rs || !rs->IsOpen() || rs->AtBOF() || rs->AtEOF()) throw store::StoreError("没有可以修改的题目");
    return *rs;
}

std::string TextOf(const store::Value& v) {
    if (v.isNull()) return {};
    // Whole numbers print without a fraction: an integer 3 or a real 3.0 both give "3", while 2.5
    // falls through to toText.
    if (v.isInt() || (v.isReal() && v.toDouble() == static_cast<double>(v.toInt())))
        return std::to_string(v.toInt());
    return v.toText();
}

}  // namespace

EditedQuestion LoadEditedQuestion() {
    auto& s = store::state();
    auto& rs = Row();
    EditedQuestion q;
    q.position = rs.AbsolutePosition();
    q.stem = MyFnMdl::UnscrambleText(rs.Field("tm").toText(), s.TextAlphabet);
    for (int i = 0; i < 5; ++i) q.options[i] = TextOf(rs.Field(kOptionColumns[i]));
    q.chapter = TextOf(rs.Field("zh"));
    q.tx = static_cast<int>(rs.Field("tx").toInt());
    q.paper = TextOf(rs.Field("th"));
    q.answer = TextOf(rs.Field("da"));
    const store::Value& jx = rs.Field("jx");
    if (!jx.isNull() && !jx.toText().empty()) q.explanation = MyFnMdl::UnscrambleText(jx.toText(), s.TextAlphabet);
    return q;
}

std::string TypeLine(const EditedQuestion& q) { return q.chapter + "." + std::to_string(q.tx) + "." + q.paper; }

bool AnsweredByTicking(int tx) { return tx != 1 && tx != 3; }

std::string SaveRefusal(const EditedQuestion& q) {
    bool missing = q.stem.empty();
    // A judgment question (tx 3) skips the option check, and the fifth option is never required.
    if (q.tx != 3)
        for (int i = 0; i < 4; ++i) missing = missing || q.options[i].empty();
    if (missing) return "题目和ABCD选项请填写完整！";
    if (q.answer.empty()) return "请选择正确答案！";
    if (q.chapter.empty()) return "请填写章号（数字）！";
    return {};
}

void SaveEditedQuestion(const EditedQuestion& q) {
    auto& s = store::state();
    auto& rs = Row();
    try {
        rs.SetField("tm", store::Value(MyFnMdl::ScrambleText(q.stem, s.TextAlphabet)));
        for (int i = 0; i < 5; ++i) rs.SetField(kOptionColumns[i], store::Value(q.options[i]));
        // stoll throws std::invalid_argument or std::out_of_range for a chapter that is not a
        // number; the catch below turns that into a StoreError.
        rs.SetField("zh", store::Value(static_cast<std::int64_t>(std::stoll(q.chapter))));
        rs.SetField("tx", store::Value(q.tx));
        rs.SetField("da", store::Value(q.answer));
        rs.SetField("jx", store::Value(MyFnMdl::ScrambleText(q.explanation, s.TextAlphabet)));
        rs.SetField("rightnum", store::Value(1.0));
        rs.SetField("selnum", store::Value(1.0));
        rs.Update();
    } catch (const std::exception& e) {
        try {
            // Drops the fields already set so the row keeps its stored values; a failing cancel is
            // swallowed so the first error is the one reported.
            rs.CancelUpdate();
        } catch (...) {
        }
        if (dynamic_cast<const store::StoreError*>(&e)) throw;
        throw store::StoreError(std::string("章号无效：") + e.what());
    }
    // Runs only after a successful Update, so the key matches the saved answer.
    OPTkcs::StoreAnswerKey();
}

}  // namespace AnFmUP
