/*
 * Runs the school administrator's operations against a real PostgreSQL server and checks both
 * their one-line answers and what the database then allows. The base fixture starts the server,
 * opens an administrator's connection and runs init once, so each test begins with a made schema
 * and no classes. Results are then checked from outside: by logging in as the join role, a teacher
 * or a pupil's computer with the credentials the earlier calls gave out. The report fixture adds
 * pupils and a joined computer on top, and the last test runs the command-line tool as a separate
 * process on the same database.
 */
#include "school/SchoolAdmin.hpp"
#include "school/SchoolSecrets.hpp"
#include "support/PgServer.hpp"
#include "support/ScopedEnvironment.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testsupport::PgServer;

/// A fresh school database with the schema made, and the administrator's tool on it.
class SchoolAdminTest : public ::testing::Test {
protected:
    // The members are built before this runs, so the connection has already been tried by now. The
    // checks go from the cause outwards: a missing PostgreSQL is told with instructions, not as a
    // failed connection. A fatal failure here keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(PgServer::available()) << PgServer::howToRun();
        ASSERT_TRUE(server.ready());
        ASSERT_TRUE(connection.connected()) << connection.error();
        ASSERT_TRUE(admin.init().ok);
    }

    /// Everything init makes, as text: tables, columns, grants, policies, functions, and the
    /// number of rows in each table.
    std::string catalog() {
        // Each query needs at least two columns, because the loop below adds ORDER BY 1, 2 to it.
        // The last one counts classes and pupils and joins the pupils' word hashes, so that a
        // changed secret word shows even when the counts stay the same.
        const char* queries[] = {
            "SELECT table_name, column_name, data_type, column_default, is_nullable"
            " FROM information_schema.columns WHERE table_schema = 'pommavel'",
            "SELECT grantee, table_name, privilege_type FROM information_schema.table_privileges"
            " WHERE table_schema = 'pommavel'",
            "SELECT grantee, table_name, column_name, privilege_type"
            " FROM information_schema.column_privileges WHERE table_schema = 'pommavel'",
            "SELECT tablename, policyname, roles::text, cmd, qual, with_check FROM pg_policies"
            " WHERE schemaname = 'pommavel'",
            "SELECT routine_name, routine_definition, security_type"
            " FROM information_schema.routines WHERE routine_schema = 'pommavel'",
            "SELECT grantee, routine_name, privilege_type"
            " FROM information_schema.routine_privileges WHERE routine_schema = 'pommavel'",
            "SELECT indexname, indexdef FROM pg_indexes WHERE schemaname = 'pommavel'",
            "SELECT relname, relrowsecurity::text FROM pg_class c JOIN pg_namespace n"
            " ON n.oid = c.relnamespace WHERE n.nspname = 'pommavel'",
            "SELECT datname, datacl::text FROM pg_database WHERE datname = current_database()",
            "SELECT r.rolname, r.rolcanlogin::text FROM pg_roles r WHERE r.rolname IN"
            " ('pommavel_machine', 'pommavel_teacher', 'pommavel_join')",
            "SELECT (SELECT count(*) FROM pommavel.classes), (SELECT count(*) FROM "
            "pommavel.pupils),"
            " (SELECT string_agg(word_hash, ',') FROM pommavel.pupils)",
        };
        // Values end in a bar, rows in a newline and queries in a dashed line. A query with no
        // rows still leaves its mark, so a row cannot seem to move from one query to the next.
        std::string text;
        for (const char* query : queries) {
            const PgResult result = connection.exec(std::string(query) + " ORDER BY 1, 2");
            EXPECT_TRUE(result.ok()) << result.message();
            for (int row = 0; row < result.rows(); ++row) {
                // Six is the width of the widest query, the one on policies. A query with a
                // seventh column needs a higher bound here, or changes in that column go unseen.
                for (int column = 0; column < 6; ++column) {
                    text += result.value(row, column) + "|";
                }
                text += "\n";
            }
            text += "--\n";
        }
        return text;
    }

    /// Calls the join function as the join login; the row's status and pupil name.
    std::pair<std::string, std::string> join(const std::string& code, const std::string& word) {
        // Each call logs in afresh with the join role, so the function runs with that role's
        // rights and not the administrator's. The checks are EXPECT because gtest's ASSERT macros
        // need a function returning void; after a failure the call goes on and still returns a
        // pair.
        PgConnection joining(server.keywordsAs("pommavel_join", "pommavel-join"));
        EXPECT_TRUE(joining.connected()) << joining.error();
        const PgResult row = joining.exec(
            "SELECT status, pupil_name FROM pommavel.join_class($1, $2)", {code, word});
        EXPECT_TRUE(row.ok()) << row.message();
        return {row.value(0, 0), row.value(0, 1)};
    }

    // The order of these three matters: the connection takes its keywords from the server, and the
    // tool is built on the connection. They are destroyed in reverse, so the connection closes
    // before the server goes.
    PgServer server;
    PgConnection connection{server.keywords()};
    SchoolAdmin admin{connection};
};

TEST_F(SchoolAdminTest, InitRunAgainChangesNoCatalogEntryAndNoRow) {
    // A class and a pupil are added first, so that an init which emptied or remade the tables
    // would show up in the row counts and hashes.
    const AdminAnswer code = admin.addClass("4B");
    ASSERT_TRUE(code.ok) << code.text;
    ASSERT_TRUE(admin.addPupil(code.text, "Ana").ok);
    const std::string before = catalog();
    // Guards the comparison below: two empty catalogues would be equal too.
    EXPECT_NE(before.find("pommavel_join"), std::string::npos);

    // This is the second init, as SetUp ran the first.
    const AdminAnswer again = admin.init();
    ASSERT_TRUE(again.ok) << again.text;
    EXPECT_EQ(catalog(), before);
}

TEST_F(SchoolAdminTest, ClassCodesAreUniqueAndMadeOfTheAlphabet) {
    // The alphabet goes into a bracket expression as it stands, so it must hold no character with
    // a special meaning there, such as a closing bracket.
    const std::regex shape("[" + SchoolSecrets::codeAlphabet() + "]{3}-[" +
                           SchoolSecrets::codeAlphabet() + "]{3}");
    std::set<std::string> codes;
    for (int i = 0; i < 40; ++i) {
        const AdminAnswer code = admin.addClass("Class " + std::to_string(i));
        ASSERT_TRUE(code.ok) << code.text;
        EXPECT_TRUE(std::regex_match(code.text, shape)) << code.text;
        codes.insert(code.text);
    }
    // A set drops duplicates, so 40 entries mean that no two of the 40 classes got the same code.
    EXPECT_EQ(codes.size(), 40U);

    // The loop made Class 7 already. The blanks around the name are trimmed before the comparison,
    // and the answer quotes the trimmed name; a name of blanks alone is refused.
    const AdminAnswer twice = admin.addClass(" Class 7 ");
    EXPECT_FALSE(twice.ok);
    EXPECT_EQ(twice.text, "A class called Class 7 exists already.");
    EXPECT_FALSE(admin.addClass("  ").ok);
}

TEST_F(SchoolAdminTest, PupilsSecretWordJoinsTheClassAndOnlyIt) {
    const std::string code = admin.addClass("4B").text;
    const std::string other = admin.addClass("5C").text;
    const AdminAnswer word = admin.addPupil(code, "Ana");
    ASSERT_TRUE(word.ok) << word.text;
    // Two lower-case words and a number from 10 to 99, as in apple-river-42.
    EXPECT_TRUE(std::regex_match(word.text, std::regex("[a-z]+-[a-z]+-[1-9][0-9]"))) << word.text;

    std::string shouting = word.text;
    for (char& c : shouting) {
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which a plain char can hold.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    std::string lowerCode = code;
    for (char& c : lowerCode) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    struct Case {
        std::string code;
        std::string word;
        std::string status;
    };
    // The first three cases show that letter case, outer blanks and the code's written form do not
    // matter, and that the same pupil can join repeatedly. The case with the other class's code
    // uses a word that is right for 4B, so it fails only if words are tied to their class. Just
    // two wrong words go to 4B, well below the ten that make a class wait.
    const Case cases[] = {
        {code, word.text, "joined"},
        {lowerCode, "  " + shouting + " ", "joined"},
        {SchoolSecrets::normaliseCode(code), word.text, "joined"},
        {code, word.text + "x", "wrong"},
        {code, "", "wrong"},
        {other, word.text, "wrong"},
        {"ZZZ-ZZZ", word.text, "wrong"},
    };
    for (const Case& c : cases) {
        const auto [status, pupil] = join(c.code, c.word);
        EXPECT_EQ(status, c.status) << c.code << " / " << c.word;
        // A refused join must give no pupil's name away, so the name is expected to be empty.
        EXPECT_EQ(pupil, c.status == "joined" ? "Ana" : "") << c.code << " / " << c.word;
    }
}

TEST_F(SchoolAdminTest, NamesTakenAndUnknownCodesAreRefused) {
    const std::string code = admin.addClass("4B").text;
    ASSERT_TRUE(admin.addPupil(code, "Ana").ok);
    // Puts Bea in 5C first, so that the last check can add the same name to 4B.
    ASSERT_TRUE(admin.addPupil(admin.addClass("5C").text, "Bea").ok);

    struct Case {
        const char* what;
        AdminAnswer answer;
        std::string line;
    };
    // The calls run while the array is being built, from top to bottom, so the loop below only
    // compares answers already given. The first case relies on Ana having been added above.
    const Case cases[] = {
        {"pupil twice", admin.addPupil(code, "Ana"), "The class has a pupil called Ana already."},
        {"unknown class", admin.addPupil("ZZZ-ZZZ", "Cal"), "No class has the code ZZZ-ZZZ."},
        {"unknown teacher's class", admin.addTeacher("ZZZ-ZZZ", "Mr Lee"),
         "No class has the code ZZZ-ZZZ."},
        {"unknown report", admin.report("ZZZ-ZZZ"), "No class has the code ZZZ-ZZZ."},
        {"empty pupil", admin.addPupil(code, " "), "The pupil needs a name."},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.answer.ok) << c.what;
        EXPECT_EQ(c.answer.text, c.line) << c.what;
    }
    // The same name in another class is another pupil.
    EXPECT_TRUE(admin.addPupil(code, "Bea").ok);
}

TEST_F(SchoolAdminTest, TeachersLoginIsMadeOnceAndGainsEachClass) {
    const std::string first = admin.addClass("4B").text;
    const std::string second = admin.addClass("5C").text;
    const AdminAnswer made = admin.addTeacher(first, "Mrs O'Neil");
    ASSERT_TRUE(made.ok) << made.text;
    std::smatch parts;
    // The first answer holds the login and its password of 32 hex digits, parted by one space; the
    // two groups pick them out for the login further down.
    ASSERT_TRUE(std::regex_match(made.text, parts, std::regex("(\\S+) ([0-9a-f]{32})")))
        << made.text;
    EXPECT_EQ(parts[1].str(), "pommavel_t_mrs_o_neil");

    // A teacher who has a login already gets the second class added to it, and the answer is the
    // login alone, without a password.
    const AdminAnswer again = admin.addTeacher(second, "Mrs O'Neil");
    ASSERT_TRUE(again.ok) << again.text;
    EXPECT_EQ(again.text, "pommavel_t_mrs_o_neil");
    // This name differs, but its blank and the other's apostrophe both become an underscore. The
    // two would share a login name, so the newcomer's gets the ending _2.
    const AdminAnswer lookalike = admin.addTeacher(first, "Mrs O Neil");
    ASSERT_TRUE(lookalike.ok) << lookalike.text;
    EXPECT_EQ(lookalike.text.substr(0, lookalike.text.find(' ')), "pommavel_t_mrs_o_neil_2");

    // Logging in with the password from the first answer also shows that the second addTeacher
    // left it unchanged.
    PgConnection teacher(server.keywordsAs(parts[1].str(), parts[2].str()));
    ASSERT_TRUE(teacher.connected()) << teacher.error();
    const PgResult classes = teacher.exec("SELECT name FROM pommavel.classes ORDER BY name");
    ASSERT_TRUE(classes.ok()) << classes.message();
    ASSERT_EQ(classes.rows(), 2);
    // The rows are sorted by name, so 4B is row 0 and 5C, the class gained later, is row 1.
    EXPECT_EQ(classes.value(1, 0), "5C");
}

/// A class whose pupils practised on one computer whose clock is years behind.
class SchoolReportTest : public SchoolAdminTest {
protected:
    void SetUp() override {
        // The base set-up has to come first, since adding a class needs the schema that init
        // makes.
        SchoolAdminTest::SetUp();
        code = admin.addClass("4B").text;
        // The comma and the quotes in this name make the report quote its field. Cal, added below,
        // never practises and gives the report a row without results.
        const std::string word = admin.addPupil(code, "Ana, \"Bea\"").text;
        const std::string second = admin.addPupil(code, "Bea").text;
        ASSERT_TRUE(admin.addPupil(code, "Cal").ok);
        PgConnection joining(server.keywordsAs("pommavel_join", "pommavel-join"));
        const PgResult login = joining.exec(
            "SELECT role_name, password FROM pommavel.join_class($1, $2)", {code, word});
        ASSERT_EQ(login.rows(), 1) << login.message();
        // The computer's login is known only after the first join, so this connection is made here
        // and not as a plain member. Bea then joins over it, which puts both pupils on one
        // computer.
        machine =
            std::make_unique<PgConnection>(server.keywordsAs(login.value(0, 0), login.value(0, 1)));
        ASSERT_TRUE(machine->connected()) << machine->error();
        ASSERT_TRUE(
            machine->exec("SELECT * FROM pommavel.join_class($1, $2)", {code, second}).ok());
    }

    /// Writes a question as the computer does; its times come from the computer's clock.
    void question(const std::string& pupil, const std::string& outcome, int mistakes,
                  const std::vector<std::string>& stepMistakes = {}) {
        // The ids are looked up as the administrator, while the rows are written over the
        // computer's connection, so the inserts are tried with the rights a real computer has.
        const PgResult pupilId =
            connection.exec("SELECT id FROM pommavel.pupils WHERE name = $1", {pupil});
        const std::string id = pupilId.value(0, 0);
        // The question's uuid is made before the insert because the steps below must refer to it.
        // A fresh one for each question also keeps ON CONFLICT DO NOTHING from silently dropping a
        // row.
        const std::string uuid = connection.exec("SELECT gen_random_uuid()").value(0, 0);
        const PgResult written = machine->exec(
            "INSERT INTO pommavel.questions (uuid, pupil_id, started_at, finished_at, first,"
            " second, outcome, mistakes) VALUES ($1, $2, '2019-03-04T10:00:00Z',"
            " '2019-03-04T10:02:00Z', 12, 34, $3, $4) ON CONFLICT DO NOTHING",
            {uuid, id, outcome, std::to_string(mistakes)});
        ASSERT_TRUE(written.ok()) << written.message();
        for (std::size_t i = 0; i < stepMistakes.size(); ++i) {
            const PgResult step = machine->exec(
                "INSERT INTO pommavel.steps (uuid, question_uuid, pupil_id, at, mistake)"
                " VALUES (gen_random_uuid(), $1, $2, '2019-03-04T10:01:00Z', $3)"
                " ON CONFLICT DO NOTHING",
                {uuid, id,
                 stepMistakes[i].empty() ? std::nullopt : std::optional(stepMistakes[i])});
            ASSERT_TRUE(step.ok()) << step.message();
        }
    }

    std::string code;
    // Members of this class are destroyed before those of the base, so the computer's connection
    // closes before the server goes.
    std::unique_ptr<PgConnection> machine;
};

TEST_F(SchoolReportTest, CountsFinishedQuestionsAndDatesThemByTheServersClock) {
    // Ana finishes two questions, one with a mistake count of 0, which gives 50 percent; the count
    // decides, not the steps. In those two, carry and product occur twice each, and carry is
    // reported. The abandoned question adds neither to the total nor to the mistakes: with it,
    // leftover_digit would lead with four.
    question("Ana, \"Bea\"", "finished", 0, {"carry", "product", ""});
    question("Ana, \"Bea\"", "finished", 2, {"product", "carry", "leftover_digit"});
    question("Ana, \"Bea\"", "abandoned", 1,
             {"leftover_digit", "leftover_digit", "leftover_digit"});
    // Bea has two of three right first time, 66.7 rounded to 67. Her only steps hold no mistake,
    // so her last column stays empty.
    question("Bea", "finished", 0);
    question("Bea", "finished", 0);
    question("Bea", "finished", 1, {"", ""});

    // The questions carry times from 2019, so finding today's date in the report proves that it
    // comes from the server's clock. The day is taken in UTC to match the report.
    const std::string today =
        connection.exec("SELECT to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM-DD')").value(0, 0);
    const AdminAnswer report = admin.report(code);
    ASSERT_TRUE(report.ok) << report.text;
    EXPECT_EQ(report.text,
              "pupil,questions,right_first_time_percent,last_practised,most_often_wrong\n"
              "\"Ana, \"\"Bea\"\"\",2,50," +
                  today + ",carry\n" + "Bea,3,67," + today + ",\n" + "Cal,0,,,\n");
}

/// What the administrator's tool printed and how it ended.
struct ToolRun {
    // Stays -1 unless the tool ends by itself, so a crash cannot pass for one of its exit codes.
    int exitCode = -1;
    std::string out;
    std::string err;
};

ToolRun runTool(const std::string& arguments) {
    // A writable array is needed, as mkdtemp puts the folder's real name in place of the X
    // characters.
    char folder[] = "/tmp/pommavel-school-XXXXXX";
    EXPECT_NE(mkdtemp(folder), nullptr);
    const std::string errFile = std::string(folder) + "/err";
    ToolRun run;
    // The pipe carries standard output only, so errors go to a file and the two can be checked
    // apart. The arguments pass through the shell, which is why callers put quotes round names
    // such as '6A'.
    FILE* pipe =
        popen((std::string(POMMAVEL_SCHOOL_PATH) + " " + arguments + " 2>" + errFile).c_str(), "r");
    char buffer[256];
    // A line longer than the buffer arrives in pieces and is joined again here. Reading to the end
    // before pclose also lets the tool write as much as it likes without being cut off.
    while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        run.out += buffer;
    }
    // pclose waits for the tool to end, so the error file is complete when it is read below.
    const int status = pipe != nullptr ? pclose(pipe) : -1;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(errFile);
    std::stringstream text;
    text << err.rdbuf();
    run.err = text.str();
    // The file goes first, because rmdir removes only an empty folder.
    std::remove(errFile.c_str());
    rmdir(folder);
    return run;
}

TEST_F(SchoolAdminTest, ToolPrintsOneLineAndExitsByTheOutcome) {
    // The tool is a child process and inherits this variable, which leads it to the fixture's
    // database. It must stay set for each run below.
    testsupport::ScopedEnvironment database("PGDATABASE", server.database().c_str());
    const ToolRun made = runTool("add-class '6A'");
    EXPECT_EQ(made.exitCode, 0) << made.err;
    EXPECT_TRUE(std::regex_match(made.out, std::regex("[A-Z0-9]{3}-[A-Z0-9]{3}\n"))) << made.out;

    struct Case {
        std::string arguments;
        int exitCode;
        std::string errStart;
    };
    // Exit code 1 means that the request was understood but refused, 2 that the command line
    // itself was wrong. The first case needs the class 6A made above.
    const Case cases[] = {
        {"add-class '6A'", 1, "pommavel-school: A class called 6A exists already.\n"},
        {"report ZZZ-ZZZ", 1, "pommavel-school: No class has the code ZZZ-ZZZ.\n"},
        {"add-class", 2, "pommavel-school: add-class takes 1 argument"},
        {"remove-class 6A", 2, "pommavel-school: unknown command remove-class"},
        {"--service 'password=hunter2' init", 2, "pommavel-school: a password is never given"},
    };
    for (const Case& c : cases) {
        const ToolRun run = runTool(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments;
        EXPECT_EQ(run.out, "") << c.arguments;
        // Searching backwards from position 0 can match only at the start, so this tests a prefix;
        // the usage errors may go on after the text given.
        EXPECT_EQ(run.err.rfind(c.errStart, 0), 0U) << c.arguments << ": " << run.err;
        // The password typed in the last case must not be repeated in the error that refuses it.
        EXPECT_EQ(run.err.find("hunter2"), std::string::npos);
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    const ToolRun help = runTool("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("add-teacher CODE NAME"), std::string::npos);
}

} // namespace
