#pragma once

#include "record/ProgressRecord.hpp"

#include <filesystem>
#include <map>
#include <string>
#include <system_error>

#include <unistd.h>

/// Generated records of a given number of steps, each in a folder of its own under the
/// system's temporary folder, removed at exit; the generator writes the rows straight into a
/// file the record has laid out.
class BenchRecords {
public:
    using Generate = void (*)(const std::string& path, long long steps);

    /// Records made by `generate` under a folder named `name` and the process id.
    BenchRecords(const std::string& name, Generate generate) : make(generate) {
        root = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root);
    }
    ~BenchRecords() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    BenchRecords(const BenchRecords&) = delete;
    BenchRecords& operator=(const BenchRecords&) = delete;

    /// The path of a record of `steps` steps, generated the first time it is asked for.
    const std::string& withSteps(long long steps) {
        auto known = paths.find(steps);
        if (known != paths.end()) {
            return known->second;
        }
        const std::filesystem::path folder = root / std::to_string(steps);
        std::filesystem::create_directories(folder);
        const std::string path = (folder / "progress.db").string();
        { const ProgressRecord create(path); }
        make(path, steps);
        return paths.emplace(steps, path).first->second;
    }

    /// A folder of that name beside the records, made when missing.
    std::string folder(const std::string& name) const {
        const std::filesystem::path made = root / name;
        std::filesystem::create_directories(made);
        return made.string();
    }

private:
    Generate make;
    std::filesystem::path root;
    std::map<long long, std::string> paths;
};
