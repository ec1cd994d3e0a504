// A killed program keeps everything it had committed and leaves both files
// whole. A child process answers questions (the question's counters written
// through a keyset RecordSet, as a practice run writes a first answer) and
// writes score rows (the score row statement on its own connection to
// score.dat, opened and closed per row as a hand-in does). After each commit
// it reports what it wrote through a pipe. The parent kills it with SIGKILL at
// a random moment, many times over; after every kill both files must pass
// PRAGMA integrity_check and hold every answer and score row reported, and
// nothing more than the one write that may have been under way.
#include <cerrno>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "store/MainMdl.h"
#include "store/RecordSet.h"
#include "store/SharedState.h"
#include "tests/support/core/Fixture.h"

namespace {

using store::Value;
using testing_support::DataFixture;

constexpr int kQuestions = 12;
constexpr int kRounds = 30;

struct Counters {
    std::int64_t selnum = 0, rightnum = 0;
};

void Report(int fd, const std::string& line) {
    // One write of less than PIPE_BUF bytes: a line arrives whole or not at all.
    const std::string text = line + "\n";
    if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) ::_exit(3);
}

// The child: answers the questions round and round until it is killed, and
// in even rounds writes a score row after every fourth answer (opening and
// closing score.dat takes far longer than an answer, so odd rounds are where
// kills land among the answers). Reports "A id selnum rightnum" after an
// answer's commit and "S tag" after a score row's.
[[noreturn]] void AnswerUntilKilled(int fd, int round, unsigned seed) {
    std::mt19937 rng(seed);
    try {
        auto& s = store::state();
        MainMdl::OpenBankDb();
        auto rs = store::RecordSet::Open(*s.BankDb, "lxt", "order by id", store::CursorKind::Keyset);
        auto next = [&](const char* column) {
            return Value(static_cast<double>(std::max<std::int64_t>(rs->Field(column).toInt(), 1) + 1));
        };
        for (int n = 1;; ++n) {
            const bool right = rng() % 2 == 0;
            if (right) rs->SetField("havesel", Value(0));
            rs->SetField("selnum", next("selnum"));
            if (right) rs->SetField("rightnum", next("rightnum"));
            rs->Update();
            Report(fd, "A " + std::to_string(rs->Field("id").toInt()) + " " +
                           std::to_string(rs->Field("selnum").toInt()) + " " +
                           std::to_string(rs->Field("rightnum").toInt()));
            if (round % 2 == 0 && n % 4 == 0) {
                const std::string tag = "r" + std::to_string(round) + "n" + std::to_string(n);
                MainMdl::OpenScoreDb();
                s.ScoreDb->Exec(
                    "insert into score(练习方式,交卷时间,考试科目,章节号,成绩,订正,题量,已答,用时) "
                    "values(?,?,?,?,?,?,?,?,?)",
                    {Value("章节练习"), Value("2027-03-01 10:00:00"), Value("测试"), Value(tag), Value("80"),
                     Value("0"), Value(kQuestions), Value(n), Value("0:01:00")});
                MainMdl::CloseScoreDb();
                Report(fd, "S " + tag);
            }
            rs->MoveNext();
            if (rs->AtEOF()) rs->MoveFirst();
        }
    } catch (const std::exception& e) {
        Report(fd, std::string("E ") + e.what());
    }
    ::_exit(2);
}

class KillTest : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        std::vector<store::QuestionRow> rows;
        for (int id = 1; id <= kQuestions; ++id) rows.push_back(testing_support::Q(id, 1, 1 + id % 3));
        Build({testing_support::MakeBank("lxt", rows)});
    }

    std::map<std::int64_t, Counters> FileCounters() const {
        std::map<std::int64_t, Counters> counters;
        auto db = openBank();
        auto st = db->Prepare("select id, selnum, rightnum from lxt");
        while (st.Step()) counters[st.Column(0).toInt()] = {st.Column(1).toInt(), st.Column(2).toInt()};
        return counters;
    }

    std::multiset<std::string> FileTags() const {
        std::multiset<std::string> tags;
        auto db = openScore();
        auto st = db->Prepare("select 章节号 from score");
        while (st.Step()) tags.insert(st.Column(0).toText());
        return tags;
    }
};

// Reads the child's report lines; waits for at least `want` of them (or the
// end of the pipe when want < 0). False when the child stays silent for long.
bool ReadLines(int fd, std::string& buffer, std::vector<std::string>& lines, int want) {
    for (;;) {
        for (size_t end; (end = buffer.find('\n')) != std::string::npos;) {
            lines.push_back(buffer.substr(0, end));
            buffer.erase(0, end + 1);
        }
        if (want >= 0 && static_cast<int>(lines.size()) >= want) return true;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20000) <= 0) return false;
        char chunk[4096];
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return want < 0;
        buffer.append(chunk, static_cast<size_t>(n));
    }
}

TEST_F(KillTest, EveryReportedWriteSurvivesAKillAndBothFilesStayWhole) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);

    auto before = FileCounters();
    auto tagsBefore = FileTags();
    int reportedAnswers = 0;
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const int waitFor = static_cast<int>(rng() % 30);          // reports before the kill ...
        const auto delay = std::chrono::microseconds(rng() % 1000);  // ... and then a random moment
        const unsigned childSeed = static_cast<unsigned>(rng());
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            AnswerUntilKilled(fds[1], round, childSeed);
        }
        ::close(fds[1]);
        std::string buffer;
        std::vector<std::string> lines;
        const bool heard = ReadLines(fds[0], buffer, lines, waitFor);
        std::this_thread::sleep_for(delay);
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(ReadLines(fds[0], buffer, lines, -1));
        ::close(fds[0]);
        ASSERT_TRUE(heard) << "the child stopped reporting";
        for (const auto& l : lines) ASSERT_NE(l.rfind("E ", 0), 0u) << "the child failed: " << l;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended by itself: " << status;

        // What the child reported: the last counters per question, the score rows.
        std::map<std::int64_t, Counters> reported;
        std::vector<std::string> tags;
        for (const auto& l : lines) {
            std::istringstream in(l);
            std::string kind;
            in >> kind;
            if (kind == "A") {
                std::int64_t id;
                Counters c;
                in >> id >> c.selnum >> c.rightnum;
                reported[id] = c;
                ++reportedAnswers;
            } else if (kind == "S") {
                std::string tag;
                in >> tag;
                tags.push_back(tag);
            }
        }
        const int answers = static_cast<int>(
            std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l[0] == 'A'; }));

        for (const auto& file : {bankFile(), scoreFile()}) {
            auto db = store::Db::Open(file);
            ASSERT_EQ(db->Scalar("pragma integrity_check").toText(), "ok") << file;
        }
        const auto after = FileCounters();
        const auto tagsAfter = FileTags();

        // Every reported answer is in the file; at most one more was committed.
        std::int64_t added = 0;
        for (const auto& [id, c] : after) {
            added += c.selnum - before[id].selnum;
            ASSERT_GE(c.rightnum, before[id].rightnum) << "question " << id;
            if (auto r = reported.find(id); r != reported.end()) {
                EXPECT_GE(c.selnum, r->second.selnum) << "question " << id;
                EXPECT_GE(c.rightnum, r->second.rightnum) << "question " << id;
            }
        }
        EXPECT_GE(added, answers);
        EXPECT_LE(added, answers + 1);

        // Every earlier and every reported score row is there once; at most one more.
        for (const auto& t : tagsBefore) EXPECT_GE(tagsAfter.count(t), tagsBefore.count(t)) << t;
        for (const auto& t : tags) EXPECT_EQ(tagsAfter.count(t), 1u) << t;
        EXPECT_GE(tagsAfter.size(), tagsBefore.size() + tags.size());
        EXPECT_LE(tagsAfter.size(), tagsBefore.size() + tags.size() + 1);

        before = after;
        tagsBefore = tagsAfter;
        if (HasFailure()) return;
    }
    EXPECT_GT(reportedAnswers, 0);
}

}  // namespace
