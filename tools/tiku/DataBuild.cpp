#include "tools/tiku/DataBuild.h"

#include <algorithm>
#include <fstream>
#include <tuple>
#include <functional>
#include <ostream>

#include "store/Db.h"
#include "store/Schema.h"
#include "store/TextCodec.h"
#include "tools/tiku/BankText.h"
#include "tools/tiku/Waves.h"

namespace fs = std::filesystem;

namespace tiku {

namespace {

std::string Summary(const BankText& b) {
    const auto& s = b.spec;
    int byType[6] = {};
    for (const auto& q : s.questions)
        if (q.tx >= 1 && q.tx <= 5) ++byType[q.tx];
    std::string text = b.file + "：" + (s.subject == "jj" ? "经济法基础" : "会计实务") + "「" + s.tkmc +
                       "」（表 " + s.tkname + "）" + std::to_string(s.chapters.size()) +
                       (s.tkfs.value_or(false) ? " 套试卷，" : " 章，") +
                       std::to_string(s.questions.size()) + " 题：单选 " + std::to_string(byType[1]) +
                       "、多选 " + std::to_string(byType[2]) + "、判断 " + std::to_string(byType[3]) +
                       "、不定 " + std::to_string(byType[4]);
    if (b.caseCount > 0)
        text += "、案例 " + std::to_string(b.caseCount) + "×" + std::to_string(b.caseSize);
    return text;
}

// Reads and checks every bank; reports problems on err. Empty on failure.
bool LoadChecked(const fs::path& banks, std::vector<BankText>& result, std::ostream& err) {
    std::vector<Diagnostic> errors;
    result = LoadBankFolder(banks, errors);
    if (errors.empty()) return true;
    std::stable_sort(errors.begin(), errors.end(), [](const Diagnostic& a, const Diagnostic& b) {
        return std::tie(a.file, a.line) < std::tie(b.file, b.line);
    });
    for (const auto& e : errors) err << e.Text() << "\n";
    err << "题库有 " << errors.size() << " 处错误，未生成数据文件。\n";
    return false;
}

// SQLite keeps these beside a database; a stale one must never meet a new file.
void RemoveCompanions(const fs::path& db) {
    std::error_code ec;
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        fs::remove(fs::path(db.string() + suffix), ec);
}

// Fills a new database in a temporary file and moves it into place only when
// it is complete, so a failed build leaves whatever was there before.
bool WriteDatabase(const fs::path& target, const std::function<void(store::Db&)>& fill,
                   std::ostream& err) {
    const fs::path temp = target.string() + ".tmp";
    std::error_code ec;
    fs::remove(temp, ec);
    RemoveCompanions(temp);
    try {
        {
            auto db = store::Db::Open(temp, /*create*/ true);
            fill(*db);
        }
        RemoveCompanions(target);
        fs::rename(temp, target);
        return true;
    } catch (const std::exception& e) {
        err << target.string() << ": 写入失败：" << e.what() << "\n";
        fs::remove(temp, ec);
        RemoveCompanions(temp);
        return false;
    }
}

bool WriteFileAtomically(const fs::path& target, const std::string& bytes, std::ostream& err) {
    const fs::path temp = target.string() + ".tmp";
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        f.close();
        if (!f) {
            err << target.string() << ": 写入失败\n";
            std::error_code ec;
            fs::remove(temp, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, target, ec);
    if (ec) {
        err << target.string() << ": 写入失败：" << ec.message() << "\n";
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace

int CheckBanks(const fs::path& banks, std::ostream& out, std::ostream& err) {
    std::vector<BankText> list;
    if (!LoadChecked(banks, list, err)) return 1;
    for (const auto& b : list) out << Summary(b) << "\n";
    out << "题库检查通过：" << list.size() << " 个题库。\n";
    return 0;
}

int BuildData(const BuildOptions& options, std::ostream& out, std::ostream& err) {
    std::vector<BankText> banks;
    if (!LoadChecked(options.banks, banks, err)) return 1;

    std::error_code ec;
    fs::create_directories(options.out, ec);
    if (ec || !fs::is_directory(options.out)) {
        err << options.out.string() << ": 无法建立数据文件夹" << (ec ? "：" + ec.message() : "") << "\n";
        return 1;
    }
    bool ok = true;

    const fs::path bankFile = options.out / "test.dat";
    if (fs::exists(bankFile) && !options.force) {
        out << "保留已有的 " << bankFile.string() << "（其中有学习记录；加 --force 才会重建）\n";
    } else {
        const std::string alphabet = MyFnMdl::BuildTextAlphabet();
        size_t questions = 0;
        bool written = WriteDatabase(bankFile, [&](store::Db& db) {
            for (const char* subject : {"jj", "sw"})
                if (!db.HasTable(std::string("zhang") + subject)) store::CreateCatalogueTable(db, subject);
            if (!db.HasTable("zhang")) store::CreateChapterTable(db);
            for (const auto& b : banks) {
                store::WriteBank(db, b.spec, alphabet);
                questions += b.spec.questions.size();
            }
        }, err);
        if (written)
            out << "已写入 " << bankFile.string() << "：" << banks.size() << " 个题库，共 " << questions
                << " 道试题\n";
        ok = ok && written;
    }

    const fs::path scoreFile = options.out / "score.dat";
    if (fs::exists(scoreFile) && !options.force) {
        out << "保留已有的 " << scoreFile.string() << "（其中有设置和成绩记录；加 --force 才会重建）\n";
    } else {
        bool written = WriteDatabase(scoreFile, [](store::Db& db) {
            store::CreateScoreTables(db);
            store::WriteStandardSettingsRows(db);
        }, err);
        if (written) out << "已写入 " << scoreFile.string() << "：标准设置，成绩记录为空\n";
        ok = ok && written;
    }

    for (auto [name, samples] : {std::pair{"mc2.wav", RightAnswerTone()},
                                 std::pair{"mc1.wav", WrongAnswerTone()}}) {
        const fs::path wave = options.out / name;
        if (WriteFileAtomically(wave, WaveFileBytes(samples), err))
            out << "已写入 " << wave.string() << "\n";
        else
            ok = false;
    }
    return ok ? 0 : 1;
}

}  // namespace tiku
