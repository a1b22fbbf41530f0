#include "record/PageScan.hpp"

#include "record/RecordPages.hpp"

#include <map>
#include <set>
#include <string>

namespace {

// The types a column may hold, as bits.
constexpr unsigned kNull = 1;
constexpr unsigned kInteger = 2;
constexpr unsigned kReal = 4;
constexpr unsigned kText = 8;
// The rowid column: stored as NULL.
constexpr unsigned kRowid = kNull;
constexpr unsigned kNumber = kInteger | kNull;
constexpr unsigned kWords = kText | kNull;

// The record's columns in the order of its layout; a question of the first layout has no
// learner (its last column).
const std::vector<unsigned> kQuestionShape = {kRowid,  kWords,  kWords,  kNumber, kNumber, kWords,
                                              kWords,  kNumber, kNumber, kNumber, kNumber, kNumber,
                                              kNumber, kNumber, kWords,  kInteger};
const std::vector<unsigned> kStepShape = {
    kRowid,  kInteger, kWords,  kWords,  kNumber, kNumber, kNumber, kNumber,
    kNumber, kNumber,  kNumber, kNumber, kNumber, kNumber, kWords,  kNumber | kReal};
const std::vector<unsigned> kLearnerShape = {kRowid, kText, kWords, kWords, kWords, kWords};

unsigned bitOf(StoredValue::Type type) {
    switch (type) {
    case StoredValue::Type::Null:
        return kNull;
    case StoredValue::Type::Integer:
        return kInteger;
    case StoredValue::Type::Real:
        return kReal;
    case StoredValue::Type::Text:
        return kText;
    case StoredValue::Type::Blob:
        break;
    }
    return 0;
}

/// True when the row's values fit the first `count` columns of `shape`.
bool fits(const StoredRow& row, const std::vector<unsigned>& shape, std::size_t count) {
    if (row.values.size() != count || count > shape.size() || row.rowid <= 0) {
        return false;
    }
    for (std::size_t c = 0; c < count; ++c) {
        if ((bitOf(row.values[c].type) & shape[c]) == 0) {
            return false;
        }
    }
    return true;
}

PageScan::Table tableNamed(const std::string& name) {
    if (name == "learners") {
        return PageScan::Table::Learners;
    }
    if (name == "questions") {
        return PageScan::Table::Questions;
    }
    if (name == "steps") {
        return PageScan::Table::Steps;
    }
    return PageScan::Table::None;
}

/// Walks a table's b-tree from its root, noting each page reached (a page reached before is
/// not walked again) and handing back its leaf pages.
std::vector<std::uint32_t> leavesFrom(const RecordPages& pages, std::uint32_t root,
                                      std::set<std::uint32_t>& reached) {
    std::vector<std::uint32_t> leaves;
    std::vector<std::uint32_t> waiting{root};
    while (!waiting.empty()) {
        const std::uint32_t number = waiting.back();
        waiting.pop_back();
        if (number == 0 || number > pages.pageCount() || !reached.insert(number).second) {
            continue;
        }
        const PageCells cells(pages.page(number), number, pages.usableSize());
        if (cells.kind() == PageCells::Kind::TableLeaf) {
            leaves.push_back(number);
        } else if (cells.kind() == PageCells::Kind::TableInterior) {
            for (const std::uint32_t child : cells.children()) {
                waiting.push_back(child);
            }
        } else {
            // A page the walk cannot read belongs to no one: the scan looks at it on its own.
            reached.erase(number);
        }
    }
    return leaves;
}

} // namespace

PageScan::Table PageScan::shapeOf(const StoredRow& row) {
    if (fits(row, kStepShape, kStepShape.size())) {
        return Table::Steps;
    }
    if (fits(row, kQuestionShape, kQuestionShape.size()) ||
        fits(row, kQuestionShape, kQuestionShape.size() - 1)) {
        return Table::Questions;
    }
    if (fits(row, kLearnerShape, kLearnerShape.size())) {
        return Table::Learners;
    }
    return Table::None;
}

bool PageScan::scan(const RecordPages& pages, const Each& each, const std::atomic<bool>* stop) {
    bool listRead = false;
    const auto stopped = [stop] { return stop != nullptr && stop->load(); };
    const PageCells::PageSource overflow = [&pages](std::uint32_t n) { return pages.page(n); };
    // Whose each page is, as the roots named on page 1 tell where their b-trees can be walked.
    std::map<std::uint32_t, Table> owner;
    std::set<std::uint32_t> reached;
    for (const std::uint32_t leaf : leavesFrom(pages, 1, reached)) {
        owner[leaf] = Table::None;
        for (const StoredRow& entry :
             PageCells(pages.page(leaf), leaf, pages.usableSize()).rows(overflow)) {
            const std::vector<StoredValue>& v = entry.values;
            if (v.size() != 5 || v[0].bytes != "table" || v[3].type != StoredValue::Type::Integer) {
                continue;
            }
            listRead = true;
            const Table table = tableNamed(v[1].bytes);
            for (const std::uint32_t owned :
                 leavesFrom(pages, static_cast<std::uint32_t>(v[3].integer), reached)) {
                owner[owned] = table;
            }
        }
    }
    const std::set<std::uint32_t> free = pages.freePages();
    for (std::uint32_t number = 1; number <= pages.pageCount() && !stopped(); ++number) {
        const auto known = owner.find(number);
        // Another table's pages, the list of contents and deleted rows are not the record's.
        if ((known != owner.end() && known->second == Table::None) || free.count(number) > 0) {
            continue;
        }
        const PageCells cells(pages.page(number), number, pages.usableSize());
        for (const StoredRow& row : cells.rows(overflow)) {
            const Table shape = shapeOf(row);
            if (shape == Table::None || (known != owner.end() && known->second != shape)) {
                continue;
            }
            each(shape, row);
        }
    }
    return listRead;
}
