/*
 * Reads the exam year from the info table and falls back to kDefaultExamYear on any failure or
 * invalid value. One overload uses an open Db; the other opens the file read-only on a bare
 * connection, so it works before the program's own Db setup.
 */
#include "store/ExamYear.h"

#include <sqlite3.h>

namespace store {

namespace {

constexpr const char* kSelectYear = "select value from info where key = ?";

std::string Checked(std::string text) {
    return IsExamYear(text) ? text : std::string(kDefaultExamYear);
}

}  // namespace

bool IsExamYear(std::string_view text) {
    // Exactly four ASCII digits with no leading zero: "2026" passes, while "0999" and "26" fail.
    if (text.size() != 4 || text[0] < '1' || text[0] > '9') return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string ReadExamYear(Db& db) noexcept {
    try {
        // A missing info table returns the default instead of letting Scalar throw.
        if (!db.HasTable("info")) return kDefaultExamYear;
        Value v = db.Scalar(kSelectYear, {Value(kExamYearKey)});
        // A year stored as a number, not text, also falls back to the default.
        if (!v.isText()) return kDefaultExamYear;
        return Checked(v.toText());
    } catch (...) {
        return kDefaultExamYear;
    }
}

std::string ReadExamYear(const std::filesystem::path& bankFile) noexcept {
    // Read-only and without the program's pragmas: the splash must not change
    // a file it only looks at, not even a damaged one.
    sqlite3* db = nullptr;
    std::string year = kDefaultExamYear;
    try {
        const std::string name = bankFile.string();
        // Read-only without CREATE: a missing file fails here and nothing is created.
        if (sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(db, 500);
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, kSelectYear, -1, &st, nullptr) == SQLITE_OK) {
                sqlite3_bind_text(st, 1, kExamYearKey, -1, SQLITE_STATIC);
                if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) == SQLITE_TEXT) {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                    year = Checked(text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(st, 0)))
                                        : std::string());
                }
            }
            // Finalizing a null statement does nothing, so this runs whether or not prepare
            // succeeded.
            sqlite3_finalize(st);
        }
    } catch (...) {
        year = kDefaultExamYear;
    }
    // Runs even after a failed open, which can still allocate a handle; closing null does nothing.
    sqlite3_close(db);
    return year;
}

}  // namespace store
