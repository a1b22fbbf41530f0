#include "school/JoinClass.hpp"
#include "school/Classroom.hpp"
#include "school/PgConnection.hpp"
#include "school/SchoolLogin.hpp"
#include "school/SchoolService.hpp"
#include "support/RuntimeTree.hpp"
#include "support/ScopedEnvironment.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

using schooltest::Classroom;
using testsupport::PgServer;
using testsupport::RuntimeTree;
using testsupport::ScopedEnvironment;
using Result = JoinOutcome::Result;

namespace {

class JoinClassTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(PgServer::available()) << PgServer::howToRun();
        ASSERT_TRUE(room.ready());
    }

    RuntimeTree tree;
    Classroom room{tree.file("pg_service.conf")};
    std::string folder = tree.file("data");
};

} // namespace

// A new computer joins through the public role and keeps the login the server made, for the
// user alone; a second pupil joins with that login and no new one is made. The login works,
// and no line shown to people holds its password.
TEST_F(JoinClassTest, ANewComputerKeepsItsLoginAndEnrolsMorePupilsWithIt) {
    const long long ana = room.addPupil("Ana", "apple");
    const long long ben = room.addPupil("Ben", "river");

    const JoinOutcome first = joinClass(" 4bxy-7 ", "  Apple ", folder);
    ASSERT_EQ(first.result, Result::Joined) << first.message;
    EXPECT_EQ(first.className, "4B");
    EXPECT_EQ(first.pupilName, "Ana");
    EXPECT_EQ(first.pupilId, ana);
    EXPECT_EQ(first.message, "Joined class 4B as Ana");
    const auto login = SchoolLogin::load(folder);
    ASSERT_TRUE(login);
    EXPECT_EQ(login->role.rfind("pommavel_m_", 0), 0u);
    struct stat status {};
    ASSERT_EQ(::stat((folder + "/school-login").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777u, 0600u);
    EXPECT_EQ(first.message.find(login->password), std::string::npos);

    const JoinOutcome second = joinClass(Classroom::kCode, "river", folder);
    ASSERT_EQ(second.result, Result::Joined) << second.message;
    EXPECT_EQ(second.pupilId, ben);
    EXPECT_EQ(SchoolLogin::load(folder)->password, login->password);
    EXPECT_EQ(room.value("SELECT count(*) FROM pommavel.machines"), "1");
    EXPECT_EQ(room.value("SELECT string_agg(pupil_id::text, ',' ORDER BY pupil_id) FROM "
                         "pommavel.enrolments WHERE machine_role = $1",
                         {login->role}),
              std::to_string(ana) + "," + std::to_string(ben));

    PgConnection asComputer(SchoolService::keywords(login->role, login->password));
    EXPECT_TRUE(asComputer.connected()) << asComputer.error();
}

// Wrong codes and words say so and keep nothing; ten wrong words in a row make the class wait.
TEST_F(JoinClassTest, WrongCodesAndWordsAreToldAndTooManyMakeTheClassWait) {
    room.addPupil("Ana", "apple");
    const JoinOutcome noClass = joinClass("ZZZZ9", "apple", folder);
    EXPECT_EQ(noClass.result, Result::Wrong);
    EXPECT_EQ(noClass.message, "The class code or the secret word is not right.");
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(joinClass(Classroom::kCode, "pear", folder).result, Result::Wrong) << i;
    }
    const JoinOutcome waiting = joinClass(Classroom::kCode, "apple", folder);
    EXPECT_EQ(waiting.result, Result::Wait);
    EXPECT_EQ(waiting.message, "Too many wrong words: wait ten minutes, then try again.");
    EXPECT_FALSE(SchoolLogin::load(folder));
    EXPECT_EQ(room.value("SELECT count(*) FROM pommavel.enrolments"), "0");
}

// A server that cannot be reached is told as such; a login the server refuses is told without
// its password in any line.
TEST_F(JoinClassTest, AnUnreachableServerOrARefusedLoginIsToldWithoutCredentials) {
    room.addPupil("Ana", "apple");
    {
        std::ofstream(tree.file("nowhere.conf")) << "[pommavel]\nhost=127.0.0.1\nport=1\n";
        ScopedEnvironment nowhere("PGSERVICEFILE", tree.file("nowhere.conf").c_str());
        const JoinOutcome unreachable = joinClass(Classroom::kCode, "apple", folder);
        EXPECT_EQ(unreachable.result, Result::Unreachable);
        EXPECT_EQ(unreachable.message, "The class server cannot be reached.");
        EXPECT_FALSE(std::filesystem::exists(folder));
    }
    const std::string secret = "Wr0ngPassw0rdXYZ";
    ASSERT_TRUE((SchoolLogin{"pommavel_m_0000", secret}.save(folder)));
    const JoinOutcome refused = joinClass(Classroom::kCode, "apple", folder);
    EXPECT_EQ(refused.result, Result::Unreachable);
    EXPECT_EQ(refused.message.find(secret), std::string::npos);
    PgConnection wrong(SchoolService::keywords("pommavel_join", secret));
    EXPECT_FALSE(wrong.connected());
    EXPECT_NE(wrong.error(), "");
    EXPECT_EQ(wrong.error().find(secret), std::string::npos) << wrong.error();
}
