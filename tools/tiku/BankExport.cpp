/*
 * Reads every bank out of a test.dat database, turns the stored rows back into the form a bank
 * file holds, writes each bank as a text or CSV file with its pictures beside it, and checks each
 * file by parsing it back. ReadStoredBanks walks the jj and sw catalogues, unscrambles stem and
 * explanation, normalises line breaks, the E option and answer codes, and sorts the questions by
 * chapter. ExportBanks then gives each picture a path, formats the file, parses the formatted
 * bytes with an in-memory picture reader and hands both sides to CompareBanks. Every parse error
 * or difference goes into one list that is printed at the end, which makes the exit code 1 even
 * though the files were written.
 */
#include "tools/tiku/BankExport.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <ostream>
#include <set>

#include "store/ExamYear.h"
#include "store/TextCodec.h"
#include "tools/tiku/BankCsv.h"

namespace fs = std::filesystem;

namespace tiku {

namespace {

// Drops a CR only where an LF follows, so "a\r\nb" becomes "a\nb" while a lone CR stays; this
// gives the stored text the LF line breaks a bank file reads back as.
std::string WithoutCr(std::string s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i)
        if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) out += s[i];
    return out;
}

// Answer digits in ascending order, when they are option digits.
std::string SortedCode(std::string code) {
    // Duplicates, an empty code or any character outside 1..5 leave the code untouched; otherwise
    // the set yields the digits in ascending order, so "31" becomes "13" while "11" or "1,3" come
    // back as they are.
    std::set<char> digits(code.begin(), code.end());
    if (digits.size() != code.size() || code.empty() ||
        std::any_of(code.begin(), code.end(), [](char c) { return c < '1' || c > '5'; }))
        return code;
    return std::string(digits.begin(), digits.end());
}

// Any code other than jj yields the sw name; in this file the subject is always one of the two
// catalogue codes.
std::string SubjectName(const std::string& code) { return code == "jj" ? "经济法基础" : "会计实务"; }

// A paper bank (tkfs true) files each question under its paper number th, a chapter bank under zh;
// an unset tkfs counts as a chapter bank.
int ChapterOf(const store::BankSpec& s, const store::QuestionRow& q) {
    return s.tkfs.value_or(false) ? q.th : q.zh;
}

// The text of a scrambled column, or a problem.
std::string Plain(const store::Value& v, const std::string& alphabet, const std::string& what,
                  std::vector<std::string>& problems) {
    const std::string scrambled = v.toText();
    // An empty or null column gives empty text without a problem; only a non-empty value that the
    // unscrambler turns into nothing is reported, and the empty result is still used as the text.
    if (scrambled.empty()) return {};
    std::string plain = MyFnMdl::UnscrambleText(scrambled, alphabet);
    if (plain.empty()) problems.push_back(what + "无法还原为文字（不是本程序的编码）");
    return plain;
}

// Errors from create_directories are ignored here; a folder that could not be made shows up as the
// stream failing, and close() leaves that state on f, so one check covers open, write and close.
bool WriteBytes(const fs::path& p, const std::string& bytes, std::ostream& err) {
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    f.close();
    if (!f) {
        err << p.string() << ": 写入失败\n";
        return false;
    }
    return true;
}

// "01-章节练习" from the number and the name (the subject's name left off).
std::string FileStem(const store::BankSpec& s) {
    // The subject prefix is cut only when something follows it, so tkmc "经济法基础章节练习" with id 1
    // gives "01-章节练习", while a name equal to the subject is kept whole.
    std::string name = s.tkmc;
    const std::string subject = SubjectName(s.subject);
    if (name.rfind(subject, 0) == 0 && name.size() > subject.size()) name = name.substr(subject.size());
    std::string clean;
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        // Control bytes and the characters file systems reject in names become '_'; every byte of
        // a multi-byte UTF-8 character is 0x80 or above and passes unchanged.
        clean += (u < 0x20 || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos) ? '_' : c;
    }
    while (!clean.empty() && (clean.front() == '.' || clean.front() == ' ')) clean.erase(clean.begin());
    // Leading dots and spaces were removed above; when nothing is left the table name is used as
    // the stem.
    if (clean.empty()) clean = s.tkname;
    char number[16];
    // At least two digits and a dash: id 7 gives "07-", id 123 gives "123-".
    std::snprintf(number, sizeof number, "%02d-", s.id);
    return number + clean;
}

// Column labels for CompareBanks, indexed like its values rows: 0 stem, 1–5 options A–E, 6 zh, 7
// tx, 8 answer, 9 explanation, 10 th, 11 point, 12 picture.
const char* const kColumns[] = {"题干", "选项 A", "选项 B", "选项 C", "选项 D", "选项 E", "章节号 zh",
                                "题型",  "答案",   "解析",   "试卷号 th", "考点", "图片"};

}  // namespace

int StoredExamYear(store::Db& db) {
    try {
        // A missing info table, a value that is not text or not a year, and any store error all
        // give 0, the same as no year.
        if (!db.HasTable("info")) return 0;
        store::Value v = db.Scalar("select value from info where key = ?", {store::Value(store::kExamYearKey)});
        return v.isText() && store::IsExamYear(v.toText()) ? std::stoi(v.toText()) : 0;
    } catch (const store::StoreError&) {
        return 0;
    }
}

std::vector<StoredBank> ReadStoredBanks(store::Db& db, std::vector<std::string>& problems) {
    // Built once and shared by every Plain call for all banks.
    const std::string alphabet = MyFnMdl::BuildTextAlphabet();
    const int year = StoredExamYear(db);
    // Without a zhang table no bank gets chapters, so every one of its questions is then reported
    // as outside its chapters.
    const bool haveChapters = db.HasTable("zhang");
    std::vector<StoredBank> banks;
    // jj before sw, each catalogue in id order: this fixes the order of the returned banks.
    for (const char* subject : {"jj", "sw"}) {
        const std::string catalogue = std::string("zhang") + subject;
        if (!db.HasTable(catalogue)) continue;
        std::vector<StoredBank> entries;
        {
            // All catalogue rows are read, in their own scope, before any bank's questions are
            // queried.
            auto st = db.Prepare("select id, tkmc, mccolor, kskm, tkjm, tkname, tkfs from " +
                                 db.CheckedTable(catalogue) + " order by id");
            while (st.Step()) {
                StoredBank b;
                auto& s = b.bank.spec;
                s.subject = subject;
                s.id = static_cast<int>(st.Column(0).toInt());
                s.tkmc = st.Column(1).toText();
                s.mccolor = static_cast<std::int32_t>(st.Column(2).toInt());
                s.kskm = st.Column(3).toText();
                s.tkjm = st.Column(4).toText();
                s.tkname = st.Column(5).toText();
                s.tkfs = st.Column(6).toBool();
                b.bank.examYear = year;
                entries.push_back(std::move(b));
            }
        }
        for (auto& b : entries) {
            auto& s = b.bank.spec;
            const std::string where = SubjectName(s.subject) + "题库“" + s.tkmc + "”（数据表 " + s.tkname + "）";
            try {
                if (haveChapters) {
                    // Chapter names come from the zhang rows whose tbn equals the bank's kskm, in
                    // id order; position k, counted from 1, is chapter number k.
                    auto st = db.Prepare("select zjh from zhang where tbn = ? order by id");
                    st.Bind(1, store::Value(s.kskm));
                    while (st.Step()) s.chapters.push_back(st.Column(0).toText());
                }
                // A catalogue row without its question table is reported and dropped, not exported
                // empty.
                if (!db.HasTable(s.tkname)) {
                    problems.push_back(where + "：test.dat 中没有这张数据表，未导出");
                    continue;
                }
                auto st = db.Prepare("select id, tm, a, b, c, d, e, zh, tx, da, jx, selnum, rightnum, havesel, bz,"
                                     " th, zsd, pic from " + db.CheckedTable(s.tkname) + " order by id");
                while (st.Step()) {
                    store::QuestionRow q;
                    q.id = static_cast<int>(st.Column(0).toInt());
                    const std::string which = where + "第 " + std::to_string(q.id) + " 题的";
                    q.tm = WithoutCr(Plain(st.Column(1), alphabet, which + "题干", problems));
                    q.a = WithoutCr(st.Column(2).toText());
                    q.b = WithoutCr(st.Column(3).toText());
                    q.c = WithoutCr(st.Column(4).toText());
                    q.d = WithoutCr(st.Column(5).toText());
                    // A null and an empty E both become nullopt, the form a question without an E
                    // line reads back as.
                    if (!st.Column(6).isNull() && !st.Column(6).toText().empty()) q.e = WithoutCr(st.Column(6).toText());
                    else q.e = std::nullopt;
                    q.zh = static_cast<int>(st.Column(7).toInt());
                    q.tx = static_cast<int>(st.Column(8).toInt());
                    q.da = SortedCode(st.Column(9).toText());
                    q.jx = WithoutCr(Plain(st.Column(10), alphabet, which + "解析", problems));
                    q.selnum = static_cast<int>(st.Column(11).toInt());
                    q.rightnum = static_cast<int>(st.Column(12).toInt());
                    q.havesel = static_cast<int>(st.Column(13).toInt());
                    // A null bz stays unset; CompareBanks looks neither at bz nor at the
                    // statistics columns.
                    q.bz = st.Column(14).isNull() ? std::nullopt : std::optional<bool>(st.Column(14).toBool());
                    q.th = static_cast<int>(st.Column(15).toInt());
                    q.zsd = WithoutCr(st.Column(16).toText());
                    const store::Value pic = st.Column(17);
                    // A blob picture is taken as it is and non-empty text as its bytes; an empty
                    // text or any other non-null value becomes a present but empty picture, and
                    // null means no picture.
                    if (pic.isBlob()) q.pic = pic.blob();
                    else if (pic.isText() && !pic.toText().empty()) q.pic = store::Bytes(pic.toText().begin(), pic.toText().end());
                    else if (!pic.isNull()) q.pic = store::Bytes();
                    const int c = ChapterOf(s, q);
                    // A question whose chapter number falls outside 1..chapters.size() is reported
                    // but kept; FormatBankText then writes a placeholder chapter heading for it.
                    if (c < 1 || c > static_cast<int>(s.chapters.size()))
                        problems.push_back(which + (s.tkfs.value_or(false) ? "试卷号 th=" : "章节号 zh=") +
                                           std::to_string(c) + " 不在题库的 " + std::to_string(s.chapters.size()) +
                                           " 个" + (s.tkfs.value_or(false) ? "试卷" : "章节") + "之内");
                    s.questions.push_back(std::move(q));
                }
            } catch (const store::StoreError& e) {
                // A store error part-way through drops the whole bank, including the questions
                // already read.
                problems.push_back(where + "：无法读取：" + e.what());
                continue;
            }
            // By chapter, then by id: the order a bank file can hold.
            std::stable_sort(s.questions.begin(), s.questions.end(),
                             [&](const store::QuestionRow& x, const store::QuestionRow& y) {
                                 return ChapterOf(s, x) < ChapterOf(s, y);
                             });
            // ids follows the sorted order, so CompareBanks can name the stored id of the i-th
            // written question.
            for (const auto& q : s.questions) b.ids.push_back(q.id);
            banks.push_back(std::move(b));
        }
    }
    return banks;
}

std::vector<std::string> CompareBanks(const StoredBank& stored, const BankText& back) {
    std::vector<std::string> d;
    const auto& a = stored.bank.spec;
    const auto& b = back.spec;
    auto field = [&](const char* name, const std::string& x, const std::string& y) {
        if (x != y) d.push_back(std::string(name) + "不同：“" + x + "” / “" + y + "”");
    };
    field("题库名称", a.tkmc, b.tkmc);
    field("简称", a.tkjm, b.tkjm);
    field("科目", a.subject, b.subject);
    field("序号", std::to_string(a.id), std::to_string(b.id));
    field("颜色", std::to_string(a.mccolor), std::to_string(b.mccolor));
    field("分类键", a.kskm, b.kskm);
    field("数据表", a.tkname, b.tkname);
    field("组织", a.tkfs.value_or(false) ? "试卷" : "章节", b.tkfs.value_or(false) ? "试卷" : "章节");
    if (a.chapters != b.chapters) {
        std::string x, y;
        for (const auto& c : a.chapters) x += (x.empty() ? "" : "、") + c;
        for (const auto& c : b.chapters) y += (y.empty() ? "" : "、") + c;
        d.push_back("章节（试卷）目录不同：“" + x + "” / “" + y + "”");
    }
    // Different counts end the comparison here, since questions can no longer be paired by
    // position.
    if (a.questions.size() != b.questions.size()) {
        d.push_back("题数不同：" + std::to_string(a.questions.size()) + " / " + std::to_string(b.questions.size()));
        return d;
    }
    for (size_t i = 0; i < a.questions.size(); ++i) {
        const auto& x = a.questions[i];
        const auto& y = b.questions[i];
        // Row 0 holds the stored question and row 1 the read-back one, as text per kColumns index;
        // slot 12 stays blank because pictures are compared as bytes below.
        const std::string values[2][13] = {
            {x.tm, x.a, x.b, x.c, x.d, x.e.value_or(""), std::to_string(x.zh), std::to_string(x.tx), x.da, x.jx,
             std::to_string(x.th), x.zsd, ""},
            {y.tm, y.a, y.b, y.c, y.d, y.e.value_or(""), std::to_string(y.zh), std::to_string(y.tx), y.da, y.jx,
             std::to_string(y.th), y.zsd, ""}};
        std::vector<std::string> columns;
        for (int k = 0; k < 12; ++k)
            if (values[0][k] != values[1][k]) columns.push_back(kColumns[k]);
        // value_or("") makes a missing E equal to an empty one, so a difference only in whether E
        // is present is added separately.
        if (x.e.has_value() != y.e.has_value() && values[0][5] == values[1][5]) columns.push_back(kColumns[5]);
        if (x.pic != y.pic) columns.push_back(kColumns[12]);
        if (columns.empty()) continue;
        std::string list;
        for (const auto& c : columns) list += (list.empty() ? "" : "、") + c;
        // Falls back to the row's own id when ids is shorter than the question list.
        const int id = i < stored.ids.size() ? stored.ids[i] : x.id;
        d.push_back("第 " + std::to_string(i + 1) + " 题（test.dat 中 id " + std::to_string(id) + "）的" + list + "不同");
    }
    return d;
}

int ExportBanks(const ExportOptions& options, std::ostream& out, std::ostream& err) {
    const fs::path bankFile = options.data / "test.dat";
    std::error_code ec;
    if (!fs::is_regular_file(bankFile, ec)) {
        err << bankFile.string() << ": 找不到题库数据文件\n";
        return 1;
    }
    // The output folder must not exist or must be an empty directory; an existing file or a
    // non-empty folder stops the export before test.dat is opened.
    if (fs::exists(options.out, ec) && !(fs::is_directory(options.out, ec) && fs::is_empty(options.out, ec))) {
        err << options.out.string() << ": 导出文件夹须是新的或空的（以免与旧的题库文件混在一起）\n";
        return 1;
    }

    std::vector<std::string> problems;
    std::vector<StoredBank> banks;
    try {
        auto db = store::Db::Open(bankFile);
        banks = ReadStoredBanks(*db, problems);
    } catch (const store::StoreError& e) {
        err << e.what() << "\n";
        return 1;
    }
    // No banks and no problems means empty catalogues; with problems but no banks, the loop below
    // does nothing and the problems are printed with exit code 1.
    if (banks.empty() && problems.empty()) {
        err << bankFile.string() << ": 其中没有题库\n";
        return 1;
    }

    const char* extension = options.csv ? ".csv" : ".txt";
    std::set<fs::path> written;
    bool ok = true;
    for (auto& stored : banks) {
        auto& bank = stored.bank;
        const auto& s = bank.spec;
        // Pictures: one file per distinct picture of the bank, named after
        // the bank's table and the first question showing it.
        std::map<store::Bytes, std::string> pathOf;
        // pathOf gives each distinct picture one path and files maps each path back to its bytes;
        // identical bytes on several questions share the first path.
        std::map<std::string, store::Bytes> files;
        bank.picturePaths.assign(s.questions.size(), std::string());
        for (size_t i = 0; i < s.questions.size(); ++i) {
            const auto& pic = s.questions[i].pic;
            if (!pic) continue;
            auto it = pathOf.find(*pic);
            if (it == pathOf.end()) {
                char number[32];
                // Named after the 1-based position of the first question showing it: the seventh
                // question of table abc with a PNG gives pictures/abc-007.png; bytes SniffPicture
                // cannot type get the bin extension.
                std::snprintf(number, sizeof number, "-%03zu.", i + 1);
                std::string path = "pictures/" + s.tkname + number + PictureExtension(SniffPicture(*pic));
                it = pathOf.emplace(*pic, path).first;
                files[path] = *pic;
            }
            bank.picturePaths[i] = it->second;
        }

        fs::path file = options.out / s.subject / (FileStem(s) + extension);
        // When two banks of a subject clean to the same stem, the later one gets its table name
        // appended.
        if (written.count(file)) file = options.out / s.subject / (FileStem(s) + "-" + s.tkname + extension);
        written.insert(file);
        const std::string content = options.csv ? FormatBankCsv(bank) : FormatBankText(bank);

        // Read the file back as tiku build will, and compare.
        PictureReader fromMemory = [&files](const std::string& path, store::Bytes& bytes, std::string& why) {
            // Serves the picture paths just assigned from memory, so the read-back needs no files
            // on disk yet.
            auto it = files.find(path);
            if (it == files.end()) {
                why = "找不到图片文件 " + path;
                return false;
            }
            bytes = it->second;
            return true;
        };
        std::vector<Diagnostic> errors;
        // The content is parsed with the reader tiku build uses for that extension, under the path
        // the file will have.
        BankText back = options.csv ? ParseBankCsv(content, file.string(), fromMemory, errors)
                                    : ParseBank(content, file.string(), fromMemory, errors);
        for (const auto& e : errors) problems.push_back(e.Text() + "（读回导出的文件时）");
        // The comparison runs only on a clean parse; a file with parse errors has only those
        // reported.
        if (errors.empty())
            for (const auto& d : CompareBanks(stored, back))
                problems.push_back(file.string() + ": 读回后与 test.dat 不同：" + d);

        // WriteBytes comes first in each && so every file is still written after an earlier
        // failure.
        ok = WriteBytes(file, content, err) && ok;
        for (const auto& [path, bytes] : files)
            ok = WriteBytes(options.out / path, std::string(bytes.begin(), bytes.end()), err) && ok;
        out << "已导出 " << file.string() << "：" << s.questions.size() << " 道试题";
        if (!files.empty()) out << "，" << files.size() << " 张图片";
        out << "\n";
    }
    for (const auto& p : problems) err << p << "\n";
    // Any problem makes the exit code 1 even though all files were written, so they are fixed
    // before tiku build runs.
    if (!problems.empty()) {
        err << "导出的文件有 " << problems.size() << " 处不能原样读回（见上），请在文件中修正后再用 tiku build 生成。\n";
        return 1;
    }
    return ok ? 0 : 1;
}

}  // namespace tiku
