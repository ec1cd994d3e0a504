// Run set-up, scoring and counting on a large bank (20,000 questions), each
// beside the same statements run straight through the SQLite C API.
//
// Every operation is registered twice: "<Name>" runs the program's own code,
// "<Name>_sqlite" the baseline. The label carries the time budget that
// scripts/bench checks ("budget=16ms"), when there is one, and the run's rows.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <unistd.h>
#include <stdexcept>
#include <string>
#include <vector>

#include "runs/OPTklx.h"
#include "runs/RunSetup.h"
#include "runs/Picking.h"
#include "runs/Scoring.h"
#include "runs/ShownQuestion.h"
#include "runs/TestRuns.h"
#include "store/MainMdl.h"
#include "store/Schema.h"
#include "store/SharedState.h"
#include "store/TextCodec.h"
#include "tests/support/core/Fakes.h"

namespace {

namespace fs = std::filesystem;

// kChapters times the kPerChapter sum gives the bank size: 20 × (396 + 250 + 200 + 58 + 96) = 20 ×
// 1,000 = 20,000 rows, the figure Describe prints.
constexpr int kChapters = 20;
// Per chapter: 1,000 questions; the case questions come in sets of 12.
constexpr int kPerChapter[6] = {0, 396, 250, 200, 58, 96};
// kPerChapter's index 0 is unused so that tx values 1 to 5 index it directly; its 96 tx 5 rows per
// chapter make 8 sets of kCaseSet.
constexpr int kCaseSet = 12;
// The same name is given to WriteBank as the bank's table and to CheckedTable, whose result
// quoted_ is spliced into every baseline statement.
const char* const kTable = "bench";

const std::u32string kHanzi =
    U"的一是在不了有和人这中大为上个国我以要他时来用们生到作地于出就分对成会可主发年动同工也能下过"
    U"子说产种面而方后多定行学法所民得经十三之进着等部度家电力里如水化高自二理起小物现实加量都两体"
    U"制机当使点从业本去把性好应开它合还因由其些然前外天政四日那社义事平形相全表间样与关各重新线内"
    U"数正心反你明看原又么利比或但质气第向道命此变条只没结解问意建月公无系很情者最立代想已通并提直"
    U"题程展五果料象员革位入常文总次品式活设及管特件长求老头基资边流路级少图山统接知较将组见计别";

// Encodes each code point as one, two or three UTF-8 bytes by its range; e.g. U+4E00 gives 0xE0 |
// 4 = 0xE4, then 0x80 | 0x38 = 0xB8, then 0x80 | 0 = 0x80.
std::string Utf8(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Draws a length from minLen to maxLen (both inclusive), then that many characters uniformly from
// kHanzi, and returns the text UTF-8 encoded; the result depends only on rng's state, so a fixed
// seed repeats the same text.
std::string Chinese(std::mt19937& rng, int minLen, int maxLen) {
    std::uniform_int_distribution<int> len(minLen, maxLen), pick(0, static_cast<int>(kHanzi.size()) - 1);
    std::u32string s;
    const int n = len(rng);
    for (int i = 0; i < n; ++i) s += kHanzi[static_cast<size_t>(pick(rng))];
    return Utf8(s);
}

// --- the bench's data files ------------------------------------------------------

class World {
public:
    // Function-local static: the World, and with it the bench files, is built on the first call
    // (main makes it before any timing) and destroyed at program exit.
    static World& Get() {
        static World w;
        return w;
    }
    // The shared state is reset and raw_ closed before the directory is removed; a directory named
    // by KJLX_BENCH_DIR stays. The error_code overload keeps a failed removal from throwing out of
    // the destructor.
    ~World() {
        store::ResetState();
        if (raw_) sqlite3_close_v2(raw_);
        std::error_code ec;
        if (!keep_) fs::remove_all(dir_, ec);
    }

    sqlite3* raw() const { return raw_; }
    // "20,000 questions in 20 chapters, 33.8 MB": what the figures are of.
    std::string Describe() const {
        auto& db = *store::state().BankDb;
        const auto n = db.Scalar("select count(*) from " + quoted_).toInt();
        const auto pages = db.Scalar("pragma page_count").toInt() * db.Scalar("pragma page_size").toInt();
        char buf[160];
        // n / 1000 and n % 1000 with %03lld print a thousands comma: 20,000 becomes "20" and
        // "000". The file size is page_count × page_size bytes, shown in millions of bytes.
        std::snprintf(buf, sizeof buf, "%lld,%03lld questions in %d chapters, file %.1f MB",
                      static_cast<long long>(n / 1000), static_cast<long long>(n % 1000), kChapters,
                      static_cast<double>(pages) / 1e6);
        return buf;
    }
    const fs::path& scoreFile() const { return score_; }
    const std::string& quoted() const { return quoted_; }

    // The shared state as a picker leaves it on the bench bank.
    void Reset() {
        auto& s = store::state();
        // Only the shared state is cleared; the bank's havesel marks stay as the last benchmark
        // left them.
        s.RunRecords.reset();
        s.ChapterFilter.clear();
        s.HistoryFilter.clear();
        s.TypeCounts = {};
        s.AnsweredCount = 0;
    }

private:
    // Builds the bench directory, installs the fake prompter and platform before any store call,
    // sets the shared state a loaded bank would have, writes the bank and the score file, then
    // opens the bank twice: through MainMdl for the program's side and as raw_ for the baselines.
    World() {
        // KJLX_BENCH_DIR keeps the files for a look afterwards.
        if (const char* keep = std::getenv("KJLX_BENCH_DIR"); keep && *keep) {
            dir_ = keep;
            keep_ = true;
        } else {
            dir_ = fs::temp_directory_path() / ("kjlx-bench-" + std::to_string(::getpid()));
        }
        // The directory is emptied first, one named by KJLX_BENCH_DIR included, so every run
        // starts from a freshly written bank.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
        store::SetPrompter(&prompter_);
        store::SetPlatform(&platform_);
        auto& s = store::state();
        s.ProgramDir = dir_;
        s.ProgramTitle = "初级会计职称习题练习";
        s.TextAlphabet = MyFnMdl::BuildTextAlphabet();
        s.BankTable = kTable;
        s.BankTitle = "基准题库";
        s.ExamSubject = "benchkey";
        s.RunKind = "全真模拟";
        s.ChapterLabel = "全部试题";
        s.TypePoints = {0, 1.5f, 2, 1, 2, 2};
        s.JudgeDeduction = 0.5f;

        {
            // The braces end bank's lifetime before MainMdl::OpenBankDb opens the same file;
            // score's block below does the same for the score file.
            auto bank = store::Db::Open(dir_ / "data" / "test.dat", true);
            store::WriteBank(*bank, MakeBank(), s.TextAlphabet);
        }
        {
            score_ = dir_ / "data" / "score.dat";
            auto score = store::Db::Open(score_, true);
            store::CreateScoreTables(*score);
            store::WriteStandardSettingsRows(*score);
        }
        MainMdl::OpenBankDb();
        quoted_ = s.BankDb->CheckedTable(kTable);

        // raw_ is a second connection to the same file; its one-second busy timeout lets it wait
        // for a lock the program's connection holds instead of failing at once.
        if (sqlite3_open_v2((dir_ / "data" / "test.dat").c_str(), &raw_, SQLITE_OPEN_READWRITE,
                            nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open the bench bank");
        sqlite3_busy_timeout(raw_, 1000);
        // Write-ahead logging, normal sync, a page cache of 65,536 KiB (a negative cache_size
        // counts KiB, so 64 MiB) and in-memory temp storage, for the baseline connection only.
        sqlite3_exec(raw_, "pragma journal_mode=wal; pragma synchronous=normal; pragma cache_size=-65536; pragma temp_store=memory", nullptr, nullptr,
                     nullptr);
    }

    static store::BankSpec MakeBank() {
        // A fixed seed, so every run builds the same bank and the rows figures can be compared
        // between runs.
        std::mt19937 rng(20160501);
        store::BankSpec b;
        b.subject = "sw";
        b.tkmc = "基准题库（两万题）";
        b.kskm = "benchkey";
        b.tkjm = "基准题库";
        b.tkname = kTable;
        for (int c = 1; c <= kChapters; ++c) b.chapters.push_back("第" + std::to_string(c) + "章 基准");
        std::uniform_int_distribution<int> answers(0, 5), percent(0, 99);
        // ids run on without gaps in chapter, then type order: chapter 1's tx 1 rows take ids 1 to
        // 396, its tx 2 rows 397 to 646, and chapter 2 starts at 1,001.
        int id = 1;
        for (int ch = 1; ch <= kChapters; ++ch) {
            for (int tx = 1; tx <= 5; ++tx) {
                std::string material;
                for (int k = 0; k < kPerChapter[tx]; ++k, ++id) {
                    store::QuestionRow q;
                    q.id = id;
                    q.tx = tx;
                    q.zh = ch;
                    q.th = ch;
                    // A set's material is drawn once every kCaseSet rows and put before each stem
                    // of the set: with 96 tx 5 rows per chapter, k = 0, 12, …, 84 start the
                    // chapter's 8 sets.
                    if (tx == 5 && k % kCaseSet == 0) material = Chinese(rng, 300, 600);
                    q.tm = (tx == 5 ? material + "\n" : std::string()) + Chinese(rng, 40, 160);
                    // tx 3 rows get two fixed options and a key of "1" or "2" with even odds; the
                    // rest get four options, a fifth on about 20% of rows other than tx 1, and a
                    // fixed key.
                    if (tx == 3) {
                        q.a = "正确";
                        q.b = "错误";
                        q.da = percent(rng) < 50 ? "1" : "2";
                    } else {
                        q.a = Chinese(rng, 4, 24);
                        q.b = Chinese(rng, 4, 24);
                        q.c = Chinese(rng, 4, 24);
                        q.d = Chinese(rng, 4, 24);
                        if (tx != 1 && percent(rng) < 20) q.e = Chinese(rng, 4, 24);
                        q.da = tx == 1 ? "2" : "134";
                    }
                    q.jx = Chinese(rng, 60, 240);
                    q.zsd = Chinese(rng, 4, 12);
                    // selnum falls in 1 to 6 and rightnum in 1 to selnum: for selnum 4, rightnum
                    // is 1 plus a draw from 0 to 3; for selnum 1 it is 1.
                    q.selnum = 1 + answers(rng);
                    q.rightnum = 1 + (q.selnum > 1 ? std::uniform_int_distribution<int>(0, q.selnum - 1)(rng) : 0);
                    // bz is true for draws 0 to 4 of 0 to 99, about 5% of rows.
                    q.bz = percent(rng) < 5;
                    b.questions.push_back(std::move(q));
                }
            }
        }
        return b;
    }

    fs::path dir_, score_;
    bool keep_ = false;
    std::string quoted_;
    sqlite3* raw_ = nullptr;
    // The fakes live as long as the World because the constructor hands their addresses to
    // store::SetPrompter and store::SetPlatform.
    testing_support::ScriptedPrompter prompter_;
    testing_support::FakePlatform platform_;
};

// --- the baseline: plain SQLite C API --------------------------------------------

void RawExec(const std::string& sql) {
    // Runs one or more statements on raw_; on failure the message SQLite allocated is copied and
    // freed, then thrown together with the SQL.
    char* err = nullptr;
    if (sqlite3_exec(World::Get().raw(), sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string e = err ? err : "?";
        sqlite3_free(err);
        throw std::runtime_error(e + " in " + sql);
    }
}

// Prepares only the first statement in sql and throws with the connection's error and the SQL on
// failure; the caller finalizes the statement.
sqlite3_stmt* RawPrepare(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string(sqlite3_errmsg(db)) + " in " + sql);
    return st;
}

sqlite3_stmt* RawPrepare(const std::string& sql) { return RawPrepare(World::Get().raw(), sql); }

// Returns the first column of the first row, or 0 when the query yields no row.
int RawCount(const std::string& sql) {
    sqlite3_stmt* st = RawPrepare(sql);
    int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
    sqlite3_finalize(st);
    return n;
}

// Steps through the run's rows reading every column, and keeps the keys.
int RawReadRun(const std::string& sql, std::vector<std::string>& keys) {
    sqlite3_stmt* st = RawPrepare(sql);
    // keys starts with one empty entry so that keys[i] belongs to question i counted from 1; the
    // return value subtracts that entry again.
    keys.assign(1, std::string());
    const int n = sqlite3_column_count(st);
    int da = -1;
    // The da column is looked up by name once, before stepping; each row's key is read from it.
    for (int c = 0; c < n; ++c)
        if (std::string(sqlite3_column_name(st, c)) == "da") da = c;
    std::size_t bytes = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < n; ++c) {
            // Each column is read by its stored type, so every value of the row is fetched;
            // summing into bytes, handed to DoNotOptimize, keeps the reads from being optimised
            // away.
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER: bytes += static_cast<std::size_t>(sqlite3_column_int64(st, c) & 1); break;
            case SQLITE_FLOAT: bytes += sqlite3_column_double(st, c) > 0; break;
            case SQLITE_TEXT:
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
                bytes += static_cast<std::size_t>(sqlite3_column_bytes(st, c));
                break;
            case SQLITE_BLOB:
                benchmark::DoNotOptimize(sqlite3_column_blob(st, c));
                bytes += static_cast<std::size_t>(sqlite3_column_bytes(st, c));
                break;
            default: break;
            }
        }
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(st, da));
        keys.emplace_back(key ? key : "");
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(bytes);
    return static_cast<int>(keys.size()) - 1;
}

// Matches every row whose havesel is not 0, NULL included.
const std::string kMarked = "(havesel>0 or havesel<0 or havesel is null)";

// The statements with which a run start marks its rows (see runs/RunSetup.h).
// Marks the run's rows and returns the condition of the wanted rows; the
// caller holds the transaction.
std::string RawMarkSelection(const std::string& types, const std::string& filters) {
    const std::string& t = World::Get().quoted();
    // filters is appended inside the parentheses, so " and zh= 7" gives (tx in (1,2,3,4,5) and zh=
    // 7).
    const std::string wanted = "(tx in (" + types + ")" + filters + ")";
    // Clears only marked rows outside the wanted set ("is not 1" also catches a NULL result), then
    // sets 1 only where it is not 1 already. From chapter 3's marks, a run over types 1 to 4
    // clears chapter 3's 96 tx 5 rows and sets 19 × 904 = 17,176 rows.
    RawExec("update " + t + " set havesel=0 where " + kMarked + " and " + wanted + " is not 1");
    RawExec("update " + t + " set havesel=1 where " + wanted + " and havesel is not 1");
    return wanted;
}

// Before each timed run start (untimed): the marks a previous run left, the
// 1,000 questions of chapter 3 (a chapter run quit before any answer). They
// are written through the connection that is measured next, so that each side
// keeps its own page cache warm as the program does.
void LeavePreviousRun(benchmark::State& st, store::Db* db = nullptr) {
    st.PauseTiming();
    // havesel becomes 1 in chapter 3 and 0 elsewhere; the where clause writes only rows that
    // differ, so nothing is written when the marks already match.
    const std::string sql = "update " + World::Get().quoted() + " set havesel=(zh=3) where havesel is not (zh=3)";
    // Given a db, the program's connection writes the marks; without one, raw_ does.
    if (db) db->Exec(sql);
    else RawExec(sql);
    st.ResumeTiming();
}

// --- picker click -----------------------------------------------------------------

const char* const kClickChapter = " and zh= 7";
// SQLite divides these integers: selnum 5 and rightnum 2 give 5/2 = 2 and 1/5 = 0, so rows sort by
// tx, then those two values, then id.
const char* const kPracticeOrder = "  order by tx,selnum/rightnum,1/selnum,id ";

void PickerClick(benchmark::State& st) {
    auto& w = World::Get();
    w.Reset();
    auto& s = store::state();
    // The filters are set once before the loop; each round only recounts with chapter 7 and
    // HistoryFilterFor(4).
    s.ChapterFilter = kClickChapter;
    s.HistoryFilter = Picking::HistoryFilterFor(4);
    for (auto _ : st) {
        Picking::RecountAvailable();
        benchmark::DoNotOptimize(s.AvailableCounts);
    }
    st.SetLabel("budget=16ms");
}

void PickerClick_sqlite(benchmark::State& st) {
    const std::string head = "select  Count(*) from " + World::Get().quoted();
    // One count per tx value, each with the same chapter and history conditions appended; the five
    // are summed.
    const char* pieces[] = {" where tx=1 ", " where tx=2", " where tx=3", " where tx=4", " where tx=5"};
    for (auto _ : st) {
        int sum = 0;
        for (const char* p : pieces)
            sum += RawCount(head + p + kClickChapter + Picking::HistoryFilterFor(4));
        benchmark::DoNotOptimize(sum);
    }
}

// Bank totals and the chapter count of a chapter click.
void PickerLoadTotals(benchmark::State& st) {
    World::Get().Reset();
    for (auto _ : st) {
        auto t = Picking::CountBankTotals();
        benchmark::DoNotOptimize(t);
        benchmark::DoNotOptimize(Picking::CountChapter("zh", 7));
    }
    st.SetLabel("budget=16ms");
}

void PickerLoadTotals_sqlite(benchmark::State& st) {
    const std::string head = "select  Count(*) from " + World::Get().quoted();
    for (auto _ : st) {
        // Four counts per round: the whole bank, rows with selnum above 1, the rightnum/selnum
        // condition and chapter 7.
        int n = RawCount(head) + RawCount(head + " where selnum>1") +
                RawCount(head + " where (rightnum-1)/selnum*100>50") + RawCount(head + " where zh= 7");
        benchmark::DoNotOptimize(n);
    }
}

// --- run starts ---------------------------------------------------------------------

// A practice run over the whole bank (types 1 to 4), timed until its first
// question can be shown: the order from the covering index, RunRecords opened
// on those rowids, the first row read and its stem unscrambled. The marks are
// written after the first question is on screen (PracticeMarks).
void PracticeStart(benchmark::State& st) {
    auto& w = World::Get();
    w.Reset();
    auto& s = store::state();
    for (auto _ : st) {
        // The previous run's marks are written through the program's own connection, untimed.
        LeavePreviousRun(st, store::state().BankDb.get());
        // TypeCounts is set again each round: 1 for types 1 to 4 and 0 for type 5 picks the
        // practice types.
        s.TypeCounts = {0, 1, 1, 1, 1, 0};
        auto r = OPTklx::StartPracticeRun();
        if (!r.ok) st.SkipWithError("empty run");
        benchmark::DoNotOptimize(runs::CurrentQuestion());
        // Closing the run is untimed, so each measured span ends once the first question has been
        // read.
        st.PauseTiming();
        s.RunRecords->SetPendingWrite(nullptr);   // the next round leaves its own marks
        s.RunRecords.reset();
        st.ResumeTiming();
    }
    // rows reports QuestionCount: 20 × (396 + 250 + 200 + 58) = 18,080 rows of types 1 to 4.
    st.SetLabel("budget=50ms rows=" + std::to_string(static_cast<int>(s.QuestionCount)));
}

const std::string kPracticeWanted = "(tx in (1,2,3,4))";

// Declared here and defined after FullSimulationStart, because the practice baselines call it
// first.
std::vector<sqlite3_int64> RawRowIds(const std::string& sql);

// Reads every column of one row, as the screen's first question.
void RawReadRow(sqlite3_int64 rowid) {
    // Prepared, bound to the rowid, stepped once and finalized; every column is read as a blob and
    // its byte length summed.
    sqlite3_stmt* st = RawPrepare("select * from " + World::Get().quoted() + " where rowid=?");
    sqlite3_bind_int64(st, 1, rowid);
    std::size_t bytes = 0;
    if (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            benchmark::DoNotOptimize(sqlite3_column_blob(st, c));
            bytes += static_cast<std::size_t>(sqlite3_column_bytes(st, c));
        }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(bytes);
}

void PracticeStart_sqlite(benchmark::State& st) {
    std::size_t n = 0;
    for (auto _ : st) {
        LeavePreviousRun(st);
        // The same rows in the same order; only the first is read and no marks are written,
        // matching PracticeStart's timed span.
        auto ids = RawRowIds("select rowid from " + World::Get().quoted() + " where " + kPracticeWanted +
                             kPracticeOrder);
        if (ids.empty()) st.SkipWithError("empty run");
        else RawReadRow(ids[0]);
        n = ids.size();
    }
    st.SetLabel("rows=" + std::to_string(n));
}

// The marks of that run, written after its first question is shown:
// havesel = 1 on exactly the run's rows, 0 elsewhere, in one transaction.
void PracticeMarks(benchmark::State& st) {
    World::Get().Reset();
    auto& s = store::state();
    for (auto _ : st) {
        LeavePreviousRun(st, store::state().BankDb.get());
        // The run start is untimed, so only WriteRunMarks is measured.
        st.PauseTiming();
        s.TypeCounts = {0, 1, 1, 1, 1, 0};
        if (!OPTklx::StartPracticeRun().ok) st.SkipWithError("empty run");
        st.ResumeTiming();
        OPTklx::WriteRunMarks();
    }
    st.SetLabel("rows=" + std::to_string(static_cast<int>(s.QuestionCount)));
}

// Nothing is written between the run's order and its marks here, so the
// program marks by the run's condition (through the bank's index), as this
// baseline does.
void PracticeMarks_sqlite(benchmark::State& st) {
    std::size_t n = 0;
    for (auto _ : st) {
        LeavePreviousRun(st);
        st.PauseTiming();
        // The row count for the label comes from the same query as PracticeStart_sqlite, untimed.
        n = RawRowIds("select rowid from " + World::Get().quoted() + " where " + kPracticeWanted +
                      kPracticeOrder)
                .size();
        st.ResumeTiming();
        // begin immediate takes the write lock at once, so both updates of RawMarkSelection commit
        // together.
        RawExec("begin immediate");
        RawMarkSelection("1,2,3,4", "");
        RawExec("commit");
    }
    st.SetLabel("rows=" + std::to_string(n));
}

void ChapterTestStart(benchmark::State& st) {
    auto& w = World::Get();
    w.Reset();
    auto& s = store::state();
    s.ChapterFilter = kClickChapter;
    for (auto _ : st) {
        LeavePreviousRun(st, store::state().BankDb.get());
        s.TypeCounts = {0, 1, 1, 1, 1, 1};
        // Uses the chapter 7 filter set before the loop and all five types.
        auto r = OPTkcs::StartChapterTest();
        if (!r.ok) st.SkipWithError("empty run");
    }
    st.SetLabel("budget=50ms rows=" + std::to_string(static_cast<int>(s.QuestionCount)));
}

void ChapterTestStart_sqlite(benchmark::State& st) {
    std::vector<std::string> keys;
    int n = 0;
    for (auto _ : st) {
        LeavePreviousRun(st);
        RawExec("begin immediate");
        // Marks, then reads, chapter 7's rows of all five types in one transaction: 1,000 rows
        // with every column, keys kept.
        const auto wanted = RawMarkSelection("1,2,3,4,5", kClickChapter);
        n = RawReadRun("select * from " + World::Get().quoted() + " where havesel= 1 and " + wanted +
                           " order by tx,id ",
                       keys);
        RawExec("commit");
    }
    st.SetLabel("rows=" + std::to_string(static_cast<int>(n)));
}

void FullSimulationStart(benchmark::State& st) {
    auto& w = World::Get();
    w.Reset();
    auto& s = store::state();
    runs::Random rng(1);
    for (auto _ : st) {
        LeavePreviousRun(st, store::state().BankDb.get());
        // 24 + 15 + 10 + 0 + 12 = 61 questions; with the fixed seed every run draws the same
        // sequence of exams.
        s.TypeCounts = {0, 24, 15, 10, 0, 12};
        auto r = OPTkcs::StartSimulatedExam(rng);
        if (!r.ok) st.SkipWithError("empty run");
    }
    st.SetLabel("budget=50ms rows=" + std::to_string(static_cast<int>(s.QuestionCount)));
}

std::vector<sqlite3_int64> RawRowIds(const std::string& sql) {
    std::vector<sqlite3_int64> ids;
    sqlite3_stmt* q = RawPrepare(sql);
    while (sqlite3_step(q) == SQLITE_ROW) ids.push_back(sqlite3_column_int64(q, 0));
    sqlite3_finalize(q);
    return ids;
}

void FullSimulationStart_sqlite(benchmark::State& st) {
    const std::string& t = World::Get().quoted();
    std::mt19937_64 gen(1);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    const int counts[6] = {0, 24, 15, 10, 0, 12};
    std::vector<std::string> keys;
    int n = 0;
    for (auto _ : st) {
        LeavePreviousRun(st);
        RawExec("begin immediate");
        // All marks are cleared first; the picks then set havesel=1 one rowid at a time through
        // the one prepared statement.
        RawExec("update " + t + " set havesel=0 where " + kMarked);
        sqlite3_stmt* mark = RawPrepare("update " + t + " set havesel=1 where rowid=?");
        std::string picked;
        // Binds, steps and resets the mark statement for one rowid and adds the rowid to picked, a
        // comma list for the final in (...).
        auto pick = [&](sqlite3_int64 rowid) {
            sqlite3_bind_int64(mark, 1, rowid);
            sqlite3_step(mark);
            sqlite3_reset(mark);
            picked += (picked.empty() ? "" : ",") + std::to_string(rowid);
        };
        for (int tx = 1; tx <= 4; ++tx) {
            // tx 4 has a count of 0 and is skipped.
            if (counts[tx] <= 0) continue;
            auto ids = RawRowIds("select rowid from " + t + " where tx=" + std::to_string(tx));
            std::size_t left = ids.size();
            for (int k = 0; k < counts[tx] && left > 0; ++k, --left) {
                // A partial shuffle: i lies in 0 to left−1, the picked slot then takes the last
                // unpicked rowid and left shrinks, so no rowid is picked twice. For tx 1 that is
                // 24 of 20 × 396 = 7,920 rowids.
                auto i = static_cast<std::size_t>(static_cast<double>(left) * uniform(gen));
                pick(ids[i]);
                ids[i] = ids[left - 1];
            }
        }
        // Case rows in id order, so consecutive rows stay within their sets; CaseBlockStart gives
        // the first of counts[5] = 12 consecutive rows out of 20 × 96 = 1,920.
        auto cases = RawRowIds("select rowid from " + t + " where tx= 5 order by id ");
        const int start = runs::CaseBlockStart(static_cast<int>(cases.size()), counts[5], uniform(gen));
        for (int k = start; k < start + counts[5]; ++k) pick(cases[static_cast<std::size_t>(k)]);
        sqlite3_finalize(mark);
        // A row is read only if it is both marked and in picked, ordered by tx then id.
        n = RawReadRun("select * from " + t + " where havesel= 1 and rowid in (" + picked + ") order by tx,id ",
                       keys);
        RawExec("commit");
    }
    st.SetLabel("rows=" + std::to_string(static_cast<int>(n)));
}

// --- answers, hand-in, score row -----------------------------------------------------

void AnswerWrite(benchmark::State& st) {
    auto& w = World::Get();
    w.Reset();
    auto& s = store::state();
    s.TypeCounts = {0, 1, 1, 1, 1, 0};
    if (!OPTklx::StartPracticeRun().ok) st.SkipWithError("empty run");
    OPTklx::WriteRunMarks();
    auto& rs = *s.RunRecords;
    // The cursor is set before timing on the middle record, 18,080 / 2 = 9,040, and every round
    // rewrites that one row.
    rs.MoveTo(rs.RecordCount() / 2);
    for (auto _ : st) {
        // Each round raises selnum and rightnum by one and sets havesel to 0; Update writes the
        // row.
        rs.SetField("selnum", rs.Field("selnum").toInt() + 1);
        rs.SetField("rightnum", rs.Field("rightnum").toInt() + 1);
        rs.SetField("havesel", 0);
        rs.Update();
    }
    st.SetLabel("budget=16ms");
}

void AnswerWrite_sqlite(benchmark::State& st) {
    const std::string& t = World::Get().quoted();
    // rowid 10001 is fixed; its counters are read once and then raised in memory each round.
    const sqlite3_int64 rowid = 10001;
    sqlite3_stmt* read = RawPrepare("select selnum, rightnum from " + t + " where rowid=10001");
    sqlite3_step(read);
    sqlite3_int64 sel = sqlite3_column_int64(read, 0), right = sqlite3_column_int64(read, 1);
    sqlite3_finalize(read);
    for (auto _ : st) {
        // The update is prepared and finalized inside the loop, so every timed round includes a
        // prepare; a step not ending in SQLITE_DONE skips the benchmark with an error.
        sqlite3_stmt* up = RawPrepare("update " + t + " set selnum=?, rightnum=?, havesel=? where rowid=?");
        sqlite3_bind_int64(up, 1, ++sel);
        sqlite3_bind_int64(up, 2, ++right);
        sqlite3_bind_int64(up, 3, 0);
        sqlite3_bind_int64(up, 4, rowid);
        if (sqlite3_step(up) != SQLITE_DONE) st.SkipWithError("update failed");
        sqlite3_finalize(up);
    }
}

// A 61-question full simulation with 60 answers, 45 of them right.
void PrepareHandIn() {
    auto& s = store::state();
    World::Get().Reset();
    s.TypeCounts = {0, 24, 15, 10, 0, 12};
    runs::Random rng(7);
    OPTkcs::StartSimulatedExam(rng);
    // AnswerSheet and AnswerKey index from 1. Question 61 stays blank; of 1 to 60, the 15
    // multiples of 4 get "5" and the other 45 copy the key.
    for (int i = 1; i <= s.QuestionCount; ++i)
        s.AnswerSheet[static_cast<std::size_t>(i)] = i == 61 ? "" : i % 4 == 0 ? "5" : s.AnswerKey[static_cast<std::size_t>(i)];
}

void HandIn(benchmark::State& st) {
    PrepareHandIn();
    auto& s = store::state();
    for (auto _ : st) {
        MyFnMdl::UpdateStatistics();
        // AnsweredCount is put back to 0 after each round; selnum and rightnum in the bank still
        // grow every round.
        s.AnsweredCount = 0;
    }
    st.SetLabel("budget=16ms rows=" + std::to_string(static_cast<int>(s.QuestionCount)));
}

void HandIn_sqlite(benchmark::State& st) {
    PrepareHandIn();
    auto& s = store::state();
    struct R { sqlite3_int64 rowid, sel, right; };
    std::vector<R> rows;
    {
        // The run's marked rows in tx, id order, read once; rows[i-1] is paired with answer sheet
        // entry i.
        sqlite3_stmt* q = RawPrepare("select rowid, selnum, rightnum from " + World::Get().quoted() +
                                     " where havesel= 1 order by tx,id ");
        while (sqlite3_step(q) == SQLITE_ROW)
            rows.push_back({sqlite3_column_int64(q, 0), sqlite3_column_int64(q, 1), sqlite3_column_int64(q, 2)});
        sqlite3_finalize(q);
    }
    for (auto _ : st) {
        // All answered questions are written in one write transaction per round.
        RawExec("begin immediate");
        sqlite3_stmt* up = RawPrepare("update " + World::Get().quoted() + " set selnum=?, rightnum=? where rowid=?");
        for (std::size_t i = 1; i <= rows.size(); ++i) {
            const auto& a = s.AnswerSheet[i];
            // Blank answers are skipped; selnum grows for each answered question, rightnum only
            // when IsRightAnswer accepts the answer.
            if (a.empty()) continue;
            auto& r = rows[i - 1];
            ++r.sel;
            if (MyFnMdl::IsRightAnswer(a, s.AnswerKey[i])) ++r.right;
            sqlite3_bind_int64(up, 1, r.sel);
            sqlite3_bind_int64(up, 2, r.right);
            sqlite3_bind_int64(up, 3, r.rowid);
            sqlite3_step(up);
            sqlite3_reset(up);
        }
        sqlite3_finalize(up);
        RawExec("commit");
    }
    st.SetLabel("rows=" + std::to_string(static_cast<int>(rows.size())));
}

void ScoreRow(benchmark::State& st) {
    World::Get().Reset();
    auto& s = store::state();
    s.RunScore = 85.5f;
    s.CorrectionScore = 92;
    s.RunSize = 61;
    s.TimeUsed = "1:52:07";
    for (auto _ : st) {
        // AnsweredCount is set again before every insert.
        s.AnsweredCount = 60;
        if (!MyFnMdl::InsertScoreRow()) st.SkipWithError("score row not written");
    }
    st.SetLabel("budget=16ms");
}

void ScoreRow_sqlite(benchmark::State& st) {
    const auto file = World::Get().scoreFile();
    for (auto _ : st) {
        sqlite3* db = nullptr;
        // Each round opens, sets up and closes its own connection to the score file, so the open
        // and the schema read count in the timing.
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(db, 1000);
        sqlite3_exec(db, "select count(*) from sqlite_master; pragma journal_mode=wal; pragma synchronous=normal",
                     nullptr, nullptr, nullptr);
        // Nine values for the nine listed columns; SQLITE_TRANSIENT makes SQLite copy each string
        // before the call returns.
        sqlite3_stmt* ins = RawPrepare(
            db, "insert into score(练习方式,交卷时间,考试科目,章节号,成绩,订正,题量,已答,用时) "
                "values(?,?,?,?,?,?,?,?,?)");
        sqlite3_bind_text(ins, 1, "全真模拟", -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 2, "2026-01-02 03:04:05", -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 3, "基准题库", -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 4, "全部试题", -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(ins, 5, 85.5);
        sqlite3_bind_double(ins, 6, 92);
        sqlite3_bind_int(ins, 7, 61);
        sqlite3_bind_int(ins, 8, 60);
        sqlite3_bind_text(ins, 9, "1:52:07", -1, SQLITE_TRANSIENT);
        if (sqlite3_step(ins) != SQLITE_DONE) st.SkipWithError("insert failed");
        sqlite3_finalize(ins);
        sqlite3_close_v2(db);
    }
}

// --- text ------------------------------------------------------------------------------

void ScrambleRoundTrip(benchmark::State& st) {
    std::mt19937 rng(3);
    // 2,000 characters drawn from kHanzi; the round trip is checked only by byte length.
    const std::string plain = Chinese(rng, 2000, 2000);
    const std::string alphabet = MyFnMdl::BuildTextAlphabet();
    for (auto _ : st) {
        auto scrambled = MyFnMdl::ScrambleText(plain, alphabet);
        auto back = MyFnMdl::UnscrambleText(scrambled, alphabet);
        if (back.size() != plain.size()) st.SkipWithError("round trip lost text");
        benchmark::DoNotOptimize(back);
    }
}

// Wall time instead of CPU time, reported in microseconds, so time spent waiting on the files
// counts.
#define KJ_BENCH(fn) BENCHMARK(fn)->UseRealTime()->Unit(benchmark::kMicrosecond)

KJ_BENCH(PickerClick);
KJ_BENCH(PickerClick_sqlite);
KJ_BENCH(PickerLoadTotals);
KJ_BENCH(PickerLoadTotals_sqlite);
KJ_BENCH(PracticeStart);
KJ_BENCH(PracticeStart_sqlite);
KJ_BENCH(PracticeMarks);
KJ_BENCH(PracticeMarks_sqlite);
KJ_BENCH(ChapterTestStart);
KJ_BENCH(ChapterTestStart_sqlite);
KJ_BENCH(FullSimulationStart);
KJ_BENCH(FullSimulationStart_sqlite);
KJ_BENCH(AnswerWrite);
KJ_BENCH(AnswerWrite_sqlite);
KJ_BENCH(HandIn);
KJ_BENCH(HandIn_sqlite);
KJ_BENCH(ScoreRow);
KJ_BENCH(ScoreRow_sqlite);
KJ_BENCH(ScrambleRoundTrip);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Builds the bank before the first timing.
    World::Get();   // builds the bank before the first timing
    // The "bank" context line in the report is Describe's text, read from the bank as just
    // written.
    benchmark::AddCustomContext("bank", World::Get().Describe());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
