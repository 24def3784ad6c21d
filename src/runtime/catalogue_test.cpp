/*
 * Checks how numbers and texts are drawn from catalogue lines, and what loads that succeed or fail
 * do to the answer keys. The catalogue and the key sets are global, so the fixture resets them
 * before and after each test. Load writes its bytes as ZETT.MSG and loads them, so a second Load
 * within a test replaces the first catalogue.
 */
#include "runtime/catalogue.h"

#include <gtest/gtest.h>

#include "testenv.h"

class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override { ResetCatalogue(); }
    void TearDown() override { ResetCatalogue(); }
    void Load(const std::string& bytes) {
        dir.write("ZETT.MSG", bytes);
        ASSERT_TRUE(LoadCatalogue("ZETT"));
    }
    TempProgramDir dir;
};

TEST_F(CatalogueTest, LineFormsThatDefineOrNot) {
    Load(
        "12>Zwoelf\r\n"
        "  13>mit Blanks davor\r\n"
        "14 >Blank vor dem Zeichen\r\n"
        "[15>Kommentar\r\n"
        "16Kein Zeichen in den ersten zehn>x\r\n"
        "17>erste\r\n17>zweite\r\n"
        "+18>Vorzeichen\r\n"
        "0>null\r\n"
        "0000000019\r\n");  // ten digits, no ">": the whole line is the text
    EXPECT_EQ(Message(12), "Zwoelf");
    EXPECT_EQ(Message(13), "mit Blanks davor");
    // The number must fill the whole field before the ">", and the blank behind 14 is left over.
    EXPECT_EQ(Message(14), "");
    EXPECT_EQ(Message(15), "");
    // The field is cut after ten characters, "16Kein Zei", which is no number.
    EXPECT_EQ(Message(16), "");
    // A later line with the same number overwrites the index entry.
    EXPECT_EQ(Message(17), "zweite");
    EXPECT_EQ(Message(18), "Vorzeichen");
    EXPECT_EQ(Message(19), "0000000019");
    EXPECT_EQ(Message(0), "");
    EXPECT_EQ(Message(1501), "");
}

TEST_F(CatalogueTest, NumberAbove1500EndsTheCatalogue) {
    Load("1500>hoechste\r\n1501>zu hoch\r\n20>nicht mehr\r\n");
    EXPECT_EQ(Message(1500), "hoechste");
    EXPECT_EQ(Message(20), "");
    // A negative number parses but gets no entry, and it stops the indexing before message 6.
    Load("5>vorher\r\n-3>negativ\r\n6>danach\r\n");
    EXPECT_EQ(Message(5), "vorher");
    EXPECT_EQ(Message(6), "");
}

TEST_F(CatalogueTest, SpecialBytesLongLinesAndLastLine) {
    std::string longText(300, 'a');
    Load(
        "1>Ende\x02\r\n2>A\x01"
        "B\r\n3>" +
        longText + "\r\n4>ohne Zeilenende");
    EXPECT_EQ(Message(1), "Ende ");
    EXPECT_EQ(Message(2),
              "A\x1A"
              "B");
    EXPECT_EQ(Message(3).size(), 255u - 2u);  // number and ">" count towards 255
    EXPECT_EQ(Message(4), "ohne Zeilenende");
}

TEST_F(CatalogueTest, AnswerKeysComeFromMessages900To902) {
    EXPECT_TRUE(YesKeys.has('J'));
    EXPECT_TRUE(AnswerKeys.has('N'));
    Load("900>J j\r\n901>N\r\n902>JjN\r\n");
    EXPECT_TRUE(YesKeys.has('J'));
    EXPECT_TRUE(YesKeys.has('j'));
    EXPECT_FALSE(YesKeys.has(' '));
    EXPECT_TRUE(AnswerKeys.has('j'));
    // KeySetFromMessage clears the set before it looks for the message, so missing messages leave
    // empty sets.
    Load("1>nur eins\r\n");
    EXPECT_TRUE(YesKeys.empty());  // a loaded catalogue without them: no key answers
    EXPECT_TRUE(AnswerKeys.empty());
    // A later load that fails frees the catalogue but leaves the key sets.
    Load("900>j\r\n");
    // One byte above the limit of 65535.
    dir.write("ZETT.MSG", std::string(65536, ' '));
    EXPECT_FALSE(LoadCatalogue("ZETT"));
    EXPECT_EQ(Message(900), "");
    EXPECT_EQ(YesKeys, (CharSet{'j'}));
}

TEST_F(CatalogueTest, MissingOrTooLargeFileKeepsBuiltInKeys) {
    EXPECT_FALSE(LoadCatalogue("ZETT"));
    EXPECT_EQ(Message(1), "");
    EXPECT_EQ(AnswerKeys, (CharSet{'J', 'N'}));
    // The valid first line would show up as message 1 if the file were read in part.
    dir.write("ZETT.MSG", "1>x\r\n" + std::string(65536, ' '));
    EXPECT_FALSE(LoadCatalogue("ZETT"));
    EXPECT_EQ(Message(1), "");
    EXPECT_EQ(NoKeys, (CharSet{'N'}));
}

TEST_F(CatalogueTest, ProgramCatalogueHoldsTheAnswerLetters) {
    dir.install("ZETT.MSG");
    ASSERT_TRUE(LoadCatalogue("ZETT"));
    EXPECT_TRUE(YesKeys.has('J'));
    EXPECT_TRUE(NoKeys.has('N'));
    EXPECT_TRUE(AnswerKeys.has('J') && AnswerKeys.has('N'));
}
