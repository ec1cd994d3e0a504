#include <gtest/gtest.h>

#include "store/SharedState.h"
#include "store/TextCodec.h"

using namespace MyFnMdl;

namespace {

const std::string kAlphabet = BuildTextAlphabet();

TEST(TextAlphabet, HasSixtyTwoDistinctCharacters) {
    ASSERT_EQ(kAlphabet.size(), 62u);
    for (size_t i = 0; i < kAlphabet.size(); ++i)
        EXPECT_EQ(kAlphabet.find(kAlphabet[i]), i) << "repeated character " << kAlphabet[i];
}

TEST(Scramble, RoundTripsEveryKindOfText) {
    // ASCII, Chinese of the common code page, and characters only GB18030 holds
    // (a rare CJK extension character, an emoji): none is lost.
    for (std::string text : {std::string("Hello, 123!"), std::string("企业应当于每月末计提折旧。"),
                             std::string("𠀀生僻字与😀"), std::string("x")}) {
        std::string s = ScrambleText(text, kAlphabet);
        ASSERT_FALSE(s.empty()) << text;
        EXPECT_EQ(UnscrambleText(s, kAlphabet), text);
    }
}

TEST(Scramble, TwoScramblesOfOneTextDifferYetReadTheSame) {
    const std::string text = "会计要素包括资产、负债、所有者权益、收入、费用和利润。";
    std::string a = ScrambleText(text, kAlphabet), b = ScrambleText(text, kAlphabet);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.size(), b.size());
    EXPECT_EQ(UnscrambleText(b, kAlphabet), text);
}

TEST(Scramble, ChineseCharacterTakesFourCharacters) {
    EXPECT_EQ(ScrambleText("税", kAlphabet).size(), 4u);
    EXPECT_EQ(ScrambleText("", kAlphabet), "");
}

TEST(Unscramble, FaultsGiveEmptyText) {
    std::string good = ScrambleText("资产", kAlphabet);
    std::string outside = good;
    outside[1] = '#';   // not in the alphabet
    EXPECT_EQ(UnscrambleText("", kAlphabet), "");
    EXPECT_EQ(UnscrambleText(outside, kAlphabet), "");
    EXPECT_EQ(UnscrambleText("#", kAlphabet), "");
    // hi = 5 with a large first index gives a byte above 255.
    std::string tooLarge{kAlphabet[61], kAlphabet[60]};
    EXPECT_EQ(UnscrambleText(tooLarge, kAlphabet), "");
    // A byte sequence that is not valid in the code page.
    std::string invalid{kAlphabet[0x81 - 124], kAlphabet[24]};  // lone lead byte 0x81
    EXPECT_EQ(UnscrambleText(invalid, kAlphabet), "");
}

// Code page 936 bytes read as that code page reads them, the single byte 0x80
// (the euro sign, absent from GB18030's single bytes) included.
TEST(CodePage, ReadsEveryCodePage936Text) {
    struct Case { std::string bytes, text; } cases[] = {
        {"\x80", "€"},
        {"100\x80\xD4\xAA", "100€元"},
        {"\x81\x80", "亐"},                 // 0x80 as the second byte of a character
        {"\x81\x30\x81\x30\x80", "\xC2\x80€"},   // after a four-byte character
        {"\xA2\xE3", "€"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_TRUE(codec::FromCodePage(c.bytes, out)) << c.text;
        EXPECT_EQ(out, c.text);
    }
    std::string out = "x";
    EXPECT_FALSE(codec::FromCodePage("\xFF", out));
    EXPECT_EQ(out, "");
}

TEST(Unscramble, LoneLastCharacterIsTheByteOfItsIndex) {
    // A character standing alone at the end counts its missing partner as
    // index 0: the byte is the character's own index (50 = '2').
    std::string pair = ScrambleText("O", kAlphabet);
    const char lone = kAlphabet[50];   // byte 50 = '2'
    EXPECT_EQ(UnscrambleText(pair + lone, kAlphabet), "O2");
}

// What the screens show of a damaged stored text: everything readable, and
// U+FFFD where a pair of characters or a code page byte cannot be read.
TEST(UnscrambleReadable, KeepsWhatCanBeReadAndMarksTheRest) {
    const std::string r = "\xEF\xBF\xBD";
    auto scrambled = [](const std::string& text) { return ScrambleText(text, kAlphabet); };
    const std::string outsidePair = "#A";                                   // not in the alphabet
    const std::string aboveByte{kAlphabet[61], kAlphabet[60]};              // a value above 255
    const std::string loneLead{kAlphabet[0x81 - 124], kAlphabet[24]};       // lead byte 0x81 alone
    struct Case { std::string stored, shown; } cases[] = {
        {scrambled("资产负债表"), "资产负债表"},
        {scrambled("资产") + outsidePair + scrambled("负债"), "资产" + r + "负债"},
        {scrambled("收入") + aboveByte + scrambled("费用"), "收入" + r + "费用"},
        {scrambled("利润") + loneLead + scrambled(" A"), "利润" + r + " A"},   // 0x81 0x20 is no character
        {scrambled("税") + loneLead, "税" + r},                             // cut short at the end
        {outsidePair, r},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UnscrambleReadable(c.stored, kAlphabet), c.shown) << c.shown;
        // The strict reading (tiku's checks) still refuses every damaged text.
        if (c.shown.find(r) != std::string::npos) EXPECT_EQ(UnscrambleText(c.stored, kAlphabet), "");
    }
}

TEST(CodePage, ReadCodePageReplacesOnlyTheBadBytes) {
    const std::string r = "\xEF\xBF\xBD";
    struct Case { std::string bytes, text; } cases[] = {
        {"\xD7\xCA\xB2\xFA", "资产"},
        {"\xD7\xCA\xFF\xB2\xFA", "资" + r + "产"},
        {"\x81\x20x", r + " x"},
        {"100\x80", "100€"},
        {"\xD7", r},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(codec::ReadCodePage(c.bytes), c.text) << c.text;
}

TEST(CorrectAnswerText, NamesTheLettersOfTheKey) {
    struct Case { const char* key; const char* letters; } cases[] = {
        {"134", "ACD"}, {"2", "B"}, {"12345", "ABCDE"}, {"", ""}, {"2x5", "BE"},
    };
    for (auto& c : cases)
        EXPECT_EQ(CorrectAnswerTextFor(c.key), std::string("  【正确答案：") + c.letters + "】 ") << c.key;
}

TEST(CorrectAnswerText, ReadsTheKeyAtTheCurrentPosition) {
    store::ResetState();
    auto& s = store::state();
    s.SizeRunArrays(2);
    s.AnswerKey[2] = "24";
    s.CurrentPos = 2;
    EXPECT_EQ(CorrectAnswerText(), "  【正确答案：BD】 ");
    s.CurrentPos = 7;   // outside the run: no letters rather than a fault
    EXPECT_EQ(CorrectAnswerText(), "  【正确答案：】 ");
    store::ResetState();
}

TEST(AnswerCode, RightOnlyWhenEqualToTheKey) {
    EXPECT_TRUE(IsRightAnswer("134", "134"));
    EXPECT_FALSE(IsRightAnswer("13", "134"));
    EXPECT_FALSE(IsRightAnswer("1345", "134"));
    EXPECT_FALSE(IsRightAnswer("", ""));
}

}  // namespace
