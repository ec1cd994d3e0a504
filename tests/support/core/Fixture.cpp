/*
 * Gives each store test a throwaway program folder and filled-in data. TempDir makes a uniquely
 * named folder under the system temp directory and deletes it again. Q and MakeBank fill question
 * rows and bank specs with placeholder text. DataFixture points the shared state and both ports at
 * that folder and at the fakes, and writes data/score.dat. SetUp must run before Build or
 * BuildAndChoose, because it creates the data folder and sets ProgramDir.
 */
#include "tests/support/core/Fixture.h"

#include <atomic>
#include <chrono>
#include <unistd.h>

#include "store/Ports.h"
#include "store/Settings.h"
#include "store/TextCodec.h"

namespace testing_support {

namespace fs = std::filesystem;

TempDir::TempDir() {
    // The process id separates concurrent test processes, the clock stamp separates runs, and the
    // static counter keeps two folders made in the same clock tick apart.
    static std::atomic<int> counter{0};
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    path_ = fs::temp_directory_path() /
            ("kjlx-test-" + std::to_string(::getpid()) + "-" + std::to_string(stamp) + "-" +
             std::to_string(counter++));
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // Owner permissions are added back first so remove_all can also delete entries a test made
    // read-only; the error_code overloads keep the destructor from throwing.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

store::QuestionRow Q(int id, int tx, int zh, std::string da) {
    store::QuestionRow q;
    q.id = id;
    q.tx = tx;
    q.zh = zh;
    q.da = std::move(da);
    q.tm = "第" + std::to_string(id) + "题的题干";
    // Type 3 gets the two judgement options, every other type gets four, and e stays unset; Q(5,
    // 3, 1) yields stem 第5题的题干 with options 正确 and 错误.
    if (tx == 3) {
        q.a = "正确";
        q.b = "错误";
    } else {
        q.a = "选项甲";
        q.b = "选项乙";
        q.c = "选项丙";
        q.d = "选项丁";
    }
    q.jx = "解析" + std::to_string(id);
    q.zsd = "考点" + std::to_string(id);
    return q;
}

store::BankSpec MakeBank(std::string tkname, std::vector<store::QuestionRow> rows, int chapters,
                         std::string subject) {
    store::BankSpec b;
    b.subject = std::move(subject);
    b.id = 1;
    b.tkmc = "测试题库" + tkname;
    b.mccolor = 0x00C00000;
    b.kskm = tkname + "key";
    b.tkjm = "测试" + tkname;
    // tkname is moved only after tkmc, kskm and tkjm have read it; MakeBank("jjzj", ...) gives
    // kskm jjzjkey and tkjm 测试jjzj.
    b.tkname = std::move(tkname);
    for (int i = 1; i <= chapters; ++i) b.chapters.push_back("第" + std::to_string(i) + "章");
    b.questions = std::move(rows);
    return b;
}

void DataFixture::SetUp() {
    store::ResetState();
    store::SetPrompter(&prompter);
    store::SetPlatform(&platform);
    auto& s = store::state();
    s.ProgramDir = dir.path();
    s.TextAlphabet = MyFnMdl::BuildTextAlphabet();
    s.ProgramTitle = "初级会计职称习题练习";
    s.MachineName = "TESTPC";
    fs::create_directories(dir.path() / "data");
    auto score = store::Db::Open(scoreFile(), true);
    store::CreateScoreTables(*score);
    store::WriteStandardSettingsRows(*score);
}

void DataFixture::TearDown() {
    store::ResetState();
    store::SetPrompter(nullptr);
    store::SetPlatform(nullptr);
}

void DataFixture::Build(const std::vector<store::BankSpec>& banks) {
    auto db = store::Db::Open(bankFile(), true);
    for (const auto& b : banks) store::WriteBank(*db, b, MyFnMdl::BuildTextAlphabet());
}

void DataFixture::BuildAndChoose(const store::BankSpec& bank) {
    Build({bank});
    auto& s = store::state();
    // The explicit fields below are set last, so they win over whatever LoadSettings and
    // ApplySubjectDefaults put into the state.
    store::LoadSettings(s);
    store::ApplySubjectDefaults(s, bank.subject);
    s.ExamYear = "2016";
    s.ExamSubject = bank.kskm;
    s.BankTitle = bank.tkjm;
    s.RunTitle = bank.tkjm;
    s.BankTable = bank.tkname;
}

fs::path DataFixture::bankFile() const { return dir.path() / "data" / "test.dat"; }
fs::path DataFixture::scoreFile() const { return dir.path() / "data" / "score.dat"; }
std::unique_ptr<store::Db> DataFixture::openBank() const { return store::Db::Open(bankFile()); }
std::unique_ptr<store::Db> DataFixture::openScore() const { return store::Db::Open(scoreFile()); }

}  // namespace testing_support
