#include "tools/tiku/BankText.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace tiku {

std::string Diagnostic::Text() const {
    if (line <= 0) return file + ": " + message;
    return file + ":" + std::to_string(line) + ": " + message;
}

namespace {

// ---------------------------------------------------------------- text helpers

bool IsValidUtf8(std::string_view s) {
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

constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";  // U+3000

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

// "label：value" or "label: value" (also with blanks before the colon).
bool TakeLabel(std::string_view line, std::string_view label, std::string& value) {
    if (!StartsWith(line, label)) return false;
    std::string_view rest = Trim(line.substr(label.size()));
    if (StartsWith(rest, "\xEF\xBC\x9A")) rest.remove_prefix(3);       // ：
    else if (StartsWith(rest, ":")) rest.remove_prefix(1);
    else return false;
    value = std::string(Trim(rest));
    return true;
}

// "key：value" of the header; the key is everything before the first colon.
bool SplitHeaderLine(std::string_view line, std::string& key, std::string& value) {
    size_t full = line.find("\xEF\xBC\x9A");
    size_t half = line.find(':');
    size_t pos = std::min(full, half);
    if (pos == std::string_view::npos) return false;
    size_t len = pos == full ? 3 : 1;
    key = std::string(Trim(line.substr(0, pos)));
    value = std::string(Trim(line.substr(pos + len)));
    return true;
}

// "A. text", "A．text" or "A、text": returns the option index 0..4.
bool TakeOption(std::string_view line, int& index, std::string& text) {
    if (line.empty() || line[0] < 'A' || line[0] > 'E') return false;
    std::string_view rest = Trim(line.substr(1));
    if (StartsWith(rest, ".")) rest.remove_prefix(1);
    else if (StartsWith(rest, "\xEF\xBC\x8E")) rest.remove_prefix(3);  // ．
    else if (StartsWith(rest, "\xE3\x80\x81")) rest.remove_prefix(3);  // 、
    else return false;
    index = line[0] - 'A';
    text = std::string(Trim(rest));
    return true;
}

// "[单选] stem" or "【单选】stem": the tag and the rest of the line.
bool TakeTag(std::string_view line, std::string& tag, std::string& rest) {
    std::string_view close;
    if (StartsWith(line, "[")) { line.remove_prefix(1); close = "]"; }
    else if (StartsWith(line, "\xE3\x80\x90")) { line.remove_prefix(3); close = "\xE3\x80\x91"; }
    else return false;
    size_t end = line.find(close);
    if (end == std::string_view::npos) return false;
    tag = std::string(Trim(line.substr(0, end)));
    rest = std::string(Trim(line.substr(end + close.size())));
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

// Question type of a tag; 0 for the case tags, -1 when unknown.
int TagType(const std::string& tag) {
    static const std::map<std::string, int> tags = {
        {"单选", 1}, {"单选题", 1}, {"单项选择", 1}, {"单项选择题", 1},
        {"多选", 2}, {"多选题", 2}, {"多项选择", 2}, {"多项选择题", 2},
        {"判断", 3}, {"判断题", 3},
        {"不定", 4}, {"不定项", 4}, {"不定项选择", 4}, {"不定项选择题", 4},
    };
    auto it = tags.find(tag);
    return it == tags.end() ? -1 : it->second;
}

bool IsIdentifier(const std::string& s) {
    if (s.empty() || s.size() > 40) return false;
    auto first = s[0];
    if (!((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z') || first == '_'))
        return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

std::string SubjectName(const std::string& code) {
    return code == "jj" ? "经济法基础" : code == "sw" ? "会计实务" : code;
}

// HTML case material must stand on its own: the pane loads nothing else.
std::string CheckHtml(const store::Bytes& bytes) {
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

// ---------------------------------------------------------------- the parser

class Parser {
public:
    Parser(const std::string& file, const PictureReader& reader, std::vector<Diagnostic>& errors)
        : file_(file), reader_(reader), errors_(errors) {
        bank_.file = file;
    }

    BankText Run(std::string_view text);

private:
    enum class Field { None, Stem, Option, Explanation, Point };

    struct Pending {
        int line = 0;
        int tx = 0;
        int chapter = 0;
        bool broken = false;   // unknown tag: already reported
        bool inCase = false;
        std::string stem;
        std::vector<std::string> options;
        bool hasAnswer = false;
        int answerLine = 0;
        std::string answer;
        bool hasExplanation = false;
        std::string explanation;
        bool hasPoint = false;
        std::string point;
        bool hasPicture = false;
        std::optional<store::Bytes> picture;
    };

    struct OpenCase {
        int line = 0;
        bool hasPicture = false;
        std::optional<store::Bytes> picture;
        int subQuestions = 0;
    };

    void Error(int line, std::string message) {
        errors_.push_back({file_, line, std::move(message)});
    }

    void HeaderLine(int line, std::string_view text);
    void FinishHeader();
    void ChapterLine(int line, std::string_view label);
    void BodyLine(int line, std::string_view text);
    void StartQuestion(int line, int tx, std::string stem);
    void FinishQuestion();
    void StartCase(int line, std::string_view rest);
    void EndCase(int line);
    void CloseCaseUnended();
    void FinishChapter();
    std::optional<store::Bytes> LoadPicture(int line, const std::string& path);
    std::string ParseAnswer(const Pending& q);
    void AppendContinuation(int line, std::string_view text);

    const std::string& file_;
    const PictureReader& reader_;
    std::vector<Diagnostic>& errors_;
    BankText bank_;

    // Header
    std::map<std::string, std::pair<int, std::string>> header_;  // key -> (line, value)
    bool inHeader_ = true;
    bool papers_ = false;

    // Body
    int chapterLine_ = 0;
    int chapterQuestions_ = 0;
    std::set<std::string> chapterLabels_;
    std::optional<Pending> q_;
    Field field_ = Field::None;
    std::optional<OpenCase> case_;
    std::vector<std::pair<int, int>> caseSizes_;  // (line, sub-questions)
    std::map<std::string, store::Bytes> pictures_;
};

BankText Parser::Run(std::string_view text) {
    if (StartsWith(text, "\xEF\xBB\xBF")) text.remove_prefix(3);
    int line = 0, lastContent = 1;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        ++line;
        pos = end + 1;
        if (!IsValidUtf8(raw)) {
            Error(line, "这一行不是有效的 UTF-8 文字（请以 UTF-8 编码保存题库文件）");
            continue;
        }
        std::string_view s = Trim(raw);
        if (s.empty() || StartsWith(s, "//")) continue;
        lastContent = line;
        if (StartsWith(s, "#")) {
            if (inHeader_) FinishHeader();
            ChapterLine(line, Trim(s.substr(1)));
            continue;
        }
        if (inHeader_) HeaderLine(line, s);
        else BodyLine(line, s);
    }
    if (inHeader_) {
        FinishHeader();
        Error(lastContent, papers_ ? "题库中没有试卷（每套试卷以“# 试卷名”开始）"
                                   : "题库中没有章节（每章以“# 章节名”开始）");
        return std::move(bank_);
    }
    FinishQuestion();
    CloseCaseUnended();
    FinishChapter();

    // The simulated exam draws case sub-questions in blocks of one size, so
    // all cases of a bank must have the same number of sub-questions.
    if (!caseSizes_.empty()) {
        auto [firstLine, size] = caseSizes_.front();
        for (auto [l, n] : caseSizes_) {
            if (n != size)
                Error(l, "案例有 " + std::to_string(n) + " 道小题，而第 " + std::to_string(firstLine) +
                             " 行的案例有 " + std::to_string(size) +
                             " 道：同一题库的案例须题数相同（模拟考试按整块抽取案例）");
        }
        bank_.caseSize = size;
        bank_.caseCount = static_cast<int>(caseSizes_.size());
    }
    return std::move(bank_);
}

void Parser::HeaderLine(int line, std::string_view text) {
    std::string key, value;
    if (!SplitHeaderLine(text, key, value) || key.empty()) {
        Error(line, "题库开头只能写“键：值”行；章节（或试卷）以“# 名称”开始");
        return;
    }
    static const std::set<std::string> known = {"题库名称", "简称", "科目", "序号",
                                                "颜色", "分类键", "数据表", "组织"};
    if (!known.count(key)) {
        Error(line, "未知的题库项“" + key +
                        "”（可用：题库名称、简称、科目、序号、颜色、分类键、数据表、组织）");
        return;
    }
    if (header_.count(key)) {
        Error(line, "“" + key + "”重复（第 " + std::to_string(header_[key].first) + " 行已写过）");
        return;
    }
    if (value.empty()) {
        Error(line, "“" + key + "”没有值");
        return;
    }
    header_[key] = {line, value};
    if (key == "组织" && value == "试卷") papers_ = true;
}

void Parser::FinishHeader() {
    inHeader_ = false;
    auto& spec = bank_.spec;
    auto get = [&](const std::string& key) -> const std::pair<int, std::string>* {
        auto it = header_.find(key);
        return it == header_.end() ? nullptr : &it->second;
    };
    auto require = [&](const std::string& key, const char* meaning) {
        auto* v = get(key);
        if (!v) Error(1, std::string("题库开头缺少“") + key + "：…”（" + meaning + "）");
        return v;
    };

    if (auto* v = require("题库名称", "选择题库时显示的名称")) {
        spec.tkmc = v->second;
        bank_.headerLine = v->first;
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
            auto rgb = static_cast<std::uint32_t>(std::stoul(s.substr(1), nullptr, 16));
            std::uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
            spec.mccolor = static_cast<std::int32_t>(r | (g << 8) | (b << 16));
        }
    }
    if (auto* v = require("数据表", "试题表的名字，英文字母、数字和下划线")) {
        const auto& s = v->second;
        std::string lower = Lower(s);
        if (!IsIdentifier(s))
            Error(v->first, "数据表名应以英文字母开头，只含英文字母、数字和下划线（至多 40 个），而不是“" + s + "”");
        else if (lower == "zhang" || lower == "zhangjj" || lower == "zhangsw" || lower == "regid" ||
                 lower == "score" || StartsWith(lower, "sqlite_"))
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
}

void Parser::FinishChapter() {
    if (chapterLine_ > 0 && chapterQuestions_ == 0)
        Error(chapterLine_, std::string(papers_ ? "试卷" : "章节") + "“" + bank_.spec.chapters.back() +
                                "”中没有试题");
}

void Parser::ChapterLine(int line, std::string_view label) {
    FinishQuestion();
    CloseCaseUnended();
    FinishChapter();
    std::string name(label);
    if (name.empty()) {
        Error(line, papers_ ? "“#”后缺少试卷名" : "“#”后缺少章节名");
        name = "（无名）";
    } else if (chapterLabels_.count(name)) {
        Error(line, std::string(papers_ ? "试卷" : "章节") + "“" + name + "”重复");
    }
    chapterLabels_.insert(name);
    bank_.spec.chapters.push_back(name);
    chapterLine_ = line;
    chapterQuestions_ = 0;
}

void Parser::BodyLine(int line, std::string_view text) {
    std::string tag, rest;
    if (TakeTag(text, tag, rest)) {
        if (tag == "案例") {
            FinishQuestion();
            StartCase(line, rest);
            return;
        }
        if (tag == "案例结束") {
            FinishQuestion();
            EndCase(line);
            if (!rest.empty()) Error(line, "“[案例结束]”后不能再写文字");
            return;
        }
        int tx = TagType(tag);
        if (tx < 0) {
            Error(line, "未知的题型“" + tag + "”（可用：单选、多选、判断、不定、案例、案例结束）");
            // Take in the question's lines without further messages about it.
            FinishQuestion();
            StartQuestion(line, 1, rest);
            q_->broken = true;
            return;
        }
        FinishQuestion();
        if (case_) {
            if (tx != 4) Error(line, "案例中只能有 [不定] 小题");
            tx = 5;
            if (!case_->hasPicture && case_->subQuestions == 0)
                Error(case_->line, "案例缺少图片（在“[案例]”后写“图片：pictures/….html”）");
        }
        StartQuestion(line, tx, rest);
        return;
    }

    std::string value;
    if (!q_) {
        if (case_ && TakeLabel(text, "图片", value)) {
            if (case_->hasPicture) Error(line, "案例的图片重复");
            case_->hasPicture = true;
            case_->picture = LoadPicture(line, value);
            return;
        }
        if (case_)
            Error(line, "案例材料请放在图片文件中；“[案例]”与第一道小题之间只能写“图片：…”");
        else
            Error(line, "这一行不属于任何试题（试题以 [单选]、[多选]、[判断]、[不定] 或 [案例] 开始）");
        return;
    }

    Pending& q = *q_;
    int index;
    if (TakeOption(text, index, value)) {
        if (q.tx == 3) {
            Error(line, "判断题不写选项（程序显示“A、正确”和“B、错误”），答案写“对”或“错”");
            field_ = Field::None;
            return;
        }
        if (q.hasAnswer || q.hasExplanation || q.hasPoint) {
            Error(line, "选项应写在答案、解析和考点之前");
        }
        int expected = static_cast<int>(q.options.size());
        if (index != expected) {
            if (expected >= 5)
                Error(line, "选项至多到 E");
            else
                Error(line, std::string("选项应按 A、B、C、D、E 的顺序，这里应为 ") + kLetters[expected]);
            field_ = Field::None;
            return;
        }
        if (value.empty()) Error(line, std::string("选项 ") + kLetters[index] + " 没有内容");
        q.options.push_back(value);
        field_ = Field::Option;
        return;
    }
    if (TakeLabel(text, "答案", value)) {
        if (q.hasAnswer) Error(line, "答案重复");
        q.hasAnswer = true;
        q.answerLine = line;
        q.answer = value;
        field_ = Field::None;
        return;
    }
    if (TakeLabel(text, "解析", value)) {
        if (q.hasExplanation) Error(line, "解析重复");
        q.hasExplanation = true;
        q.explanation = value;
        field_ = Field::Explanation;
        return;
    }
    if (TakeLabel(text, "考点", value)) {
        if (q.hasPoint) Error(line, "考点重复");
        q.hasPoint = true;
        q.point = value;
        field_ = Field::Point;
        return;
    }
    if (TakeLabel(text, "图片", value)) {
        field_ = Field::None;
        if (q.inCase) {
            Error(line, "案例小题带的是案例的图片，不能另写图片");
            return;
        }
        if (q.hasPicture) Error(line, "图片重复");
        q.hasPicture = true;
        q.picture = LoadPicture(line, value);
        return;
    }
    AppendContinuation(line, text);
}

void Parser::AppendContinuation(int line, std::string_view text) {
    Pending& q = *q_;
    auto append = [&](std::string& target) {
        if (!target.empty()) target += "\n";
        target += text;
    };
    switch (field_) {
    case Field::Stem: append(q.stem); break;
    case Field::Option: append(q.options.back()); break;
    case Field::Explanation: append(q.explanation); break;
    case Field::Point: append(q.point); break;
    case Field::None:
        Error(line, "无法识别的行（续行只能接在题干、选项、解析或考点之后）：" + std::string(text));
        break;
    }
}

void Parser::StartQuestion(int line, int tx, std::string stem) {
    q_.emplace();
    q_->line = line;
    q_->tx = tx;
    q_->chapter = static_cast<int>(bank_.spec.chapters.size());
    q_->inCase = case_.has_value();
    q_->stem = std::move(stem);
    field_ = Field::Stem;
    if (case_) {
        ++case_->subQuestions;
        q_->hasPicture = case_->hasPicture;
        q_->picture = case_->picture;
    }
}

std::string Parser::ParseAnswer(const Pending& q) {
    const int line = q.answerLine;
    const std::string& s = q.answer;
    if (s.empty()) {
        Error(line, "答案为空");
        return {};
    }
    if (q.tx == 3) {
        static const std::set<std::string> right = {"对", "正确", "√", "✓", "A", "a"};
        static const std::set<std::string> wrong = {"错", "错误", "×", "✗", "B", "b"};
        if (right.count(s)) return "1";
        if (wrong.count(s)) return "2";
        Error(line, "判断题的答案应为“对”或“错”，而不是“" + s + "”");
        return {};
    }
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
            Error(line, "答案只能由选项字母 A–E 组成，而不是“" + s + "”");
            return {};
        }
        if (letter >= 0) {
            if (digits.count(letter)) {
                Error(line, std::string("答案中的 ") + kLetters[letter] + " 重复");
                return {};
            }
            if (letter >= static_cast<int>(q.options.size())) {
                Error(line, std::string("答案 ") + kLetters[letter] + " 不在选项之内（本题选项为 A–" +
                                kLetters[std::max<int>(0, static_cast<int>(q.options.size()) - 1)] + "）");
                return {};
            }
            digits.insert(letter);
        }
        rest.remove_prefix(len);
    }
    if (digits.empty()) {
        Error(line, "答案为空");
        return {};
    }
    if (q.tx == 1 && digits.size() != 1) {
        Error(line, "单选题的答案只能有一个字母");
        return {};
    }
    if (q.tx == 2 && digits.size() < 2) {
        Error(line, "多选题的答案至少有两个字母");
        return {};
    }
    std::string code;
    for (int d : digits) code += static_cast<char>('1' + d);   // set order: ascending
    return code;
}

void Parser::FinishQuestion() {
    if (!q_) return;
    Pending q = std::move(*q_);
    q_.reset();
    field_ = Field::None;
    ++chapterQuestions_;
    // An unknown tag was reported already: keep the numbering, say no more.
    const size_t before = errors_.size();
    auto silence = [&] {
        if (q.broken) errors_.resize(before);
    };

    store::QuestionRow row;
    row.id = static_cast<int>(bank_.spec.questions.size()) + 1;
    row.tx = q.tx;
    if (papers_) {
        row.th = q.chapter;
        row.zh = q.chapter;
    } else {
        row.zh = q.chapter;
        row.th = 0;
    }
    if (q.stem.empty()) Error(q.line, "题干为空");
    row.tm = q.stem;
    if (q.tx == 3) {
        row.a = "正确";
        row.b = "错误";
        row.e = std::nullopt;
    } else {
        if (q.options.size() < 4)
            Error(q.line, TypeName(q.tx) + "应有 A、B、C、D 四个选项（E 可选），这里只有 " +
                              std::to_string(q.options.size()) + " 个");
        std::string* slots[] = {&row.a, &row.b, &row.c, &row.d};
        for (size_t i = 0; i < q.options.size() && i < 4; ++i) *slots[i] = q.options[i];
        if (q.options.size() >= 5) row.e = q.options[4];
        else row.e = std::nullopt;
    }
    if (!q.hasAnswer) Error(q.line, "试题缺少“答案：…”");
    else row.da = ParseAnswer(q);
    row.jx = q.explanation;
    row.zsd = q.point;
    row.pic = q.hasPicture ? q.picture : std::nullopt;
    row.selnum = 1;
    row.rightnum = 1;
    row.havesel = 0;
    row.bz = false;
    silence();
    bank_.spec.questions.push_back(std::move(row));
    bank_.questionLines.push_back(q.line);
}

void Parser::StartCase(int line, std::string_view rest) {
    if (case_) {
        Error(line, "上一个案例（第 " + std::to_string(case_->line) + " 行）还没有以“[案例结束]”结束");
        CloseCaseUnended();
    }
    case_.emplace();
    case_->line = line;
    std::string value;
    if (!rest.empty()) {
        if (TakeLabel(rest, "图片", value)) {
            case_->hasPicture = true;
            case_->picture = LoadPicture(line, value);
        } else {
            Error(line, "“[案例]”后只能写“图片：…”，案例材料请放在图片文件中");
        }
    }
}

void Parser::EndCase(int line) {
    if (!case_) {
        Error(line, "“[案例结束]”前没有“[案例]”");
        return;
    }
    if (case_->subQuestions == 0) {
        Error(case_->line, "案例中没有小题（小题以 [不定] 开始）");
        if (!case_->hasPicture)
            Error(case_->line, "案例缺少图片（在“[案例]”后写“图片：pictures/….html”）");
    }
    else caseSizes_.push_back({case_->line, case_->subQuestions});
    case_.reset();
}

void Parser::CloseCaseUnended() {
    if (!case_) return;
    Error(case_->line, "案例没有以“[案例结束]”结束");
    case_.reset();
}

std::optional<store::Bytes> Parser::LoadPicture(int line, const std::string& path) {
    if (path.empty()) {
        Error(line, "“图片：”后缺少文件路径");
        return std::nullopt;
    }
    auto cached = pictures_.find(path);
    if (cached != pictures_.end()) return cached->second;
    store::Bytes bytes;
    std::string why;
    if (!reader_ || !reader_(path, bytes, why)) {
        Error(line, why.empty() ? "无法读取图片 " + path : why);
        return std::nullopt;
    }
    auto kind = SniffPicture(bytes);
    if (kind == PictureKind::Unknown) {
        Error(line, "图片 " + path + " 不是 PNG、JPEG、GIF、BMP 或 HTML 文件"
                                     "（HTML 须以 <!DOCTYPE html> 或 <html> 开头）");
        return std::nullopt;
    }
    if (kind == PictureKind::Html) {
        std::string bad = CheckHtml(bytes);
        if (!bad.empty()) {
            Error(line, path + "：" + bad);
            return std::nullopt;
        }
    }
    pictures_[path] = bytes;
    return bytes;
}

std::string ReadWholeFile(const fs::path& p, bool& ok) {
    std::ifstream in(p, std::ios::binary);
    ok = static_cast<bool>(in);
    if (!ok) return {};
    std::ostringstream ss;
    ss << in.rdbuf();
    ok = !in.bad();
    return ss.str();
}

}  // namespace

PictureKind SniffPicture(const store::Bytes& b) {
    auto starts = [&](std::initializer_list<int> sig) {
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
    std::string_view text(reinterpret_cast<const char*>(b.data()), std::min<size_t>(b.size(), 512));
    if (StartsWith(text, "\xEF\xBB\xBF")) text.remove_prefix(3);
    while (!text.empty() && (text[0] == ' ' || text[0] == '\t' || text[0] == '\r' || text[0] == '\n'))
        text.remove_prefix(1);
    std::string lower = Lower(text.substr(0, 16));
    if (StartsWith(lower, "<!doctype html") || StartsWith(lower, "<html")) return PictureKind::Html;
    return PictureKind::Unknown;
}

BankText ParseBank(std::string_view text, const std::string& file,
                   const PictureReader& readPicture, std::vector<Diagnostic>& errors) {
    Parser p(file, readPicture, errors);
    return p.Run(text);
}

void CheckBankSet(const std::vector<BankText>& banks, std::vector<Diagnostic>& errors) {
    std::map<std::string, const BankText*> tables, keys;
    std::map<std::pair<std::string, int>, const BankText*> numbers;
    std::map<std::string, int> perSubject;
    auto where = [](const BankText* b) { return b->file + " 第 " + std::to_string(b->headerLine) + " 行"; };
    for (const auto& b : banks) {
        const auto& s = b.spec;
        if (!s.tkname.empty()) {
            auto [it, fresh] = tables.emplace(Lower(s.tkname), &b);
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
                                  SubjectName(s.subject) + "的序号 " + std::to_string(s.id) + " 已被 " +
                                      where(it->second) + " 的题库使用"});
            if (++perSubject[s.subject] == 13)
                errors.push_back({b.file, b.headerLine,
                                  SubjectName(s.subject) + "的题库超过 12 个（选择题库的界面只有 12 个位置）"});
        }
    }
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
        if (it->is_directory() && it.depth() == 0 && it->path().filename() == "pictures") {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file() && it->path().extension() == ".txt") files.push_back(it->path());
    }
    if (ec) {
        errors.push_back({dir.string(), 0, "无法读取题库文件夹：" + ec.message()});
        return banks;
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        errors.push_back({dir.string(), 0, "题库文件夹中没有题库文件（*.txt）"});
        return banks;
    }

    PictureReader reader = [&dir](const std::string& path, store::Bytes& out, std::string& why) {
        fs::path rel = fs::path(path);
        bool climbs = std::any_of(rel.begin(), rel.end(), [](const fs::path& part) { return part == ".."; });
        if (rel.is_absolute() || climbs) {
            why = "图片路径应相对于题库文件夹写，如 pictures/案例一.html，而不是“" + path + "”";
            return false;
        }
        fs::path full = dir / rel;
        std::error_code e;
        if (!fs::is_regular_file(full, e)) {
            why = "找不到图片文件 " + full.string();
            return false;
        }
        bool ok;
        std::string data = ReadWholeFile(full, ok);
        if (!ok) {
            why = "无法读取图片文件 " + full.string();
            return false;
        }
        out.assign(data.begin(), data.end());
        return true;
    };

    for (const auto& f : files) {
        bool ok;
        std::string text = ReadWholeFile(f, ok);
        if (!ok) {
            errors.push_back({f.string(), 0, "无法读取题库文件"});
            continue;
        }
        banks.push_back(ParseBank(text, f.string(), reader, errors));
    }
    CheckBankSet(banks, errors);
    return banks;
}

}  // namespace tiku
