/*
 * Builds the tables of test.dat and score.dat with fixed column lists and writes whole banks into
 * test.dat. The catalogue, chapter, info and score tables are created only when missing, while
 * each bank's question table is created fresh. WriteBank wraps WriteBankRows in a transaction.
 * WriteBankRows creates what it needs, then inserts one catalogue row, the chapter rows and every
 * question, scrambling stems and explanations with the given alphabet. The values of the settings
 * row come from StandardSettingsValues.
 */
#include "store/Schema.h"

#include "store/Settings.h"
#include "store/TextCodec.h"

namespace store {

void CreateCatalogueTable(Db& db, const std::string& subjectCode) {
    // The subject code becomes part of the quoted table name: "jj" gives table zhangjj.
    db.Exec("create table if not exists " + QuoteIdent("zhang" + subjectCode) +
            " (id integer, tkmc text, mccolor integer, kskm text, tkjm text, tkname text, tkfs integer)");
}

void CreateChapterTable(Db& db) {
    db.Exec("create table if not exists zhang (id integer, tbn text, zjh text)");
}

void CreateQuestionTable(Db& db, const std::string& table) {
    const std::string t = QuoteIdent(table);
    // There is no "if not exists" here, so a question table of the same name already in the file
    // makes this statement fail; each bank needs a new tkname.
    db.Exec("create table " + t +
            " (id integer primary key, tm text, a text, b text, c text, d text, e text,"
            " zh integer, tx integer, da text, jx text, selnum real, rightnum real,"
            " havesel integer, bz integer, th integer, zsd text, pic blob)");
    // The pickers count by type, chapter or paper and answer history: an index
    // that covers those columns answers every count without reading the rows.
    db.Exec("create index " + QuoteIdent(table + "_pick") + " on " + t +
            " (tx, zh, th, selnum, rightnum, bz)");
}

void CreateInfoTable(Db& db) {
    db.Exec("create table if not exists info (key text primary key, value text)");
}

void SetInfo(Db& db, const std::string& key, const std::string& value) {
    CreateInfoTable(db);
    // key is the primary key, so a second SetInfo of "exam_year" replaces the first value instead
    // of adding a row.
    db.Exec("insert or replace into info (key, value) values (?, ?)", {Value(key), Value(value)});
}

void CreateScoreTables(Db& db) {
    // Each setting has its own named column, and LoadSettings reads them by name, so a column
    // missing here makes that setting fall back to its standard value.
    db.Exec(
        "create table if not exists regid ("
        "Tt integer, Tj integer,"
        " MNdaixt integer, MNduoxt integer, MNpaixt integer, MNbudxt integer, MNalixt integer,"
        " DFdaixt real, DFduoxt real, DFpaixt real, DFbudxt real, DFalixt real, QF real,"
        " TBcolor integer, DDcolor integer, DCcolor integer, YXcolor integer, TMcolor integer,"
        " FMcolor integer, ColorTz integer, ColorXz integer, ColorJz integer, ColorDz integer,"
        " ColorSz integer)");
    db.Exec(
        "create table if not exists score ("
        "练习方式 text, 交卷时间 text, 考试科目 text, 章节号 text, 成绩 real, 订正 real,"
        " 题量 integer, 已答 integer, 用时 text)");
}

void WriteStandardSettingsRows(Db& db) {
    const std::string sql =
        "insert into regid (Tt, Tj, MNdaixt, MNduoxt, MNpaixt, MNbudxt, MNalixt,"
        " DFdaixt, DFduoxt, DFpaixt, DFbudxt, DFalixt, QF, TBcolor, DDcolor, DCcolor, YXcolor,"
        " TMcolor, FMcolor, ColorTz, ColorXz, ColorJz, ColorDz, ColorSz)"
        " values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
    // The first row is a placeholder that nothing reads; the settings are the second.
    std::vector<Value> zeros(24, Value(0));
    // 24 columns and 24 placeholders. The zero row is inserted first and so comes first in rowid
    // order, which puts the standard values in the second row that LoadSettings reads.
    db.Exec(sql, zeros);
    db.Exec(sql, StandardSettingsValues());
}

void WriteBank(Db& db, const BankSpec& bank, const std::string& alphabet) {
    // Commit is reached only when every row has been written.
    Db::Transaction tx(db);
    WriteBankRows(db, bank, alphabet);
    tx.Commit();
}

void WriteBankRows(Db& db, const BankSpec& bank, const std::string& alphabet) {
    CreateCatalogueTable(db, bank.subject);
    CreateChapterTable(db);
    CreateQuestionTable(db, bank.tkname);

    // A tkfs of nullopt is written as Null; mccolor is widened to 64 bits for the Value.
    db.Exec("insert into " + QuoteIdent("zhang" + bank.subject) +
                " (id, tkmc, mccolor, kskm, tkjm, tkname, tkfs) values (?,?,?,?,?,?,?)",
            {Value(bank.id), Value(bank.tkmc), Value(static_cast<std::int64_t>(bank.mccolor)),
             Value(bank.kskm), Value(bank.tkjm), Value(bank.tkname),
             bank.tkfs ? Value(*bank.tkfs) : Value()});

    // Chapter ids continue after the largest id already in zhang, across all banks: ids up to 7
    // and three chapters give 8, 9 and 10, and an empty table starts at 1.
    std::int64_t nextId = db.Scalar("select coalesce(max(id), 0) + 1 from zhang").toInt();
    for (const auto& label : bank.chapters)
        db.Exec("insert into zhang (id, tbn, zjh) values (?,?,?)", {Value(nextId++), Value(bank.kskm), Value(label)});

    // Prepared once for all questions; each row resets and rebinds it.
    Stmt ins(db, "insert into " + QuoteIdent(bank.tkname) +
                     " (id, tm, a, b, c, d, e, zh, tx, da, jx, selnum, rightnum, havesel, bz, th, zsd, pic)"
                     " values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    for (const auto& q : bank.questions) {
        std::string tm = MyFnMdl::ScrambleText(q.tm, alphabet);
        std::string jx = MyFnMdl::ScrambleText(q.jx, alphabet);
        // An empty result from non-empty text means the text could not be converted, and the whole
        // bank fails; empty text is allowed to stay empty.
        if (!q.tm.empty() && tm.empty())
            throw StoreError("试题 " + std::to_string(q.id) + " 的题干无法转换为题库编码");
        if (!q.jx.empty() && jx.empty())
            throw StoreError("试题 " + std::to_string(q.id) + " 的解析无法转换为题库编码");
        ins.Reset();
        // Values bind in the insert's column order. An e, bz or pic of nullopt binds Null, and
        // selnum and rightnum bind as doubles to match their REAL columns.
        ins.BindAll({Value(q.id), Value(tm), Value(q.a), Value(q.b), Value(q.c), Value(q.d),
                     q.e ? Value(*q.e) : Value(), Value(q.zh), Value(q.tx), Value(q.da), Value(jx),
                     Value(static_cast<double>(q.selnum)), Value(static_cast<double>(q.rightnum)),
                     Value(q.havesel), q.bz ? Value(*q.bz) : Value(), Value(q.th), Value(q.zsd),
                     q.pic ? Value(*q.pic) : Value()});
        // One step runs the insert.
        ins.Step();
    }
}

}  // namespace store
