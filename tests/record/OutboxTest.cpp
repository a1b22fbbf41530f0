// The record's side of the school's server: learners linked to pupils, and the outbox their
// finished questions enter in the transaction that writes their end.
#include "record/OutboxReader.hpp"
#include "record/ProgressRecord.hpp"
#include "record/RecordFile.hpp"
#include "record/RecordSalvage.hpp"
#include "support/RuntimeTree.hpp"
#include "support/StepBuilder.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

using namespace recordtest;
using support::Step;
using testsupport::RuntimeTree;

namespace {

const char* const kFile = "resources/progress.db";

/// A record in a fresh folder with a second learner, Ben, beside learner 1.
class OutboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(record.available());
        ASSERT_EQ(record.addLearner("Ben", ben), LearnerChange::Done);
    }

    /// A question of the current learner with two steps, ended with `outcome` at `at`.
    void practise(const std::string& outcome, Clock::time_point at = Clock::now()) {
        ASSERT_GT(record.startQuestion(work(23, 4), at - std::chrono::seconds(30)), 0);
        record.addStep(Step::multiply(3, 4).typed(2, 1), "", 1.5, at - std::chrono::seconds(20));
        record.addStep(Step::multiply(2, 4).carryIn(1).typed(8), "table", 2.0,
                       at - std::chrono::seconds(10));
        ASSERT_TRUE(record.endQuestion(outcome, at));
    }

    static SchoolPupil pupil(long long id, const std::string& name) {
        return SchoolPupil{0, id, "4B", name};
    }

    RuntimeTree tree;
    ProgressRecord record{tree.file(kFile)};
    long long ben = 0;
};

} // namespace

// Only a finished question of a linked learner waits to be sent; the others, and every
// question of a learner without a link, leave the new tables empty.
TEST_F(OutboxTest, OnlyALinkedLearnersFinishedQuestionsWait) {
    ASSERT_TRUE(record.linkPupil(ben, pupil(71, "Ben B")));
    struct Case {
        long long learner;
        const char* outcome;
        bool waits;
    };
    const Case cases[] = {
        {ben, "finished", true}, {ben, "restarted", false}, {ben, "abandoned", false},
        {1, "finished", false},  {1, "abandoned", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.learner) + " " + c.outcome);
        ASSERT_TRUE(record.chooseLearner(c.learner));
        practise(c.outcome);
        ASSERT_TRUE(allWritten(record));
        RawFile raw(tree.file(kFile));
        const std::string last = raw.value("SELECT MAX(id) FROM questions");
        EXPECT_EQ(raw.value("SELECT COUNT(*) FROM outbox WHERE question_id = " + last),
                  c.waits ? "1" : "0");
        if (c.waits) {
            EXPECT_EQ(raw.value("SELECT pupil_id FROM outbox WHERE question_id = " + last), "71");
        }
    }
    RawFile raw(tree.file(kFile));
    EXPECT_EQ(raw.value("SELECT COUNT(*) FROM outbox"), "1");
}

TEST(OutboxUnlinkedTest, WithoutALinkTheNewTablesStayEmpty) {
    RuntimeTree tree;
    ProgressRecord record(tree.file(kFile));
    ASSERT_GT(record.startQuestion(work(12, 3)), 0);
    record.addStep(Step::multiply(2, 3).typed(6), "", 1.0);
    ASSERT_TRUE(record.endQuestion("finished"));
    ASSERT_TRUE(allWritten(record));
    EXPECT_TRUE(record.schoolPupils().empty());
    EXPECT_FALSE(record.oldestUnsent().has_value());
    RawFile raw(tree.file(kFile));
    EXPECT_EQ(raw.value("SELECT outcome FROM questions"), "finished");
    EXPECT_EQ(raw.value("SELECT (SELECT COUNT(*) FROM outbox) + (SELECT COUNT(*) FROM "
                        "school_links)"),
              "0");
}

// The outbox row and the question's end are one commit: while that commit is held back,
// neither is in the file; once it is, both are.
TEST_F(OutboxTest, TheOutboxRowGoesInWithTheQuestionsEnd) {
    ASSERT_TRUE(record.linkPupil(1, pupil(5, "Ana")));
    ASSERT_GT(record.startQuestion(work(23, 4)), 0);
    record.addStep(Step::multiply(3, 4).typed(2, 1), "", 1.5);
    ASSERT_TRUE(allWritten(record));

    std::promise<void> reached;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> first{true};
    record.pauseBeforeCommitForTesting([&] {
        if (first.exchange(false)) {
            reached.set_value();
            released.wait();
        }
    });
    ASSERT_TRUE(record.endQuestion("finished"));
    reached.get_future().wait();
    {
        RawFile raw(tree.file(kFile));
        EXPECT_EQ(raw.value("SELECT outcome IS NULL FROM questions"), "1");
        EXPECT_EQ(raw.value("SELECT COUNT(*) FROM outbox"), "0");
    }
    release.set_value();
    ASSERT_TRUE(allWritten(record));
    record.pauseBeforeCommitForTesting({});
    RawFile raw(tree.file(kFile));
    EXPECT_EQ(raw.rows("SELECT q.outcome, o.pupil_id, o.sent_at IS NULL FROM questions q"
                       " JOIN outbox o ON o.question_id = q.id"),
              std::vector<std::string>{"finished|5|1"});
}

// A learner has one pupil and a pupil one learner: linking again takes the place of both.
TEST_F(OutboxTest, LinkingAgainReplacesTheLearnersAndThePupilsLink) {
    ASSERT_TRUE(record.linkPupil(1, pupil(5, "Ana")));
    ASSERT_TRUE(record.linkPupil(ben, pupil(6, "Ben")));
    auto links = record.schoolPupils();
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].learner, 1);
    EXPECT_EQ(links[0].pupilId, 5);
    EXPECT_EQ(links[0].className, "4B");
    EXPECT_EQ(links[0].pupilName, "Ana");
    EXPECT_EQ(links[1].learner, ben);

    // Pupil 5 moves to Ben: learner 1 loses its link, Ben's pupil 6 gives way.
    ASSERT_TRUE(record.linkPupil(ben, pupil(5, "Ana")));
    links = record.schoolPupils();
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].learner, ben);
    EXPECT_EQ(links[0].pupilId, 5);

    EXPECT_FALSE(record.linkPupil(ben + 40, pupil(9, "Nobody")));
    EXPECT_EQ(record.schoolPupils().size(), 1u);
}

// The sender marks what the server took from its own thread while the window goes on
// writing; the marks go through the writer, and every question is counted once.
TEST_F(OutboxTest, MarkSentFromAnotherThreadWhileTheWindowWrites) {
    ASSERT_TRUE(record.linkPupil(1, pupil(5, "Ana")));
    for (int i = 0; i < 20; ++i) {
        practise("finished");
    }
    ASSERT_TRUE(allWritten(record));
    OutboxReader reader(record.path());
    ASSERT_TRUE(reader.ok());
    const std::vector<OutboxQuestion> batch = reader.nextBatch(20);
    ASSERT_EQ(batch.size(), 20u);

    std::thread sender([&] {
        for (const OutboxQuestion& question : batch) {
            record.markSent({question.questionId});
        }
    });
    for (int i = 0; i < 15; ++i) {
        practise("finished");
    }
    sender.join();
    ASSERT_TRUE(allWritten(record));
    EXPECT_EQ(reader.unsent(), 15u);
    RawFile raw(tree.file(kFile));
    EXPECT_EQ(raw.value("SELECT COUNT(*) FROM outbox WHERE sent_at IS NOT NULL"), "20");
    EXPECT_EQ(raw.value("SELECT MIN(question_id) FROM outbox WHERE sent_at IS NULL"),
              std::to_string(batch.back().questionId + 1));
    // Marking again changes nothing.
    record.markSent({batch.front().questionId});
    ASSERT_TRUE(allWritten(record));
    EXPECT_EQ(reader.unsent(), 15u);
}

TEST_F(OutboxTest, OldestUnsentIsWhenTheEarliestWaitingQuestionEnded) {
    ASSERT_TRUE(record.linkPupil(1, pupil(5, "Ana")));
    EXPECT_FALSE(record.oldestUnsent().has_value());
    const Clock::time_point early = localAt(0, 9, 0) + std::chrono::milliseconds(125);
    const Clock::time_point late = localAt(2, 14, 30);
    practise("finished", late);
    practise("finished", early);
    ASSERT_TRUE(allWritten(record));
    ASSERT_TRUE(record.oldestUnsent().has_value());
    EXPECT_EQ(*record.oldestUnsent(),
              std::chrono::time_point_cast<std::chrono::milliseconds>(early));

    OutboxReader reader(record.path());
    const std::vector<OutboxQuestion> both = reader.nextBatch(10);
    ASSERT_EQ(both.size(), 2u);
    record.markSent({both[1].questionId});
    ASSERT_TRUE(allWritten(record));
    EXPECT_EQ(*record.oldestUnsent(), late);
    record.markSent({both[0].questionId});
    ASSERT_TRUE(allWritten(record));
    EXPECT_FALSE(record.oldestUnsent().has_value());
}

// A removed learner's questions still waiting stay until they are sent (the pupil's work is the
// pupil's); their link and everything else of theirs goes at once.
TEST_F(OutboxTest, ARemovedLearnersUnsentQuestionsStayUntilSent) {
    ASSERT_TRUE(record.linkPupil(ben, pupil(6, "Ben")));
    ASSERT_TRUE(record.chooseLearner(ben));
    practise("finished");
    practise("finished");
    practise("abandoned");
    ASSERT_TRUE(allWritten(record));
    OutboxReader reader(record.path());
    const std::vector<OutboxQuestion> waiting = reader.nextBatch(10);
    ASSERT_EQ(waiting.size(), 2u);
    record.markSent({waiting[0].questionId});
    ASSERT_TRUE(allWritten(record));

    ASSERT_TRUE(record.removeLearner(ben));
    EXPECT_TRUE(record.schoolPupils().empty());
    const std::vector<OutboxQuestion> still = reader.nextBatch(10);
    ASSERT_EQ(still.size(), 1u);
    EXPECT_EQ(still[0].questionId, waiting[1].questionId);
    EXPECT_EQ(still[0].uuid, waiting[1].uuid);
    EXPECT_EQ(still[0].steps.size(), 2u);
    {
        RawFile raw(tree.file(kFile));
        EXPECT_EQ(
            raw.value("SELECT COUNT(*) FROM questions WHERE learner_id = " + std::to_string(ben)),
            "1");
    }

    record.markSent({still[0].questionId});
    ASSERT_TRUE(allWritten(record));
    EXPECT_EQ(reader.unsent(), 0u);
    RawFile raw(tree.file(kFile));
    EXPECT_EQ(raw.value("SELECT COUNT(*) FROM questions WHERE learner_id = " + std::to_string(ben)),
              "0");
    EXPECT_EQ(raw.value("SELECT COUNT(*) FROM steps"), "0");
}

// A file of layout 5 (before the school's server) opens with its rows and gains the tables.
TEST(OutboxLayoutTest, LayoutFiveFileOpensAndGainsTheTables) {
    RuntimeTree tree;
    long long q = 0;
    {
        ProgressRecord record(tree.file(kFile));
        q = record.startQuestion(work(23, 45));
        record.addStep(Step::multiply(5, 3).typed(5, 1), "", 1.0);
        record.endQuestion("finished");
        ASSERT_TRUE(record.setAdultPin("4321"));
        ASSERT_TRUE(allWritten(record));
    }
    {
        RawFile raw(tree.file(kFile));
        ASSERT_TRUE(raw.exec("DROP TABLE outbox; DROP TABLE school_links;"
                             " PRAGMA user_version = 5;"));
    }
    {
        ProgressRecord record(tree.file(kFile));
        ASSERT_TRUE(record.available());
        EXPECT_TRUE(record.adultPinMatches("4321"));
        ASSERT_TRUE(record.linkPupil(1, SchoolPupil{0, 3, "4B", "Ana"}));
        EXPECT_EQ(record.schoolPupils().size(), 1u);
    }
    RawFile raw(tree.file(kFile));
    EXPECT_EQ(raw.value("PRAGMA user_version"), "6");
    EXPECT_EQ(raw.rows("SELECT id, first, second, outcome FROM questions"),
              std::vector<std::string>{std::to_string(q) + "|23|45|finished"});
    EXPECT_EQ(raw.value("SELECT COUNT(*) FROM steps"), "1");
    // A question finished before the link is not sent.
    EXPECT_EQ(raw.value("SELECT COUNT(*) FROM outbox"), "0");
    EXPECT_EQ(
        raw.rows("SELECT name || ' ' || type || ' ' || pk"
                 " FROM pragma_table_info('school_links')"),
        (std::vector<std::string>{"learner_id INTEGER 1", "pupil_id INTEGER 0", "class_name TEXT 0",
                                  "pupil_name TEXT 0", "linked_at TEXT 0"}));
    EXPECT_EQ(
        raw.rows("SELECT name || ' ' || type || ' ' || pk FROM pragma_table_info('outbox')"),
        (std::vector<std::string>{"question_id INTEGER 1", "uuid TEXT 0", "pupil_id INTEGER 0",
                                  "queued_at TEXT 0", "sent_at TEXT 0"}));
    EXPECT_EQ(raw.value("SELECT \"table\" FROM pragma_foreign_key_list('outbox')"), "questions");
    // Unsent rows are found through an index of their own.
    const std::vector<std::string> plan = raw.rows(
        "EXPLAIN QUERY PLAN SELECT question_id FROM outbox WHERE sent_at IS NULL ORDER BY 1");
    std::string planText;
    for (const std::string& line : plan) {
        planText += line + "\n";
    }
    EXPECT_NE(planText.find("outbox_unsent"), std::string::npos) << planText;
}

// A salvaged record keeps its links and its unsent outbox rows, with their UUIDs.
TEST_F(OutboxTest, SalvageKeepsLinksAndUnsentRows) {
    ASSERT_TRUE(record.linkPupil(ben, pupil(6, "Ben")));
    ASSERT_TRUE(record.chooseLearner(ben));
    practise("finished");
    practise("finished");
    ASSERT_TRUE(allWritten(record));
    const std::vector<OutboxQuestion> before = OutboxReader(record.path()).nextBatch(10);
    ASSERT_EQ(before.size(), 2u);
    record.markSent({before[0].questionId});
    ASSERT_TRUE(allWritten(record));

    const std::string salvaged = tree.file("salvaged.db");
    { const ProgressRecord fresh(salvaged); }
    {
        RawFile raw(salvaged);
        const RecordSalvage::Counts counts =
            RecordSalvage::copyAll(record.path(), true, raw.handle());
        ASSERT_TRUE(counts.finished);
        EXPECT_EQ(raw.rows("SELECT learner_id, pupil_id, class_name, pupil_name"
                           " FROM school_links"),
                  std::vector<std::string>{std::to_string(ben) + "|6|4B|Ben"});
    }
    OutboxReader reader(salvaged);
    const std::vector<OutboxQuestion> after = reader.nextBatch(10);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].questionId, before[1].questionId);
    EXPECT_EQ(after[0].uuid, before[1].uuid);
    EXPECT_EQ(after[0].values, before[1].values);
    ASSERT_EQ(after[0].steps.size(), before[1].steps.size());
    EXPECT_EQ(after[0].steps[1].uuid, before[1].steps[1].uuid);
}
