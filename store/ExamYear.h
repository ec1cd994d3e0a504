#pragma once
// The exam year the banks of test.dat prepare for. tiku stores the largest
// year the bank texts declare ("考试年度：2027") in test.dat's info table; the
// splash screen reads it into ExamYear, which the title lines show.
#include <filesystem>
#include <string>
#include <string_view>

#include "store/Db.h"

namespace store {

// Key of the year in the info table.
inline constexpr const char* kExamYearKey = "exam_year";
// The year shown when test.dat declares none.
inline constexpr const char* kDefaultExamYear = "2016";

// A year as the banks write it: four digits, the first not 0.
bool IsExamYear(std::string_view text);

// The stored year, or kDefaultExamYear when the info table, its row or a
// valid value is missing. Never throws.
std::string ReadExamYear(Db& db) noexcept;
// The same from a test.dat file, opened read-only for the look and closed
// again. A missing, locked or damaged file gives kDefaultExamYear silently:
// the screens that use the file report it.
std::string ReadExamYear(const std::filesystem::path& bankFile) noexcept;

}  // namespace store
