// The banks the program ships with, built by tiku and read back: the syllabus
// chapters, the mock papers' composition, whole cases, balanced keys, the exam
// year, and full simulations drawn from the chapter banks by the run start.
#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runs/TestRuns.h"
#include "store/Db.h"
#include "store/MainMdl.h"
#include "store/SharedState.h"
#include "tests/support/core/Fixture.h"
#include "tests/tiku/TikuRun.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using tiku_test::Quoted;
using tiku_test::Rows;
using tiku_test::RunTiku;

// Each entry holds what the tests expect of one subject: the names of its chapter-bank and
// mock-paper tables, and the counts to compare against. Index 0 of every array stays 0, so index t
// lines up with tx value t.
struct Subject {
    const char* chapterBank;
    const char* paperBank;
    std::vector<std::string> chapters;   // the syllabus, in order
    // EveryCaseHasItsSubjectsNumberOfConsecutiveRows requires each picture group to hold exactly
    // this many rows, with ids spanning caseSize - 1.
    int caseSize;                        // sub-questions of every case
    // EveryMockPaperHasTheExamComposition compares the whole array, so slots 0 and 4 must also
    // match: those types must be absent from each paper. ChapterBanksCoverTheSyllabus uses exam[5]
    // as a divisor.
    std::array<int, 6> exam;             // per type 1..5: a full simulation and a mock paper
    // These are lower bounds, checked with >= against whole-bank counts. Slot 0 is unused.
    std::array<int, 4> chapterMinimum;   // per type 1..3 in the chapter bank
};

// Both entries give three cases per simulation (12 / 4 and 15 / 5). This matches the three
// distinct pictures that each mock paper must have.
const Subject kSubjects[] = {
    {"jjzj", "jjmn",
     {"总论", "会计法律制度", "支付结算法律制度", "税法概述及货物和劳务税法律制度", "所得税法律制度",
      "财产和行为税法律制度", "税收征收管理法律制度", "劳动合同与社会保险法律制度"},
     4, {0, 24, 15, 10, 0, 12}, {0, 96, 60, 40}},
    {"swzj", "swmn",
     {"概述", "会计基础", "流动资产", "非流动资产", "负债", "所有者权益", "收入、费用和利润", "财务报告"},
     5, {0, 24, 12, 10, 0, 15}, {0, 96, 48, 40}},
};

// The shipped banks, built once into a temporary data folder.
const fs::path& BuiltBankFile() {
    // The function-local statics run the build only on the first call, and the folder lives until
    // the test binary ends. Every later test reads this same file, so a test that changes data
    // must work on a copy, as ShippedSimulation does.
    static TempDir dir;
    static const fs::path file = [] {
        auto r = RunTiku("build --banks " + Quoted(BANKS_DIR) + " --out " + Quoted((dir.path() / "data").string()),
                         dir.path());
        // An EXPECT rather than an ASSERT, because the lambda must return a path. A failed build
        // is recorded here, and the path is still returned.
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        return dir.path() / "data" / "test.dat";
    }();
    return file;
}

// Each call opens a fresh handle on the one built file.
std::unique_ptr<store::Db> OpenBuilt() { return store::Db::Open(BuiltBankFile()); }

// Narrows the scalar's integer to int. It suits only count(*)-style queries.
int Count(store::Db& db, const std::string& sql) { return static_cast<int>(db.Scalar(sql).toInt()); }

// Questions per type 1..5 of a bank, optionally of one chapter (paper).
std::array<int, 6> PerType(store::Db& db, const std::string& table, const std::string& where = "1") {
    // Value-initialised to zeros, so a tx value absent from the group-by stays 0. at() throws for
    // a tx outside 0..5 instead of writing out of bounds.
    std::array<int, 6> n{};
    // The default where of "1" is always true in SQL, so it counts the whole table. The table name
    // and the filter are spliced into the SQL text as given.
    for (auto& row : Rows(db, "select tx, count(*) from " + table + " where " + where + " group by tx"))
        n.at(static_cast<size_t>(row[0].toInt())) = static_cast<int>(row[1].toInt());
    return n;
}

TEST(ShippedBanks, ChapterBanksCoverTheSyllabus) {
    auto db = OpenBuilt();
    for (const auto& s : kSubjects) {
        SCOPED_TRACE(s.chapterBank);
        // Ordering by id makes row k the chapter compared with chapters[k] and filtered as zh = k
        // + 1.
        auto labels = Rows(*db, std::string("select zjh from zhang where tbn = '") + s.chapterBank + "' order by id");
        ASSERT_EQ(labels.size(), s.chapters.size());
        for (size_t k = 0; k < labels.size(); ++k) {
            const std::string label = labels[k][0].toText();
            SCOPED_TRACE(label);
            // Compares the text after the first space. If a label had no space, find returns npos,
            // npos + 1 wraps to 0, and the whole label is compared.
            EXPECT_EQ(label.substr(label.find(' ') + 1), s.chapters[k]);
            const auto n = PerType(*db, s.chapterBank, "zh = " + std::to_string(k + 1));
            // Counts all five types together. For example, 6 + 3 + 2 + 0 + 1 = 12 just passes.
            EXPECT_GE(n[1] + n[2] + n[3] + n[4] + n[5], 12);
            // Type 4 is left out, so a chapter may lack it.
            for (int t : {1, 2, 3, 5}) EXPECT_GT(n[t], 0) << "type " << t;
        }
        const auto n = PerType(*db, s.chapterBank);
        // For jjzj this needs at least 96, 60 and 40 rows of types 1, 2 and 3.
        for (int t : {1, 2, 3}) EXPECT_GE(n[t], s.chapterMinimum[t]) << "type " << t;
        EXPECT_GT(n[5], 0);
        // The case rows must split into whole simulations' worth. For jjzj (exam[5] = 12), 36 case
        // rows pass and 34 fail.
        EXPECT_EQ(n[5] % s.exam[5], 0);
    }
}

TEST(ShippedBanks, EveryMockPaperHasTheExamComposition) {
    auto db = OpenBuilt();
    for (const auto& s : kSubjects) {
        SCOPED_TRACE(s.paperBank);
        // Exactly three zhang rows for the paper bank, matching the three papers walked below.
        EXPECT_EQ(Count(*db, std::string("select count(*) from zhang where tbn = '") + s.paperBank + "'"), 3);
        int total = 0;
        for (int paper = 1; paper <= 3; ++paper) {
            SCOPED_TRACE(paper);
            const std::string where = "th = " + std::to_string(paper);
            // Whole-array equality: each paper holds exactly the exam counts and nothing of tx 0
            // or 4.
            EXPECT_EQ(PerType(*db, s.paperBank, where), s.exam);
            // Three distinct pictures among a paper's tx = 5 rows means three cases per paper.
            EXPECT_EQ(Count(*db, std::string("select count(distinct pic) from ") + s.paperBank + " where tx = 5 and " +
                                     where),
                      3);
            // After the loop, total is three times the exam sum. For both subjects that is 3 × 61
            // = 183.
            for (int t = 1; t <= 5; ++t) total += s.exam[t];
        }
        // The table holds no rows outside papers 1..3.
        EXPECT_EQ(Count(*db, std::string("select count(*) from ") + s.paperBank), total);
    }
}

// A case is the rows sharing one picture: caseSize of them, consecutive ids,
// one chapter (paper).
TEST(ShippedBanks, EveryCaseHasItsSubjectsNumberOfConsecutiveRows) {
    auto db = OpenBuilt();
    for (const auto& s : kSubjects) {
        for (const std::string table : {s.chapterBank, s.paperBank}) {
            SCOPED_TRACE(table);
            // A case row without a picture would escape the per-picture checks below, because SQL
            // groups all nulls into one group.
            EXPECT_EQ(Count(*db, "select count(*) from " + table + " where tx = 5 and pic is null"), 0);
            // For each picture: its row count, its id span and how many distinct zh values it has.
            auto cases = Rows(*db, "select count(*), max(id) - min(id), count(distinct zh) from " + table +
                                       " where tx = 5 group by pic");
            // Without this check, an empty result would make the loop below pass vacuously.
            ASSERT_FALSE(cases.empty());
            for (const auto& c : cases) {
                EXPECT_EQ(c[0].toInt(), s.caseSize);
                // If ids are distinct, caseSize rows spanning caseSize - 1 leave no gap. For
                // caseSize 4, ids 17..20 give 20 - 17 = 3.
                EXPECT_EQ(c[1].toInt(), s.caseSize - 1);
                EXPECT_EQ(c[2].toInt(), 1);
            }
        }
    }
}

TEST(ShippedBanks, KeysAreSpreadOverTheLetters) {
    auto db = OpenBuilt();
    for (const auto& s : kSubjects) {
        for (const std::string table : {s.chapterBank, s.paperBank}) {
            SCOPED_TRACE(table);
            // Held as a double so the division below is floating-point. A table with no tx = 1
            // rows gives 0 / 0 = NaN, which fails both bounds.
            const double singles = Count(*db, "select count(*) from " + table + " where tx = 1");
            for (const char* key : {"1", "2", "3", "4"}) {
                const double share =
                    Count(*db, "select count(*) from " + table + " where tx = 1 and da = '" + key + "'") / singles;
                // Each of the four keys must be near an even quarter. With 96 rows, each key needs
                // 15..33 of them (14.4 and 33.6 bounds).
                EXPECT_GE(share, 0.15) << "key " << key;
                EXPECT_LE(share, 0.35) << "key " << key;
            }
            // The tx = 2 rows must use at least five different da strings.
            EXPECT_GE(Count(*db, "select count(distinct da) from " + table + " where tx = 2"), 5);
        }
    }
}

TEST(ShippedBanks, DeclareTheExamYear) {
    auto db = OpenBuilt();
    // Reads the exam_year entry of the info key/value table as text.
    EXPECT_EQ(db->Scalar("select value from info where key = 'exam_year'").toText(), "2027");
}

// The run start of the full simulation on each chapter bank, as the exam
// notice leaves it with the standard counts.
class ShippedSimulation : public testing_support::DataFixture {};

TEST_F(ShippedSimulation, DrawsTheExamCompositionWithWholeCases) {
    // Copies the shared built bank over whatever file bankFile() names, so the run below starts
    // from the shipped data.
    fs::copy_file(BuiltBankFile(), bankFile(), fs::copy_options::overwrite_existing);
    struct Draw {
        const Subject& subject;
        std::uint64_t seed;
    };
    // Two subjects with the same three seeds each.
    const Draw draws[] = {{kSubjects[0], 1}, {kSubjects[0], 7}, {kSubjects[0], 2027},
                          {kSubjects[1], 1}, {kSubjects[1], 7}, {kSubjects[1], 2027}};
    for (const auto& d : draws) {
        const Subject& sub = d.subject;
        SCOPED_TRACE(std::string(sub.chapterBank) + ", seed " + std::to_string(d.seed));
        // The setup writes shared state that StartSimulatedExam reads: BankTable is set before
        // OpenBankDb, and then the per-type counts and their total are set.
        auto& s = store::state();
        s.BankTable = sub.chapterBank;
        MainMdl::OpenBankDb();
        int size = 0;
        for (int t = 1; t <= 5; ++t) {
            s.TypeCounts[t] = static_cast<store::Count>(sub.exam[t]);
            size += sub.exam[t];
        }
        // The sum of exam counts, 61 for both subjects.
        s.RunSize = static_cast<store::Count>(size);
        runs::Random rng(d.seed);

        // ASSERT, because everything below reads the records this call produces.
        ASSERT_TRUE(OPTkcs::StartSimulatedExam(rng).ok);

        std::array<int, 6> perType{};
        std::map<std::string, int> rowsPerPicture;
        std::vector<int> caseIds;
        auto& rs = *s.RunRecords;
        // Walks the drawn records. It tallies tx, keeps case ids in record order and counts rows
        // per picture.
        for (rs.MoveFirst(); !rs.AtEOF(); rs.MoveNext()) {
            const int tx = static_cast<int>(rs.Field("tx").toInt());
            ++perType.at(static_cast<size_t>(tx));
            if (tx != 5) continue;
            caseIds.push_back(static_cast<int>(rs.Field("id").toInt()));
            const auto pic = rs.Field("pic");
            // A picture that is not a blob is keyed as the empty string, which fails the
            // EXPECT_FALSE(pic.empty()) check below.
            ++rowsPerPicture[pic.isBlob() ? std::string(pic.blob().begin(), pic.blob().end()) : ""];
        }
        EXPECT_EQ(perType, sub.exam);
        EXPECT_EQ(s.QuestionCount, size);
        // One run of consecutive case rows in id order, made of whole cases.
        std::vector<int> bankCaseIds;
        for (auto& row : Rows(*openBank(), std::string("select id from ") + sub.chapterBank + " where tx = 5 order by id"))
            bankCaseIds.push_back(static_cast<int>(row[0].toInt()));
        ASSERT_FALSE(caseIds.empty());
        // If the first drawn id were not in the bank, first would be end(). The distance would
        // then be 0, and the non-empty caseIds would fail the next assertion.
        const auto first = std::find(bankCaseIds.begin(), bankCaseIds.end(), caseIds.front());
        // Guards std::equal from reading past the bank's list.
        ASSERT_LE(caseIds.size(), static_cast<size_t>(bankCaseIds.end() - first));
        // The drawn case ids must equal one unbroken stretch of the bank's case ids, starting
        // where the first one sits.
        EXPECT_TRUE(std::equal(caseIds.begin(), caseIds.end(), first));
        // For example, 12 / 4 = 3 pictures for jjzj and 15 / 5 = 3 for swzj.
        EXPECT_EQ(rowsPerPicture.size(), static_cast<size_t>(sub.exam[5] / sub.caseSize));
        for (const auto& [pic, rows] : rowsPerPicture) {
            EXPECT_FALSE(pic.empty());
            EXPECT_EQ(rows, sub.caseSize);
        }
    }
}

}  // namespace
