#pragma once
// The text form of a question bank: one UTF-8 file per bank, written by hand.
//
//   题库名称：章节练习          header of "key：value" lines (see docs/banks.md)
//   科目：jj
//   ...
//   # 第一章 总论              a chapter (or, in a bank of papers, a paper)
//   [单选] 题干……             a question: type tag and stem
//   A. ……                     options A to D (E optional)
//   答案：B                    letters, or 对/错 for a judgment question
//   解析：……                   optional, may go on over several lines
//   考点：……                   optional
//   [案例] 图片：pictures/x.html
//   [不定] 小题题干……          case sub-questions (type 5), all carrying the
//   [案例结束]                 case's picture
//
// ParseBank turns one such text into a store::BankSpec; every problem found
// becomes a Diagnostic naming the file and line. LoadBankFolder reads all bank
// files of a folder (text and spreadsheet form, see BankCsv.h) and checks them
// against each other. FormatBankText writes a bank back as text.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "store/Schema.h"

namespace tiku {

struct Diagnostic {
    std::string file;
    int line = 0;          // 1-based; 0 = the file as a whole (a row in a spreadsheet file)
    std::string message;
    int column = 0;        // spreadsheet column, 1 = A; 0 = none
    // "file:line: message", "file:row:C: message" with a column, or
    // "file: message" for line 0.
    std::string Text() const;
};

// Spreadsheet name of a 1-based column: 1 = A, 26 = Z, 27 = AA.
std::string ColumnName(int column);

// Reads the picture a bank file names (a path relative to the banks folder).
// Returns false and says why when it cannot.
using PictureReader =
    std::function<bool(const std::string& path, store::Bytes& out, std::string& why)>;

// The kinds of picture the program's picture pane shows.
enum class PictureKind { Unknown, Png, Jpeg, Gif, Bmp, Html };
PictureKind SniffPicture(const store::Bytes& bytes);
// File extension for a kind: "png", "jpg", "gif", "bmp", "html"; "bin" for Unknown.
const char* PictureExtension(PictureKind kind);

struct BankText {
    std::string file;           // as given, for messages
    int headerLine = 1;         // line of "题库名称", for messages about the bank
    store::BankSpec spec;       // questions numbered 1.. in file order
    std::vector<int> questionLines;  // line (row) of each question's type tag
    int caseSize = 0;           // sub-questions per case (0: no cases)
    int caseCount = 0;
    int examYear = 0;           // "考试年度", 0 when the file declares none
};

// Parses one bank. Problems are appended to errors; the result is meant to be
// written only when no problem was found.
BankText ParseBank(std::string_view text, const std::string& file,
                   const PictureReader& readPicture, std::vector<Diagnostic>& errors);

// Checks banks against each other: table names, chapter-list keys and
// catalogue numbers are unique, and a subject holds at most 12 banks (the bank
// choice screen has 12 places).
void CheckBankSet(const std::vector<BankText>& banks, std::vector<Diagnostic>& errors);

// Reads pictures by paths relative to the first of the folders that holds
// them. Absolute paths and paths that climb out ("..") are refused.
PictureReader FolderPictures(std::vector<std::filesystem::path> folders);

// One bank file, text (*.txt) or spreadsheet (*.csv), with its pictures read
// through the reader.
BankText LoadBankFile(const std::filesystem::path& file, const PictureReader& pictures,
                      std::vector<Diagnostic>& errors);

// Every *.txt and *.csv file below dir, in path order, with the folder
// "pictures" left out; pictures are read relative to dir. Includes CheckBankSet.
std::vector<BankText> LoadBankFolder(const std::filesystem::path& dir,
                                     std::vector<Diagnostic>& errors);

// ---------------------------------------------------------------- writing

// A bank to be written back to a file: its rows in the order they are to be
// written (grouped by chapter), the year to declare (0: none) and, per
// question, the path of its picture ("" when it has none).
struct BankOut {
    store::BankSpec spec;
    int examYear = 0;
    std::vector<std::string> picturePaths;
};

// The case each question belongs to: consecutive type-5 questions with the
// same picture form one case. 1, 2, ... per case; 0 outside a case.
std::vector<int> CaseNumbers(const std::vector<store::QuestionRow>& rows);

// Short name of a question type for the text tags and the spreadsheet's
// 题型 column: 单选, 多选, 判断, 不定 (also for 5, a case sub-question).
std::string TypeTag(int tx);
// The answer as written: letters for the choice types ("124" -> "ABD"),
// 对/错 for a judgment question.
std::string AnswerText(int tx, const std::string& code);
// #RRGGBB of a catalogue colour (&H00BBGGRR).
std::string ColourText(std::int32_t mccolor);

// The bank in the text form. Texts that would not read back as they are
// (blanks at either end of a line, empty lines, lines that look like a tag, an
// option or a label) are written as literal lines starting with "\".
std::string FormatBankText(const BankOut& bank);

}  // namespace tiku
