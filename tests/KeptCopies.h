#pragma once
// Where the tests find the copies that rewrites in place keep: in the
// programs' shared folder under the cache folder, each copy in a folder
// "Kopie" of its own beside the record of its save, "Eintrag".
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "SyscallFilters.h"
#include "TempDir.h"
#include "platform/saving/WholeFile.h"

// The shared folder's name under the cache folder.
inline constexpr char kCopiesPlace[] = "orvalis";

// The copies below `folder` (the cache folder, or the shared folder in it).
inline std::vector<std::string> CopiesBelow(const std::string& folder)
{
    std::vector<std::string> copies;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ignored))
        if (entry.is_regular_file() && entry.path().parent_path().filename() == "Kopie")
            copies.push_back(entry.path().string());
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

// The ordinary user's file `plan.tsrs` holding `bytes` in a folder they may
// not write, so that a save rewrites it in place, and their cache folder,
// all in the test's folder.
struct PlayersFileInAReadOnlyFolder {
    PlayersFileInAReadOnlyFolder(const TempDir& dir, const std::string& bytes)
        : folder(dir / "nurlesen"), cache(dir / "cache"), file(dir / "nurlesen/plan.tsrs")
    {
        chmod(dir.Path().c_str(), 0755);
        std::filesystem::create_directory(cache);
        std::filesystem::create_directory(folder);
        GiveToOrdinaryUser(cache);
        dir.Write("nurlesen/plan.tsrs", bytes);
        GiveToOrdinaryUser(file);
        chmod(folder.c_str(), 0555);
    }
    ~PlayersFileInAReadOnlyFolder() { chmod(folder.c_str(), 0755); }

    // In a child: the ordinary user, with this cache folder.
    void BecomeThePlayer() const
    {
        BecomeOrdinaryUser();
        setenv("XDG_CACHE_HOME", cache.c_str(), 1);
        setenv("TMPDIR", cache.c_str(), 1);
    }

    std::string folder, cache, file;
};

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

// Leaves the player's file, which holds the plan `older` (a planet with 24
// fields), as a rewrite in place by the program `program` cut between
// pages leaves it, as a lost power supply does: the first page of a newer
// plan of the same length, then the rest of `older`, with the copy and
// record of that rewrite. The two plans differ on both sides of the page's
// end, so the file holds neither of them whole, yet reads as a plan with
// the newer plan's reputation 16 and the older plan's population limit.
// The killed save's outcome.
inline ChildOutcome CutPlanBetweenPages(const PlayersFileInAReadOnlyFolder& player, const std::string& older,
                                        const char* program)
{
    constexpr size_t page = 1024;
    const std::string newer = WithReputationAndLimit(older, "16", "400");
    if (newer.size() != older.size() || newer.substr(page) == older.substr(page))
        throw std::runtime_error("no plans to tear");
    const ChildOutcome killed = RunInChild([&] {
        player.BecomeThePlayer();
        static std::string name;
        name = program;
        program_invocation_short_name = name.data();
        KillAtTheCut();
        WriteWholeFile(FilePath::FromOsBytes(player.file), newer);
        return std::string("not killed");
    });
    if (!WIFSIGNALED(killed.status)) return killed;
    // The new content is whole (the same length as the old one); its later
    // pages did not reach the disk.
    const int fd = open(player.file.c_str(), O_WRONLY | O_CLOEXEC);
    const bool torn = fd >= 0 && pwrite(fd, older.data() + page, older.size() - page, static_cast<off_t>(page)) ==
                                     static_cast<ssize_t>(older.size() - page);
    if (fd >= 0) close(fd);
    if (!torn) throw std::runtime_error("cannot tear " + player.file);
    return killed;
}

// The message that names the one copy below `cache`, which must hold
// `content`; empty, with a test failure, when there is no such copy.
inline std::string NoteNamingTheOnlyCopy(const std::string& cache, const std::string& content)
{
    const std::vector<std::string> copies = CopiesBelow(cache);
    if (copies.size() != 1 || TempDir::Read(copies[0]) != content) {
        ADD_FAILURE() << copies.size() << " copies below " << cache << ", not one of the old content";
        return "";
    }
    return "Das Speichern dieser Datei wurde abgebrochen. Ihr alter Inhalt liegt in " + copies[0] + ".";
}
