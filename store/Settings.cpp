/*
 * Loads and saves the exam settings and screen colours kept in the second row of score.dat's regid
 * table, and supplies their standard values. LoadSettings and the save functions each open
 * ScoreDb, work through a keyset RecordSet standing on that row, and close ScoreDb on every exit,
 * so the shared connection is not held between calls. Reading falls back column by column to
 * StandardSettings and lists the columns that failed. Writing sets named fields and stores them
 * with one Update. The colour helpers all share one fixed order of eleven colours.
 */
#include "store/Settings.h"

#include "store/MainMdl.h"
#include "store/TextCodec.h"

namespace store {

std::vector<Value> StandardSettingsValues() {
    const StandardSettings d;
    // The order matches the insert in WriteStandardSettingsRows: Tt, Tj, five counts, five points,
    // QF, then eleven colours. counts and points are indexed from 1.
    return {Value(d.Tt), Value(d.Tj),
            Value(d.counts[1]), Value(d.counts[2]), Value(d.counts[3]), Value(d.counts[4]), Value(d.counts[5]),
            Value(static_cast<double>(d.points[1])), Value(static_cast<double>(d.points[2])),
            Value(static_cast<double>(d.points[3])), Value(static_cast<double>(d.points[4])),
            Value(static_cast<double>(d.points[5])), Value(static_cast<double>(d.QF)),
            Value(d.TBcolor), Value(d.DDcolor), Value(d.DCcolor), Value(d.YXcolor), Value(d.TMcolor),
            Value(d.FMcolor), Value(d.ColorTz), Value(d.ColorXz), Value(d.ColorJz), Value(d.ColorDz),
            Value(d.ColorSz)};
}

namespace {

// Copies one column of the current row into its target, or writes the fallback when the column is
// missing, cannot be converted or is out of range, and records that column's name.
class Reader {
public:
    Reader(RecordSet& rs, SettingsLoad& out) : rs_(rs), out_(out) {}

    void count(const char* column, Count& target, Count fallback) {
        Count v;
        // Counts and points must not be negative: a Tt of -5 sets the standard Tt and adds "Tt" to
        // badColumns.
        if (rs_.HasField(column) && rs_.Field(column).toInt16(v) && v >= 0) target = v;
        else bad(column, target, fallback);
    }
    void points(const char* column, float& target, float fallback) {
        float v;
        if (rs_.HasField(column) && rs_.Field(column).toFloat(v) && v >= 0) target = v;
        else bad(column, target, fallback);
    }
    void colour(const char* column, Colour& target, Colour fallback) {
        std::int32_t v;
        // Colours accept only 0 to 0x00FFFFFF; a negative value or anything above falls back.
        if (rs_.HasField(column) && rs_.Field(column).toInt32(v) && v >= 0 && v <= 0x00FFFFFF) target = v;
        else bad(column, target, fallback);
    }

private:
    template <class T>
    void bad(const char* column, T& target, T fallback) {
        target = fallback;
        out_.badColumns.emplace_back(column);
    }
    RecordSet& rs_;
    SettingsLoad& out_;
};

}  // namespace

SettingsLoad LoadSettings(SharedState& s) {
    SettingsLoad out;
    MainMdl::OpenScoreDb();
    struct Closer {
        ~Closer() { MainMdl::CloseScoreDb(); }
    } closer;
    Db& db = *s.ScoreDb;
    if (!db.HasTable("regid")) throw StoreError("成绩库中缺少设置表 regid");
    auto rs = RecordSet::Open(db, "regid", "order by rowid", CursorKind::Keyset);
    // The first row is the placeholder, so fewer than two rows leaves no settings to read.
    if (rs->RecordCount() < 2) throw StoreError("成绩库中缺少设置记录");
    rs->MoveFirst();
    // MoveFirst then MoveNext stands on position 2.
    rs->MoveNext();

    const StandardSettings d;
    Reader r(*rs, out);
    r.count("Tt", s.ExamMinutes, d.Tt);
    r.count("Tj", s.HandInMinutes, d.Tj);
    const char* colours[] = {"TBcolor", "DDcolor", "DCcolor", "YXcolor", "TMcolor", "FMcolor",
                             "ColorTz", "ColorXz", "ColorJz", "ColorDz", "ColorSz"};
    Colour* targets[] = {&s.TBcolor, &s.DDcolor, &s.DCcolor, &s.YXcolor, &s.TMcolor, &s.FMcolor,
                         &s.ColorTz, &s.ColorXz, &s.ColorJz, &s.ColorDz, &s.ColorSz};
    const Colour fallbacks[] = {d.TBcolor, d.DDcolor, d.DCcolor, d.YXcolor, d.TMcolor, d.FMcolor,
                                d.ColorTz, d.ColorXz, d.ColorJz, d.ColorDz, d.ColorSz};
    // The three arrays are parallel: index i gives the column, the target and the standard value
    // of one colour.
    for (int i = 0; i < 11; ++i) r.colour(colours[i], *targets[i], fallbacks[i]);
    const char* counts[] = {"MNdaixt", "MNduoxt", "MNpaixt", "MNbudxt", "MNalixt"};
    const char* points[] = {"DFdaixt", "DFduoxt", "DFpaixt", "DFbudxt", "DFalixt"};
    // Types are numbered 1 to 5, so counts[t-1] pairs with TypeCounts[t].
    for (int t = 1; t <= 5; ++t) {
        r.count(counts[t - 1], s.TypeCounts[t], d.counts[t]);
        r.points(points[t - 1], s.TypePoints[t], d.points[t]);
    }
    r.points("QF", s.JudgeDeduction, d.QF);
    // Closed explicitly so that a failed close throws here instead of being swallowed by the
    // destructor.
    rs->Close();
    return out;
}

// Same order as ColoursOf, SetColours and both palettes: ScreenColours[i] belongs to column i.
const char* const kColourColumns[11] = {"TBcolor", "DDcolor", "DCcolor", "YXcolor", "TMcolor", "FMcolor",
                                       "ColorTz", "ColorXz", "ColorJz", "ColorDz", "ColorSz"};

ScreenColours ColoursOf(const SharedState& s) {
    return {s.TBcolor, s.DDcolor, s.DCcolor, s.YXcolor, s.TMcolor, s.FMcolor,
            s.ColorTz, s.ColorXz, s.ColorJz, s.ColorDz, s.ColorSz};
}

void SetColours(SharedState& s, const ScreenColours& c) {
    Colour* targets[] = {&s.TBcolor, &s.DDcolor, &s.DCcolor, &s.YXcolor, &s.TMcolor, &s.FMcolor,
                         &s.ColorTz, &s.ColorXz, &s.ColorJz, &s.ColorDz, &s.ColorSz};
    for (int i = 0; i < 11; ++i) *targets[i] = c[i];
}

ScreenColours BlackPalette() {
    // In kColourColumns order, with every value inside the range Reader accepts.
    return {0x00FFC0FF, 0x0000FF00, 0x000000FF, 0x00FFFFC0, 0x00FFC0C0, 0x002F2F2F,
            0x004F4F4F, 0x004F4F4F, 0x00FFFFFF, 0x0000FF00, 0x0080FFFF};
}

ScreenColours WhitePalette() {
    const StandardSettings d;
    return {d.TBcolor, d.DDcolor, d.DCcolor, d.YXcolor, d.TMcolor, d.FMcolor,
            d.ColorTz, d.ColorXz, d.ColorJz, d.ColorDz, d.ColorSz};
}

namespace {

// The settings record (second row of regid) of the open ScoreDb.
std::unique_ptr<RecordSet> OpenSettingsRecord() {
    // ScoreDb must already be open; this function opens no connection.
    Db& db = *state().ScoreDb;
    if (!db.HasTable("regid")) throw StoreError("成绩库中缺少设置表 regid");
    auto rs = RecordSet::Open(db, "regid", "order by rowid", CursorKind::Keyset);
    if (rs->RecordCount() < 2) throw StoreError("成绩库中缺少设置记录");
    rs->MoveFirst();
    rs->MoveNext();
    return rs;
}

template <class Fill>
void WriteSettingsRecord(Fill fill) {
    MainMdl::OpenScoreDb();
    // Declared before rs, so the record set is destroyed before ScoreDb closes.
    struct Closer {
        ~Closer() { MainMdl::CloseScoreDb(); }
    } closer;
    auto rs = OpenSettingsRecord();
    try {
        fill(*rs);
        rs->Update();
    } catch (...) {
        // CancelUpdate drops the change so the destructor's flush does not try the same write
        // again; its own failure is ignored so that the first error is the one rethrown.
        try {
            rs->CancelUpdate();
        } catch (...) {
        }
        throw;
    }
    // Reached only after a successful Update, so Close has nothing left to write.
    rs->Close();
}

}  // namespace

void SaveColours(const ScreenColours& c) {
    WriteSettingsRecord([&c](RecordSet& rs) {
        // Colours are written as 64-bit integers in kColourColumns order.
        for (int i = 0; i < 11; ++i) rs.SetField(kColourColumns[i], Value(static_cast<std::int64_t>(c[i])));
    });
}

void SaveExamSettings(const SharedState& s) {
    WriteSettingsRecord([&s](RecordSet& rs) {
        rs.SetField("Tt", Value(s.ExamMinutes));
        rs.SetField("Tj", Value(s.HandInMinutes));
        const char* counts[] = {"MNdaixt", "MNduoxt", "MNpaixt", "MNbudxt", "MNalixt"};
        const char* points[] = {"DFdaixt", "DFduoxt", "DFpaixt", "DFbudxt", "DFalixt"};
        for (int t = 1; t <= 5; ++t) {
            rs.SetField(counts[t - 1], Value(s.TypeCounts[t]));
            // Points are written as doubles to match the REAL DF columns.
            rs.SetField(points[t - 1], Value(static_cast<double>(s.TypePoints[t])));
        }
        rs.SetField("QF", Value(static_cast<double>(s.JudgeDeduction)));
    });
}

void ApplySubjectDefaults(SharedState& s, const std::string& subjectCode) {
    // Any code other than "sw" is treated as "jj": "xx" gives the jj name, motto and counts.
    const bool law = subjectCode != "sw";
    s.SubjectCode = law ? "jj" : "sw";
    s.SubjectName = law ? "经济法基础" : "会计实务";
    s.SubjectMotto = law ? "书山有路勤为径,学海无涯苦作舟!" : "不经一番彻骨寒，怎得梅花扑鼻香!";
    s.ExamMinutes = 120;
    s.TypeCounts[1] = 24;
    s.TypeCounts[2] = law ? 15 : 12;
    s.TypeCounts[3] = 10;
    // TypeCounts[4], the per-type points, JudgeDeduction and HandInMinutes keep the values they
    // had.
    s.TypeCounts[5] = law ? 12 : 15;
    // TextAlphabet is rebuilt from BuildTextAlphabet on every call.
    s.TextAlphabet = MyFnMdl::BuildTextAlphabet();
}

}  // namespace store
