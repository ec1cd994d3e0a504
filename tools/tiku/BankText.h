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
// files of a folder and checks them against each other.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "store/Schema.h"

namespace tiku {

struct Diagnostic {
    std::string file;
    int line = 0;          // 1-based; 0 = the file as a whole
    std::string message;
    // "file:line: message" (or "file: message" for line 0).
    std::string Text() const;
};

// Reads the picture a bank file names (a path relative to the banks folder).
// Returns false and says why when it cannot.
using PictureReader =
    std::function<bool(const std::string& path, store::Bytes& out, std::string& why)>;

// The kinds of picture the program's picture pane shows.
enum class PictureKind { Unknown, Png, Jpeg, Gif, Bmp, Html };
PictureKind SniffPicture(const store::Bytes& bytes);

struct BankText {
    std::string file;           // as given, for messages
    int headerLine = 1;         // line of "题库名称", for messages about the bank
    store::BankSpec spec;       // questions numbered 1.. in file order
    std::vector<int> questionLines;  // line of each question's type tag
    int caseSize = 0;           // sub-questions per case (0: no cases)
    int caseCount = 0;
};

// Parses one bank. Problems are appended to errors; the result is meant to be
// written only when no problem was found.
BankText ParseBank(std::string_view text, const std::string& file,
                   const PictureReader& readPicture, std::vector<Diagnostic>& errors);

// Checks banks against each other: table names, chapter-list keys and
// catalogue numbers are unique, and a subject holds at most 12 banks (the bank
// choice screen has 12 places).
void CheckBankSet(const std::vector<BankText>& banks, std::vector<Diagnostic>& errors);

// Every *.txt file below dir, in path order, with the folder "pictures" left
// out; pictures are read relative to dir. Includes CheckBankSet.
std::vector<BankText> LoadBankFolder(const std::filesystem::path& dir,
                                     std::vector<Diagnostic>& errors);

}  // namespace tiku
