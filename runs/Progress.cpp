/*
 * Gathers the progress screen's data: the banks in each subject's catalogue table, the score
 * history grouped into one line per subject and run group, and per-chapter answered and mastered
 * counts. It also picks the weakest chapter from those counts. ListBanks supplies the BankEntry
 * list that ScoreLines uses to name a score's subject and from which MasteryByChapter takes one
 * bank. Hand-in times are parsed strictly, and score rows whose time or score cannot be read are
 * left out.
 */
#include "runs/Progress.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <tuple>

namespace runs {

namespace {

struct Subject {
    const char* code;
    const char* name;
};
// This order is the order of the score lines' subjects. A bank's catalogue table is "zhang"
// followed by the code.
constexpr Subject kSubjects[] = {{"jj", "经济法基础"}, {"sw", "会计实务"}};

constexpr RunGroup kGroups[] = {RunGroup::Practice, RunGroup::Test, RunGroup::Mock, RunGroup::Other};

// The counters as the bank counts them (Picking::CountBankTotals): real
// division, a Null or zero selnum counting as not mastered.
constexpr const char* kAnswered = "selnum>1";
constexpr const char* kMastered = "(rightnum-1)/selnum*100>50";

// Reads exactly `digits` digits at text[at]; false otherwise.
bool Digits(std::string_view text, size_t at, size_t digits, int& out) {
    // Reading stops at the text's end: asking for four digits from "20" fails.
    if (at + digits > text.size()) return false;
    int v = 0;
    for (size_t i = at; i < at + digits; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isdigit(c)) return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

int DaysIn(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month must already be 1 to 12; ParseHandInTime checks it before calling.
    return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

RunGroup GroupOfRunKind(std::string_view runKind) {
    if (runKind == "章节练习" || runKind == "练习模式") return RunGroup::Practice;
    if (runKind == "章节测试") return RunGroup::Test;
    if (runKind == "全真模拟" || runKind == "全真模式") return RunGroup::Mock;
    return RunGroup::Other;
}

const char* GroupName(RunGroup g) {
    switch (g) {
    case RunGroup::Practice: return "练习";
    case RunGroup::Test: return "测试";
    case RunGroup::Mock: return "模拟";
    case RunGroup::Other: break;
    }
    return "其他";
}

std::vector<BankEntry> ListBanks(store::Db& bankDb) {
    std::vector<BankEntry> banks;
    for (const Subject& subject : kSubjects) {
        const std::string catalogue = std::string("zhang") + subject.code;
        // A subject without a catalogue table is skipped, so the list can be empty.
        if (!bankDb.HasTable(catalogue)) continue;
        auto st = bankDb.Prepare("select tkmc, tkjm, tkname, kskm, tkfs from " +
                                 bankDb.CheckedTable(catalogue) + " order by id");
        while (st.Step()) {
            BankEntry b;
            b.subjectCode = subject.code;
            b.subjectName = subject.name;
            b.tkmc = st.Column(0).toText();
            b.tkjm = st.Column(1).toText();
            b.tkname = st.Column(2).toText();
            b.kskm = st.Column(3).toText();
            b.papers = st.Column(4).toBool();
            banks.push_back(std::move(b));
        }
    }
    return banks;
}

bool ParseHandInTime(std::string_view text, HandInTime& out) {
    HandInTime t;
    // The date part is YYYY-MM-DD. The size check runs before text[4] and text[7] are read.
    if (!Digits(text, 0, 4, t.year) || text.size() < 10 || text[4] != '-' || text[7] != '-' ||
        !Digits(text, 5, 2, t.month) || !Digits(text, 8, 2, t.day))
        return false;
    // After the date, only one space and a full hh:mm:ss may follow (19 characters in all). A date
    // alone keeps HandInTime's own time fields.
    if (text.size() > 10) {
        if (text.size() != 19 || text[10] != ' ' || text[13] != ':' || text[16] != ':' ||
            !Digits(text, 11, 2, t.hour) || !Digits(text, 14, 2, t.minute) || !Digits(text, 17, 2, t.second))
            return false;
    }
    // Day limits follow the calendar, so day 29 of month 2 passes only in a leap year.
    if (t.year < 1 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > DaysIn(t.year, t.month) ||
        t.hour > 23 || t.minute > 59 || t.second > 59)
        return false;
    out = t;
    return true;
}

std::string ScoreLine::Label() const { return subject + "·" + GroupName(group); }

std::vector<ScoreLine> ScoreLines(store::Db& scoreDb, const std::vector<BankEntry>& banks) {
    // The subject of a bank title: short titles first, then names.
    auto subjectOf = [&banks](const std::string& title) -> std::optional<size_t> {
        // Every bank's short title is tried before any bank's name, so a title equal to one bank's
        // tkjm wins over another bank's tkmc.
        for (std::string BankEntry::*field : {&BankEntry::tkjm, &BankEntry::tkmc})
            for (const BankEntry& b : banks)
                if (b.*field == title)
                    for (size_t i = 0; i < std::size(kSubjects); ++i)
                        if (b.subjectCode == kSubjects[i].code) return i;
        return std::nullopt;
    };

    // Keyed by (subject order, unknown title, group) so that the map's order is the lines' order.
    struct Key {
        size_t subject;        // index in kSubjects, or past them for an unknown title
        std::string title;     // the unknown title ("" for a known subject)
        int group;
        bool operator<(const Key& o) const {
            return std::tie(subject, title, group) < std::tie(o.subject, o.title, o.group);
        }
    };
    std::map<Key, ScoreLine> lines;
    auto st = scoreDb.Prepare("select 练习方式, 交卷时间, 考试科目, 成绩 from score order by 交卷时间, rowid");
    while (st.Step()) {
        ScorePoint p;
        const store::Value score = st.Column(3);
        // A Null or blob score, or an unreadable hand-in time, drops the row instead of plotting
        // it.
        if (score.isNull() || score.isBlob() || !ParseHandInTime(st.Column(1).toText(), p.when)) continue;
        p.score = score.toDouble();
        const RunGroup group = GroupOfRunKind(st.Column(0).toText());
        const std::string title = st.Column(2).toText();
        const std::optional<size_t> subject = subjectOf(title);
        // Known subjects sort by their place in kSubjects. Unknown titles come after them, with
        // one line per title and group.
        Key key{subject.value_or(std::size(kSubjects)), subject ? std::string() : title, static_cast<int>(group)};
        ScoreLine& line = lines[key];
        // The first point names the line. The query's order makes each line's points run by the
        // hand-in time column, then rowid.
        if (line.points.empty()) {
            line.subject = subject ? kSubjects[*subject].name : title;
            line.knownSubject = subject.has_value();
            line.group = group;
        }
        line.points.push_back(p);
    }
    std::vector<ScoreLine> out;
    for (auto& [key, line] : lines) out.push_back(std::move(line));
    return out;
}

// Percent of the chapter's questions; an empty chapter gives 0 instead of dividing by zero.
double ChapterMastery::AnsweredShare() const { return all > 0 ? 100.0 * answered / all : 0; }

double ChapterMastery::MasteredShare() const { return all > 0 ? 100.0 * mastered / all : 0; }

std::vector<ChapterMastery> MasteryByChapter(store::Db& bankDb, const BankEntry& bank) {
    const std::string table = bankDb.CheckedTable(bank.tkname);
    std::vector<ChapterMastery> chapters;
    {
        auto st = bankDb.Prepare("select zjh from zhang where tbn = ? order by id");
        st.Bind(1, store::Value(bank.kskm));
        while (st.Step()) {
            ChapterMastery c;
            // Listed chapters are numbered from 1 in id order, so zh = k finds chapters[k - 1].
            c.number = static_cast<int>(chapters.size()) + 1;
            c.label = st.Column(0).toText();
            chapters.push_back(std::move(c));
        }
    }
    const size_t listed = chapters.size();
    auto st = bankDb.Prepare(std::string("select zh, count(*), total(") + kAnswered + "), total(" + kMastered +
                             ") from " + table + " group by zh order by zh");
    while (st.Step()) {
        // Null, zero and negative zh all become 0 and share one entry. A zh above the list, e.g.
        // 12 with 10 listed, gets its own entry labelled 第12章.
        const int zh = std::max(0, static_cast<int>(st.Column(0).toInt()));
        ChapterMastery* c = nullptr;
        if (zh >= 1 && static_cast<size_t>(zh) <= listed) {
            c = &chapters[zh - 1];
        } else {
            // A Null, zero or negative zh: one group of questions without a chapter.
            for (size_t i = listed; i < chapters.size() && !c; ++i)
                if (chapters[i].number == zh) c = &chapters[i];
            if (!c) {
                chapters.emplace_back();
                c = &chapters.back();
                c->number = zh;
            }
        }
        // total() sums the conditions that hold, giving counts per group. The += merges groups
        // that mapped to the same number.
        c->all += static_cast<int>(st.Column(1).toInt());
        c->answered += static_cast<int>(st.Column(2).toInt());
        c->mastered += static_cast<int>(st.Column(3).toInt());
    }
    for (ChapterMastery& c : chapters)
        if (c.label.empty()) c.label = c.number > 0 ? "第" + std::to_string(c.number) + "章" : "未分章";
    // The unlisted numbers behind the list, in number order.
    std::stable_sort(chapters.begin() + static_cast<std::ptrdiff_t>(listed), chapters.end(),
                     [](const ChapterMastery& a, const ChapterMastery& b) { return a.number < b.number; });
    return chapters;
}

int WeakestChapter(const std::vector<ChapterMastery>& chapters) {
    int weakest = -1;
    for (size_t i = 0; i < chapters.size(); ++i) {
        const ChapterMastery& c = chapters[i];
        // Chapters with nothing answered are never chosen; -1 comes back when no chapter
        // qualifies.
        if (c.answered <= 0 || c.all <= 0) continue;
        if (weakest >= 0) {
            const ChapterMastery& w = chapters[weakest];
            // The lowest mastered share wins, then the lowest answered share, so 40%/80% beats
            // 40%/90%. A full tie keeps the earlier chapter.
            if (std::pair(c.MasteredShare(), c.AnsweredShare()) >= std::pair(w.MasteredShare(), w.AnsweredShare()))
                continue;
        }
        weakest = static_cast<int>(i);
    }
    return weakest;
}

}  // namespace runs
