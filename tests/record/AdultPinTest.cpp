#include "record/AdultPin.hpp"
#include "record/ProgressRecord.hpp"
#include "record/RecordFile.hpp"
#include "support/PracticeRecord.hpp"
#include "support/RuntimeTree.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace recordtest;
using support::PracticeRecord;
using testsupport::RuntimeTree;

namespace {

const char* const kFile = "resources/progress.db";

} // namespace

// What the file holds is a salted hash: never the PIN's digits, and the same PIN set twice
// gets another salt and so another hash.
TEST(AdultPinRecordTest, KeepsASaltedHashNeverThePin) {
    RuntimeTree tree;
    {
        ProgressRecord record(tree.file(kFile));
        EXPECT_FALSE(record.adultPinSet());
        EXPECT_FALSE(record.adultPinMatches("25801379"));
        ASSERT_TRUE(record.setAdultPin("25801379"));
        EXPECT_TRUE(record.adultPinSet());
    }
    RawFile raw(tree.file(kFile));
    const std::string first = raw.value("SELECT salt || '|' || hash FROM adult_pin");
    const std::string bytes = bytesOf(tree.file(kFile)) + bytesOf(tree.file(kFile) + "-wal");
    EXPECT_EQ(bytes.find("25801379"), std::string::npos);
    EXPECT_EQ(first.find("25801379"), std::string::npos);
    EXPECT_EQ(raw.value("SELECT rounds FROM adult_pin"), std::to_string(AdultPin::kRounds));
    {
        ProgressRecord record(tree.file(kFile));
        ASSERT_TRUE(record.setAdultPin("25801379"));
    }
    const std::string second = raw.value("SELECT salt || '|' || hash FROM adult_pin");
    EXPECT_NE(first.substr(0, first.find('|')), second.substr(0, second.find('|')));
    EXPECT_NE(first.substr(first.find('|')), second.substr(second.find('|')));
    EXPECT_EQ(raw.value("SELECT COUNT(*) FROM adult_pin"), "1");
}

// Only the PIN set opens the door; what is not a PIN is never set.
TEST(AdultPinRecordTest, RefusesAWrongPinAndOneNotMadeOfDigits) {
    RuntimeTree tree;
    ProgressRecord record(tree.file(kFile));
    for (const char* notAPin : {"", "123", "123456789", "12a4", " 1234", "12 34"}) {
        EXPECT_FALSE(record.setAdultPin(notAPin)) << notAPin;
    }
    EXPECT_FALSE(record.adultPinSet());
    ASSERT_TRUE(record.setAdultPin("314159"));
    // Reopened, the PIN is still the one set, and none other.
    ProgressRecord reopened(tree.file(kFile));
    EXPECT_TRUE(reopened.adultPinMatches("314159"));
    for (const char* wrong : {"31415", "3141590", "314158", "413159", ""}) {
        EXPECT_FALSE(reopened.adultPinMatches(wrong)) << wrong;
    }
}

// The hash is PBKDF2-HMAC-SHA256: the published test vector with 1 round, and the salt and the
// rounds both change it.
TEST(AdultPinRecordTest, HashIsPbkdf2HmacSha256) {
    EXPECT_EQ(AdultPin::hash("password", "salt", 1),
              "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
    EXPECT_NE(AdultPin::hash("1234", "aa", 2), AdultPin::hash("1234", "ab", 2));
    EXPECT_NE(AdultPin::hash("1234", "aa", 2), AdultPin::hash("1234", "aa", 3));
    EXPECT_EQ(AdultPin::hash("1234", "aa", 0), "");
}

// A file of layout 4 (before the PIN) opens with its rows, is taken to layout 5, and a PIN
// can then be set in it.
TEST(AdultPinRecordTest, LayoutFourFileOpensAndTakesAPin) {
    RuntimeTree tree;
    {
        PracticeRecord practice(tree.file(kFile));
        const long long q = practice.question(23, 45, "finished", 0, 0);
        practice.step(q, "multiply", 2, 10, 3, 5, true);
    }
    {
        RawFile raw(tree.file(kFile));
        ASSERT_TRUE(raw.exec("DROP TABLE adult_pin; PRAGMA user_version = 4;"));
    }
    {
        ProgressRecord record(tree.file(kFile));
        ASSERT_TRUE(record.available());
        EXPECT_FALSE(record.adultPinSet());
        EXPECT_TRUE(record.setAdultPin("1234"));
        EXPECT_TRUE(record.adultPinMatches("1234"));
    }
    RawFile raw(tree.file(kFile));
    EXPECT_EQ(raw.value("PRAGMA user_version"), std::to_string(ProgressRecord::kFormatVersion));
    EXPECT_EQ(raw.value("SELECT first || ' x ' || second FROM questions"), "23 x 45");
    EXPECT_EQ(raw.value("SELECT COUNT(*) FROM steps"), "1");
}
