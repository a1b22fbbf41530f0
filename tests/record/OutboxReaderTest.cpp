/*
 * Checks that finished questions written to a record come back from the outbox as rows ready to
 * send. The fixture writes through a ProgressRecord, and each test then opens its own OutboxReader
 * on the same file, so the writes have to be finished before anything is read. Values are looked
 * up by column name through the two column lists, which keeps the checks tied to the order that
 * the values share with those lists. Paging, marking as sent, repeatable UUIDs and files that
 * can't be used are covered in turn.
 */
#include "record/OutboxReader.hpp"
#include "record/OutboxUuid.hpp"
#include "record/ProgressRecord.hpp"
#include "record/RecordFile.hpp"
#include "support/RuntimeTree.hpp"
#include "support/StepBuilder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using namespace recordtest;
using support::Step;
using testsupport::RuntimeTree;

namespace {

const char* const kFile = "resources/progress.db";

/// The index of a column in the contract's order.
std::size_t column(const std::vector<std::string>& columns, const std::string& name) {
    // A name not in the list gives columns.size(), one past the last value, so pass only names the
    // list holds.
    return static_cast<std::size_t>(std::find(columns.begin(), columns.end(), name) -
                                    columns.begin());
}

/// A record whose learner 1 is linked to pupil 5, with `count` finished questions (the first
/// `first` x 7, then one more each) of two steps, a wrong one (multiply 3 x 7 typed as 2 with
/// the carry left blank) then an adding one.
class OutboxReaderTest : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so no test goes on without the
    // link to pupil 5.
    void SetUp() override { ASSERT_TRUE(record.linkPupil(1, SchoolPupil{0, 5, "4B", "Ana"})); }

    // An ASSERT that fails in here returns from this helper only; the calling test carries on and
    // meets fewer questions than it asked for.
    void finish(int count, int first = 13) {
        for (int i = 0; i < count; ++i) {
            const Clock::time_point at = localAt(0, 10, i);
            ASSERT_GT(record.startQuestion(work(first + i, 7), at), 0);
            record.addStep(Step::multiply(3, 7).typed(2), "table", 2.5,
                           at + std::chrono::seconds(5));
            record.addStep(Step::add({1, 2}).typed(3), "", 1.0, at + std::chrono::seconds(9));
            ASSERT_TRUE(record.endQuestion("finished", at + std::chrono::seconds(12)));
        }
        // The reader opens the file separately from the record, so the writes must have landed
        // before a test reads.
        ASSERT_TRUE(allWritten(record));
    }

    // Declared before the record because members are built in order and destroyed in reverse: the
    // record's path comes from the tree, and the record is gone before the tree is.
    RuntimeTree tree;
    ProgressRecord record{tree.file(kFile)};
};

} // namespace

TEST_F(OutboxReaderTest, AQuestionComesWithItsValuesAndStepsInTheColumnsOrder) {
    finish(1);
    OutboxReader reader(record.path());
    ASSERT_TRUE(reader.ok());
    const std::vector<OutboxQuestion> batch = reader.nextBatch(10);
    ASSERT_EQ(batch.size(), 1u);
    const OutboxQuestion& q = batch[0];
    EXPECT_EQ(q.pupilId, 5);
    EXPECT_TRUE(OutboxUuid::wellFormed(q.uuid)) << q.uuid;
    // Index 14 follows 8 digits, a dash, 4 digits and a dash: it is the UUID's version digit, here
    // 4 for random.
    EXPECT_EQ(q.uuid[14], '4');
    const auto& qc = outboxQuestionColumns();
    ASSERT_EQ(q.values.size(), qc.size());
    EXPECT_EQ(q.values[column(qc, "started_at")], ProgressRecord::timestamp(localAt(0, 10, 0)));
    EXPECT_EQ(q.values[column(qc, "finished_at")],
              ProgressRecord::timestamp(localAt(0, 10, 0, 12)));
    EXPECT_EQ(q.values[column(qc, "first")], "13");
    EXPECT_EQ(q.values[column(qc, "second")], "7");
    EXPECT_EQ(q.values[column(qc, "product")], "91");
    EXPECT_EQ(q.values[column(qc, "direction")], "RTOL");
    // Of the two steps only the first is wrong: 3 x 7 is 21 and 2 was typed, while 1 + 2 typed as
    // 3 is right.
    EXPECT_EQ(q.values[column(qc, "mistakes")], "1");
    EXPECT_EQ(q.values[column(qc, "outcome")], "finished");

    const auto& sc = outboxStepColumns();
    ASSERT_EQ(q.steps.size(), 2u);
    const OutboxStep& wrong = q.steps[0];
    ASSERT_EQ(wrong.values.size(), sc.size());
    EXPECT_EQ(wrong.values[column(sc, "at")], ProgressRecord::timestamp(localAt(0, 10, 0, 5)));
    EXPECT_EQ(wrong.values[column(sc, "phase")], "multiply");
    EXPECT_EQ(wrong.values[column(sc, "upper_digit")], "3");
    EXPECT_EQ(wrong.values[column(sc, "typed")], "2");
    EXPECT_EQ(wrong.values[column(sc, "correct")], "0");
    EXPECT_EQ(wrong.values[column(sc, "mistake")], "table");
    EXPECT_EQ(wrong.values[column(sc, "seconds")], "2.5");
    // A blank carry cell, an adding step's digits and a right step's mistake are NULL.
    EXPECT_EQ(wrong.values[column(sc, "carry_typed")], std::nullopt);
    const OutboxStep& adding = q.steps[1];
    EXPECT_EQ(adding.values[column(sc, "phase")], "add");
    EXPECT_EQ(adding.values[column(sc, "upper_digit")], std::nullopt);
    EXPECT_EQ(adding.values[column(sc, "lower_digit")], std::nullopt);
    EXPECT_EQ(adding.values[column(sc, "mistake")], std::nullopt);
    EXPECT_EQ(adding.values[column(sc, "correct")], "1");
    // A step's UUID follows from its question's UUID and its position counted from 0, so the order
    // of the steps must stay the same between reads.
    EXPECT_EQ(wrong.uuid, OutboxReader::stepUuid(q.uuid, 0));
    EXPECT_EQ(adding.uuid, OutboxReader::stepUuid(q.uuid, 1));
}

// Oldest first by local id, at most `limit`, resuming after a given id; only unsent ones.
TEST_F(OutboxReaderTest, BatchesComeInOrderWithinTheLimitAfterTheGivenQuestion) {
    finish(7);
    OutboxReader reader(record.path());
    EXPECT_EQ(reader.unsent(), 7u);
    std::vector<long long> ids;
    // Starting after 0 takes in every id, as startQuestion gave ids above 0. Seven questions at a
    // limit of 3 come as 3, 3 and 1, then an empty batch ends the loop.
    for (long long after = 0;;) {
        const std::vector<OutboxQuestion> batch = reader.nextBatch(3, after);
        if (batch.empty()) {
            break;
        }
        EXPECT_LE(batch.size(), 3u);
        for (const OutboxQuestion& q : batch) {
            ids.push_back(q.questionId);
        }
        // Reading marks nothing as sent, so without this step the same first batch would come back
        // forever.
        after = batch.back().questionId;
    }
    ASSERT_EQ(ids.size(), 7u);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    // is_sorted accepts equal neighbours; the set's size is what rules out a question read twice.
    EXPECT_EQ(std::set<long long>(ids.begin(), ids.end()).size(), 7u);

    // Sending the first and third leaves a gap, so the rest must start with the second and fourth,
    // and 7 - 2 = 5 remain. The reader opened earlier has to see the change.
    record.markSent({ids[0], ids[2]});
    ASSERT_TRUE(allWritten(record));
    const std::vector<OutboxQuestion> rest = reader.nextBatch(100);
    ASSERT_EQ(rest.size(), 5u);
    EXPECT_EQ(rest[0].questionId, ids[1]);
    EXPECT_EQ(rest[1].questionId, ids[3]);
    EXPECT_EQ(reader.unsent(), 5u);
    EXPECT_TRUE(reader.nextBatch(0).empty());
}

// A resend gives the same UUIDs: two readers, each of its own, read the same ones, and no
// two rows share one.
TEST_F(OutboxReaderTest, UuidsAreTheSameOnEveryReadAndAllDifferent) {
    finish(4);
    // Each reader is a temporary that is gone at the end of its line, so equal UUIDs can't come
    // from state kept within one reader.
    const std::vector<OutboxQuestion> one = OutboxReader(record.path()).nextBatch(10);
    const std::vector<OutboxQuestion> two = OutboxReader(record.path()).nextBatch(10);
    ASSERT_EQ(one.size(), 4u);
    ASSERT_EQ(two.size(), 4u);
    std::set<std::string> seen;
    for (std::size_t i = 0; i < one.size(); ++i) {
        EXPECT_EQ(one[i].uuid, two[i].uuid);
        seen.insert(one[i].uuid);
        ASSERT_EQ(one[i].steps.size(), two[i].steps.size());
        for (std::size_t s = 0; s < one[i].steps.size(); ++s) {
            EXPECT_EQ(one[i].steps[s].uuid, two[i].steps[s].uuid);
            EXPECT_TRUE(OutboxUuid::wellFormed(one[i].steps[s].uuid));
            seen.insert(one[i].steps[s].uuid);
        }
    }
    // Each of the 4 questions adds its own UUID and those of its 2 steps: 12 in all, fewer if any
    // two were equal.
    EXPECT_EQ(seen.size(), 4u * 3u);
}

TEST(OutboxReaderOpenTest, AMissingFileOrOneWithoutAnOutboxIsNotOk) {
    RuntimeTree tree;
    OutboxReader missing(tree.file("nowhere/progress.db"));
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(missing.nextBatch(10).empty());
    EXPECT_EQ(missing.unsent(), 0u);
    {
        // The inner block closes this connection before the reader opens the file.
        RawFile raw(tree.file("other.db"));
        ASSERT_TRUE(raw.exec("CREATE TABLE questions (id INTEGER PRIMARY KEY)"));
    }
    EXPECT_FALSE(OutboxReader(tree.file("other.db")).ok());
}
