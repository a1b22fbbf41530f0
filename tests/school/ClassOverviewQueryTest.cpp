/*
 * Checks the overview a teacher reads from the school's PostgreSQL database against the one
 * ProgressRecord computes from a local SQLite file. The fixture sets up classes, pupils, computers
 * and teachers as the administrator, then sends questions through each computer's own login and
 * moves their arrival back by whole days. The main test copies the stored rows into a local
 * record, stamped with their arrival times, and compares the two overviews field by field before
 * checking some figures outright. The other tests cover what a teacher of another class can read
 * and what happens when no server answers.
 */
#include "school/ClassOverviewQuery.hpp"

#include "record/ProgressRecord.hpp"
#include "record/RecordTime.hpp"
#include "school/SchoolSchema.hpp"
#include "support/PgServer.hpp"
#include "support/PracticeRecord.hpp"
#include "support/RuntimeTree.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

using testsupport::PgServer;
using testsupport::RuntimeTree;

namespace {

// Adds ten random hex digits to the prefix. PostgreSQL roles belong to the whole cluster and not
// to one database, so fixed names could clash with roles left there by another run. Each digit is
// a random number modulo 16: 26 gives 10, which is 'a'.
std::string hexName(const char* prefix) {
    std::random_device device;
    std::string name = prefix;
    for (int i = 0; i < 10; ++i) {
        name += "0123456789abcdef"[device() % 16];
    }
    return name;
}

// One typed digit as a computer sends it. An empty `correct` is stored as NULL, which is not the
// same as wrong, and an empty `mistake` is stored as NULL too. `mistake` must not be a null
// pointer, since send() reads its first character.
struct StepRow {
    int row;
    int column;
    int upper;
    int lower;
    std::optional<bool> correct;
    const char* mistake;
};

// One question with its steps. `pupil` must be a name that SetUp added and enrolled on `machine`,
// because send() looks up the pupil's id by that name and inserts through that computer's login.
struct QuestionRow {
    const char* pupil;
    /// Which computer sends it (0 or 1).
    int machine;
    long long first;
    long long second;
    const char* outcome;
    /// Days before today it reached the server.
    int daysAgo;
    /// The computer's clock is a year out.
    bool clockOff;
    // In the order they are sent. A second entry for the same row and column is a later try at the
    // same box.
    std::vector<StepRow> steps;
};

/// A school's database with two classes, two computers of class 4B, and its teacher.
class ClassOnServer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(PgServer::available()) << PgServer::howToRun();
        ASSERT_TRUE(server.ready());
        admin = std::make_unique<PgConnection>(server.admin());
        // Has to come before everything below, which inserts into the schema's tables.
        ASSERT_TRUE(admin->script(SchoolSchema::initScript()).ok());
        fourB = addClass("4B", "K7Q2");
        fiveC = addClass("5C", "M3X9");
        pupils["Ana"] = addPupil(fourB, "Ana");
        pupils["Ben"] = addPupil(fourB, "Ben");
        pupils["Cy"] = addPupil(fiveC, "Cy");
        // Each computer needs both a login role, to connect with, and a row in machines that names
        // that role.
        for (int m = 0; m < 2; ++m) {
            machines[m] = hexName("pommavel_m_");
            makeLogin(machines[m], "pommavel_machine");
            ASSERT_TRUE(
                admin->exec("INSERT INTO pommavel.machines (role_name) VALUES ($1)", {machines[m]})
                    .ok());
        }
        // Ana is enrolled on both computers, which lets the same question reach the server from
        // each of them. Cy, of the other class, shares the second computer with her.
        enrol(0, "Ana");
        enrol(0, "Ben");
        enrol(1, "Ana");
        enrol(1, "Cy");
        teacher = addTeacher(fourB);
        otherTeacher = addTeacher(fiveC);
    }

    long long addClass(const std::string& name, const std::string& code) {
        const PgResult made = admin->exec(
            "INSERT INTO pommavel.classes (code, name) VALUES ($1, $2) RETURNING id", {code, name});
        EXPECT_TRUE(made.ok()) << made.message();
        // RETURNING hands back the new id as text, in the first column of the only row.
        return std::stoll(made.value(0, 0));
    }
    long long addPupil(long long classId, const std::string& name) {
        const PgResult made =
            admin->exec("INSERT INTO pommavel.pupils (class_id, name, word_salt, word_hash)"
                        " VALUES ($1, $2, 'salt', 'hash') RETURNING id",
                        {std::to_string(classId), name});
        EXPECT_TRUE(made.ok()) << made.message();
        return std::stoll(made.value(0, 0));
    }
    void makeLogin(const std::string& role, const std::string& group) {
        // Role names are made of hex digits here; the server quotes them all the same.
        const PgResult sql = admin->exec("SELECT format('CREATE ROLE %I LOGIN PASSWORD %L IN ROLE "
                                         "%I', $1::text, $2::text, $3::text)",
                                         {role, std::string("pw"), group});
        ASSERT_TRUE(sql.ok());
        ASSERT_TRUE(admin->script(sql.value(0, 0)).ok());
    }
    std::string addTeacher(long long classId) {
        const std::string role = hexName("teacher_");
        makeLogin(role, "pommavel_teacher");
        // $1 fills two columns, and the casts give it one type for both.
        EXPECT_TRUE(
            admin
                ->exec(
                    "INSERT INTO pommavel.teachers (role_name, name) VALUES ($1::text, $1::text)",
                    {role})
                .ok());
        // This row ties the login to its class. Each teacher here gets exactly one, which is why
        // the tests expect classes() to return a single entry.
        EXPECT_TRUE(admin
                        ->exec("INSERT INTO pommavel.class_teachers (class_id, role_name)"
                               " VALUES ($1, $2)",
                               {std::to_string(classId), role})
                        .ok());
        return role;
    }
    void enrol(int machine, const char* pupil) {
        // The pupil must already be in `pupils`: looking up an unknown name there would add it
        // with id 0.
        ASSERT_TRUE(admin
                        ->exec("INSERT INTO pommavel.enrolments (machine_role, pupil_id)"
                               " VALUES ($1, $2)",
                               {machines[machine], std::to_string(pupils[pupil])})
                        .ok());
    }

    /// Sends the question as its computer's login would, then dates its arrival back.
    void send(const QuestionRow& question) {
        // Connects as the computer and not as the administrator, so the inserts run with the
        // rights a real computer's login has.
        PgConnection computer(server.keywordsAs(machines[question.machine], "pw"));
        ASSERT_TRUE(computer.connected()) << computer.error();
        // The id is fetched first because the steps, the dating back and writeLocally() all refer
        // to the question by it.
        const std::string uuid = computer.exec("SELECT gen_random_uuid()::text").value(0, 0);
        const std::string pupil = std::to_string(pupils[question.pupil]);
        // The computer's own clock: right, or a year ahead.
        const std::string clock = question.clockOff ? "now() + interval '365 days'" : "now()";
        // The clock is joined into the SQL as text because it is an expression for the server to
        // work out, not a value; it is one of the two fixed strings above. now() stays the same
        // within a statement, so the question starts and finishes at the same moment.
        const PgResult sent = computer.exec(
            "INSERT INTO pommavel.questions (uuid, pupil_id, started_at, finished_at, first,"
            " second, source, direction, outcome, mistakes) VALUES ($1, $2, " +
                clock + ", " + clock + ", $3, $4, 'BEGINNER', 'RTOL', $5, 0)",
            {uuid, pupil, std::to_string(question.first), std::to_string(question.second),
             std::string(question.outcome)});
        ASSERT_TRUE(sent.ok()) << sent.message();
        for (const StepRow& step : question.steps) {
            // `at` follows the computer's clock, so it too can be a year ahead. `correct` goes as
            // "1", "0" or NULL.
            const PgResult stepSent = computer.exec(
                "INSERT INTO pommavel.steps (uuid, question_uuid, pupil_id, at, phase, grid_row,"
                " grid_column, upper_digit, lower_digit, correct, mistake) VALUES"
                " (gen_random_uuid(), $1, $2, " +
                    clock + ", 'multiply', $3, $4, $5, $6, $7, $8)",
                {uuid, pupil, std::to_string(step.row), std::to_string(step.column),
                 std::to_string(step.upper), std::to_string(step.lower),
                 step.correct ? std::optional<std::string>(*step.correct ? "1" : "0")
                              : std::nullopt,
                 step.mistake[0] != '\0' ? std::optional<std::string>(step.mistake)
                                         : std::nullopt});
            ASSERT_TRUE(stepSent.ok()) << stepSent.message();
        }
        // The inserts leave received_at to the server, so each row arrives as of now and is then
        // moved back: with daysAgo 3 it counts as received three days ago, and with 0 it stays as
        // it is. Questions and steps are both moved, because writeLocally() reads the arrival time
        // of each. Only the administrator's connection is used for this.
        const std::string days = std::to_string(question.daysAgo);
        ASSERT_TRUE(admin
                        ->exec("UPDATE pommavel.questions SET received_at = received_at -"
                               " make_interval(days => $2::int) WHERE uuid = $1",
                               {uuid, days})
                        .ok());
        ASSERT_TRUE(admin
                        ->exec("UPDATE pommavel.steps SET received_at = received_at -"
                               " make_interval(days => $2::int) WHERE question_uuid = $1",
                               {uuid, days})
                        .ok());
        // Reached only when the question and all its steps are stored and dated, since each ASSERT
        // above returns early. writeLocally() copies the questions in this list.
        sentUuids.push_back(uuid);
    }

    /// The same questions written into a local record, each stamped when it reached the
    /// server, under learners named as the pupils.
    void writeLocally(const std::string& path) {
        support::PracticeRecord layout(path);
        std::map<std::string, long long> learners;
        // Only the pupils of 4B get a learner. Cy's questions are skipped below, as the comparison
        // is with the overview of 4B alone.
        for (const char* name : {"Ana", "Ben"}) {
            learners[name] = layout.learner(name);
        }
        sqlite3* db = nullptr;
        // Opened without SQLITE_OPEN_CREATE, so the file must already be there; `layout` comes
        // first for that reason.
        ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        // Waits up to five seconds for a lock instead of failing at once, as `layout` is still
        // alive while these rows go in.
        sqlite3_busy_timeout(db, 5000);
        // Gives UTC text with milliseconds, such as 2026-03-31T10:15:30.123Z, the form of time
        // stamp the local record uses. The inner double quotes make to_char copy T and Z as plain
        // letters.
        const char* const kArrived =
            "to_char(received_at AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"')";
        for (const std::string& uuid : sentUuids) {
            const PgResult question = admin->exec(
                std::string("SELECT p.name, q.first, q.second, q.outcome, ") + kArrived +
                    " FROM pommavel.questions q JOIN pommavel.pupils p ON p.id = q.pupil_id"
                    " WHERE q.uuid = $1",
                {uuid});
            ASSERT_EQ(question.rows(), 1);
            if (learners.count(question.value(0, 0)) == 0) {
                continue;
            }
            // ?1 fills both started_at and finished_at with the arrival time. The computer's own
            // times are left behind on purpose: a clock that is a year out would otherwise put the
            // local rows in other periods than the server's.
            sqlite3_stmt* add = nullptr;
            sqlite3_prepare_v2(db,
                               "INSERT INTO questions (started_at, finished_at, first, second,"
                               " source, direction, outcome, learner_id) VALUES (?1, ?1, ?2, ?3,"
                               " 'BEGINNER', 'RTOL', ?4, ?5)",
                               -1, &add, nullptr);
            // SQLITE_TRANSIENT makes SQLite take its own copy of the text during the call, so the
            // pointer need not stay valid until the step runs.
            sqlite3_bind_text(add, 1, question.value(0, 4).c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(add, 2, std::stoll(question.value(0, 1)));
            sqlite3_bind_int64(add, 3, std::stoll(question.value(0, 2)));
            sqlite3_bind_text(add, 4, question.value(0, 3).c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(add, 5, learners[question.value(0, 0)]);
            ASSERT_EQ(sqlite3_step(add), SQLITE_DONE);
            sqlite3_finalize(add);
            // Read before any step is inserted, because each further insert on this connection
            // changes the last row id. The steps need it as their question_id.
            const long long local = sqlite3_last_insert_rowid(db);
            // The order of arrival keeps repeated tries in order. In Ana's 78 x 6, the box at row
            // 2, column 10 is wrong first and right second; swapped, it would count as right first
            // time.
            const PgResult steps = admin->exec(
                std::string("SELECT grid_row, grid_column, upper_digit, lower_digit, correct,"
                            " mistake, ") +
                    kArrived + " FROM pommavel.steps WHERE question_uuid = $1 ORDER BY received_at",
                {uuid});
            for (int row = 0; row < steps.rows(); ++row) {
                sqlite3_stmt* step = nullptr;
                sqlite3_prepare_v2(db,
                                   "INSERT INTO steps (question_id, at, phase, grid_row,"
                                   " grid_column, upper_digit, lower_digit, correct, mistake)"
                                   " VALUES (?1, ?2, 'multiply', ?3, ?4, ?5, ?6, ?7, ?8)",
                                   -1, &step, nullptr);
                sqlite3_bind_int64(step, 1, local);
                sqlite3_bind_text(step, 2, steps.value(row, 6).c_str(), -1, SQLITE_TRANSIENT);
                // Result columns 0 to 3 go to parameters 3 to 6: row, column, upper digit and
                // lower digit.
                for (int c = 0; c < 4; ++c) {
                    sqlite3_bind_int64(step, 3 + c, std::stoll(steps.value(row, c)));
                }
                // NULL is carried over as NULL. Stored as 0, Ben's unjudged second step would
                // become a wrong one.
                if (steps.isNull(row, 4)) {
                    sqlite3_bind_null(step, 7);
                } else {
                    sqlite3_bind_int64(step, 7, std::stoll(steps.value(row, 4)));
                }
                if (steps.isNull(row, 5)) {
                    sqlite3_bind_null(step, 8);
                } else {
                    sqlite3_bind_text(step, 8, steps.value(row, 5).c_str(), -1, SQLITE_TRANSIENT);
                }
                ASSERT_EQ(sqlite3_step(step), SQLITE_DONE);
                sqlite3_finalize(step);
            }
        }
        sqlite3_close_v2(db);
    }

    PgServer server;
    // Declared after `server`, so this connection is closed before the server object goes away.
    std::unique_ptr<PgConnection> admin;
    long long fourB = 0;
    long long fiveC = 0;
    // Ids on the server by pupil name, filled by SetUp. The local record numbers its learners
    // separately.
    std::map<std::string, long long> pupils;
    std::string machines[2];
    std::string teacher;
    std::string otherTeacher;
    std::vector<std::string> sentUuids;
};

// Ana practises on both computers (one with its clock a year ahead), Ben on one; questions
// reached the server today, three days ago, twelve and forty days ago. The teacher's lines
// hold what this computer's overview counts from the same rows stamped when they arrived.
TEST_F(ClassOnServer, LinesEqualTheLocalOverviewOfTheSameRows) {
    // Each row tries one rule: a repeat on another computer, a clock that is out, an abandoned
    // question, a step without a verdict, a question without steps, arrivals of different ages,
    // and a pupil of another class.
    const std::vector<QuestionRow> rows = {
        {"Ana",
         0,
         78,
         6,
         "finished",
         0,
         false,
         {{2, 10, 7, 8, false, "table_slip"},
          {2, 10, 7, 8, true, ""},
          {2, 9, 6, 9, true, ""},
          {2, 8, 6, 9, false, "leftover_digit"}}},
        // The same two numbers again today on the other computer: not a second question.
        {"Ana", 1, 78, 6, "finished", 0, true, {{2, 10, 8, 7, true, ""}, {2, 9, 6, 9, true, ""}}},
        {"Ana",
         1,
         34,
         5,
         "finished",
         3,
         true,
         {{2, 10, 4, 5, false, "carry_not_added"},
          {2, 9, 3, 5, false, "carry_not_added"},
          {2, 9, 3, 5, true, ""}}},
        {"Ana", 0, 66, 6, "abandoned", 12, false, {{2, 10, 6, 6, false, "table_slip"}}},
        {"Ben",
         0,
         12,
         3,
         "finished",
         0,
         false,
         {{2, 10, 3, 2, false, "table_slip"}, {2, 10, 3, 2, std::nullopt, ""}}},
        {"Ben",
         0,
         99,
         9,
         "finished",
         40,
         false,
         {{2, 10, 9, 9, false, "table_slip"}, {2, 9, 9, 9, false, "table_slip"}}},
        {"Ben", 0, 45, 2, "abandoned", 1, false, {}},
        {"Cy", 1, 11, 2, "finished", 0, false, {{2, 10, 1, 2, false, "table_slip"}}},
    };
    for (const QuestionRow& row : rows) {
        send(row);
    }
    // Taken once, after the last row is sent, and given to both overviews. Two separate readings
    // could fall on either side of midnight and cut the periods differently.
    const auto now = ProgressRecord::Clock::now();

    ClassOverviewQuery query(server.keywordsAs(teacher, "pw"));
    ASSERT_TRUE(query.connected()) << query.error();
    const auto classes = query.classes();
    ASSERT_TRUE(classes.has_value()) << query.error();
    // Only 4B is listed, though the database also holds 5C.
    ASSERT_EQ(classes->size(), 1u);
    EXPECT_EQ(classes->front().name, "4B");
    const auto lines = query.overview(fourB, now);
    ASSERT_TRUE(lines.has_value()) << query.error();
    // Ana and Ben. Cy is in 5C, so his question must add no line here.
    ASSERT_EQ(lines->size(), 2u);

    RuntimeTree tree;
    writeLocally(tree.file("resources/progress.db"));
    ProgressRecord record(tree.file("resources/progress.db"));
    ASSERT_TRUE(record.available());
    const std::vector<LearnerActivity> local = record.overview(now);
    for (const LearnerActivity& line : *lines) {
        SCOPED_TRACE(line.name);
        EXPECT_EQ(line.id, pupils[line.name]);
        // Matched by name, because the ids of the two databases have nothing to do with each
        // other.
        const auto same = std::find_if(local.begin(), local.end(), [&](const LearnerActivity& l) {
            return l.name == line.name;
        });
        ASSERT_NE(same, local.end());
        EXPECT_EQ(line.lastPractised, same->lastPractised);
        EXPECT_EQ(line.finishedThisWeek, same->finishedThisWeek);
        EXPECT_EQ(line.firstTriesThisWeek, same->firstTriesThisWeek);
        EXPECT_EQ(line.rightFirstTimeThisWeek, same->rightFirstTimeThisWeek);
        EXPECT_EQ(line.weakFacts, same->weakFacts);
        for (std::size_t p = 0; p < kOverviewPeriods; ++p) {
            EXPECT_EQ(line.periods[p].questions, same->periods[p].questions) << p;
            EXPECT_EQ(line.periods[p].rightFirstTime, same->periods[p].rightFirstTime) << p;
            // Has to stop the test on a difference, since the loop below uses one list's size to
            // index both.
            ASSERT_EQ(line.periods[p].mistakes.size(), same->periods[p].mistakes.size()) << p;
            for (std::size_t m = 0; m < line.periods[p].mistakes.size(); ++m) {
                EXPECT_EQ(line.periods[p].mistakes[m].kind, same->periods[p].mistakes[m].kind);
                EXPECT_EQ(line.periods[p].mistakes[m].steps, same->periods[p].mistakes[m].steps);
                EXPECT_EQ(line.periods[p].mistakes[m].questions,
                          same->periods[p].mistakes[m].questions);
            }
        }
    }
    // The figures themselves, so two equal mistakes cannot pass: Ana's clock a year ahead
    // leaves her last day today and her week two questions (the 78 x 6 once, and 34 x 5);
    // 6 x 6 went wrong as often as 7 x 8 in fewer tries, so it comes first.
    const LearnerActivity& ana = lines->front();
    EXPECT_EQ(ana.lastPractised, RecordTime::localDate(ProgressRecord::Clock::to_time_t(now), 0));
    EXPECT_EQ(ana.finishedThisWeek, 2);
    // Three here against two finished this week: this figure counts 78 x 6 once for each computer.
    // The next period adds the abandoned 66 x 6 from twelve days ago, which makes four.
    EXPECT_EQ(ana.periods[0].questions, 3);
    EXPECT_EQ(ana.periods[1].questions, 4);
    // Pairs are held smaller digit first, so 8 x 7 on the second computer is another try at 7 x 8.
    // That fact was wrong in one first try of two, 6 x 6 in one of one. The digits of the carry
    // and leftover mistakes are not listed.
    const std::vector<std::pair<int, int>> anaWeak = {{6, 6}, {7, 8}};
    EXPECT_EQ(ana.weakFacts, anaWeak);
    const LearnerActivity& ben = lines->back();
    // The questions are 12 x 3 from today and 99 x 9 from forty days ago. The middle period holds
    // only the first: 45 x 2 arrived yesterday but has no steps, so it is not counted.
    EXPECT_EQ(ben.periods[2].questions, 2);
    EXPECT_EQ(ben.periods[1].questions, 1);
}

// A teacher is shown only their own classes; the other class reads as empty.
TEST_F(ClassOnServer, ATeacherReadsOnlyTheirOwnClass) {
    send({"Cy", 1, 11, 2, "finished", 0, false, {{2, 10, 1, 2, false, "table_slip"}}});
    ClassOverviewQuery query(server.keywordsAs(otherTeacher, "pw"));
    const auto classes = query.classes();
    ASSERT_TRUE(classes.has_value()) << query.error();
    ASSERT_EQ(classes->size(), 1u);
    EXPECT_EQ(classes->front().name, "5C");
    const auto theirs = query.overview(fiveC, ProgressRecord::Clock::now());
    ASSERT_TRUE(theirs.has_value());
    ASSERT_EQ(theirs->size(), 1u);
    EXPECT_EQ(theirs->front().finishedThisWeek, 1);
    // 4B does have pupils, added by SetUp, so the empty list comes from what this login may read.
    // It is an empty result and not an error, hence has_value() still holds.
    const auto notTheirs = query.overview(fourB, ProgressRecord::Clock::now());
    ASSERT_TRUE(notTheirs.has_value());
    EXPECT_TRUE(notTheirs->empty());
}

// No server: a plain line, never the password, and nothing read.
TEST(ClassOverviewQuery, AServerNotThereSaysSoWithoutThePassword) {
    // Nothing normally listens on port 1 of the local machine, so connecting fails without any
    // database being set up.
    ClassOverviewQuery query(
        {{"host", "127.0.0.1"}, {"port", "1"}, {"user", "teacher"}, {"password", "s3cret-word"}},
        2);
    EXPECT_FALSE(query.connected());
    // An empty optional means the read failed, whereas a list with no entries would mean there was
    // nothing to show.
    EXPECT_FALSE(query.classes().has_value());
    EXPECT_FALSE(query.overview(1, ProgressRecord::Clock::now()).has_value());
    EXPECT_FALSE(query.error().empty());
    // The password is an unusual word, so finding it in the message could only mean that it had
    // leaked from the connection settings.
    EXPECT_EQ(query.error().find("s3cret-word"), std::string::npos);
}

} // namespace
