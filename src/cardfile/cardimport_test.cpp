// The import's two halves on their own: the JSON reader hands each card on
// as soon as it has read it, and ImportCards writes the cards as they come
// (the command's behaviour is tested in app/zettutilimport_test.cpp).
#include "cardfile/cardimport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "testcards.h"
#include "testenv.h"
#include "util/dates.h"

namespace {

// Serves a text in small pieces and tells how much it has served.
class CountingInput : public std::streambuf {
public:
    explicit CountingInput(std::string text) : text_(std::move(text)) {}
    std::size_t served() const { return served_; }

protected:
    int_type underflow() override {
        if (served_ >= text_.size()) return traits_type::eof();
        std::size_t n = std::min<std::size_t>(512, text_.size() - served_);
        setg(text_.data() + served_, text_.data() + served_, text_.data() + served_ + n);
        served_ += n;
        return traits_type::to_int_type(*gptr());
    }

private:
    std::string text_;
    std::size_t served_ = 0;
};

std::string CardJson(int i) {
    return "{\"date\": \"" + FormatDate("DD.mm.YYYY", DayNumberOf(1, 1, 1994) + i) +
           "\", \"kind\": 1, \"recipient\": \"Nr. " + std::to_string(i) + "\", \"lines\": [\"" + std::string(80, 'x') +
           "\"]}";
}

// "[a, b, ...]" of the elements' JSON texts.
std::string JsonArray(std::initializer_list<std::string> elements) {
    std::string json = "[";
    for (const std::string& e : elements) {
        if (json.size() > 1) json += ", ";
        json += e;
    }
    json += ']';
    return json;
}

TEST(CardImportReader, HandsEachCardOnBeforeReadingFurther) {
    std::string json = "[";
    for (int i = 0; i < 2000; ++i) json += (i ? ",\n" : "\n") + CardJson(i);
    json += "\n]";
    CountingInput input(json);
    std::istream in(&input);
    std::size_t card = 0, position = 0;
    std::vector<std::string> problems;
    CardImportRead read = ReadCardImport(
        in, {},
        [&](const LetterRecord& r) {
            EXPECT_EQ(r.recipient.str(), "Nr. " + std::to_string(card));
            // Card n ends near byte (n + 1) * card length; the reader has
            // read at most its buffer beyond it.
            position += CardJson(static_cast<int>(card)).size() + 2;
            EXPECT_LE(input.served(), position + 64 * 1024 + 512) << card;
            ++card;
            return true;
        },
        [&](const std::string& p) { problems.push_back(p); });
    EXPECT_TRUE(read.whole());
    EXPECT_EQ(read.cards, 2000);
    EXPECT_EQ(card, 2000u);
    EXPECT_TRUE(problems.empty());
}

TEST(CardImportReader, NoCardAfterAFaultButEveryFaultNamedAndTheReadingStopsWhenAsked) {
    std::istringstream in(JsonArray({CardJson(1), "{\"kind\": 1}", CardJson(3), "4"}));
    int handed = 0;
    std::vector<std::string> problems;
    CardImportRead read = ReadCardImport(
        in, {}, [&](const LetterRecord&) { return ++handed, true; },
        [&](const std::string& p) { problems.push_back(p); });
    EXPECT_EQ(handed, 1);
    EXPECT_EQ(problems, (std::vector<std::string>{"card 2 has no date", "card 4 is no JSON object"}));
    EXPECT_TRUE(read.wellFormed);
    EXPECT_TRUE(read.faulty);
    EXPECT_FALSE(read.whole());

    std::istringstream more(JsonArray({CardJson(1), CardJson(2), CardJson(3)}));
    handed = 0;
    read = ReadCardImport(
        more, {}, [&](const LetterRecord&) { return ++handed < 2; }, [&](const std::string&) {});
    EXPECT_EQ(handed, 2);
    EXPECT_TRUE(read.stopped);
    EXPECT_FALSE(read.whole());
}

TEST(CardImportReader, WhatLiesDeeperThanALineIsNotKept) {
    // A line that is an array nested 200,000 deep: the card is faulty, and
    // nothing of the nesting is built.
    std::string deep = std::string(200000, '[') + std::string(200000, ']');
    std::istringstream in("[{\"date\": \" 5.03.1994\", \"kind\": 1, \"lines\": [\"a\", " + deep + "]}]");
    std::vector<std::string> problems;
    CardImportRead read = ReadCardImport(
        in, {}, [](const LetterRecord&) { return true; }, [&](const std::string& p) { problems.push_back(p); });
    EXPECT_TRUE(read.wellFormed);
    EXPECT_EQ(problems, (std::vector<std::string>{"card 1: line 2 is no text"}));
}

class ImportCardsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetProgramState(); }
    void TearDown() override { ResetProgramState(); }
    TempProgramDir dir;
};

TEST_F(ImportCardsTest, WritesTheCardsAsTheyCome) {
    HandCard old;
    old.date = DayNumberOf(1, 6, 1994);
    dir.write("ZETT.KE3", HandRecord(old));
    dir.write("ZETT.KI3", HandIndex({{0, old.date}}));
    const int cards = 2000;
    int64_t sizeWhileGiving = 0, added = 0;
    uint16_t r = ImportCards(
        dir.path(),
        [&](const std::function<bool(const LetterRecord&)>& add) {
            LetterRecord card;
            std::memset(&card, 0, sizeof card);
            card.kind = 1;
            for (int i = 0; i < cards; ++i) {
                card.date.set(DayNumberOf(1, 1, 1994) + i);
                if (!add(card)) return false;
            }
            sizeWhileGiving = static_cast<int64_t>(dir.read("ZETT.KE3").size());
            return true;
        },
        added);
    ASSERT_EQ(r, 0);
    EXPECT_EQ(added, cards);
    // Most of the cards were on the disk before the last one was given.
    EXPECT_GT(sizeWhileGiving, static_cast<int64_t>(sizeof(LetterRecord)) * cards / 2);
    EXPECT_EQ(dir.read("ZETT.KE3").size(), sizeof(LetterRecord) * (cards + 1));
    EXPECT_EQ(dir.read("ZETT.KI3").size(), sizeof(IndexEntry) * (cards + 1));
}

TEST_F(ImportCardsTest, AFeedThatEndsWithAFaultLeavesTheFilesAsTheyWere) {
    HandCard old;
    old.date = DayNumberOf(1, 6, 1994);
    // A damaged tail behind the last whole record stays as long as it was.
    const std::string data = HandRecord(old) + "tail";
    const std::string index = HandIndex({{0, old.date}});
    dir.write("ZETT.KE3", data);
    dir.write("ZETT.KI3", index);
    int64_t added = 7;
    uint16_t r = ImportCards(
        dir.path(),
        [&](const std::function<bool(const LetterRecord&)>& add) {
            LetterRecord card;
            std::memset(&card, 0, sizeof card);
            card.kind = 1;
            for (int i = 0; i < 1000; ++i)
                if (!add(card)) return false;
            return false;
        },
        added);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(added, 0);
    EXPECT_EQ(dir.read("ZETT.KE3").size(), data.size());
    EXPECT_TRUE(SameBytes(dir.read("ZETT.KE3").substr(0, 6113), data.substr(0, 6113)));
    EXPECT_TRUE(SameBytes(dir.read("ZETT.KI3"), index));
}

}  // namespace
