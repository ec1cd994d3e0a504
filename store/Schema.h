#pragma once
// The one place where both files' tables are declared, and a builder that
// writes banks into test.dat. Used by tiku, by the tests' fixtures and by the
// benchmarks.
#include <optional>
#include <string>
#include <vector>

#include "store/Db.h"

namespace store {

// test.dat: catalogue "zhang<subject>", chapter table "zhang", one question
// table per bank with the columns in this order:
// id, tm, a, b, c, d, e, zh, tx, da, jx, selnum, rightnum, havesel, bz, th, zsd, pic
// (selnum and rightnum have REAL affinity).
void CreateCatalogueTable(Db& db, const std::string& subjectCode);
void CreateChapterTable(Db& db);
void CreateQuestionTable(Db& db, const std::string& table);
// test.dat: small facts about the data as a whole, one row per key (the exam
// year the banks prepare for: key "exam_year"). A file built before the table
// existed has none; readers fall back to their defaults.
void CreateInfoTable(Db& db);
// Writes one fact, creating the table when it is missing.
void SetInfo(Db& db, const std::string& key, const std::string& value);

// score.dat: regid (settings columns) and score (nine columns in order).
// CreateScoreFile also writes the two regid rows holding the standard settings.
void CreateScoreTables(Db& db);
void WriteStandardSettingsRows(Db& db);

struct QuestionRow {
    int id = 0;
    std::string tm;       // plain stem (scrambled on write)
    std::string a, b, c, d;
    std::optional<std::string> e;   // nullopt = Null
    int zh = 0;
    int tx = 1;
    std::string da;
    std::string jx;       // plain explanation (scrambled on write; "" stays "")
    int selnum = 1, rightnum = 1, havesel = 0;
    std::optional<bool> bz = false;
    int th = 0;
    std::string zsd;
    std::optional<Bytes> pic;       // nullopt = Null
};

struct BankSpec {
    std::string subject;   // "jj" or "sw"
    int id = 1;            // display order in the catalogue
    std::string tkmc;      // name shown on the bank choice
    std::int32_t mccolor = 0;  // &H00BBGGRR
    std::string kskm;      // key of the chapter list in zhang.tbn
    std::string tkjm;      // short title
    std::string tkname;    // question table
    std::optional<bool> tkfs = false;  // true: mock papers
    std::vector<std::string> chapters; // labels, in order (numbers 1..n)
    std::vector<QuestionRow> questions;
};

// Creates the tables that do not exist yet and writes the bank's catalogue
// row, chapter rows and questions in one transaction. Stems and explanations
// are scrambled with the alphabet.
void WriteBank(Db& db, const BankSpec& bank, const std::string& alphabet);
// The same inside a transaction the caller holds (and commits or rolls back).
void WriteBankRows(Db& db, const BankSpec& bank, const std::string& alphabet);

}  // namespace store
