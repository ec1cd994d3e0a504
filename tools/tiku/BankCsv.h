#pragma once
// The spreadsheet form of a bank: one CSV file (RFC 4180: comma-separated,
// cells with commas, quotes or line breaks in double quotes, a quote written
// twice) per bank, for teachers who keep their questions in a spreadsheet.
//
//   题库名称,经济法基础章节练习        the header: key in column A, value in B
//   科目,jj                             (the keys of the text form)
//   ...
//   章节,题型,题干,A,B,C,D,E,答案,解析,考点,图片,案例     the column row
//   总论,单选,下列……,甲,乙,丙,丁,,B,解析……,考点……,,
//   ...                                 one row per question
//
// The column row starts with 章节 (or 试卷) and names the columns in any
// order; 题型, 题干 and 答案 are required. An empty 章节 cell continues the
// chapter above; rows with the same 案例 value form one case, whose picture is
// the 图片 of its first row. Problems name the row and the column as the
// spreadsheet shows them ("file:12:C: ..."). See docs/banks.md.
#include <string>
#include <string_view>
#include <vector>

#include "tools/tiku/BankText.h"

namespace tiku {

// A spreadsheet file's bytes as UTF-8: with a UTF-8 byte-order mark, or valid
// UTF-8 without one, they are UTF-8; anything else is read as GB18030 (the
// superset of GBK that Chinese spreadsheet programs save). False when the
// bytes are neither.
bool DecodeSpreadsheetText(std::string_view bytes, std::string& utf8);

BankText ParseBankCsv(std::string_view bytes, const std::string& file,
                      const PictureReader& readPicture, std::vector<Diagnostic>& errors);

// The bank as a CSV file: UTF-8 with a byte-order mark (so spreadsheet
// programs take it as UTF-8), rows ending in CR LF, line breaks inside cells
// as LF.
std::string FormatBankCsv(const BankOut& bank);

}  // namespace tiku
