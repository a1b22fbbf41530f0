/*
 * Turns each administrator's command into SQL on the shared connection and each outcome into an
 * AdminAnswer. Names are trimmed and checked first, and class codes are resolved to ids through
 * classId(), before anything is written. Uniqueness is finally decided by the database's
 * constraints, with the SQLSTATE telling a duplicate from other failures. Only addTeacher() opens
 * a transaction of its own, because it writes a role and up to two rows that must stand or fall
 * together. Pupils' words and teachers' passwords are made here and leave in clear only in the
 * returned text.
 */
#include "school/SchoolAdmin.hpp"

#include "record/CsvExport.hpp"

#include "school/SchoolSchema.hpp"
#include "school/SchoolSecrets.hpp"

#include <cctype>

namespace {

// PostgreSQL's SQLSTATE for a row that breaks a unique constraint; the code is compared because
// message texts can be translated.
constexpr const char* uniqueViolation = "23505";

AdminAnswer refused(const std::string& why) {
    return {false, why};
}

/// `name` without the spaces around it; empty when it holds a control character.
std::string cleanName(const std::string& name) {
    const std::size_t first = name.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    // The length is last - first + 1: for "  Ana " first is 2 and last is 4, so 3 characters are
    // kept. A last character exists, since first was found.
    const std::string trimmed = name.substr(first, name.find_last_not_of(" \t") - first + 1);
    for (const char c : trimmed) {
        // The cast matters: bytes of accented UTF-8 letters can be negative as char, and iscntrl
        // is undefined for such values. A tab or line break inside the name empties it, and
        // callers refuse an empty name.
        if (std::iscntrl(static_cast<unsigned char>(c)) != 0) {
            return {};
        }
    }
    return trimmed;
}

/// Why the server refused, in one line for the administrator.
std::string serverSays(const PgResult& result) {
    const std::string message = result.message();
    // An empty result has no message, so a lost connection gets the first text.
    return message.empty() ? "The server did not answer." : "The server refused: " + message;
}

/// Rolls back the transaction that is open and passes the refusal on.
AdminAnswer rollBack(PgConnection& server, const AdminAnswer& answer) {
    // The answer was built before this call, so the original reason is kept whatever the ROLLBACK
    // itself returns.
    server.exec("ROLLBACK");
    return answer;
}

} // namespace

AdminAnswer SchoolAdmin::init() {
    // Sent through script() because it holds many statements, which exec() with its parameters
    // can't run in one call.
    const PgResult made = server.script(SchoolSchema::initScript());
    if (!made.ok()) {
        return refused(serverSays(made));
    }
    return {true, "The school's schema is ready in database " +
                      server.exec("SELECT current_database()").value(0, 0) + "."};
}

std::string SchoolAdmin::classId(const std::string& code) {
    // The code is normalised first, so that it is looked up in the form in which codes are stored,
    // not as it was typed.
    const PgResult found = server.exec("SELECT id FROM pommavel.classes WHERE code = $1",
                                       {SchoolSecrets::normaliseCode(code)});
    // A query that fails gives "" just as an unknown code does; callers treat both as no class.
    return found.ok() && found.rows() == 1 ? found.value(0, 0) : std::string();
}

AdminAnswer SchoolAdmin::addClass(const std::string& name) {
    const std::string clean = cleanName(name);
    if (clean.empty()) {
        return refused("The class needs a name.");
    }
    // A new code is drawn again in the rare case it is taken already.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const std::string code = SchoolSecrets::classCode();
        // Both checks come in one row: column 0 tells of the name, column 1 of the code. The name
        // is tested first because a new code can't cure a name that is taken, whereas a taken code
        // only needs another draw.
        const PgResult taken =
            server.exec("SELECT EXISTS (SELECT 1 FROM pommavel.classes WHERE name = $1), "
                        "EXISTS (SELECT 1 FROM pommavel.classes WHERE code = $2)",
                        {clean, code});
        if (!taken.ok()) {
            return refused(serverSays(taken));
        }
        if (taken.value(0, 0) == "t") {
            return refused("A class called " + clean + " exists already.");
        }
        if (taken.value(0, 1) == "t") {
            continue;
        }
        const PgResult made =
            server.exec("INSERT INTO pommavel.classes (code, name) VALUES ($1, $2)", {code, clean});
        if (made.ok()) {
            return {true, SchoolSecrets::showCode(code)};
        }
        // Another session may insert the same name or code between the check and the INSERT. That
        // violation goes round again: the next check then reports the name as taken, or a fresh
        // code is tried. Any other failure ends the command at once.
        if (made.sqlState() != uniqueViolation) {
            return refused(serverSays(made));
        }
    }
    return refused("No free class code was found; try again.");
}

AdminAnswer SchoolAdmin::addPupil(const std::string& code, const std::string& name) {
    const std::string clean = cleanName(name);
    if (clean.empty()) {
        return refused("The pupil needs a name.");
    }
    const std::string id = classId(code);
    if (id.empty()) {
        return refused("No class has the code " + code + ".");
    }
    const std::string word = SchoolSecrets::secretWord();
    // The hash is made by the server exactly as the join function checks it.
    const PgResult made =
        server.exec("INSERT INTO pommavel.pupils (class_id, name, word_salt, word_hash) "
                    "VALUES ($1, $2, $3, encode(sha256(convert_to($3 || $4, 'UTF8')), 'hex'))",
                    {id, clean, SchoolSecrets::randomHex(16), word});
    // The constraint covers class and name together, so the same name may exist in another class.
    if (made.sqlState() == uniqueViolation) {
        return refused("The class has a pupil called " + clean + " already.");
    }
    if (!made.ok()) {
        return refused(serverSays(made));
    }
    // The table keeps only the salted hash, so the word can't be read back later.
    return {true, word};
}

std::string SchoolAdmin::teacherRole(const std::string& name) {
    std::string role = "pommavel_t_";
    // Works byte by byte: every byte that is not an ASCII letter or digit becomes an underscore,
    // so a two-byte UTF-8 letter gives two. Different names can thus give the same role;
    // addTeacher() settles that.
    for (const char c : name) {
        const auto letter = static_cast<unsigned char>(c);
        role += (std::isalnum(letter) != 0 && letter < 128)
                    ? static_cast<char>(std::tolower(letter))
                    : '_';
    }
    // Room for a number after it, inside PostgreSQL's 63 bytes of a name.
    return role.substr(0, 56);
}

AdminAnswer SchoolAdmin::addTeacher(const std::string& code, const std::string& name) {
    const std::string clean = cleanName(name);
    if (clean.empty()) {
        return refused("The teacher needs a name.");
    }
    const std::string id = classId(code);
    if (id.empty()) {
        return refused("No class has the code " + code + ".");
    }
    // CREATE ROLE is transactional in PostgreSQL, so a later failure also undoes the new login.
    // From here on each failure before the COMMIT must leave through rollBack(), or the shared
    // connection would stay inside the transaction.
    if (!server.exec("BEGIN").ok()) {
        return refused(serverSays(PgResult()));
    }
    const PgResult known =
        server.exec("SELECT role_name FROM pommavel.teachers WHERE name = $1", {clean});
    if (!known.ok()) {
        return rollBack(server, refused(serverSays(known)));
    }
    std::string role;
    std::string password;
    // A known teacher keeps the role and password they have; `password` stays empty, which the
    // last line uses to tell the two cases apart.
    if (known.rows() == 1) {
        role = known.value(0, 0);
    } else {
        // Two names that give the same role ("Ana B", "Ana-B") get a number after the second.
        const std::string base = teacherRole(clean);
        role = base;
        // Ends at the first free role or a failed query. If pommavel_t_ana_b is taken, number 2
        // gives pommavel_t_ana_b_2, then 3 gives pommavel_t_ana_b_3: each suffix is put on `base`,
        // so they don't pile up. Roles are looked up in pg_roles, since they belong to the whole
        // cluster and not just to this schema.
        for (int number = 2;; ++number) {
            const PgResult taken =
                server.exec("SELECT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = $1)", {role});
            if (!taken.ok()) {
                return rollBack(server, refused(serverSays(taken)));
            }
            if (taken.value(0, 0) != "t") {
                break;
            }
            role = base + "_" + std::to_string(number);
        }
        password = SchoolSecrets::randomHex(16);
        // Only the password's SCRAM verifier goes to the server, never the password itself.
        const std::string verifier = server.encryptPassword(password, role);
        // CREATE ROLE accepts no $1 parameters, so the server's format() writes the statement,
        // quoting the role as an identifier (%I) and the verifier as a literal (%L). The text that
        // comes back is run as the next statement.
        const PgResult statement = server.exec(
            "SELECT format('CREATE ROLE %I LOGIN PASSWORD %L IN ROLE pommavel_teacher', $1::text, "
            "$2::text)",
            {role, verifier});
        if (verifier.empty() || !statement.ok()) {
            return rollBack(server, refused("The teacher's login could not be made."));
        }
        const PgResult made = server.exec(statement.value(0, 0));
        if (!made.ok()) {
            return rollBack(server, refused(serverSays(made)));
        }
        // Comes before the class_teachers row, whose role_name refers to this table.
        const PgResult listed = server.exec(
            "INSERT INTO pommavel.teachers (role_name, name) VALUES ($1, $2)", {role, clean});
        if (!listed.ok()) {
            return rollBack(server, refused(serverSays(listed)));
        }
    }
    // Giving a teacher a class they already have changes nothing and still succeeds.
    const PgResult teaches =
        server.exec("INSERT INTO pommavel.class_teachers (class_id, role_name) "
                    "VALUES ($1, $2) ON CONFLICT DO NOTHING",
                    {id, role});
    if (!teaches.ok()) {
        return rollBack(server, refused(serverSays(teaches)));
    }
    if (!server.exec("COMMIT").ok()) {
        return refused("The teacher could not be saved.");
    }
    return {true, password.empty() ? role : role + " " + password};
}

AdminAnswer SchoolAdmin::report(const std::string& code) {
    const std::string id = classId(code);
    if (id.empty()) {
        return refused("No class has the code " + code + ".");
    }
    // Every time here is the server's received_at: a computer's clock may be far off.
    const PgResult rows = server.exec(
        "SELECT p.name,"
        " (SELECT count(*) FROM pommavel.questions q"
        "   WHERE q.pupil_id = p.id AND q.outcome = 'finished'),"
        " (SELECT count(*) FROM pommavel.questions q"
        "   WHERE q.pupil_id = p.id AND q.outcome = 'finished' AND q.mistakes = 0),"
        " (SELECT to_char(max(q.received_at) AT TIME ZONE 'UTC', 'YYYY-MM-DD')"
        "   FROM pommavel.questions q WHERE q.pupil_id = p.id),"
        " (SELECT s.mistake FROM pommavel.steps s"
        "   WHERE s.pupil_id = p.id AND s.mistake IS NOT NULL AND s.mistake <> 'leftover_digit'"
        "   GROUP BY s.mistake ORDER BY count(*) DESC, s.mistake LIMIT 1)"
        " FROM pommavel.pupils p WHERE p.class_id = $1 ORDER BY p.name, p.id",
        {id});
    if (!rows.ok()) {
        return refused(serverSays(rows));
    }
    std::string csv = "pupil,questions,right_first_time_percent,last_practised,most_often_wrong\n";
    for (int row = 0; row < rows.rows(); ++row) {
        // count(*) is never NULL, so stoll always gets digits here.
        const long long finished = std::stoll(rows.value(row, 1));
        const long long right = std::stoll(rows.value(row, 2));
        // A whole percent, halves rounded up; empty when nothing was finished.
        const std::string percent = finished == 0
                                        ? std::string()
                                        : std::to_string((200 * right + finished) / (2 * finished));
        // The name and the mistake go through CsvExport::field; the rest is digits, a date with
        // dashes, or empty. A NULL date reads as "" and leaves its column empty.
        csv += CsvExport::field(rows.value(row, 0)) + "," + std::to_string(finished) + "," +
               percent + "," + rows.value(row, 3) + "," + CsvExport::field(rows.value(row, 4)) +
               "\n";
    }
    return {true, csv};
}
