/*
 * Runs the tiku data jobs on top of the bank loader and the store layer. CheckBanks and BuildData
 * both start from LoadChecked, which reads a whole bank folder and stops at the first sign of any
 * diagnostic. BuildData then writes test.dat and score.dat through WriteDatabase, which fills a
 * ".tmp" database and renames it over the target, and writes the two wave files through
 * WriteFileAtomically. AddBanks instead opens the existing test.dat in place. It checks the new
 * banks against the installed ones that InstalledBanks reads, then replaces or inserts them inside
 * one transaction. Every diagnostic list goes through Report, which sorts it by file, line and
 * column.
 */
#include "tools/tiku/DataBuild.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <tuple>
#include <functional>
#include <ostream>

#include "store/Db.h"
#include "store/ExamYear.h"
#include "store/Schema.h"
#include "store/TextCodec.h"
#include "tools/tiku/BankExport.h"
#include "tools/tiku/BankText.h"
#include "tools/tiku/Waves.h"

namespace fs = std::filesystem;

namespace tiku {

namespace {

// Builds the line CheckBanks prints for each bank. Questions are counted per type tx, and only
// types 1 to 4 appear in the text. Subject "jj" picks the first subject name and any other subject
// picks the second. When tkfs is set, the chapters are shown as papers.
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

// Takes the list by value so that it can sort its own copy. stable_sort keeps diagnostics with
// equal file, line and column in the order they were raised.
void Report(std::vector<Diagnostic> errors, std::ostream& err) {
    std::stable_sort(errors.begin(), errors.end(), [](const Diagnostic& a, const Diagnostic& b) {
        return std::tie(a.file, a.line, a.column) < std::tie(b.file, b.line, b.column);
    });
    for (const auto& e : errors) err << e.Text() << "\n";
}

// Reads and checks every bank; reports problems on err. Empty on failure.
bool LoadChecked(const fs::path& banks, std::vector<BankText>& result, std::ostream& err) {
    std::vector<Diagnostic> errors;
    result = LoadBankFolder(banks, errors);
    if (errors.empty()) return true;
    Report(errors, err);
    err << "题库有 " << errors.size() << " 处错误，未生成数据文件。\n";
    return false;
}

// The largest year the banks declare (0: none), with a note when they differ.
int DeclaredYear(const std::vector<BankText>& banks, std::ostream& out) {
    // Years of 0 or below mean "not declared" and are skipped. Example: banks declaring 2023, 2024
    // and 2024 give the set {2023, 2024}. The note lists "2023、2024" and the function returns
    // 2024.
    std::set<int> years;
    for (const auto& b : banks)
        if (b.examYear > 0) years.insert(b.examYear);
    if (years.empty()) return 0;
    if (years.size() > 1) {
        out << "题库声明的考试年度不同（";
        // The separator goes before every year except the smallest, which the set yields first.
        for (int y : years) out << (y == *years.begin() ? "" : "、") << y;
        out << "），取最大的 " << *years.rbegin() << "\n";
    }
    return *years.rbegin();
}

// SQLite keeps these beside a database; a stale one must never meet a new file.
void RemoveCompanions(const fs::path& db) {
    std::error_code ec;
    // Errors are ignored through ec, because companions that do not exist are the usual case.
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        fs::remove(fs::path(db.string() + suffix), ec);
}

// Fills a new database in a temporary file and moves it into place only when
// it is complete, so a failed build leaves whatever was there before.
bool WriteDatabase(const fs::path& target, const std::function<void(store::Db&)>& fill,
                   std::ostream& err) {
    const fs::path temp = target.string() + ".tmp";
    std::error_code ec;
    // Clears a temp file and its companions left by an earlier failed run, so that Open(create)
    // starts from an empty file.
    fs::remove(temp, ec);
    RemoveCompanions(temp);
    try {
        {
            // The database lives only in this block, so it is closed before its file is renamed.
            auto db = store::Db::Open(temp, /*create*/ true);
            fill(*db);
        }
        // The target's old journal or WAL files are removed before the new file takes its name, as
        // the note on RemoveCompanions requires.
        RemoveCompanions(target);
        // This overload throws filesystem_error, a std::exception, on failure, so a failed move
        // also ends in the handler below.
        fs::rename(temp, target);
        return true;
    } catch (const std::exception& e) {
        err << target.string() << ": 写入失败：" << e.what() << "\n";
        fs::remove(temp, ec);
        RemoveCompanions(temp);
        return false;
    }
}

// Follows the same pattern as WriteDatabase for plain bytes: write target.tmp, then rename it over
// the target. The stream is tested after close, so a failed open, write or flush all report as
// failures.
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
    // Uses the error_code overload because this function has no try block. A failed rename removes
    // the temp file and leaves the target as it was.
    fs::rename(temp, target, ec);
    if (ec) {
        err << target.string() << ": 写入失败：" << ec.message() << "\n";
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace

// Exits with 1 when any diagnostic is raised; in that case no summary is printed.
int CheckBanks(const fs::path& banks, std::ostream& out, std::ostream& err) {
    std::vector<BankText> list;
    if (!LoadChecked(banks, list, err)) return 1;
    for (const auto& b : list) out << Summary(b) << "\n";
    out << "题库检查通过：" << list.size() << " 个题库。\n";
    return 0;
}

// Each of the three outputs is attempted even when an earlier one failed. ok collects the results,
// so the exit code is 1 if any write failed.
int BuildData(const BuildOptions& options, std::ostream& out, std::ostream& err) {
    std::vector<BankText> banks;
    if (!LoadChecked(options.banks, banks, err)) return 1;

    std::error_code ec;
    fs::create_directories(options.out, ec);
    // Both the error code and the resulting state of the path are checked before anything is
    // written into it.
    if (ec || !fs::is_directory(options.out)) {
        err << options.out.string() << ": 无法建立数据文件夹" << (ec ? "：" + ec.message() : "") << "\n";
        return 1;
    }
    bool ok = true;

    const fs::path bankFile = options.out / "test.dat";
    // Without --force an existing test.dat is kept, and the banks just loaded are not written
    // anywhere.
    if (fs::exists(bankFile) && !options.force) {
        out << "保留已有的 " << bankFile.string() << "（其中有学习记录；加 --force 才会重建）\n";
    } else {
        // The alphabet is built once and shared by every bank written below.
        const std::string alphabet = MyFnMdl::BuildTextAlphabet();
        const int year = DeclaredYear(banks, out);
        size_t questions = 0;
        // questions is captured by reference and summed inside fill. If fill throws partway,
        // written is false and the total is not printed.
        bool written = WriteDatabase(bankFile, [&](store::Db& db) {
            for (const char* subject : {"jj", "sw"})
                if (!db.HasTable(std::string("zhang") + subject)) store::CreateCatalogueTable(db, subject);
            if (!db.HasTable("zhang")) store::CreateChapterTable(db);
            store::CreateInfoTable(db);
            // A year of 0 means no bank declared one. No info key is then written, and the message
            // below names kDefaultExamYear instead.
            if (year > 0) store::SetInfo(db, store::kExamYearKey, std::to_string(year));
            for (const auto& b : banks) {
                store::WriteBank(db, b.spec, alphabet);
                questions += b.spec.questions.size();
            }
        }, err);
        if (written)
            out << "已写入 " << bankFile.string() << "：" << banks.size() << " 个题库，共 " << questions
                << " 道试题，考试年度 " << (year > 0 ? std::to_string(year) : std::string(store::kDefaultExamYear) + "（未声明）")
                << "\n";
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

    // Unlike the two databases, the wave files are rewritten on every build whatever --force says.
    // mc2.wav gets the right-answer tone and mc1.wav the wrong-answer tone.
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

namespace {

// A bank already in test.dat.
struct Installed {
    // subject is "jj" or "sw", taken from the catalogue table the row came from. id is that row's
    // id column.
    std::string subject, tkmc, kskm, tkname;
    int id = 0;
};

// Reads the zhangjj and zhangsw catalogues, skipping either one that does not exist. Rows come in
// id order, jj first. The table name passes through CheckedTable before it is spliced into the
// SQL.
std::vector<Installed> InstalledBanks(store::Db& db) {
    std::vector<Installed> list;
    for (const char* subject : {"jj", "sw"}) {
        const std::string catalogue = std::string("zhang") + subject;
        if (!db.HasTable(catalogue)) continue;
        auto st = db.Prepare("select id, tkmc, kskm, tkname from " + db.CheckedTable(catalogue) + " order by id");
        while (st.Step())
            list.push_back({subject, st.Column(1).toText(), st.Column(2).toText(), st.Column(3).toText(),
                            static_cast<int>(st.Column(0).toInt())});
    }
    return list;
}

}  // namespace

// Works in four phases, and any error in the first three returns 1 before anything is written. The
// phases are: check each file, check the new banks as a set, check them against the installed
// banks, then write everything in one transaction.
int AddBanks(const fs::path& data, const std::vector<fs::path>& files, std::ostream& out, std::ostream& err) {
    const fs::path bankFile = data / "test.dat";
    std::error_code ec;
    // add never creates test.dat; it must already be a regular file.
    if (!fs::is_regular_file(bankFile, ec)) {
        err << bankFile.string() << ": 找不到题库数据文件（先用 tiku build 生成数据文件夹）\n";
        return 1;
    }

    std::vector<Diagnostic> errors;
    std::vector<BankText> banks;
    for (const auto& f : files) {
        const std::string ext = f.extension().string();
        // Only all-lower or all-upper extensions pass, so "a.Txt" is rejected.
        if (ext != ".txt" && ext != ".csv" && ext != ".TXT" && ext != ".CSV") {
            errors.push_back({f.string(), 0, "只能加入题库文件（*.txt 或 *.csv）"});
            continue;
        }
        if (!fs::is_regular_file(f, ec)) {
            errors.push_back({f.string(), 0, "找不到题库文件"});
            continue;
        }
        // Pictures are looked up in the file's folder and in the folder above it. A bare file name
        // uses the current folder.
        const fs::path folder = f.parent_path().empty() ? fs::path(".") : f.parent_path();
        banks.push_back(LoadBankFile(f, FolderPictures({folder, folder.parent_path()}), errors));
    }
    // Errors from every file and from the set check are gathered first, so one run reports all of
    // them.
    CheckBankSet(banks, errors);
    if (!errors.empty()) {
        Report(errors, err);
        err << "题库有 " << errors.size() << " 处错误，数据文件夹未改动。\n";
        return 1;
    }

    try {
        auto db = store::Db::Open(bankFile);
        const auto installed = InstalledBanks(*db);
        // An installed bank counts as replaced when any new bank has the same tkname, compared
        // without regard to case.
        auto replaced = [&](const Installed& i) {
            return std::any_of(banks.begin(), banks.end(),
                               [&](const BankText& b) { return store::EqualNoCase(b.spec.tkname, i.tkname); });
        };
        // The new banks must not clash with the ones that stay.
        std::map<std::string, int> perSubject;
        // perSubject starts from the banks that stay, and each new bank adds one. Example: 11
        // staying jj banks plus 2 new jj banks reach 13 on the second one, which gets the error.
        // The test is ==, so only one error is raised per subject.
        for (const auto& i : installed)
            if (!replaced(i)) ++perSubject[i.subject];
        for (const auto& b : banks) {
            const auto& s = b.spec;
            for (const auto& i : installed) {
                if (replaced(i)) continue;
                const std::string other = "test.dat 中的题库“" + i.tkmc + "”（数据表 " + i.tkname + "）";
                // kskm must be unique across both subjects, while id only has to be unique within
                // a subject.
                if (i.kskm == s.kskm)
                    errors.push_back({b.file, b.headerLine, "分类键“" + s.kskm + "”已被" + other + "使用"});
                if (i.subject == s.subject && i.id == s.id)
                    errors.push_back({b.file, b.headerLine, "序号 " + std::to_string(s.id) + " 已被" + other + "使用"});
            }
            if (++perSubject[s.subject] == 13)
                errors.push_back({b.file, b.headerLine,
                                  std::string(s.subject == "jj" ? "经济法基础" : "会计实务") +
                                      "的题库将超过 12 个（选择题库的界面只有 12 个位置）"});
        }
        if (!errors.empty()) {
            Report(errors, err);
            err << "与已有的题库冲突 " << errors.size() << " 处，数据文件夹未改动。\n";
            return 1;
        }

        const std::string alphabet = MyFnMdl::BuildTextAlphabet();
        int year = 0;
        // year is the largest exam year among the new banks, or 0 when none declares one.
        for (const auto& b : banks) year = std::max(year, b.examYear);
        std::vector<std::string> done;
        {
            // Commit is reached only when every write below has succeeded. An exception leaves the
            // block before Commit is called.
            store::Db::Transaction tx(*db);
            for (const auto& b : banks) {
                const auto& s = b.spec;
                bool replacing = false;
                for (const auto& i : installed) {
                    if (!store::EqualNoCase(i.tkname, s.tkname)) continue;
                    replacing = true;
                    // Removes the replaced bank's catalogue row from its own subject's catalogue,
                    // which may differ from the new bank's subject.
                    db->Exec("delete from " + db->CheckedTable("zhang" + i.subject) + " where tkname = ?",
                             {store::Value(i.tkname)});
                    // Chapter rows in zhang are keyed by kskm. They are deleted only when no
                    // staying bank uses the same key.
                    const bool keyShared = std::any_of(installed.begin(), installed.end(), [&](const Installed& o) {
                        return !replaced(o) && o.kskm == i.kskm;
                    });
                    if (!keyShared && db->HasTable("zhang"))
                        db->Exec("delete from zhang where tbn = ?", {store::Value(i.kskm)});
                }
                // Drops any table named like the new one, even one with no catalogue row, so that
                // WriteBankRows always starts from a fresh table.
                if (db->HasTable(s.tkname)) {
                    replacing = true;
                    db->Exec("drop table " + db->CheckedTable(s.tkname));
                }
                store::WriteBankRows(*db, s, alphabet);
                done.push_back(std::string(replacing ? "已替换" : "已加入") + "题库“" + s.tkmc + "”（数据表 " +
                               s.tkname + "）：" + std::to_string(s.questions.size()) + " 道试题");
            }
            // The stored year is only raised, never lowered. Example: stored 2024 and new banks at
            // 2023 leave 2024 in place.
            if (year > 0 && year > StoredExamYear(*db)) store::SetInfo(*db, store::kExamYearKey, std::to_string(year));
            tx.Commit();
        }
        // Results are printed only after the commit, so nothing claims success for a rolled-back
        // run.
        for (const auto& line : done) out << line << "\n";
        if (year > 0) out << "考试年度：" << store::ReadExamYear(*db) << "\n";
    } catch (const store::StoreError& e) {
        err << bankFile.string() << ": " << e.what() << "\n数据文件夹未改动。\n";
        return 1;
    }
    return 0;
}

}  // namespace tiku
