#include <gtest/gtest.h>

#include "store/Schema.h"
#include "store/TextCodec.h"
#include "tests/support/core/Fixture.h"

namespace {

using testing_support::DataFixture;

class SchemaTest : public DataFixture {};

// A stem or an explanation that cannot be stored is an error that writes
// nothing, never a question saved without its text.
TEST_F(SchemaTest, TextThatCannotBeScrambledWritesNoBank) {
    for (bool stem : {true, false}) {
        SCOPED_TRACE(stem ? "stem" : "explanation");
        auto q = testing_support::Q(1, 1, 1);
        (stem ? q.tm : q.jx) = "\xFF\xFE not UTF-8";
        auto db = store::Db::Open(dir.path() / "bank.dat", true);
        EXPECT_THROW(store::WriteBank(*db, testing_support::MakeBank("t1", {q}), MyFnMdl::BuildTextAlphabet()),
                     store::StoreError);
        EXPECT_FALSE(db->HasTable("t1"));
    }
}

}  // namespace
