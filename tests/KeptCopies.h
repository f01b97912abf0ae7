#pragma once
// Where the tests find the copies that rewrites in place keep: in the
// programs' shared folder under the cache folder, each copy in a folder of
// its own beside the record of its save, which is no copy.
#include <filesystem>
#include <string>
#include <vector>

// The shared folder's name under the cache folder.
inline constexpr char kCopiesPlace[] = "orvalis";

// The copies below `folder` (the cache folder, or the shared folder in it).
inline std::vector<std::string> CopiesBelow(const std::string& folder)
{
    std::vector<std::string> copies;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ignored))
        if (entry.is_regular_file() && entry.path().filename() != "Eintrag") copies.push_back(entry.path().string());
    return copies;
}

// The records below `folder`.
inline std::vector<std::string> RecordsBelow(const std::string& folder)
{
    std::vector<std::string> records;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ignored))
        if (entry.is_regular_file() && entry.path().filename() == "Eintrag") records.push_back(entry.path().string());
    return records;
}

// A colony file that a rewrite in place cut between pages, as a lost power
// supply leaves it: the first `page` bytes of the new content, then the
// old content's rest, with the copy and record of that rewrite. `older` and
// `newer` differ before and after `page` and have the same length, so the
// file holds neither of them whole, and each reads as a plan.
//
// The layout of a planet with 24 fields, whose reputation (line 2) and
// population limit (line 516) differ between the two plans.
inline std::string WithReputationAndLimit(std::string plan, const std::string& reputation, const std::string& limit)
{
    std::vector<std::string> lines;
    for (size_t start = 0; start < plan.size();) {
        const size_t end = plan.find("\r\n", start);
        lines.push_back(plan.substr(start, end - start));
        start = end + 2;
    }
    lines.at(2) = reputation;
    lines.at(516) = limit;
    plan.clear();
    for (const std::string& line : lines) plan += line + "\r\n";
    return plan;
}
