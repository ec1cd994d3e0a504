/*
 * Reads and writes the text form of a bank and holds the checks the text and CSV readers share.
 * TextReader splits the input into lines, recognises header entries, chapter lines, tags, options
 * and labels, and drives a detail::BankAssembler, which keeps the open question, case and chapter,
 * validates each piece and turns every finished question into a store::QuestionRow while
 * collecting located diagnostics. The calls must come in file order: header entries until the
 * first chapter, then each question's tag, options and labelled fields, with EndQuestion flushing
 * the pending question whenever something new begins. The loaders add file and folder reading,
 * picture lookup and cross-bank checks, and FormatBankText writes a bank so that this reader gives
 * the same rows back.
 */
#include "tools/tiku/BankText.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "tools/tiku/BankAssembler.h"
#include "tools/tiku/BankCsv.h"

namespace fs = std::filesystem;

namespace tiku {

// Spreadsheet column letters from a 1-based index: 1 gives A, 26 gives Z, and 28 gives B and then
// A in front, AB; 0 or less gives an empty name.
std::string ColumnName(int column) {
    std::string name;
    for (int n = column; n > 0; n = (n - 1) / 26) name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
    return name;
}

std::string Diagnostic::Text() const {
    // A line of 0 or less names only the file and a column of 0 is left out, e.g. bank.csv:12:C:
    // for column 3 and bank.txt:12: for a text line.
    if (line <= 0) return file + ": " + message;
    std::string where = file + ":" + std::to_string(line);
    if (column > 0) where += ":" + ColumnName(column);
    return where + ": " + message;
}

namespace detail {

// ---------------------------------------------------------------- text helpers

bool IsValidUtf8(std::string_view s) {
    // Rejects stray continuation bytes, leads of five or more bytes, truncated sequences, overlong
    // forms, surrogates and code points above U+10FFFF; ASCII advances one byte at a time.
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        int extra;
        std::uint32_t cp;
        if (c < 0x80) { ++i; continue; }
        if ((c & 0xE0) == 0xC0) { extra = 1; cp = c & 0x1F; }
        else if ((c & 0xF0) == 0xE0) { extra = 2; cp = c & 0x0F; }
        else if ((c & 0xF8) == 0xF0) { extra = 3; cp = c & 0x07; }
        else return false;
        // The last continuation byte sits at i + extra and must lie inside s: a lone two-byte lead
        // at the end (i = 0, extra = 1, size 1) fails here.
        if (i + extra >= s.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) ||
            (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

namespace {
constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";  // U+3000
}

// Returns a view into the same buffer, which ValueIn relies on; CR is stripped only at the end,
// spaces, tabs and U+3000 at both ends.
std::string_view Trim(std::string_view s) {
    for (;;) {
        if (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
        else if (s.substr(0, 3) == kIdeographicSpace) s.remove_prefix(3);
        else break;
    }
    for (;;) {
        if (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
            s.remove_suffix(1);
        else if (s.size() >= 3 && s.substr(s.size() - 3) == kIdeographicSpace)
            s.remove_suffix(3);
        else break;
    }
    return s;
}

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

std::string Lower(std::string_view s) {
    std::string r(s);
    for (auto& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

bool SplitHeaderLine(std::string_view line, std::string& key, std::string& value) {
    // Splits at whichever colon, full-width or ASCII, comes first; npos is the largest size_t, so
    // min picks the one found, and the value may hold further colons.
    size_t full = line.find("\xEF\xBC\x9A");
    size_t half = line.find(':');
    size_t pos = std::min(full, half);
    if (pos == std::string_view::npos) return false;
    size_t len = pos == full ? 3 : 1;
    key = std::string(Trim(line.substr(0, pos)));
    value = std::string(Trim(line.substr(pos + len)));
    return true;
}

int TagType(const std::string& tag) {
    static const std::map<std::string, int> tags = {
        {"单选", 1}, {"单选题", 1}, {"单项选择", 1}, {"单项选择题", 1},
        {"多选", 2}, {"多选题", 2}, {"多项选择", 2}, {"多项选择题", 2},
        {"判断", 3}, {"判断题", 3},
        {"不定", 4}, {"不定项", 4}, {"不定项选择", 4}, {"不定项选择题", 4},
    };
    // Exact match on the trimmed tag text, -1 for anything else; none gives 5, which case
    // sub-questions get in BeginQuestion.
    auto it = tags.find(tag);
    return it == tags.end() ? -1 : it->second;
}

namespace {

// The value after a label, tag or option letter. Text values may start with
// "\": the rest of the line is then taken exactly as it stands (blanks kept).
struct LineValue {
    // For a literal value this reaches to the end of the raw line.
    std::string_view text;
    // True when the value was written after a leading backslash.
    bool literal = false;
};

// "label：value" or "label: value" (also with blanks before the colon).
bool TakeLabel(std::string_view line, std::string_view label, std::string_view& value) {
    // The label must start the line and be followed, after optional blanks, by a colon, so a
    // longer word that merely begins with the label is not taken.
    if (!StartsWith(line, label)) return false;
    std::string_view rest = Trim(line.substr(label.size()));
    if (StartsWith(rest, "\xEF\xBC\x9A")) rest.remove_prefix(3);       // ：
    else if (StartsWith(rest, ":")) rest.remove_prefix(1);
    else return false;
    value = Trim(rest);
    return true;
}

bool TakeLabel(std::string_view line, std::string_view label, std::string& value) {
    std::string_view v;
    if (!TakeLabel(line, label, v)) return false;
    value = std::string(v);
    return true;
}

// "A. text", "A．text" or "A、text": the option index 0..4.
bool TakeOption(std::string_view line, int& index, std::string_view& text) {
    // Only a capital A–E followed by one of the three separators counts, so a stem line such as
    // "Apple" is not an option.
    if (line.empty() || line[0] < 'A' || line[0] > 'E') return false;
    std::string_view rest = Trim(line.substr(1));
    if (StartsWith(rest, ".")) rest.remove_prefix(1);
    else if (StartsWith(rest, "\xEF\xBC\x8E")) rest.remove_prefix(3);  // ．
    else if (StartsWith(rest, "\xE3\x80\x81")) rest.remove_prefix(3);  // 、
    else return false;
    index = line[0] - 'A';
    text = Trim(rest);
    return true;
}

// "[单选] stem" or "【单选】stem": the tag and the rest of the line.
bool TakeTag(std::string_view line, std::string& tag, std::string_view& rest) {
    std::string_view close;
    if (StartsWith(line, "[")) { line.remove_prefix(1); close = "]"; }
    else if (StartsWith(line, "\xE3\x80\x90")) { line.remove_prefix(3); close = "\xE3\x80\x91"; }
    else return false;
    size_t end = line.find(close);
    // Without the closing bracket the line is not a tag and falls through to the other forms.
    if (end == std::string_view::npos) return false;
    tag = std::string(Trim(line.substr(0, end)));
    rest = Trim(line.substr(end + close.size()));
    return true;
}

// A trimmed value inside raw: literal when it starts with "\" (the rest of the
// raw line after it, trailing blanks included).
LineValue ValueIn(std::string_view raw, std::string_view value) {
    if (!StartsWith(value, "\\")) return {value, false};
    const char* start = value.data() + 1;
    return {std::string_view(start, static_cast<size_t>(raw.data() + raw.size() - start)), true};
}

// The labels BodyLine recognises; a text line that starts with one of them and a colon must be
// written as a literal.
const char* const kLabels[] = {"答案", "解析", "考点", "图片"};

// True when a text line written as it is reads back as a plain continuation
// with the same text.
bool PlainContinuation(std::string_view l) {
    // Empty lines are skipped, edge blanks are trimmed, and lines starting with these marks would
    // be read as something else, so all of them need the backslash.
    if (l.empty() || Trim(l) != l) return false;
    if (StartsWith(l, "\\") || StartsWith(l, "//") || StartsWith(l, "#")) return false;
    std::string tag;
    std::string_view rest;
    int index;
    if (TakeTag(l, tag, rest) || TakeOption(l, index, rest)) return false;
    for (const char* label : kLabels)
        if (TakeLabel(l, label, rest)) return false;
    return true;
}

constexpr const char* kLetters = "ABCDE";

std::string TypeName(int tx) {
    switch (tx) {
    case 1: return "单选题";
    case 2: return "多选题";
    case 3: return "判断题";
    default: return "不定项选择题";
    }
}

bool IsIdentifier(const std::string& s) {
    // At most 40 ASCII letters, digits and underscores, not starting with a digit.
    if (s.empty() || s.size() > 40) return false;
    auto first = s[0];
    if (!((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z') || first == '_'))
        return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

std::string SubjectName(const std::string& code) {
    // Unknown codes come back unchanged, so messages still name them.
    return code == "jj" ? "经济法基础" : code == "sw" ? "会计实务" : code;
}

// HTML case material must stand on its own: the pane loads nothing else.
std::string CheckHtml(const store::Bytes& bytes) {
    // A case-insensitive substring search over the whole file; an empty result means the HTML
    // passed, otherwise the text names the first forbidden fragment found.
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!IsValidUtf8(text)) return "HTML 图片须以 UTF-8 编码保存";
    std::string lower = Lower(text);
    for (const char* bad : {"<script", "<img", "<link", "<iframe", "<object", "<embed",
                            "src=", "href=", "url(", "@import", "javascript:"}) {
        if (lower.find(bad) != std::string::npos)
            return std::string("HTML 图片须自成一体，不能含脚本、链接或外部资源（发现“") + bad + "”）";
    }
    return {};
}

}  // namespace

// ---------------------------------------------------------------- the assembler

BankAssembler::BankAssembler(const std::string& file, const PictureReader& reader,
                             std::vector<Diagnostic>& errors)
    : file_(file), reader_(reader), errors_(errors) {
    bank_.file = file;
}

void BankAssembler::Error(Loc at, std::string message) {
    // Column 0 means the message is about the whole line.
    errors_.push_back({file_, at.line, std::move(message), at.column});
}

void BankAssembler::HeaderEntry(Loc keyAt, Loc valueAt, const std::string& key, const std::string& value) {
    static const std::set<std::string> known = {"题库名称", "简称", "科目", "序号", "颜色",
                                                "分类键", "数据表", "组织", "考试年度"};
    // Unknown, repeated and empty entries are reported and not stored; a repeat keeps the first
    // value.
    if (!known.count(key)) {
        Error(keyAt, "未知的题库项“" + key +
                         "”（可用：题库名称、简称、科目、序号、颜色、分类键、数据表、组织、考试年度）");
        return;
    }
    if (header_.count(key)) {
        Error(keyAt, "“" + key + "”重复（第 " + std::to_string(header_[key].first.line) + " 行已写过）");
        return;
    }
    if (value.empty()) {
        Error(valueAt, "“" + key + "”没有值");
        return;
    }
    header_[key] = {valueAt, value};
    // The only place papers_ is set; it decides the wording of chapter messages and how
    // EndQuestion fills zh and th.
    if (key == "组织" && value == "试卷") papers_ = true;
}

void BankAssembler::EndHeader() {
    inHeader_ = false;
    auto& spec = bank_.spec;
    auto get = [&](const std::string& key) -> const std::pair<Loc, std::string>* {
        auto it = header_.find(key);
        return it == header_.end() ? nullptr : &it->second;
    };
    auto require = [&](const std::string& key, const char* meaning) {
        auto* v = get(key);
        if (!v) Error({1, 0}, std::string("题库开头缺少“") + key + "：…”（" + meaning + "）");
        return v;
    };

    if (auto* v = require("题库名称", "选择题库时显示的名称")) {
        spec.tkmc = v->second;
        bank_.headerLine = v->first.line;
    }
    if (auto* v = get("简称")) spec.tkjm = v->second;
    else spec.tkjm = spec.tkmc;

    if (auto* v = require("科目", "jj 或 sw")) {
        const auto& s = v->second;
        if (s == "jj" || s == "经济法基础") spec.subject = "jj";
        else if (s == "sw" || s == "会计实务") spec.subject = "sw";
        else Error(v->first, "科目应为 jj（经济法基础）或 sw（会计实务），而不是“" + s + "”");
    }
    if (auto* v = require("序号", "在选择题库界面上的次序")) {
        const auto& s = v->second;
        // At most four digits keeps stoi from overflowing; "0012" gives 12 and "0" is rejected.
        bool digits = !s.empty() && s.size() <= 4 &&
                      std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!digits || std::stoi(s) < 1)
            Error(v->first, "序号应为正整数，而不是“" + s + "”");
        else
            spec.id = std::stoi(s);
    }
    spec.mccolor = 0x00800000;   // dark blue (&H00BBGGRR) unless the file names one
    if (auto* v = get("颜色")) {
        const auto& s = v->second;
        bool ok = s.size() == 7 && s[0] == '#' &&
                  std::all_of(s.begin() + 1, s.end(), [](char c) {
                      return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
                  });
        if (!ok) {
            Error(v->first, "颜色应写成 #RRGGBB（如 #8B0000），而不是“" + s + "”");
        } else {
            // #RRGGBB is stored with the bytes reversed: "#8B0000" gives r = 0x8B, g = b = 0 and
            // mccolor 0x0000008B.
            auto rgb = static_cast<std::uint32_t>(std::stoul(s.substr(1), nullptr, 16));
            std::uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
            spec.mccolor = static_cast<std::int32_t>(r | (g << 8) | (b << 16));
        }
    }
    if (auto* v = require("数据表", "试题表的名字，英文字母、数字和下划线")) {
        const auto& s = v->second;
        // Reserved names are compared in lower case, so Info or SQLITE_x are refused too.
        std::string lower = Lower(s);
        if (!IsIdentifier(s))
            Error(v->first, "数据表名应以英文字母开头，只含英文字母、数字和下划线（至多 40 个），而不是“" + s + "”");
        else if (lower == "zhang" || lower == "zhangjj" || lower == "zhangsw" || lower == "regid" ||
                 lower == "score" || lower == "info" || StartsWith(lower, "sqlite_"))
            Error(v->first, "数据表名“" + s + "”已被程序自己的表占用");
        else
            spec.tkname = s;
    }
    if (auto* v = get("分类键")) spec.kskm = v->second;
    else spec.kskm = spec.tkname;
    if (auto* v = require("组织", "章节 或 试卷")) {
        if (v->second == "章节") spec.tkfs = false;
        else if (v->second == "试卷") spec.tkfs = true;
        else Error(v->first, "组织应为“章节”或“试卷”，而不是“" + v->second + "”");
    }
    if (auto* v = get("考试年度")) {
        const auto& s = v->second;
        // Exactly four digits without a leading zero; no further range is checked.
        bool ok = s.size() == 4 && s[0] >= '1' && s[0] <= '9' &&
                  std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!ok) Error(v->first, "考试年度应为四位数的年份（如 2027），而不是“" + s + "”");
        else bank_.examYear = std::stoi(s);
    }
}

void BankAssembler::FinishChapter() {
    // Only a chapter begun by Chapter, whose line is positive, is checked.
    if (chapterAt_.line > 0 && chapterQuestions_ == 0)
        Error(chapterAt_, std::string(papers_ ? "试卷" : "章节") + "“" + bank_.spec.chapters.back() +
                              "”中没有试题");
}

void BankAssembler::Chapter(Loc at, std::string name) {
    // The order matters: the header closes first, the open question is flushed into the old
    // chapter, an open case is reported, and FinishChapter reads the old chapter's name from
    // chapters.back() before the new one is pushed.
    if (inHeader_) EndHeader();
    EndQuestion();
    CloseCaseUnended();
    FinishChapter();
    if (name.empty()) {
        Error(at, papers_ ? "“#”后缺少试卷名" : "“#”后缺少章节名");
        name = "（无名）";
    } else if (chapterLabels_.count(name)) {
        Error(at, std::string(papers_ ? "试卷" : "章节") + "“" + name + "”重复");
    }
    // A nameless or repeated chapter is still added, so later chapter numbers stay in step with
    // the file.
    chapterLabels_.insert(name);
    bank_.spec.chapters.push_back(name);
    chapterAt_ = at;
    chapterQuestions_ = 0;
}

void BankAssembler::BeginQuestion(Loc at, Loc stemAt, int tx, std::string stem, bool unknownType) {
    EndQuestion();
    // Inside a case every sub-question becomes type 5 whatever its tag; unknown tags skip this so
    // they are not reported twice.
    if (!unknownType && case_) {
        if (tx != 4) Error(at, "案例中只能有 [不定] 小题");
        tx = 5;
        // Checked only at the first sub-question, so a case without a picture is reported once.
        if (!case_->hasPicture && case_->subQuestions == 0)
            Error(case_->at, "案例缺少图片（在“[案例]”后写“图片：pictures/….html”）");
    }
    q_ = Pending{};   // not emplace(): clang (the fuzz build) refuses it for a nested struct with member initialisers
    q_->at = at;
    q_->stemAt = stemAt;
    // An unknown type is built as a single-choice question marked broken, so it keeps its number
    // while EndQuestion drops its other errors.
    q_->tx = unknownType ? 1 : tx;
    q_->broken = unknownType;
    // The 1-based chapter number: the count of chapters so far, the current one included.
    q_->chapter = static_cast<int>(bank_.spec.chapters.size());
    q_->inCase = case_.has_value();
    q_->stem = std::move(stem);
    if (case_) {
        ++case_->subQuestions;
        q_->hasPicture = case_->hasPicture;
        q_->picture = case_->picture;
    }
}

bool BankAssembler::Option(Loc at, int index, std::string text) {
    Pending& q = *q_;
    // A judgment question takes only A and B; false tells the reader not to append the following
    // lines to an option that was refused.
    if (q.tx == 3 && index >= 2) {
        Error(at, "判断题只有 A、B 两个选项（可以不写：程序显示“A、正确”和“B、错误”），答案写“对”或“错”");
        return false;
    }
    // Options after an answer, explanation or point are reported but still kept.
    if (q.hasAnswer || q.hasExplanation || q.hasPoint) Error(at, "选项应写在答案、解析和考点之前");
    int expected = static_cast<int>(q.options.size());
    // Options must come in order without gaps; the expected letter is the number of options
    // already taken.
    if (index != expected) {
        if (expected >= 5)
            Error(at, "选项至多到 E");
        else
            Error(at, std::string("选项应按 A、B、C、D、E 的顺序，这里应为 ") + kLetters[expected]);
        return false;
    }
    q.options.push_back(std::move(text));
    q.optionAt.push_back(at);
    return true;
}

bool BankAssembler::Answer(Loc at, std::string value) {
    Pending& q = *q_;
    // A repeat is reported and the later value replaces the earlier one; Explanation and Point
    // keep the same rule.
    if (q.hasAnswer) Error(at, "答案重复");
    q.hasAnswer = true;
    q.answerAt = at;
    q.answer = std::move(value);
    return true;
}

bool BankAssembler::Explanation(Loc at, std::string text) {
    Pending& q = *q_;
    if (q.hasExplanation) Error(at, "解析重复");
    q.hasExplanation = true;
    q.explanation = std::move(text);
    return true;
}

bool BankAssembler::Point(Loc at, std::string text) {
    Pending& q = *q_;
    if (q.hasPoint) Error(at, "考点重复");
    q.hasPoint = true;
    q.point = std::move(text);
    return true;
}

bool BankAssembler::Picture(Loc at, const std::string& path) {
    Pending& q = *q_;
    // Case sub-questions already carry the case picture from BeginQuestion, so a picture of their
    // own is refused outright.
    if (q.inCase) {
        Error(at, "案例小题带的是案例的图片，不能另写图片");
        return false;
    }
    if (q.hasPicture) Error(at, "图片重复");
    q.hasPicture = true;
    // A failed load leaves hasPicture set with no bytes, so the question ends up with no picture.
    q.picture = LoadPicture(at, path);
    return true;
}

std::string* BankAssembler::FieldText(Field field) {
    // Null when no question is open or, for an option, none has been accepted yet; Continue then
    // reports the line.
    if (!q_) return nullptr;
    switch (field) {
    case Field::Stem: return &q_->stem;
    case Field::Option: return q_->options.empty() ? nullptr : &q_->options.back();
    case Field::Explanation: return &q_->explanation;
    case Field::Point: return &q_->point;
    case Field::None: break;
    }
    return nullptr;
}

std::string BankAssembler::ParseAnswer(const Pending& q) {
    const Loc at = q.answerAt;
    const std::string& s = q.answer;
    if (s.empty()) {
        Error(at, "答案为空");
        return {};
    }
    // Judgment answers map to code 1 for right and 2 for wrong, from the words and from the
    // letters A and B alike.
    if (q.tx == 3) {
        static const std::set<std::string> right = {"对", "正确", "√", "✓", "A", "a"};
        static const std::set<std::string> wrong = {"错", "错误", "×", "✗", "B", "b"};
        if (right.count(s)) return "1";
        if (wrong.count(s)) return "2";
        Error(at, "判断题的答案应为“对”或“错”，而不是“" + s + "”");
        return {};
    }
    // Other answers are scanned byte by byte: A–E or a–e become indices, blanks, commas,
    // semicolons, 、 and ， are separators (letter -2), and anything else fails; "B, a" gives the
    // set {0, 1} and the code "12".
    std::set<int> digits;
    std::string_view rest = s;
    while (!rest.empty()) {
        int letter = -1;
        size_t len = 1;
        char c = rest[0];
        if (c >= 'A' && c <= 'E') letter = c - 'A';
        else if (c >= 'a' && c <= 'e') letter = c - 'a';
        else if (c == ' ' || c == ',' || c == ';') letter = -2;
        else if (StartsWith(rest, "\xE3\x80\x81") || StartsWith(rest, "\xEF\xBC\x8C")) {  // 、，
            letter = -2;
            len = 3;
        }
        if (letter == -1) {
            Error(at, "答案只能由选项字母 A–E 组成，而不是“" + s + "”");
            return {};
        }
        if (letter >= 0) {
            if (digits.count(letter)) {
                Error(at, std::string("答案中的 ") + kLetters[letter] + " 重复");
                return {};
            }
            // A letter beyond the options written is refused; with four options E fails and the
            // message names A–D.
            if (letter >= static_cast<int>(q.options.size())) {
                Error(at, std::string("答案 ") + kLetters[letter] + " 不在选项之内（本题选项为 A–" +
                              kLetters[std::max<int>(0, static_cast<int>(q.options.size()) - 1)] + "）");
                return {};
            }
            digits.insert(letter);
        }
        rest.remove_prefix(len);
    }
    // Separators alone, such as ",", leave no letter and count as an empty answer.
    if (digits.empty()) {
        Error(at, "答案为空");
        return {};
    }
    if (q.tx == 1 && digits.size() != 1) {
        Error(at, "单选题的答案只能有一个字母");
        return {};
    }
    if (q.tx == 2 && digits.size() < 2) {
        Error(at, "多选题的答案至少有两个字母");
        return {};
    }
    std::string code;
    for (int d : digits) code += static_cast<char>('1' + d);   // set order: ascending
    return code;
}

void BankAssembler::EndQuestion() {
    // With nothing pending this does nothing, so every structural call can flush unconditionally.
    if (!q_) return;
    Pending q = std::move(*q_);
    q_.reset();
    // Counted for the chapter even when the question is broken, so the chapter is not also called
    // empty.
    ++chapterQuestions_;
    // An unknown type was reported already: keep the numbering, say no more.
    const size_t before = errors_.size();
    auto silence = [&] {
        if (q.broken) errors_.resize(before);
    };

    store::QuestionRow row;
    // ids are positions in the bank, from 1, in file order.
    row.id = static_cast<int>(bank_.spec.questions.size()) + 1;
    row.tx = q.tx;
    // A paper bank stores the paper number in both th and zh; a chapter bank stores it in zh with
    // th 0.
    if (papers_) {
        row.th = q.chapter;
        row.zh = q.chapter;
    } else {
        row.zh = q.chapter;
        row.th = 0;
    }
    if (Trim(q.stem).empty()) Error(q.stemAt, "题干为空");
    // Checked whole: an option's text may go on over the lines after it.
    for (size_t i = 0; i < q.options.size(); ++i)
        if (Trim(q.options[i]).empty()) Error(q.optionAt[i], std::string("选项 ") + kLetters[i] + " 没有内容");
    row.tm = q.stem;
    // A judgment question with no options gets the stock texts; its E is always empty.
    if (q.tx == 3) {
        if (q.options.empty()) {
            row.a = "正确";
            row.b = "错误";
        } else if (q.options.size() == 2) {
            row.a = q.options[0];
            row.b = q.options[1];
        } else {
            Error(q.at, "判断题的选项应写 A、B 两个，或都不写（程序显示“A、正确”和“B、错误”）");
        }
        row.e = std::nullopt;
    } else {
        // Fewer than four options is an error, but whatever was given is still filled into the
        // row; a fifth option goes to E.
        if (q.options.size() < 4)
            Error(q.at, TypeName(q.tx) + "应有 A、B、C、D 四个选项（E 可选），这里只有 " +
                            std::to_string(q.options.size()) + " 个");
        std::string* slots[] = {&row.a, &row.b, &row.c, &row.d};
        for (size_t i = 0; i < q.options.size() && i < 4; ++i) *slots[i] = q.options[i];
        if (q.options.size() >= 5) row.e = q.options[4];
        else row.e = std::nullopt;
    }
    // Without an answer da stays empty; ParseAnswer also returns empty on any error.
    if (!q.hasAnswer) Error(q.at, "试题缺少“答案：…”");
    else row.da = ParseAnswer(q);
    row.jx = q.explanation;
    row.zsd = q.point;
    row.pic = q.hasPicture ? q.picture : std::nullopt;
    // A new row's statistics start at selnum 1, rightnum 1, havesel 0 and bz false.
    row.selnum = 1;
    row.rightnum = 1;
    row.havesel = 0;
    row.bz = false;
    // Runs last so that every message added while building a broken question is dropped.
    silence();
    bank_.spec.questions.push_back(std::move(row));
    // questionLines keeps each row's source line at the same index as the row.
    bank_.questionLines.push_back(q.at.line);
}

void BankAssembler::BeginCase(Loc at) {
    EndQuestion();
    // A new [案例] while one is open reports and closes the old case before starting the new one.
    if (case_) {
        Error(at, "上一个案例（第 " + std::to_string(case_->at.line) + " 行）还没有以“[案例结束]”结束");
        CloseCaseUnended();
    }
    case_ = OpenCase{};
    case_->at = at;
}

void BankAssembler::CasePicture(Loc at, const std::string& path) {
    // Expects an open case; a second picture is reported and replaces the first.
    if (case_->hasPicture) Error(at, "案例的图片重复");
    case_->hasPicture = true;
    case_->picture = LoadPicture(at, path);
}

void BankAssembler::EndCase(Loc at) {
    EndQuestion();
    if (!case_) {
        Error(at, "“[案例结束]”前没有“[案例]”");
        return;
    }
    // A case with no sub-questions is reported and left out of caseSizes_, so it takes no part in
    // the size check.
    if (case_->subQuestions == 0) {
        Error(case_->at, "案例中没有小题（小题以 [不定] 开始）");
        if (!case_->hasPicture)
            Error(case_->at, "案例缺少图片（在“[案例]”后写“图片：pictures/….html”）");
    } else {
        caseSizes_.push_back({case_->at, case_->subQuestions});
    }
    case_.reset();
}

void BankAssembler::CloseCaseUnended() {
    if (!case_) return;
    Error(case_->at, "案例没有以“[案例结束]”结束");
    case_.reset();
}

BankText BankAssembler::Finish(Loc lastContent) {
    // A file that never reached a chapter gets its header checked and one error at the last
    // content line; it can hold no question.
    if (inHeader_) {
        EndHeader();
        Error(lastContent, papers_ ? "题库中没有试卷（每套试卷以“# 试卷名”开始）"
                                   : "题库中没有章节（每章以“# 章节名”开始）");
        return std::move(bank_);
    }
    EndQuestion();
    CloseCaseUnended();
    FinishChapter();

    // The simulated exam draws case sub-questions in blocks of one size, so
    // all cases of a bank must have the same number of sub-questions.
    if (!caseSizes_.empty()) {
        // Every case is compared with the first; caseSize takes the first case's size even when
        // others differ.
        auto [first, size] = caseSizes_.front();
        for (auto [at, n] : caseSizes_) {
            if (n != size)
                Error(at, "案例有 " + std::to_string(n) + " 道小题，而第 " + std::to_string(first.line) +
                              " 行的案例有 " + std::to_string(size) +
                              " 道：同一题库的案例须题数相同（模拟考试按整块抽取案例）");
        }
        bank_.caseSize = size;
        bank_.caseCount = static_cast<int>(caseSizes_.size());
    }
    return std::move(bank_);
}

std::optional<store::Bytes> BankAssembler::LoadPicture(Loc at, const std::string& path) {
    if (path.empty()) {
        Error(at, "“图片：”后缺少文件路径");
        return std::nullopt;
    }
    // Cached by the path text, so a picture named several times is read and checked once; failed
    // loads are not cached and are reported again at each use.
    auto cached = pictures_.find(path);
    if (cached != pictures_.end()) return cached->second;
    store::Bytes bytes;
    std::string why;
    // An empty reader counts as a failure; the reader's own explanation is used when it gives one.
    if (!reader_ || !reader_(path, bytes, why)) {
        Error(at, why.empty() ? "无法读取图片 " + path : why);
        return std::nullopt;
    }
    auto kind = SniffPicture(bytes);
    // The kind comes from the content, not from the file extension.
    if (kind == PictureKind::Unknown) {
        Error(at, "图片 " + path + " 不是 PNG、JPEG、GIF、BMP 或 HTML 文件"
                                   "（HTML 须以 <!DOCTYPE html> 或 <html> 开头）");
        return std::nullopt;
    }
    if (kind == PictureKind::Html) {
        std::string bad = CheckHtml(bytes);
        if (!bad.empty()) {
            Error(at, path + "：" + bad);
            return std::nullopt;
        }
    }
    pictures_[path] = bytes;
    return bytes;
}

}  // namespace detail

namespace {

using detail::BankAssembler;
using detail::Loc;
using detail::StartsWith;
using detail::Trim;
using Field = BankAssembler::Field;

// ---------------------------------------------------------------- the text reader

class TextReader {
public:
    explicit TextReader(BankAssembler& a) : a_(a) {}
    BankText Run(std::string_view text);

private:
    void HeaderLine(int line, std::string_view s);
    void BodyLine(int line, std::string_view raw, std::string_view s);
    void Continue(int line, std::string_view text);
    // Starts the field a labelled value begins: literal values and non-empty
    // ones count as its first line.
    void Open(Field field, const detail::LineValue& v) {
        field_ = field;
        open_ = v.literal || !v.text.empty();
    }

    BankAssembler& a_;
    // The field plain continuation lines go to; None makes such lines errors.
    Field field_ = Field::None;
    // Whether the field already has a first line, so the next continuation needs a line break
    // before it.
    bool open_ = false;
};

BankText TextReader::Run(std::string_view text) {
    // The UTF-8 byte-order mark is dropped from the start only.
    if (StartsWith(text, "\xEF\xBB\xBF")) text.remove_prefix(3);
    int line = 0, lastContent = 1;
    size_t pos = 0;
    while (pos < text.size()) {
        // A last line without LF is still read; a trailing LF adds no empty line, because the loop
        // ends once pos reaches the size.
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        // Every CR before the LF belongs to the line end (files passed twice
        // through a CR LF conversion end their lines in CR CR LF): a literal
        // line keeps its blanks, never a CR no writer can give back.
        while (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        ++line;
        pos = end + 1;
        // An invalid line is reported and skipped whole, whatever it held.
        if (!detail::IsValidUtf8(raw)) {
            a_.Error({line, 0}, "这一行不是有效的 UTF-8 文字（请以 UTF-8 编码保存题库文件）");
            continue;
        }
        std::string_view s = Trim(raw);
        // Blank lines and lines starting with // are skipped anywhere, even inside a field, and do
        // not end it.
        if (s.empty() || StartsWith(s, "//")) continue;
        lastContent = line;
        // # starts a chapter anywhere, even while the header is open, and ends any field.
        if (StartsWith(s, "#")) {
            a_.Chapter({line, 0}, std::string(Trim(s.substr(1))));
            field_ = Field::None;
            continue;
        }
        if (a_.InHeader()) HeaderLine(line, s);
        else BodyLine(line, raw, s);
    }
    return a_.Finish({lastContent, 0});
}

void TextReader::HeaderLine(int line, std::string_view s) {
    std::string key, value;
    // An empty key, as on a line starting with a colon, is refused like a line without one.
    if (!detail::SplitHeaderLine(s, key, value) || key.empty()) {
        a_.Error({line, 0}, "题库开头只能写“键：值”行；章节（或试卷）以“# 名称”开始");
        return;
    }
    // Text lines have no columns, so key and value share the line's location.
    a_.HeaderEntry({line, 0}, {line, 0}, key, value);
}

void TextReader::BodyLine(int line, std::string_view raw, std::string_view s) {
    const Loc at{line, 0};
    // Checked before tags and labels so a line such as \[单选] stays text; the backslash is dropped
    // and the rest of the raw line is kept as it is.
    if (StartsWith(s, "\\")) {   // a literal continuation line
        Continue(line, detail::ValueIn(raw, s).text);
        return;
    }
    std::string tag;
    std::string_view rest;
    if (detail::TakeTag(s, tag, rest)) {
        // A tag line ends any field before anything else.
        field_ = Field::None;
        if (tag == "案例") {
            a_.BeginCase(at);
            if (!rest.empty()) {
                std::string path;
                if (detail::TakeLabel(rest, "图片", path)) a_.CasePicture(at, path);
                else a_.Error(at, "“[案例]”后只能写“图片：…”，案例材料请放在图片文件中");
            }
            return;
        }
        if (tag == "案例结束") {
            a_.EndCase(at);
            if (!rest.empty()) a_.Error(at, "“[案例结束]”后不能再写文字");
            return;
        }
        const int tx = detail::TagType(tag);
        auto v = detail::ValueIn(raw, rest);
        if (tx < 0) a_.Error(at, "未知的题型“" + tag + "”（可用：单选、多选、判断、不定、案例、案例结束）");
        // An unknown tag still begins a question, so its options and answer are absorbed instead
        // of each line being reported.
        a_.BeginQuestion(at, at, tx, std::string(v.text), tx < 0);
        Open(Field::Stem, v);
        return;
    }

    std::string_view value;
    // Outside a question only a case picture line is accepted; any other line is reported on its
    // own.
    if (!a_.InQuestion()) {
        if (a_.InCase() && detail::TakeLabel(s, "图片", value)) {
            a_.CasePicture(at, std::string(value));
            return;
        }
        if (a_.InCase())
            a_.Error(at, "案例材料请放在图片文件中；“[案例]”与第一道小题之间只能写“图片：…”");
        else
            a_.Error(at, "这一行不属于任何试题（试题以 [单选]、[多选]、[判断]、[不定] 或 [案例] 开始）");
        return;
    }

    int index;
    if (detail::TakeOption(s, index, value)) {
        auto v = detail::ValueIn(raw, value);
        if (a_.Option(at, index, std::string(v.text))) Open(Field::Option, v);
        else field_ = Field::None;
        return;
    }
    // An answer has no continuation: the field is closed and a following plain line is an error;
    // 图片 below does the same.
    if (detail::TakeLabel(s, "答案", value)) {
        a_.Answer(at, std::string(value));
        field_ = Field::None;
        return;
    }
    if (detail::TakeLabel(s, "解析", value)) {
        auto v = detail::ValueIn(raw, value);
        a_.Explanation(at, std::string(v.text));
        Open(Field::Explanation, v);
        return;
    }
    if (detail::TakeLabel(s, "考点", value)) {
        auto v = detail::ValueIn(raw, value);
        a_.Point(at, std::string(v.text));
        Open(Field::Point, v);
        return;
    }
    if (detail::TakeLabel(s, "图片", value)) {
        field_ = Field::None;
        a_.Picture(at, std::string(value));
        return;
    }
    // Anything else continues the open field, trimmed.
    Continue(line, s);
}

void TextReader::Continue(int line, std::string_view text) {
    std::string* target = a_.FieldText(field_);
    if (!target) {
        a_.Error({line, 0}, "无法识别的行（续行只能接在题干、选项、解析或考点之后）：" + std::string(text));
        return;
    }
    // A field opened empty takes its first continuation without a line break: "解析：" then "a" gives
    // "a", while "解析：a" then "b" gives "a\nb".
    if (open_) *target += "\n";
    *target += text;
    open_ = true;
}

std::string ReadWholeFile(const fs::path& p, bool& ok) {
    std::ifstream in(p, std::ios::binary);
    // ok is false when the file cannot be opened or reading hits a hard error; an empty file reads
    // as ok with no text.
    ok = static_cast<bool>(in);
    if (!ok) return {};
    std::ostringstream ss;
    ss << in.rdbuf();
    ok = !in.bad();
    return ss.str();
}

// ---------------------------------------------------------------- writing helpers

std::vector<std::string_view> SplitLines(std::string_view text) {
    // Always at least one piece: "" gives one empty line and "a\n" gives "a" and an empty line, so
    // a trailing line break survives a write.
    std::vector<std::string_view> lines;
    size_t pos = 0;
    for (;;) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(pos));
            return lines;
        }
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
}

// prefix + the text, one line per line of the text; lines that would not
// read back as they are become literal lines ("\" + the line).
void WriteText(std::string& out, std::string_view prefix, std::string_view text) {
    auto lines = SplitLines(text);
    std::string_view first = lines.front();
    // The first line goes after the prefix and needs the backslash when it has edge blanks or
    // starts with one, or when it is empty but more lines follow, since opening the field as
    // literal makes the next line add its line break; a single empty line writes the bare prefix,
    // which reads back as empty.
    const bool literal = first.empty() ? lines.size() > 1 : (Trim(first) != first || StartsWith(first, "\\"));
    out += prefix;
    if (literal) out += "\\";
    out += first;
    out += "\n";
    for (size_t i = 1; i < lines.size(); ++i) {
        // Later lines that are plain continuations go as they are; the rest get a backslash, so an
        // empty line becomes a lone \.
        if (!detail::PlainContinuation(lines[i])) out += "\\";
        out += lines[i];
        out += "\n";
    }
}

}  // namespace

PictureKind SniffPicture(const store::Bytes& b) {
    auto starts = [&](std::initializer_list<int> sig) {
        // Compares the signature bytes at the start of b; a shorter buffer never matches.
        if (b.size() < sig.size()) return false;
        size_t i = 0;
        for (int v : sig)
            if (b[i++] != static_cast<std::uint8_t>(v)) return false;
        return true;
    };
    if (starts({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return PictureKind::Png;
    if (starts({0xFF, 0xD8, 0xFF})) return PictureKind::Jpeg;
    if (starts({'G', 'I', 'F', '8', '7', 'a'}) || starts({'G', 'I', 'F', '8', '9', 'a'}))
        return PictureKind::Gif;
    if (starts({'B', 'M'}) && b.size() > 26) return PictureKind::Bmp;
    // HTML is recognised from at most the first 512 bytes: a byte-order mark and leading
    // whitespace are skipped, then the next 16 bytes are lower-cased and must start with <!doctype
    // html or <html.
    std::string_view text(reinterpret_cast<const char*>(b.data()), std::min<size_t>(b.size(), 512));
    if (StartsWith(text, "\xEF\xBB\xBF")) text.remove_prefix(3);
    while (!text.empty() && (text[0] == ' ' || text[0] == '\t' || text[0] == '\r' || text[0] == '\n'))
        text.remove_prefix(1);
    std::string lower = detail::Lower(text.substr(0, 16));
    if (StartsWith(lower, "<!doctype html") || StartsWith(lower, "<html")) return PictureKind::Html;
    return PictureKind::Unknown;
}

const char* PictureExtension(PictureKind kind) {
    switch (kind) {
    case PictureKind::Png: return "png";
    case PictureKind::Jpeg: return "jpg";
    case PictureKind::Gif: return "gif";
    case PictureKind::Bmp: return "bmp";
    case PictureKind::Html: return "html";
    case PictureKind::Unknown: break;
    }
    return "bin";
}

BankText ParseBank(std::string_view text, const std::string& file,
                   const PictureReader& readPicture, std::vector<Diagnostic>& errors) {
    BankAssembler a(file, readPicture, errors);
    return TextReader(a).Run(text);
}

void CheckBankSet(const std::vector<BankText>& banks, std::vector<Diagnostic>& errors) {
    std::map<std::string, const BankText*> tables, keys;
    std::map<std::pair<std::string, int>, const BankText*> numbers;
    std::map<std::string, int> perSubject;
    // Messages point at the other bank's 题库名称 line.
    auto where = [](const BankText* b) { return b->file + " 第 " + std::to_string(b->headerLine) + " 行"; };
    for (const auto& b : banks) {
        const auto& s = b.spec;
        // Fields left empty by a rejected header are skipped, so one bad entry is not reported
        // again here.
        if (!s.tkname.empty()) {
            // Table names clash regardless of letter case, kskm values only when equal byte for
            // byte; the first bank keeps the name and each later one is reported.
            auto [it, fresh] = tables.emplace(detail::Lower(s.tkname), &b);
            if (!fresh)
                errors.push_back({b.file, b.headerLine,
                                  "数据表“" + s.tkname + "”已被 " + where(it->second) + " 的题库使用"});
        }
        if (!s.kskm.empty()) {
            auto [it, fresh] = keys.emplace(s.kskm, &b);
            if (!fresh)
                errors.push_back({b.file, b.headerLine,
                                  "分类键“" + s.kskm + "”已被 " + where(it->second) + " 的题库使用"});
        }
        if (!s.subject.empty()) {
            auto [it, fresh] = numbers.emplace(std::make_pair(s.subject, s.id), &b);
            if (!fresh)
                errors.push_back({b.file, b.headerLine,
                                  detail::SubjectName(s.subject) + "的序号 " + std::to_string(s.id) + " 已被 " +
                                      where(it->second) + " 的题库使用"});
            // == 13 reports a subject's thirteenth bank once, not every bank past twelve.
            if (++perSubject[s.subject] == 13)
                errors.push_back({b.file, b.headerLine,
                                  detail::SubjectName(s.subject) + "的题库超过 12 个（选择题库的界面只有 12 个位置）"});
        }
    }
}

PictureReader FolderPictures(std::vector<fs::path> folders) {
    return [folders = std::move(folders)](const std::string& path, store::Bytes& out, std::string& why) {
        fs::path rel = fs::path(path);
        // Absolute paths and any .. part are refused before any folder is searched.
        bool climbs = std::any_of(rel.begin(), rel.end(), [](const fs::path& part) { return part == ".."; });
        if (rel.is_absolute() || climbs) {
            why = "图片路径应相对于题库文件夹写，如 pictures/案例一.html，而不是“" + path + "”";
            return false;
        }
        // Folders are tried in order and the first regular file found wins; an unreadable match
        // ends the search.
        for (const auto& dir : folders) {
            fs::path full = dir / rel;
            std::error_code e;
            if (!fs::is_regular_file(full, e)) continue;
            bool ok;
            std::string data = ReadWholeFile(full, ok);
            if (!ok) {
                why = "无法读取图片文件 " + full.string();
                return false;
            }
            out.assign(data.begin(), data.end());
            return true;
        }
        // The not-found message shows the path under the first folder, or the bare path when there
        // are none.
        why = "找不到图片文件 " + (folders.empty() ? rel : folders.front() / rel).string();
        return false;
    };
}

BankText LoadBankFile(const fs::path& file, const PictureReader& pictures, std::vector<Diagnostic>& errors) {
    bool ok;
    std::string text = ReadWholeFile(file, ok);
    // An unreadable file still yields a BankText carrying its name, so the result keeps one entry
    // per file.
    if (!ok) {
        errors.push_back({file.string(), 0, "无法读取题库文件"});
        BankText none;
        none.file = file.string();
        return none;
    }
    // The extension, in any letter case, chooses between the CSV and the text reader.
    if (detail::Lower(file.extension().string()) == ".csv") return ParseBankCsv(text, file.string(), pictures, errors);
    return ParseBank(text, file.string(), pictures, errors);
}

std::vector<BankText> LoadBankFolder(const fs::path& dir, std::vector<Diagnostic>& errors) {
    std::vector<BankText> banks;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        errors.push_back({dir.string(), 0, "找不到题库文件夹"});
        return banks;
    }
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // Only the pictures folder directly in dir is skipped; folders of that name deeper down
        // are searched.
        if (it->is_directory() && it.depth() == 0 && it->path().filename() == "pictures") {
            it.disable_recursion_pending();
            continue;
        }
        const std::string ext = detail::Lower(it->path().extension().string());
        // .txt and .csv in any letter case are bank files, at any depth.
        if (it->is_regular_file() && (ext == ".txt" || ext == ".csv")) files.push_back(it->path());
    }
    if (ec) {
        errors.push_back({dir.string(), 0, "无法读取题库文件夹：" + ec.message()});
        return banks;
    }
    // Sorting fixes the load order, and with it which bank CheckBankSet keeps when two clash.
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        errors.push_back({dir.string(), 0, "题库文件夹中没有题库文件（*.txt 或 *.csv）"});
        return banks;
    }
    const PictureReader reader = FolderPictures({dir});
    for (const auto& f : files) banks.push_back(LoadBankFile(f, reader, errors));
    // Banks with errors are checked too; their empty fields are skipped inside.
    CheckBankSet(banks, errors);
    return banks;
}

// ---------------------------------------------------------------- writing

std::vector<int> CaseNumbers(const std::vector<store::QuestionRow>& rows) {
    // Case sub-questions (tx 5) next to each other share a number when picture, zh and th all
    // match; other rows get 0, so types 5, 5, 1, 5 with one picture give 1, 1, 0, 2.
    std::vector<int> numbers(rows.size(), 0);
    int current = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].tx != 5) continue;
        const bool continues = i > 0 && rows[i - 1].tx == 5 && rows[i - 1].pic == rows[i].pic &&
                               rows[i - 1].zh == rows[i].zh && rows[i - 1].th == rows[i].th;
        numbers[i] = continues ? current : ++current;
    }
    return numbers;
}

std::string TypeTag(int tx) {
    switch (tx) {
    case 1: return "单选";
    case 2: return "多选";
    case 3: return "判断";
    case 4:
    // Case sub-questions are written as 不定 and become type 5 again when read inside [案例].
    case 5: return "不定";
    default: return "题型" + std::to_string(tx);
    }
}

std::string AnswerText(int tx, const std::string& code) {
    // 1 and 2 go back to 对 and 错, words ParseAnswer accepts.
    if (tx == 3) {
        if (code == "1") return "对";
        if (code == "2") return "错";
    }
    std::string letters;
    // Digits 1–5 become A–E, so "13" gives "AC"; any other character is copied.
    for (char c : code) letters += (c >= '1' && c <= '5') ? static_cast<char>('A' + (c - '1')) : c;
    return letters;
}

std::string ColourText(std::int32_t mccolor) {
    const auto v = static_cast<std::uint32_t>(mccolor);
    // Reverses EndHeader's byte order: mccolor 0x0000008B gives #8B0000.
    const unsigned r = v & 0xFF, g = (v >> 8) & 0xFF, b = (v >> 16) & 0xFF;
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", r, g, b);
    return text;
}

std::string FormatBankText(const BankOut& bank) {
    const auto& s = bank.spec;
    const bool papers = s.tkfs.value_or(false);
    std::string out;
    // The two opening // lines are comments the reader skips.
    out += "// " + detail::SubjectName(s.subject) + "「" + s.tkmc + "」，由 tiku export 从 test.dat 导出。\n";
    out += "// 格式说明见 docs/banks.md；以“\\”开头的行按原样读入（保留行首行尾的空白）。\n";
    out += "题库名称：" + s.tkmc + "\n";
    // 简称 and 分类键 are left out when empty; the reader then fills them from the name and the table.
    if (!s.tkjm.empty()) out += "简称：" + s.tkjm + "\n";
    out += "科目：" + s.subject + "\n";
    out += "序号：" + std::to_string(s.id) + "\n";
    out += "颜色：" + ColourText(s.mccolor) + "\n";
    if (!s.kskm.empty()) out += "分类键：" + s.kskm + "\n";
    out += "数据表：" + s.tkname + "\n";
    out += std::string("组织：") + (papers ? "试卷" : "章节") + "\n";
    if (bank.examYear > 0) out += "考试年度：" + std::to_string(bank.examYear) + "\n";

    const auto cases = CaseNumbers(s.questions);
    // chapter starts at -1 so the first question always opens a heading, and openCase 0 means no
    // case is open.
    int chapter = -1, openCase = 0;
    auto closeCase = [&] {
        if (openCase) out += "[案例结束]\n";
        openCase = 0;
    };
    for (size_t i = 0; i < s.questions.size(); ++i) {
        const auto& q = s.questions[i];
        const std::string picture = i < bank.picturePaths.size() ? bank.picturePaths[i] : std::string();
        const int c = papers ? q.th : q.zh;
        // A new chapter closes any open case first, since Chapter reports a case left open.
        if (c != chapter) {
            closeCase();
            chapter = c;
            out += "\n# ";
            // A number outside the chapter list gets a placeholder heading, which reads back as a
            // chapter of that name.
            out += c >= 1 && c <= static_cast<int>(s.chapters.size()) ? s.chapters[static_cast<size_t>(c - 1)]
                                                                      : "（第 " + std::to_string(c) + " 章）";
            out += "\n";
        }
        // A change of case number closes the previous case and, unless the row is outside a case,
        // opens the next one with the picture of its first question.
        if (cases[i] != openCase) {
            closeCase();
            if (cases[i]) {
                out += picture.empty() ? "\n[案例]\n" : "\n[案例] 图片：" + picture + "\n";
                openCase = cases[i];
            }
        }
        out += "\n";
        WriteText(out, "[" + TypeTag(q.tx) + "] ", q.tm);
        // A judgment question with the stock texts and nothing in C, D or E is written without
        // options; the reader fills in the same texts.
        const bool plainJudgment = q.a == "正确" && q.b == "错误" && q.c.empty() && q.d.empty() &&
                                   (!q.e || q.e->empty());
        if (q.tx != 3 || !plainJudgment) {
            const std::string* options[] = {&q.a, &q.b, &q.c, &q.d};
            for (int k = 0; k < 4; ++k) {
                // C and D of a judgment question are left out when empty; non-empty ones are
                // written.
                if (q.tx == 3 && k >= 2 && options[k]->empty()) continue;
                WriteText(out, std::string(1, "ABCDE"[k]) + ". ", *options[k]);
            }
            if (q.e && !q.e->empty()) WriteText(out, "E. ", *q.e);
        }
        out += "答案：" + AnswerText(q.tx, q.da) + "\n";
        if (!q.jx.empty()) WriteText(out, "解析：", q.jx);
        if (!q.zsd.empty()) WriteText(out, "考点：", q.zsd);
        // Case sub-questions carry the case picture, written once on the [案例] line; other
        // questions get their own 图片 line.
        if (!cases[i] && !picture.empty()) out += "图片：" + picture + "\n";
    }
    // A bank that ends inside a case still gets its [案例结束].
    closeCase();
    return out;
}

}  // namespace tiku
