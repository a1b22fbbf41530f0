#include "app/JoinCommand.hpp"
#include "record/ProgressRecord.hpp"
#include "school/Classroom.hpp"
#include "school/SchoolLogin.hpp"
#include "support/RuntimeTree.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using schooltest::Classroom;
using testsupport::PgServer;
using testsupport::RuntimeTree;

namespace {

class JoinCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(PgServer::available()) << PgServer::howToRun();
        ASSERT_TRUE(room.ready());
        ana = room.addPupil("Ana", "apple");
        ben = room.addPupil("Ben", "river");
    }

    // Runs the command on the tree's record; its exit code.
    int join(const std::string& code, const std::string& word) {
        out.str("");
        err.str("");
        return JoinCommand::run(code, word, "resources/progress.db", folder, out, err);
    }

    RuntimeTree tree;
    Classroom room{tree.file("pg_service.conf")};
    std::string folder = tree.file("data");
    std::ostringstream out;
    std::ostringstream err;
    long long ana = 0;
    long long ben = 0;
};

} // namespace

// The learner of the pupil's name (in any case) is linked; a pupil no learner is named after
// gets a learner of their own.
TEST_F(JoinCommandTest, LinksTheLearnerOfThePupilsNameOrAddsOne) {
    long long learner = 0;
    {
        ProgressRecord record;
        ASSERT_EQ(record.addLearner("ana", learner), LearnerChange::Done);
    }
    ASSERT_EQ(join(Classroom::kCode, "apple"), 0) << err.str();
    EXPECT_EQ(out.str(), "Joined class 4B as Ana\n");
    EXPECT_EQ(err.str(), "");
    ASSERT_EQ(join(Classroom::kCode, "river"), 0) << err.str();
    EXPECT_EQ(out.str(), "Joined class 4B as Ben\n");

    ProgressRecord record;
    const std::vector<SchoolPupil> links = record.schoolPupils();
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].learner, learner);
    EXPECT_EQ(links[0].pupilId, ana);
    EXPECT_EQ(links[0].className, "4B");
    EXPECT_EQ(links[1].pupilId, ben);
    EXPECT_EQ(links[1].pupilName, "Ben");
    bool benAdded = false;
    for (const Learner& each : record.learners()) {
        benAdded = benAdded || (each.id == links[1].learner && each.name == "Ben");
    }
    EXPECT_TRUE(benAdded);
}

// A wrong word or an unreachable server is one plain line on standard error and a failing
// exit code; the record is left as it was.
TEST_F(JoinCommandTest, AFailedJoinSaysWhyAndChangesNothing) {
    const std::size_t learnersBefore = ProgressRecord().learners().size();
    EXPECT_NE(join(Classroom::kCode, "pear"), 0);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "The class code or the secret word is not right.\n");

    tree.write("nowhere.conf", "[pommavel]\nhost=127.0.0.1\nport=1\n");
    testsupport::ScopedEnvironment nowhere("PGSERVICEFILE", tree.file("nowhere.conf").c_str());
    EXPECT_NE(join(Classroom::kCode, "apple"), 0);
    EXPECT_EQ(err.str(), "The class server cannot be reached.\n");

    ProgressRecord record;
    EXPECT_TRUE(record.schoolPupils().empty());
    EXPECT_EQ(record.learners().size(), learnersBefore);
    EXPECT_FALSE(SchoolLogin::load(folder));
}
