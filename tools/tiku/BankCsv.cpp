/*
 * Reads and writes question banks as CSV text for spreadsheet programs. ParseBankCsv decodes the
 * bytes (UTF-8 with or without a BOM, else the code page), splits them with libcsv through the
 * Collector callbacks into rows numbered as a spreadsheet numbers them, and gives the rows to a
 * CsvReader. CsvReader takes header rows until the column row, maps the named columns, then turns
 * each question row into calls on the BankAssembler, which checks each part and builds the
 * BankText; it keeps the current chapter and case group between rows, so rows must come in file
 * order. FormatBankCsv goes the other way, writing a BOM, the header rows, the column row and one
 * row per question.
 */
#include "tools/tiku/BankCsv.h"

#include <csv.h>

#include <algorithm>
#include <map>

#include "store/TextCodec.h"
#include "tools/tiku/BankAssembler.h"

namespace tiku {

namespace {

using detail::BankAssembler;
using detail::Loc;
using detail::Trim;

// UTF-8 byte order mark, skipped on reading and written first by FormatBankCsv.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

struct Row {
    int number = 0;                  // as the spreadsheet numbers it
    std::vector<std::string> cells;
};

// libcsv's callbacks collect the records; every line break outside a record
// counts as an (empty) row, except the LF of a CR LF pair, so row numbers
// match the spreadsheet's even with blank lines.
struct Collector {
    std::vector<Row>* rows;
    std::vector<std::string> cells;
    int number = 0;
    // number counts rows emitted so far; previousEnd is the character that ended the last row, so
    // a LF right after a CR can be folded into it.
    int previousEnd = 0;
};

void OnCell(void* text, size_t size, void* data) {
    // Each field libcsv reports is copied into the row being built.
    static_cast<Collector*>(data)->cells.emplace_back(static_cast<const char*>(text), size);
}

void OnRowEnd(int end, void* data) {
    auto& c = *static_cast<Collector*>(data);
    // Example: "a\r\n\r\nb" gives row 1 "a" ended by CR, skips the LF, row 2 empty ended by CR,
    // skips the next LF, and row 3 "b" at the end, matching spreadsheet rows 1 to 3. Resetting
    // previousEnd keeps a second LF from being skipped as well.
    if (c.cells.empty() && end == '\n' && c.previousEnd == '\r') {
        c.previousEnd = 0;
        return;
    }
    c.rows->push_back({++c.number, std::move(c.cells)});
    c.cells.clear();
    c.previousEnd = end;
}

// Blanks are part of a cell: the reader keeps texts exactly.
int NoSpaces(unsigned char) { return 0; }

// Fills rows; on a quoting fault returns the row where it stands.
bool ReadRows(std::string_view text, std::vector<Row>& rows, int& faultRow) {
    Collector c;
    c.rows = &rows;
    csv_parser p;
    // Strict mode turns stray quotes and, at the end, an unclosed quoted cell into errors;
    // REPALL_NL reports every line break as a row end so blank lines keep their numbers. A failed
    // init puts the fault at row 0.
    if (csv_init(&p, CSV_STRICT | CSV_STRICT_FINI | CSV_REPALL_NL) != 0) {
        faultRow = 0;
        return false;
    }
    csv_set_space_func(&p, NoSpaces);
    // csv_parse returns how many bytes it took; fewer than all means a quoting fault.
    bool ok = csv_parse(&p, text.data(), text.size(), OnCell, OnRowEnd, &c) == text.size();
    if (ok) ok = csv_fini(&p, OnCell, OnRowEnd, &c) == 0;
    csv_free(&p);
    // The fault is put on the row after the last completed one, where the parser stopped.
    if (!ok) faultRow = c.number + 1;
    return ok;
}

// Line breaks inside a cell as LF (spreadsheet programs may write CR LF).
std::string CellText(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // Only the CR of a CR LF pair is dropped; a lone CR is kept.
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;
        out += s[i];
    }
    return out;
}

enum class Col { Chapter, Type, Stem, A, B, C, D, E, Answer, Explanation, Point, Picture, Case, Count };

// Both the chapter and the paper name map to the Chapter column, so a column row holding both gets
// a duplicate error.
const std::map<std::string, Col>& ColumnNames() {
    static const std::map<std::string, Col> names = {
        {"章节", Col::Chapter}, {"试卷", Col::Chapter}, {"题型", Col::Type},   {"题干", Col::Stem},
        {"A", Col::A},          {"B", Col::B},          {"C", Col::C},         {"D", Col::D},
        {"E", Col::E},          {"答案", Col::Answer},  {"解析", Col::Explanation},
        {"考点", Col::Point},   {"图片", Col::Picture}, {"案例", Col::Case},
    };
    return names;
}

class CsvReader {
public:
    explicit CsvReader(BankAssembler& a) : a_(a) {}
    BankText Run(const std::vector<Row>& rows);

private:
    void HeaderRow(const Row& r);
    bool ColumnRow(const Row& r);
    void QuestionRow(const Row& r);
    // 1-based column of a named column, 0 when the file has none.
    int At(Col c) const { return columns_[static_cast<size_t>(c)]; }
    // Empty when the file has no such column or the row stops short of it; CR LF inside the cell
    // becomes LF.
    std::string Cell(const Row& r, Col c) const {
        const int k = At(c);
        return k > 0 && static_cast<size_t>(k) <= r.cells.size() ? CellText(r.cells[static_cast<size_t>(k - 1)])
                                                                 : std::string();
    }
    // The trimmed cell, used for values compared as names; stems and option texts go through Cell
    // untrimmed.
    std::string Key(const Row& r, Col c) const { return std::string(Trim(Cell(r, c))); }

    BankAssembler& a_;
    // Indexed by Col, one slot per named column, 0 until ColumnRow fills it.
    std::vector<int> columns_ = std::vector<int>(static_cast<size_t>(Col::Count), 0);
    int columnRow_ = 0;
    bool usable_ = false;
    int questions_ = 0;
    std::string chapter_;
    std::map<std::string, int> chapters_;  // label -> first row
    std::string case_;
    std::string casePicture_;
    std::map<std::string, int> cases_;     // group -> first row
};

BankText CsvReader::Run(const std::vector<Row>& rows) {
    // last tracks the latest non-blank, non-comment row, so end-of-file messages point at real
    // content; it stays 1 for a file with none.
    int last = 1;
    for (const auto& r : rows) {
        bool empty = true;
        for (const auto& c : r.cells)
            if (!Trim(c).empty()) empty = false;
        if (empty) continue;
        // cells[0] exists here because a row with no cells counts as empty above.
        const std::string first(Trim(r.cells[0]));
        if (detail::StartsWith(first, "//")) continue;
        last = r.number;
        // Until the column row is found every row is a header entry; the column row is the first
        // whose A cell names the chapter or paper column, and it closes the header.
        if (!columnRow_) {
            if (first == "章节" || first == "试卷") {
                a_.EndHeader();
                columnRow_ = r.number;
                usable_ = ColumnRow(r);
            } else {
                HeaderRow(r);
            }
            continue;
        }
        // After a column row with errors, question rows are skipped, so one bad column row does
        // not bring a message for every row.
        if (usable_) QuestionRow(r);
    }
    if (!columnRow_) {
        a_.Error({last, 0}, "缺少列名行：题库的各项之后，写一行以“章节”（或“试卷”）开头的列名，"
                            "如“章节,题型,题干,A,B,C,D,E,答案,解析,考点,图片,案例”");
        a_.EndHeader();
    } else if (usable_ && questions_ == 0) {
        a_.Error({columnRow_, 0}, "列名行之后没有试题");
    }
    // A case still open at the end of the file is closed at the last row.
    if (!case_.empty()) a_.EndCase({last, At(Col::Case)});
    return a_.Finish({last, 0});
}

void CsvReader::HeaderRow(const Row& r) {
    std::string key(Trim(r.cells[0]));
    std::string value = r.cells.size() > 1 ? std::string(Trim(r.cells[1])) : std::string();
    std::string k2, v2;
    // Example: A holding "key：value" with B empty splits at the first colon; A holding "key：" with
    // the value in B instead loses its trailing colon, full-width or ASCII.
    if (value.empty() && detail::SplitHeaderLine(key, k2, v2)) {   // "题库名称：x" in one cell
        key = k2;
        value = v2;
    } else {
        for (std::string_view colon : {"\xEF\xBC\x9A", ":"})   // "题库名称：" with the value beside
            if (key.size() >= colon.size() && key.compare(key.size() - colon.size(), colon.size(), colon) == 0)
                key = std::string(Trim(std::string_view(key).substr(0, key.size() - colon.size())));
    }
    // Each non-blank cell from column C on is reported at its own 1-based column.
    for (size_t k = 2; k < r.cells.size(); ++k)
        if (!Trim(r.cells[k]).empty())
            a_.Error({r.number, static_cast<int>(k) + 1},
                     "题库开头的行只写项名（A 列）和值（B 列），列名行以“章节”或“试卷”开头");
    if (key.empty()) {
        a_.Error({r.number, 1}, "题库开头的行在 A 列写项名、B 列写值");
        return;
    }
    a_.HeaderEntry({r.number, 1}, {r.number, 2}, key, value);
}

bool CsvReader::ColumnRow(const Row& r) {
    bool ok = true;
    for (size_t k = 0; k < r.cells.size(); ++k) {
        std::string name(Trim(r.cells[k]));
        const int column = static_cast<int>(k) + 1;
        if (name.empty()) continue;
        // Lower-case a to e are taken as the option column names A to E.
        if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'e') name[0] = static_cast<char>(name[0] - 'a' + 'A');
        auto it = ColumnNames().find(name);
        if (it == ColumnNames().end()) {
            a_.Error({r.number, column},
                     "未知的列名“" + name + "”（可用：章节或试卷、题型、题干、A、B、C、D、E、答案、解析、考点、图片、案例）");
            ok = false;
            continue;
        }
        int& slot = columns_[static_cast<size_t>(it->second)];
        if (slot) {
            // A repeated name is refused and the column keeps its first place; any refusal makes
            // the row unusable.
            a_.Error({r.number, column}, "列名“" + name + "”重复（" + ColumnName(slot) + " 列已有）");
            ok = false;
            continue;
        }
        slot = column;
    }
    // Type, stem and answer are the required columns; chapter, options, explanation, point,
    // picture and case may be absent.
    for (auto [col, name] : {std::pair{Col::Type, "题型"}, std::pair{Col::Stem, "题干"}, std::pair{Col::Answer, "答案"}})
        if (!At(col)) {
            a_.Error({r.number, 0}, std::string("列名行缺少“") + name + "”列");
            ok = false;
        }
    return ok;
}

void CsvReader::QuestionRow(const Row& r) {
    const int row = r.number;
    for (size_t k = 0; k < r.cells.size(); ++k) {
        const int column = static_cast<int>(k) + 1;
        // A filled cell in a column without a name is reported but does not stop the question.
        if (!Trim(r.cells[k]).empty() &&
            std::find(columns_.begin(), columns_.end(), column) == columns_.end())
            a_.Error({row, column}, "这一列没有列名（第 " + std::to_string(columnRow_) + " 行）");
    }
    ++questions_;
    const char* unit = a_.Papers() ? "试卷" : "章节";

    const std::string chapter = Key(r, Col::Chapter);
    // An empty chapter cell continues the current chapter. A name met again after another one is
    // refused and the question stays in the current chapter; a new name closes any open case and
    // starts the chapter.
    if (!chapter.empty() && chapter != chapter_) {
        auto seen = chapters_.find(chapter);
        if (seen != chapters_.end()) {
            a_.Error({row, At(Col::Chapter)}, std::string(unit) + "“" + chapter + "”已在第 " +
                                                  std::to_string(seen->second) + " 行开始：同一" + unit +
                                                  "的试题须连在一起");
        } else {
            if (!case_.empty()) a_.EndCase({row, At(Col::Case)});
            case_.clear();
            chapters_[chapter] = row;
            chapter_ = chapter;
            a_.Chapter({row, At(Col::Chapter)}, chapter);
        }
    }
    // The first question with no chapter gets a placeholder chapter after the error, so the
    // assembler still has one to put it in.
    if (chapter_.empty()) {
        a_.Error({row, At(Col::Chapter)}, std::string("第一道试题须写明") + unit + "（“" + unit + "”列）");
        chapter_ = "（无名）";
        chapters_[chapter_] = row;
        a_.Chapter({row, At(Col::Chapter)}, chapter_);
    }

    const std::string group = Key(r, Col::Case);
    const std::string picture = Key(r, Col::Picture);
    // A change in the case cell closes the open case; a new non-empty group starts one, even a
    // group seen before, after reporting it.
    if (group != case_) {
        if (!case_.empty()) a_.EndCase({row, At(Col::Case)});
        case_ = group;
        if (!group.empty()) {
            auto seen = cases_.find(group);
            if (seen != cases_.end())
                a_.Error({row, At(Col::Case)}, "案例“" + group + "”已在第 " + std::to_string(seen->second) +
                                                   " 行出现：同一案例的小题须连在一起");
            else
                cases_[group] = row;
            a_.BeginCase({row, At(Col::Case)});
            // The first row of a case sets its picture; later rows may leave the cell empty or
            // repeat it, and any other picture is reported.
            casePicture_ = picture;
            if (!picture.empty()) a_.CasePicture({row, At(Col::Picture)}, picture);
        }
    } else if (!case_.empty() && !picture.empty() && picture != casePicture_) {
        a_.Error({row, At(Col::Picture)},
                 "同一案例的小题带同一张图片（本案例的图片是“" + casePicture_ + "”）");
    }

    const std::string type = Key(r, Col::Type);
    const int tx = detail::TagType(type);
    if (tx < 0)
        a_.Error({row, At(Col::Type)}, (type.empty() ? std::string("题型为空") : "未知的题型“" + type + "”") +
                                           "（可用：单选、多选、判断、不定）");
    // An unknown type still opens the question, flagged so the assembler adds no more messages
    // about it.
    a_.BeginQuestion({row, 0}, {row, At(Col::Stem)}, tx, Cell(r, Col::Stem), tx < 0);

    const Col letters[] = {Col::A, Col::B, Col::C, Col::D, Col::E};
    // The type is read back from the assembler, which may change it inside a case, to pick the
    // option rule.
    if (a_.QuestionType() == 3) {
        // Judgment: no options, or the texts of A and B.
        int last = -1;
        // Example: A, B and D filled gives last 3; A, B and D are passed and the empty C skipped.
        // With only A filled last is 0 and an empty B is added; with none filled no option is
        // passed.
        for (int k = 0; k < 5; ++k)
            if (!Trim(Cell(r, letters[k])).empty()) last = k;
        for (int k = 0; k <= last; ++k) {
            if (k >= 2 && Trim(Cell(r, letters[k])).empty()) continue;
            a_.Option({row, At(letters[k])}, k, Cell(r, letters[k]));
        }
        if (last == 0) a_.Option({row, At(Col::B)}, 1, std::string());
    } else {
        // For other types A to D are always passed, empty or not, and E only when filled.
        for (int k = 0; k < 4; ++k) a_.Option({row, At(letters[k])}, k, Cell(r, letters[k]));
        if (!Trim(Cell(r, Col::E)).empty()) a_.Option({row, At(Col::E)}, 4, Cell(r, Col::E));
    }
    a_.Answer({row, At(Col::Answer)}, Key(r, Col::Answer));
    // Explanation and point keep their untrimmed text and are given only when non-empty.
    if (std::string jx = Cell(r, Col::Explanation); !jx.empty()) a_.Explanation({row, At(Col::Explanation)}, jx);
    if (std::string zsd = Cell(r, Col::Point); !zsd.empty()) a_.Point({row, At(Col::Point)}, zsd);
    // Inside a case the picture belongs to the case, handled above, so only a question outside one
    // takes it as its own.
    if (case_.empty() && !picture.empty()) a_.Picture({row, At(Col::Picture)}, picture);
    a_.EndQuestion();
}

void AppendCell(std::string& out, const std::string& text) {
    if (text.empty()) return;
    // csv_write quotes the text and doubles each quote, so the worst case, all quotes, needs 2n +
    // 2 bytes. An empty text writes nothing, leaving an empty unquoted cell.
    std::string buffer(text.size() * 2 + 2, '\0');
    size_t n = csv_write(buffer.data(), buffer.size(), text.data(), text.size());
    buffer.resize(n);
    out += buffer;
}

void AppendRow(std::string& out, const std::vector<std::string>& cells) {
    for (size_t k = 0; k < cells.size(); ++k) {
        if (k) out += ',';
        AppendCell(out, cells[k]);
    }
    // Rows end with CR LF, which the reader folds back into single rows.
    out += "\r\n";
}

}  // namespace

bool DecodeSpreadsheetText(std::string_view bytes, std::string& utf8) {
    if (detail::StartsWith(bytes, kBom)) {
        bytes.remove_prefix(kBom.size());
        // After a BOM the rest must be UTF-8; no code-page fallback is tried.
        if (!detail::IsValidUtf8(bytes)) return false;
        utf8 = std::string(bytes);
        return true;
    }
    // Bytes valid as UTF-8 are taken as such, plain ASCII included; only other bytes are converted
    // from the code page.
    if (detail::IsValidUtf8(bytes)) {
        utf8 = std::string(bytes);
        return true;
    }
    return codec::FromCodePage(bytes, utf8);
}

BankText ParseBankCsv(std::string_view bytes, const std::string& file, const PictureReader& readPicture,
                      std::vector<Diagnostic>& errors) {
    BankAssembler a(file, readPicture, errors);
    std::string text;
    // Both failures return an empty bank naming only the file, with the error at row 0 or the
    // fault row; Finish is not called.
    if (!DecodeSpreadsheetText(bytes, text)) {
        a.Error({0, 0}, "文件既不是 UTF-8 也不是 GBK（GB18030）编码的文字");
        BankText none;
        none.file = file;
        return none;
    }
    std::vector<Row> rows;
    int fault = 0;
    if (!ReadRows(text, rows, fault)) {
        a.Error({fault, 0}, "引号不配对：含逗号、引号或换行的单元格须整个放在英文双引号中，其中的双引号写两次");
        BankText none;
        none.file = file;
        return none;
    }
    return CsvReader(a).Run(rows);
}

std::string FormatBankCsv(const BankOut& bank) {
    const auto& s = bank.spec;
    const bool papers = s.tkfs.value_or(false);
    // The BOM makes DecodeSpreadsheetText take the file as UTF-8 when it is read back.
    std::string out(kBom);
    AppendRow(out, {"题库名称", s.tkmc});
    if (!s.tkjm.empty()) AppendRow(out, {"简称", s.tkjm});
    AppendRow(out, {"科目", s.subject});
    AppendRow(out, {"序号", std::to_string(s.id)});
    AppendRow(out, {"颜色", ColourText(s.mccolor)});
    if (!s.kskm.empty()) AppendRow(out, {"分类键", s.kskm});
    AppendRow(out, {"数据表", s.tkname});
    // The organisation row decides which of the two names heads the first column below.
    AppendRow(out, {"组织", papers ? "试卷" : "章节"});
    if (bank.examYear > 0) AppendRow(out, {"考试年度", std::to_string(bank.examYear)});
    AppendRow(out, {papers ? "试卷" : "章节", "题型", "题干", "A", "B", "C", "D", "E", "答案", "解析", "考点",
                    "图片", "案例"});
    const auto cases = CaseNumbers(s.questions);
    for (size_t i = 0; i < s.questions.size(); ++i) {
        const auto& q = s.questions[i];
        // Papers place questions by th, chapters by zh; a number outside the chapter list gets a
        // placeholder label carrying that number.
        const int c = papers ? q.th : q.zh;
        const std::string label = c >= 1 && c <= static_cast<int>(s.chapters.size())
                                      ? s.chapters[static_cast<size_t>(c - 1)]
                                      : "（第 " + std::to_string(c) + " 章）";
        std::vector<std::string> options = {q.a, q.b, q.c, q.d, q.e.value_or("")};
        // A judgment question holding just the two default texts is written with all five option
        // cells blank.
        if (q.tx == 3 && q.a == "正确" && q.b == "错误" && q.c.empty() && q.d.empty() && options[4].empty())
            options = {"", "", "", "", ""};
        AppendRow(out, {label, TypeTag(q.tx), q.tm, options[0], options[1], options[2], options[3], options[4],
                        AnswerText(q.tx, q.da), q.jx, q.zsd,
                        i < bank.picturePaths.size() ? bank.picturePaths[i] : std::string(),
                        cases[i] ? std::to_string(cases[i]) : std::string()});
    }
    return out;
}

}  // namespace tiku
