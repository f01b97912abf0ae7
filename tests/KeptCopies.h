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
