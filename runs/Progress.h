#pragma once
// What the score history's chart window shows, read from the two files: the
// scores over time, one line per subject and kind of run, and one bank's
// mastery by chapter. The window draws what these return.
#include <string>
#include <string_view>
#include <vector>

#include "store/Db.h"

namespace runs {

// The pass mark the score lines are drawn against.
constexpr double kPassMark = 60;

// Kinds of run as the charts group them: 练习 (章节练习, 练习模式), 测试
// (章节测试), 模拟 (全真模拟, 全真模式); any other 练习方式 is 其他.
enum class RunGroup { Practice, Test, Mock, Other };
RunGroup GroupOfRunKind(std::string_view runKind);
const char* GroupName(RunGroup g);   // "练习", "测试", "模拟", "其他"

// A bank of the catalogues zhangjj and zhangsw of test.dat.
struct BankEntry {
    std::string subjectCode;   // "jj", "sw"
    std::string subjectName;   // "经济法基础", "会计实务"
    std::string tkmc;          // name on the bank choice
    std::string tkjm;          // short title (what a score row holds in 考试科目)
    std::string tkname;        // question table
    std::string kskm;          // key of its chapter or paper labels in zhang
    bool papers = false;       // tkfs: a bank of mock papers
};

// The banks of both catalogues, 经济法基础 first, each in id order. A
// catalogue the file lacks gives none. Throws store::StoreError.
std::vector<BankEntry> ListBanks(store::Db& bankDb);

// A hand-in time as stored in 交卷时间, "YYYY-MM-DD HH:MM:SS".
struct HandInTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
// false when the text is not such a time (a date alone counts as midnight).
bool ParseHandInTime(std::string_view text, HandInTime& out);

struct ScorePoint {
    HandInTime when;
    double score = 0;   // 成绩, the score of the first hand-in
};

struct ScoreLine {
    // The subject's name; for a row whose bank no catalogue knows, the
    // bank's title as the row holds it.
    std::string subject;
    bool knownSubject = true;
    RunGroup group = RunGroup::Practice;
    std::vector<ScorePoint> points;   // oldest first
    // "经济法基础·练习"
    std::string Label() const;
};

// Every score row with a readable hand-in time and a score, as lines: the
// catalogues' subjects first (经济法基础, 会计实务), then unknown titles in
// text order; within a subject 练习, 测试, 模拟, 其他. The bank of a row is
// found by its 考试科目 among the short titles (tkjm), then among the names
// (tkmc). Throws store::StoreError.
std::vector<ScoreLine> ScoreLines(store::Db& scoreDb, const std::vector<BankEntry>& banks);

struct ChapterMastery {
    int number = 0;       // zh
    std::string label;    // the chapter's (or paper's) label
    int all = 0;          // questions
    int answered = 0;     // selnum>1
    int mastered = 0;     // (rightnum-1)/selnum*100>50, the bank's "已掌握"
    // Percent of the chapter's questions (0 for an empty chapter).
    double AnsweredShare() const;
    double MasteredShare() const;
};

// One entry per label of the bank's list in zhang (tbn = kskm, id order; a
// chapter without questions too), then any other chapter number its rows
// hold, in number order, labelled "第N章" (one "未分章" for 0, Null or
// less). Throws store::StoreError (a bank whose table the file lacks too).
std::vector<ChapterMastery> MasteryByChapter(store::Db& bankDb, const BankEntry& bank);

// Index of the weakest chapter among those the learner has begun (a question
// answered): the lowest mastered share, then the lowest answered share, then
// the first. A chapter not begun yet is not weighed. -1 when no question of
// the bank has been answered yet.
int WeakestChapter(const std::vector<ChapterMastery>& chapters);

}  // namespace runs
