#include "record/IntegrityCheck.hpp"
#include "record/RecordFile.hpp"
#include "support/RuntimeTree.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace fs = std::filesystem;
using recordtest::RawFile;
using testsupport::RuntimeTree;

namespace {

/// A database of a few dozen pages, all in the one file.
void writeDatabase(const std::string& path) {
    RawFile raw(path);
    ASSERT_TRUE(raw.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, x BLOB);"
                         "CREATE INDEX t_by_x ON t(x);"
                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n"
                         " WHERE i < 400) INSERT INTO t (x) SELECT randomblob(200) FROM n;"));
}

void overwrite(const std::string& path, std::size_t offset, const std::string& bytes) {
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(static_cast<std::streamoff>(offset));
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

TEST(IntegrityCheck, TellsASoundFileFromADamagedOne) {
    using Result = IntegrityCheck::Result;
    struct Case {
        const char* name;
        std::function<void(const std::string&)> damage;
        Result expected;
    };
    const Case cases[] = {
        {"sound", [](const std::string&) {}, Result::Sound},
        {"corrupted page",
         [](const std::string& path) { overwrite(path, 4096 * 3, std::string(64, '\xff')); },
         Result::Damaged},
        {"not a database",
         [](const std::string& path) {
             std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(5000, 'x');
         },
         Result::Damaged},
        // A check that cannot run for another reason is no proof of damage: it is tried again
        // at the next start.
        {"missing", [](const std::string& path) { fs::remove(path); }, Result::Sound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RuntimeTree tree;
        const std::string path = tree.file("check.db");
        writeDatabase(path);
        c.damage(path);

        EXPECT_EQ(IntegrityCheck::run(path), c.expected);

        // Beside the program it finds the same, and is pending until started.
        IntegrityCheck check;
        EXPECT_EQ(check.result(), Result::Pending);
        check.start(path);
        check.wait();
        EXPECT_EQ(check.result(), c.expected);
        check.reset();
        EXPECT_EQ(check.result(), Result::Pending);
    }
}
