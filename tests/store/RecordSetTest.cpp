#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "store/RecordSet.h"
#include "tests/support/core/Fixture.h"

using namespace store;
using testing_support::DataFixture;
using testing_support::MakeBank;
using testing_support::Q;

namespace {

class RecordSetTest : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        std::vector<QuestionRow> rows;
        for (int id = 1; id <= 5; ++id) rows.push_back(Q(id, 1, 1, std::to_string(id % 4 + 1)));
        rows[0].e = "";
        rows[2].e = std::nullopt;
        rows[3].e = "第五项";
        Build({MakeBank("t1", rows)});
        db = openBank();
    }
    std::unique_ptr<Db> db;
};

TEST_F(RecordSetTest, NavigatesWithCountPositionAndEnds) {
    auto rs = RecordSet::Open(*db, "t1", "order by id desc", CursorKind::Static);
    EXPECT_EQ(rs->RecordCount(), 5);
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    EXPECT_EQ(rs->Field("id").toInt(), 5);
    rs->MoveLast();
    EXPECT_EQ(rs->AbsolutePosition(), 5);
    rs->MoveNext();
    EXPECT_TRUE(rs->AtEOF());
    EXPECT_EQ(rs->AbsolutePosition(), 0);
    rs->MoveNext();   // stays at EOF
    EXPECT_TRUE(rs->AtEOF());
    rs->MoveFirst();
    rs->MovePrevious();
    EXPECT_TRUE(rs->AtBOF());
    EXPECT_THROW(rs->Field("id"), StoreError);
    rs->MoveFirst();
    rs->Move(3);
    EXPECT_EQ(rs->Field(0).toInt(), 2);   // ordinal 0 is the first selected column
    rs->Move(10);
    EXPECT_TRUE(rs->AtEOF());
    rs->MoveTo(2);
    EXPECT_EQ(rs->Field("ID").toInt(), 4) << "names compare without case";
}

TEST_F(RecordSetTest, EmptyResultIsAtBothEnds) {
    auto rs = RecordSet::Open(*db, "t1", "where id > 99");
    EXPECT_EQ(rs->RecordCount(), 0);
    EXPECT_TRUE(rs->AtBOF());
    EXPECT_TRUE(rs->AtEOF());
}

TEST_F(RecordSetTest, NullIsADistinctValue) {
    auto rs = RecordSet::Open(*db, "t1", "order by id");
    rs->MoveTo(3);
    EXPECT_TRUE(rs->Field("e").isNull());
    EXPECT_EQ(rs->Field("e").toText(), "");
    rs->MoveTo(4);
    EXPECT_EQ(rs->Field("e").toText(), "第五项");
    rs->MoveTo(1);
    EXPECT_FALSE(rs->Field("e").isNull());   // written as an empty text, not Null
}

TEST_F(RecordSetTest, WritesOnUpdateAndWhenLeavingAChangedRow) {
    auto rs = RecordSet::Open(*db, "t1", "order by id");
    rs->SetField("selnum", Value(2.0));
    rs->Update();
    EXPECT_EQ(db->Scalar("select selnum from t1 where id=1").toInt(), 2);

    rs->MoveNext();
    rs->SetField("bz", Value(true));
    EXPECT_EQ(db->Scalar("select bz from t1 where id=2").toInt(), 0) << "not yet written";
    rs->MoveNext();   // leaving the row writes it
    EXPECT_EQ(db->Scalar("select bz from t1 where id=2").toInt(), 1);

    rs->SetField("havesel", Value(1));
    rs->Close();      // a pending change is written on close too
    EXPECT_EQ(db->Scalar("select havesel from t1 where id=3").toInt(), 1);
}

TEST_F(RecordSetTest, KeysetRereadsAChangedRowStaticKeepsItsSnapshot) {
    // Written through the result set's own connection, or committed by another.
    auto other = openBank();
    for (Db* writer : {db.get(), other.get()}) {
        SCOPED_TRACE(writer == db.get() ? "same connection" : "other connection");
        auto keyset = RecordSet::Open(*db, "t1", "order by id", CursorKind::Keyset);
        auto snapshot = RecordSet::Open(*db, "t1", "order by id", CursorKind::Static);
        writer->Exec("update t1 set selnum = 9 where id = 2");
        // Another program's commit is looked for at most every few milliseconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        keyset->MoveNext();
        snapshot->MoveNext();
        EXPECT_EQ(keyset->Field("selnum").toInt(), 9);
        EXPECT_EQ(snapshot->Field("selnum").toInt(), 1);
        writer->Exec("update t1 set selnum = 1");
    }
}

// A static set is a snapshot, long texts included: another writer's change
// never shows in it, not even in part of a row. A keyset set shows the change
// whole when the cursor lands on the row.
TEST_F(RecordSetTest, StaticSetKeepsLongFieldsItReadKeysetRereadsThemWhole) {
    const std::string oldStem(2000, 'o'), newStem(3000, 'n');
    db->Exec("update t1 set tm = ? where id = 2", {Value(oldStem)});
    auto snapshot = RecordSet::Open(*db, "t1", "order by id", CursorKind::Static);
    auto keyset = RecordSet::Open(*db, "t1", "order by id", CursorKind::Keyset);
    openBank()->Exec("update t1 set tm = ?, selnum = 7 where id = 2", {Value(newStem)});
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    snapshot->MoveNext();
    keyset->MoveNext();
    EXPECT_EQ(snapshot->Field("tm").toText(), oldStem);
    EXPECT_EQ(snapshot->Field("selnum").toInt(), 1);
    EXPECT_EQ(keyset->Field("tm").toText(), newStem);
    EXPECT_EQ(keyset->Field("selnum").toInt(), 7);
}

// Opened on rowids: that order, each row read when the cursor lands on it,
// a rowid no longer in the table read as Nulls; writes go back by rowid.
TEST_F(RecordSetTest, OpenedByIdsReadsEachRowWhereTheCursorLands) {
    auto rs = RecordSet::OpenByIds(*db, "t1", {4, 2, 99, 1});
    EXPECT_EQ(rs->RecordCount(), 4);
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    EXPECT_EQ(rs->FieldCount(), 18);
    EXPECT_EQ(rs->Field("id").toInt(), 4);
    EXPECT_EQ(rs->Field("e").toText(), "第五项");
    db->Exec("update t1 set selnum = 5 where id = 2");   // before the cursor gets there
    rs->MoveNext();
    EXPECT_EQ(rs->Field("id").toInt(), 2);
    EXPECT_EQ(rs->Field("selnum").toInt(), 5);
    rs->MoveNext();
    EXPECT_TRUE(rs->Field("id").isNull());
    rs->MoveLast();
    rs->SetField("rightnum", Value(3.0));
    rs->MoveFirst();
    EXPECT_EQ(db->Scalar("select rightnum from t1 where id = 1").toInt(), 3);
    EXPECT_THROW(RecordSet::OpenByIds(*db, "nosuch", {1}), StoreError);
}

// Work owed to the file (a run's marks) runs once: before the set's first
// write, or when the set is closed without writing, or when asked.
TEST_F(RecordSetTest, PendingWriteRunsOnceBeforeTheFirstWrite) {
    struct Case {
        const char* name;
        std::function<void(RecordSet&)> act;
    } cases[] = {
        {"first write", [](RecordSet& rs) { rs.SetField("bz", Value(true)); rs.Update(); }},
        {"leaving a changed row", [](RecordSet& rs) { rs.SetField("bz", Value(true)); rs.MoveNext(); }},
        {"close", [](RecordSet& rs) { rs.Close(); }},
        {"asked", [](RecordSet& rs) { rs.WritePending(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db->Exec("update t1 set havesel = 0, bz = 0");
        auto rs = RecordSet::OpenByIds(*db, "t1", {1, 2, 3});
        int runs = 0;
        std::int64_t bzSeen = -1;
        rs->SetPendingWrite([&](Db& d) {
            ++runs;
            bzSeen = d.Scalar("select bz from t1 where id = 1").toInt();
            d.Exec("update t1 set havesel = 1 where id in (1, 2, 3)");
        });
        rs->MoveNext();
        rs->MovePrevious();
        EXPECT_EQ(runs, 0) << "moving writes nothing";
        c.act(*rs);
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(bzSeen, 0) << "the owed work comes before the row's own write";
        EXPECT_FALSE(rs->HasPendingWrite());
        rs->Close();
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(db->Scalar("select count(*) from t1 where havesel = 1").toInt(), 3);
    }
}

TEST_F(RecordSetTest, UnknownTableIsRefusedNotExecuted) {
    EXPECT_THROW(RecordSet::Open(*db, "t1; drop table t1", ""), StoreError);
    EXPECT_THROW(RecordSet::Open(*db, "nosuch", ""), StoreError);
    EXPECT_TRUE(db->HasTable("T1"));
}

TEST_F(RecordSetTest, FailedWriteKeepsTheChangeAndTheRow) {
    auto rs = RecordSet::Open(*db, "t1", "order by id");
    // Another connection holds the write lock: the write fails, nothing is lost.
    auto other = openBank();
    other->Exec("begin immediate");
    rs->SetField("selnum", Value(5.0));
    EXPECT_THROW(rs->MoveNext(), StoreError);
    EXPECT_EQ(rs->AbsolutePosition(), 1);
    EXPECT_TRUE(rs->IsDirty());
    other->Exec("rollback");
    rs->MoveNext();
    EXPECT_EQ(db->Scalar("select selnum from t1 where id=1").toInt(), 5);
}

// A row deleted since it was read cannot take the change: that is an error,
// never a write reported as done.
TEST_F(RecordSetTest, WriteToAVanishedRowIsAnErrorAndKeepsTheChange) {
    auto rs = RecordSet::Open(*db, "t1", "order by id");
    openBank()->Exec("delete from t1 where id = 1");
    rs->SetField("selnum", Value(5.0));
    EXPECT_THROW(rs->Update(), StoreError);
    EXPECT_TRUE(rs->IsDirty());
    EXPECT_EQ(db->Scalar("select count(*) from t1 where selnum = 5").toInt(), 0);
}

TEST_F(RecordSetTest, MissingOrDamagedFilesGiveAClearError) {
    EXPECT_THROW(Db::Open(dir.path() / "none.dat"), StoreError);
    auto junk = dir.path() / "junk.dat";
    {
        FILE* f = std::fopen(junk.c_str(), "wb");
        std::fputs("this is not a database file, just some text long enough to be read", f);
        std::fclose(f);
    }
    try {
        Db::Open(junk);
        FAIL() << "a damaged file must not open";
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("无法打开数据文件"), std::string::npos) << e.what();
    }
}

}  // namespace
