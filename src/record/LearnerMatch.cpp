/*
 * Maps learner ids of one file to ids of another, adding a learner where no name matches. find
 * tries its remembered answers, then the same id, then all names, and calls add last. Each answer
 * is remembered, so many questions of one learner cost one search and lead to one added row.
 */
#include "record/LearnerMatch.hpp"

#include "record/LearnerNames.hpp"
#include "record/Statement.hpp"
#include "text/Translation.hpp"

#include <sqlite3.h>

LearnerMatch::LearnerMatch(sqlite3* from, sqlite3* into) : source(from), target(into) {}

long long LearnerMatch::find(long long id) {
    const auto known = matched.find(id);
    if (known != matched.end()) {
        return known->second;
    }
    Statement theirs(source, "SELECT name FROM learners WHERE id = :id");
    theirs.bind(":id", id);
    const bool named = theirs.row();
    const std::string name = named ? theirs.text(0) : std::string();
    long long found = 0;
    if (named) {
        // The same learner: the same id under the same name.
        Statement same(target, "SELECT name FROM learners WHERE id = :id AND removed_at IS NULL");
        same.bind(":id", id);
        if (same.row() && LearnerNames::sameName(same.text(0), name)) {
            found = id;
        }
    }
    if (found == 0 && named) {
        // The lowest id wins when several names match. Example: learner 3 "Ana" meets 3 "Ben" and
        // 5 "ANA" in the target; the id test fails on the name, and this walk gives 5.
        Statement everyone(target,
                           "SELECT id, name FROM learners WHERE removed_at IS NULL ORDER BY id");
        while (found == 0 && everyone.row()) {
            if (LearnerNames::sameName(everyone.text(1), name)) {
                found = everyone.integer64(0);
            }
        }
    }
    if (found == 0) {
        found = add(id, named, name);
    }
    // A failed add is not remembered, so the next call for this id tries again.
    if (found != 0) {
        matched[id] = found;
    }
    return found;
}

long long LearnerMatch::add(long long id, bool known, const std::string& name) {
    if (!known) {
        // A file from before there were learners, or a learner row that cannot be read.
        Statement bare(target, "INSERT INTO learners (name, created_at)"
                               " VALUES (:name, strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))");
        // The number is the id in the source file: learner 7 becomes "Learner 7" before
        // translation, whatever id the target gives the row.
        const std::string fallback =
            wording::fill(wording::tr("Learner {0}"), {std::to_string(id)});
        return bare.bind(":name", fallback).run() ? sqlite3_last_insert_rowid(target) : 0;
    }
    Statement row(source, "SELECT created_at, last_used_at, settings FROM learners WHERE id = :id");
    row.bind(":id", id);
    Statement insert(target, "INSERT INTO learners (name, created_at, last_used_at, settings)"
                             " VALUES (:name, :created, :used, :settings)");
    insert.bind(":name", name);
    const bool read = row.row();
    const char* const places[] = {":created", ":used", ":settings"};
    // Missing, NULL and empty values all go in as NULL; if the row cannot be read, the learner is
    // still added with the name alone.
    for (int c = 0; c < 3; ++c) {
        if (read && row.columnCount() > c && !row.text(c).empty()) {
            insert.bind(places[c], row.text(c));
        } else {
            insert.bindNull(places[c]);
        }
    }
    return insert.run() ? sqlite3_last_insert_rowid(target) : 0;
}
