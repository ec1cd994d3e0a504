#pragma once
// Inside the bank readers: the text reader (BankText.cpp) and the spreadsheet
// reader (BankCsv.cpp) both hand the parts of a bank to one BankAssembler,
// which checks each part where it comes in and builds the BankText. So both
// forms obey the same rules and say the same things about the same mistakes.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/tiku/BankText.h"

namespace tiku::detail {

// Where a part stands: a line of a text file, or a row and column of a
// spreadsheet file (column 0: the row as a whole).
struct Loc {
    int line = 0;
    int column = 0;
};

bool IsValidUtf8(std::string_view s);
// Without blanks (space, tab, ideographic space) and CR at either end.
std::string_view Trim(std::string_view s);
bool StartsWith(std::string_view s, std::string_view p);
std::string Lower(std::string_view s);
// Question type of a tag name (单选, 多选题, ...): 1..4; -1 when unknown.
int TagType(const std::string& tag);
// "key：value" or "key: value": the key is everything before the first colon.
bool SplitHeaderLine(std::string_view line, std::string& key, std::string& value);

class BankAssembler {
public:
    BankAssembler(const std::string& file, const PictureReader& reader, std::vector<Diagnostic>& errors);

    void Error(Loc at, std::string message);
    const std::string& File() const { return file_; }

    // ---- header: entries up to EndHeader
    void HeaderEntry(Loc keyAt, Loc valueAt, const std::string& key, const std::string& value);
    void EndHeader();
    bool InHeader() const { return inHeader_; }
    bool Papers() const { return papers_; }

    // ---- body
    void Chapter(Loc at, std::string label);
    void BeginCase(Loc at);
    bool InCase() const { return case_.has_value(); }
    bool CaseHasPicture() const { return case_ && case_->hasPicture; }
    // The case's picture, before its first sub-question.
    void CasePicture(Loc at, const std::string& path);
    void EndCase(Loc at);

    // A question of type tx (1..4; 4 becomes 5 inside a case). An unknown
    // type is reported by the caller: the question is then taken in without
    // further messages about it.
    void BeginQuestion(Loc at, Loc stemAt, int tx, std::string stem, bool unknownType = false);
    bool InQuestion() const { return q_.has_value(); }
    int QuestionType() const { return q_ ? q_->tx : 0; }
    // Each returns false when the part was refused (then nothing continues it).
    bool Option(Loc at, int index, std::string text);
    bool Answer(Loc at, std::string value);
    bool Explanation(Loc at, std::string text);
    bool Point(Loc at, std::string text);
    bool Picture(Loc at, const std::string& path);
    void EndQuestion();

    // The text a continuation line adds to.
    enum class Field { None, Stem, Option, Explanation, Point };
    std::string* FieldText(Field field);

    // Ends the bank; lastContent is where "no chapter at all" is reported.
    BankText Finish(Loc lastContent);

private:
    struct Pending {
        Loc at;
        Loc stemAt;
        int tx = 0;
        int chapter = 0;
        bool broken = false;   // unknown type: already reported
        bool inCase = false;
        std::string stem;
        std::vector<std::string> options;
        std::vector<Loc> optionAt;
        bool hasAnswer = false;
        Loc answerAt;
        std::string answer;
        bool hasExplanation = false;
        std::string explanation;
        bool hasPoint = false;
        std::string point;
        bool hasPicture = false;
        std::optional<store::Bytes> picture;
    };

    struct OpenCase {
        Loc at;
        bool hasPicture = false;
        std::optional<store::Bytes> picture;
        int subQuestions = 0;
    };

    void CloseCaseUnended();
    void FinishChapter();
    std::optional<store::Bytes> LoadPicture(Loc at, const std::string& path);
    std::string ParseAnswer(const Pending& q);

    std::string file_;
    const PictureReader& reader_;
    std::vector<Diagnostic>& errors_;
    BankText bank_;

    std::map<std::string, std::pair<Loc, std::string>> header_;  // key -> (value place, value)
    bool inHeader_ = true;
    bool papers_ = false;

    Loc chapterAt_;
    int chapterQuestions_ = 0;
    std::set<std::string> chapterLabels_;
    std::optional<Pending> q_;
    std::optional<OpenCase> case_;
    std::vector<std::pair<Loc, int>> caseSizes_;  // (place, sub-questions)
    std::map<std::string, store::Bytes> pictures_;
};

}  // namespace tiku::detail
