/*
 * Runs SQL under each login role the server knows and checks what PostgreSQL itself refuses, hides
 * or stamps, with no client-side check in between. The fixture builds two mirrored classes, so
 * that class A's logins can be tried on class B's rows. An admin connection prepares the data and
 * reads results back where the tested role may not read them. Tests reach a role through as(), by
 * a short name such as "machine A".
 */
#include "school/SchoolAdmin.hpp"
#include "support/PgServer.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <regex>

namespace {

using testsupport::PgServer;

// The server's own refusal: permission denied, or a row that breaks row-level security.
constexpr const char* insufficientPrivilege = "42501";

/// Two classes, each with a pupil enrolled on its own computer, a teacher of its own and one
/// question already on the server; a login for each role the server knows.
class SchoolSecurityTest : public ::testing::Test {
protected:
    // The order matters: a pupil needs the class's code, joining needs that code and the pupil's
    // word, and the question needs the pupil id that joining returns. A failed ASSERT leaves SetUp
    // at once, and GoogleTest then skips the test body, so tests may count on every entry of the
    // maps being there.
    void SetUp() override {
        ASSERT_TRUE(PgServer::available()) << PgServer::howToRun();
        ASSERT_TRUE(server.ready());
        PgConnection admin = server.admin();
        SchoolAdmin school(admin);
        ASSERT_TRUE(school.init().ok);
        for (const std::string klass : {"A", "B"}) {
            const std::string code = school.addClass(klass).text;
            const std::string word = school.addPupil(code, "Pupil " + klass).text;
            // Joining runs under the public join role and not as admin, so the machine login under
            // test is one the server handed out through join_class.
            PgConnection joining(server.keywordsAs("pommavel_join", "pommavel-join"));
            const PgResult machine = joining.exec(
                "SELECT role_name, password, pupil_id FROM pommavel.join_class($1, $2)",
                {code, word});
            // One pupil's code and word must give exactly one row: role name, password and pupil
            // id, read below as columns 0, 1 and 2.
            ASSERT_EQ(machine.rows(), 1) << machine.message();
            logins["machine " + klass] = {machine.value(0, 0), machine.value(0, 1)};
            pupil[klass] = machine.value(0, 2);
            // The text holds role and password with a space between. It is cut at the first space:
            // for "t1 abc" that is position 2, giving "t1" and "abc".
            const std::string teacher = school.addTeacher(code, "Teacher " + klass).text;
            logins["teacher " + klass] = {teacher.substr(0, teacher.find(' ')),
                                          teacher.substr(teacher.find(' ') + 1)};
            // The id is kept here because later tests compare against it. Having a question in
            // both classes means a teacher's query that returns one row has really left another
            // out.
            question[klass] = admin.exec("SELECT gen_random_uuid()").value(0, 0);
            ASSERT_TRUE(admin
                            .exec("INSERT INTO pommavel.questions (uuid, pupil_id, outcome,"
                                  " mistakes) VALUES ($1, $2, 'finished', 0)",
                                  {question[klass], pupil[klass]})
                            .ok());
        }
        logins["join"] = {"pommavel_join", "pommavel-join"};
    }

    // Opens a new connection for a name such as "teacher B" or "join". An unknown name makes at()
    // throw, so a mistyped case cannot pass as a refused login. The connection may have failed, so
    // callers check connected() first.
    PgConnection as(const std::string& who) {
        const auto& [role, password] = logins.at(who);
        return PgConnection(server.keywordsAs(role, password));
    }

    PgServer server;
    // Role name first, password second, keyed by the short names that as() takes.
    std::map<std::string, std::pair<std::string, std::string>> logins;
    std::map<std::string, std::string> pupil;
    std::map<std::string, std::string> question;
};

// Each statement must fail with exactly the privilege error. Checking only for failure would let a
// case pass on a misspelt column or a broken constraint, which PostgreSQL reports under other
// codes.
TEST_F(SchoolSecurityTest, TheServerRefusesWhatNoLoginMayDo) {
    struct Case {
        std::string who;
        std::string sql;
        std::vector<std::string> values; // "A"/"B" stand for that class's pupil id
    };
    // Has one placeholder, so a case using it must name one pupil. The id is generated afresh, so
    // a duplicate key cannot be the cause of a refusal.
    const std::string newQuestion =
        "INSERT INTO pommavel.questions (uuid, pupil_id, outcome) VALUES (gen_random_uuid(), $1,"
        " 'finished')";
    // Machine A may insert rows for pupil A, as the last test shows. Cases that pair the two
    // therefore add one forbidden thing, such as RETURNING, which needs the right to read, or a
    // column the server fills in itself.
    const Case cases[] = {
        // A computer only writes: it reads nothing back, not even its own pupil's rows.
        {"machine A", "SELECT * FROM pommavel.questions", {}},
        {"machine A", "SELECT * FROM pommavel.steps", {}},
        {"machine A", "SELECT * FROM pommavel.pupils", {}},
        {"machine A", "SELECT * FROM pommavel.classes", {}},
        {"machine A", "SELECT * FROM pommavel.enrolments", {}},
        {"machine A", "SELECT * FROM pommavel.machines", {}},
        {"machine A", newQuestion + " RETURNING uuid", {"A"}},
        // ... nor for a pupil who is not enrolled on it.
        {"machine A", newQuestion, {"B"}},
        {"machine A", newQuestion + " ON CONFLICT DO NOTHING", {"B"}},
        {"machine A",
         "INSERT INTO pommavel.steps (uuid, question_uuid, pupil_id) VALUES (gen_random_uuid(),"
         " '" +
             question.at("A") + "', $1)",
         {"B"}},
        // The server's own stamps are not the computer's to set.
        {"machine A",
         "INSERT INTO pommavel.questions (uuid, pupil_id, received_at) VALUES"
         " (gen_random_uuid(), $1, '2001-01-01')",
         {"A"}},
        {"machine A",
         "INSERT INTO pommavel.questions (uuid, pupil_id, machine_role) VALUES"
         " (gen_random_uuid(), $1, 'pommavel_join')",
         {"A"}},
        {"machine A", "UPDATE pommavel.questions SET mistakes = 0", {}},
        {"machine A", "DELETE FROM pommavel.questions", {}},
        {"machine A",
         "INSERT INTO pommavel.enrolments (machine_role, pupil_id) VALUES"
         " (session_user, $1)",
         {"B"}},
        // A teacher reads their class only, and never the pupils' secret words.
        {"teacher A", "SELECT word_hash FROM pommavel.pupils", {}},
        {"teacher A", "SELECT word_salt FROM pommavel.pupils WHERE id = $1", {"A"}},
        {"teacher A", "SELECT * FROM pommavel.enrolments", {}},
        {"teacher A", newQuestion, {"A"}},
        {"teacher A", "UPDATE pommavel.classes SET name = 'C'", {}},
        {"teacher A", "SELECT * FROM pommavel.join_class('x', 'y')", {}},
        // The join login, whose password is public, only trades a code and a word.
        {"join", "SELECT * FROM pommavel.questions", {}},
        {"join", "SELECT * FROM pommavel.pupils", {}},
        {"join", "SELECT * FROM pommavel.classes", {}},
        {"join", "SELECT * FROM pommavel.machines", {}},
        {"join", "SELECT * FROM pommavel.join_failures", {}},
        {"join", newQuestion, {"A"}},
        {"join", "INSERT INTO pommavel.classes (code, name) VALUES ('AAAAAA', 'Z')", {}},
        {"join", "CREATE TABLE pommavel.mine (x int)", {}},
    };
    // One connection for each login, opened at its first case and then reused. No transaction is
    // begun, so a refused statement does not abort the ones after it.
    std::map<std::string, std::unique_ptr<PgConnection>> connections;
    for (const Case& c : cases) {
        auto& connection = connections[c.who];
        if (!connection) {
            connection = std::make_unique<PgConnection>(as(c.who));
            ASSERT_TRUE(connection->connected()) << c.who << ": " << connection->error();
        }
        PgConnection::Values values;
        // Turns the class letter into the real pupil id, which is known only once SetUp has run.
        for (const std::string& name : c.values) {
            values.emplace_back(pupil.at(name));
        }
        const PgResult result = connection->exec(c.sql, values);
        EXPECT_FALSE(result.ok()) << c.who << ": " << c.sql;
        EXPECT_EQ(result.sqlState(), insufficientPrivilege)
            << c.who << ": " << c.sql << ": " << result.message();
    }
}

// The queries carry no WHERE clause although SetUp made two pupils, two classes and two questions.
// The single row that comes back is thus the server's own filtering, and the join shows that it
// holds across tables as well.
TEST_F(SchoolSecurityTest, ATeacherSeesNoRowOfAnotherTeachersClass) {
    PgConnection teacher = as("teacher A");
    ASSERT_TRUE(teacher.connected()) << teacher.error();
    const std::pair<std::string, std::string> cases[] = {
        {"SELECT name FROM pommavel.pupils", "Pupil A"},
        {"SELECT name FROM pommavel.classes", "A"},
        {"SELECT uuid::text FROM pommavel.questions", question.at("A")},
        {"SELECT p.name FROM pommavel.questions q JOIN pommavel.pupils p ON p.id = q.pupil_id",
         "Pupil A"},
    };
    for (const auto& [sql, only] : cases) {
        const PgResult rows = teacher.exec(sql);
        ASSERT_TRUE(rows.ok()) << sql << ": " << rows.message();
        ASSERT_EQ(rows.rows(), 1) << sql;
        EXPECT_EQ(rows.value(0, 0), only) << sql;
    }
    // Asking for pupil B by id is no error: the hidden rows simply do not count, so the answer is
    // "0".
    const PgResult asked = teacher.exec(
        "SELECT count(*) FROM pommavel.questions WHERE pupil_id = $1", {pupil.at("B")});
    EXPECT_EQ(asked.value(0, 0), "0");
}

TEST_F(SchoolSecurityTest, AComputerWritesItsPupilsRowsOnceAndTheServerStampsThem) {
    PgConnection machine = as("machine A");
    ASSERT_TRUE(machine.connected()) << machine.error();
    // Fixed ids, here and for the step below, make the second round collide with the first.
    // Generated ones would store two copies.
    const std::string uuid = "6f1c0d1e-9a55-4c3b-8c0e-1d2a3b4c5d6e";
    // The same batch sent twice (its first COMMIT was in doubt) leaves one copy.
    for (int send = 0; send < 2; ++send) {
        ASSERT_TRUE(machine.exec("BEGIN").ok());
        // The second time round the row is skipped, yet the statement still succeeds, so the same
        // checks hold for both rounds. received_at and machine_role are left out for the server to
        // fill.
        const PgResult written = machine.exec(
            "INSERT INTO pommavel.questions (uuid, pupil_id, started_at, finished_at, outcome,"
            " mistakes) VALUES ($1, $2, '2030-01-01T00:00:00Z', '2030-01-01T00:01:00Z',"
            " 'finished', 1) ON CONFLICT DO NOTHING",
            {uuid, pupil.at("A")});
        ASSERT_TRUE(written.ok()) << written.message();
        const PgResult step = machine.exec(
            "INSERT INTO pommavel.steps (uuid, question_uuid, pupil_id, mistake) VALUES"
            " ('0b6e3c39-8f31-5a7e-9d53-0c2a1f4e5d6b', $1, $2, 'carry') ON CONFLICT DO NOTHING",
            {uuid, pupil.at("A")});
        ASSERT_TRUE(step.ok()) << step.message();
        ASSERT_TRUE(machine.exec("COMMIT").ok());
    }
    // The machine cannot read its own rows back, so the admin connection looks.
    PgConnection admin = server.admin();
    // The aggregates fold the result into one row. With a count of 1, min(machine_role) is simply
    // that row's role, and it must be the login that wrote it.
    const PgResult stored =
        admin.exec("SELECT count(*), min(machine_role), bool_and(received_at <= clock_timestamp())"
                   " FROM pommavel.questions WHERE uuid = $1",
                   {uuid});
    EXPECT_EQ(stored.value(0, 0), "1");
    EXPECT_EQ(stored.value(0, 1), logins.at("machine A").first);
    EXPECT_EQ(stored.value(0, 2), "t");
    // SetUp stores no steps, so the whole table can be counted; questions need the uuid filter
    // because SetUp put two there.
    EXPECT_EQ(admin.exec("SELECT count(*) FROM pommavel.steps").value(0, 0), "1");
}

} // namespace
