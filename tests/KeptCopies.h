#pragma once
// Where the tests find the copies that rewrites in place keep: in the
// programs' shared folder under the cache folder, each copy in a folder
// "Kopie" of its own beside the record of its save, "Eintrag".
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "SyscallFilters.h"
#include "TempDir.h"
#include "platform/saving/TestSeams.h"
#include "platform/saving/WholeFile.h"

// The shared folder's name under the cache folder.
inline constexpr char kCopiesPlace[] = "orvalis";

// Another program's save of `bytes` into `file`, rewriting it in place in
// a child (as whoever `become` makes it), held once the new content is
// written and before the file is cut to its length, until Release().
class SaveHeldAtTheCut {
public:
    SaveHeldAtTheCut(const std::function<void()>& become, const std::string& file, const std::string& bytes)
    {
        if (pipe2(held_, O_CLOEXEC) != 0 || pipe2(released_, O_CLOEXEC) != 0) return;
        saver_ = fork();
        if (saver_ == 0) {
            become();
            heldEnd = held_[1];
            releasedEnd = released_[0];
            testBeforeCut = [] {
                char go;
                if (write(heldEnd, "h", 1) != 1 || read(releasedEnd, &go, 1) != 1) _exit(3);
            };
            try {
                WriteWholeFile(FilePath::FromOsBytes(file), bytes);
            } catch (...) {
                _exit(2);
            }
            _exit(0);
        }
        Close(held_[1]);
        Close(released_[0]);
        char held = 0;
        atTheCut_ = saver_ > 0 && read(held_[0], &held, 1) == 1;
    }
    ~SaveHeldAtTheCut()
    {
        Release();
        for (int& end : {std::ref(held_[0]), std::ref(held_[1]), std::ref(released_[0]), std::ref(released_[1])})
            Close(end);
    }
    SaveHeldAtTheCut(const SaveHeldAtTheCut&) = delete;
    SaveHeldAtTheCut& operator=(const SaveHeldAtTheCut&) = delete;

    // The save reached its cut and waits there.
    bool AtTheCut() const { return atTheCut_; }

    // Lets the save go on to its end and waits for it: true where it went
    // through.
    bool Release()
    {
        if (saver_ <= 0) return false;
        const bool released = write(released_[1], "g", 1) == 1;
        Close(released_[1]);
        int status = 0;
        const bool ended = waitpid(saver_, &status, 0) == saver_;
        saver_ = -1;
        return released && ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    static void Close(int& end)
    {
        if (end >= 0) close(end);
        end = -1;
    }

    // The saving child's ends of the pipes, for its seam.
    inline static int heldEnd = -1, releasedEnd = -1;

    int held_[2] = {-1, -1}, released_[2] = {-1, -1};
    pid_t saver_ = -1;
    bool atTheCut_ = false;
};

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

// Leaves the player's file, which holds `older`, as a rewrite in place of
// `newer` (of the same length) by the program `program` cut after `page`
// bytes leaves it, as a lost power supply does: the first `page` bytes of
// `newer`, then the rest of `older`, with the copy and record of that
// rewrite. The killed save's outcome.
inline ChildOutcome CutBetweenPages(const PlayersFileInAReadOnlyFolder& player, const std::string& older,
                                    const std::string& newer, size_t page, const char* program)
{
    if (newer.size() != older.size() || page >= older.size() || newer.substr(page) == older.substr(page))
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

// The same cut between pages of 1,024 bytes, of a newer plan than `older`
// (a planet with 24 fields) of the same length. The two plans differ on
// both sides of the page's end, so the file holds neither of them whole,
// yet reads as a plan with the newer plan's reputation 16 and the older
// plan's population limit.
inline ChildOutcome CutPlanBetweenPages(const PlayersFileInAReadOnlyFolder& player, const std::string& older,
                                        const char* program)
{
    return CutBetweenPages(player, older, WithReputationAndLimit(older, "16", "400"), 1024, program);
}

// Two plans that a cut after `step` bytes mixes within one field: the
// older one has a meadow ("Wiese") with building 10 running on that field,
// the newer one open space ("Weltraum") without a building. Both are the
// planner's plan `plan` (version class 2, `step` within its field records)
// otherwise, with wider figures in the production summary, which the
// planner does not read back: they move the field so that its second line
// starts one byte before the step. The mixed plan reads as open space with
// building 10, a picture that no program has.
struct TornField {
    std::string older, newer;
};

inline TornField PlansTornInAField(const std::string& plan, size_t step)
{
    std::vector<std::string> lines;
    for (size_t start = 0; start < plan.size();) {
        const size_t end = plan.find("\r\n", start);
        lines.push_back(plan.substr(start, end - start));
        start = end + 2;
    }
    const auto startOf = [&](size_t line) {
        size_t at = 0;
        for (size_t i = 0; i < line; ++i) at += lines.at(i).size() + 2;
        return at;
    };
    constexpr size_t kSummary = 3, kSummaryLines = 18;          // after version, planet and reputation
    constexpr size_t kFirstField = kSummary + kSummaryLines + 32;  // after the 16 pairs of costs
    constexpr size_t kFieldLines = 19;                            // type, running, building, 16 costs
    size_t field = kFirstField;
    while (startOf(field + kFieldLines + 1) < step) field += kFieldLines;
    lines.at(field) = "1";
    lines.at(field + 1) = "1";
    lines.at(field + 2) = "10";
    size_t missing = step - 1 - startOf(field + 1);
    for (size_t i = kSummary; i < kSummary + kSummaryLines && missing > 0; ++i) {
        const size_t wider = std::min<size_t>(9, lines[i].size() + missing);  // an int's figures
        if (wider <= lines[i].size()) continue;
        missing -= wider - lines[i].size();
        lines[i] = "1" + std::string(wider - 1, '0');
    }
    if (missing > 0 || startOf(field + 1) != step - 1) throw std::runtime_error("no field to tear");
    TornField plans;
    for (const std::string& line : lines) plans.older += line + "\r\n";
    lines[field] = "0";
    lines[field + 1] = "0";
    lines[field + 2] = "-1";
    for (const std::string& line : lines) plans.newer += line + "\r\n";
    return plans;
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
