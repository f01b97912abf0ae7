#pragma once
// Kills a program's save at random moments and looks at what it left. A
// child process saves one file over and over through the program's own
// routine, alternating two contents, and is killed (SIGKILL) after a random
// delay spread over about two saves, so that the kill falls on any moment
// of a save. After each kill the file must hold one of the two contents
// whole; where it was being rewritten in place, its old content must lie in
// the copy under the cache folder instead. And the player's folder holds
// nothing but the file. Where the file is rewritten in place, two kills in
// three are steered to the rewrite's moments that a random delay seldom
// meets: the child stops itself once the shorter content is written over
// the longer one, before the file is cut to its length (the file is then
// mixed), or once a rewrite is on the disk, before its copy goes (the copy
// is then stale), and is killed there.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "KeptCopies.h"
#include "TempDir.h"
#include "platform/saving/TestSeams.h"
#include "platform/saving/WholeFile.h"

// What the kill reaches: the saving program alone, or its whole process
// group (Ctrl-C in a terminal, a closed terminal, the end of a session).
enum class KillReach { Program, Group };

// How the save reaches the file: replacing it (the folder takes new files),
// or rewriting it in place (only the file is writable, not its folder).
enum class SaveRoad { Replace, InPlace };

inline const char* NameOf(SaveRoad road) { return road == SaveRoad::Replace ? "Replace" : "InPlace"; }

// Whether each round starts afresh from the first content with no copy, or
// goes on with the file and the copies the kill before left, as a player
// goes on after a kill. Where the file is kept, the kills fall anywhere
// from the start of a round on, the first save included.
enum class FileBetweenRounds { Reset, Kept };

struct KilledSavesResult {
    std::vector<std::string> faults;  // one line for each kill that lost something
    int kills = 0;
    int keptFromCopy = 0;  // killed while rewriting in place: the copy holds the old content
};

namespace killed_saves {

// In the child: the save under way is one to stop at the steered moment.
inline bool stopHere = false;
inline void Stop()
{
    if (stopHere) raise(SIGSTOP);
}

inline std::vector<std::string> FilesBelow(const std::string& folder)
{
    std::vector<std::string> files;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ignored))
        if (entry.is_regular_file()) files.push_back(entry.path().string());
    return files;
}

// Waits up to ten seconds for the next byte from the child; false when
// none comes (the child ended or hangs).
inline bool NextTick(int fd, char& tick)
{
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 10000) == 1 && read(fd, &tick, 1) == 1;
}

}  // namespace killed_saves

// `save(file, n)` writes contents[n % 2] into `file` (a name in the current
// folder, which is the file's folder) through the program's save routine;
// it runs in the child, as the ordinary user when the test runs as root,
// with XDG_CACHE_HOME pointing into the test's own folder, in a process
// group of its own. Where the file is kept between rounds, a copy must
// hold the last content the file had whole: the one before the save that
// was killed.
inline KilledSavesResult KillSavesAtRandomMoments(SaveRoad road, const std::string& name,
                                                  const std::array<std::string, 2>& contents,
                                                  const std::function<void(const std::string&, int)>& save,
                                                  int kills = 30, KillReach reach = KillReach::Program,
                                                  FileBetweenRounds between = FileBetweenRounds::Reset)
{
    namespace fs = std::filesystem;
    KilledSavesResult result;
    TempDir dir;
    chmod(dir.Path().c_str(), 0755);
    const std::string folder = dir / "ordner";
    const std::string cache = dir / "cache";
    const std::string file = folder + "/" + name;
    fs::create_directory(folder);
    fs::create_directory(cache);
    GiveToOrdinaryUser(cache);
    GiveToOrdinaryUser(folder);

    std::mt19937 random(std::random_device{}());
    const bool kept = between == FileBetweenRounds::Kept;
    int firstSave = 1;         // the number of the child's first save in the round
    std::string lastWhole;     // the content the file last held whole
    std::chrono::microseconds cycle{0};  // two saves, measured in the first round
    for (int round = 0; round < kills; ++round) {
        chmod(folder.c_str(), 0755);
        if (!kept || round == 0) {
            for (const std::string& left : killed_saves::FilesBelow(folder)) fs::remove(left);
            for (const auto& entry : fs::directory_iterator(cache)) fs::remove_all(entry.path());
            dir.Write("ordner/" + name, contents[0]);
            GiveToOrdinaryUser(file);
            chmod(file.c_str(), 0644);
            lastWhole = contents[0];
            firstSave = 1;
        }
        if (road == SaveRoad::InPlace) chmod(folder.c_str(), 0555);

        // The stale copy a stop after the rewrite leaves meets a cut in the
        // next round.
        const bool afterTheRewrite = road == SaveRoad::InPlace && round % 3 == 1;
        const bool beforeTheCut = road == SaveRoad::InPlace && round % 3 == 2;
        const bool steered = beforeTheCut || afterTheRewrite;
        const size_t shorter = contents[0].size() < contents[1].size() ? 0 : 1;
        int ticks[2];
        if (pipe(ticks) != 0) {
            result.faults.push_back("no pipe");
            break;
        }
        const pid_t child = fork();
        if (child == 0) {
            setpgid(0, 0);
            close(ticks[0]);
            try {
                BecomeOrdinaryUser();
                setenv("XDG_CACHE_HOME", cache.c_str(), 1);
                if (chdir(folder.c_str()) != 0) throw std::runtime_error("no folder");
                if (beforeTheCut) testBeforeCut = killed_saves::Stop;
                if (afterTheRewrite) testAfterRewrite = killed_saves::Stop;
                for (int n = firstSave;; ++n) {
                    // Not before the two saves a fresh round measures.
                    // After the longer content's rewrite, so that the next
                    // round's first save writes the shorter one and stops
                    // before its cut, where a stale copy would show.
                    killed_saves::stopHere = (static_cast<size_t>(n % 2) == shorter) == beforeTheCut &&
                                             (kept || n >= firstSave + 2);
                    save(name, n);
                    if (write(ticks[1], ".", 1) != 1) _exit(1);
                }
            } catch (const ChildSkip& skip) {
                const std::string text = "S" + skip.reason;
                (void)!write(ticks[1], text.data(), text.size());
            } catch (const std::exception& e) {
                const std::string text = std::string("!") + e.what();
                (void)!write(ticks[1], text.data(), text.size());
            }
            _exit(1);
        }
        // Set from both sides, so that it holds before the kill.
        if (child > 0) setpgid(child, child);
        close(ticks[1]);

        // Two saves give the length of one; the kill falls anywhere within
        // the next two (from the start, where the file is kept).
        using std::chrono::microseconds;
        char tick = 0;
        int ticksBefore = 0;  // saves known through before the sleep
        bool running = child > 0;
        if (!kept || round == 0) {
            running = running && killed_saves::NextTick(ticks[0], tick) && tick == '.';
            const auto start = std::chrono::steady_clock::now();
            running = running && killed_saves::NextTick(ticks[0], tick) && tick == '.';
            cycle = std::chrono::duration_cast<microseconds>(std::chrono::steady_clock::now() - start);
            ticksBefore = 1;
        }
        if (running && steered) {
            // Until the child stops, ends otherwise, or (a save that never
            // reaches the moment) ten seconds have passed.
            int stopped = 0;
            bool waiting = true;
            for (int wait = 0; waiting && wait < 1000; ++wait) {
                const pid_t seen = waitpid(child, &stopped, WUNTRACED | WNOHANG);
                waiting = seen == 0 || (seen < 0 && errno == EINTR);
                if (waiting) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (waiting) result.faults.push_back("round " + std::to_string(round) + ": no stop in the rewrite");
        } else if (running) {
            std::uniform_int_distribution<long long> delay(0, 2 * cycle.count());
            std::this_thread::sleep_for(microseconds(delay(random)));
        }
        if (child > 0) kill(reach == KillReach::Group ? -child : child, SIGKILL);
        int status = 0;
        if (child > 0) waitpid(child, &status, 0);
        // Read to the end: a process that the save left to finish its last
        // steps holds the pipe open until it is through.
        std::string said = tick ? std::string(1, tick) : std::string();
        for (char buffer[512]; ;) {
            const ssize_t n = read(ticks[0], buffer, sizeof buffer);
            if (n <= 0) break;
            said.append(buffer, static_cast<size_t>(n));
        }
        close(ticks[0]);
        if (!running || said.find_first_of("S!") != std::string::npos) {
            const size_t text = said.find_first_of("S!");
            if (text != std::string::npos && said[text] == 'S') {
                result.faults.clear();
                result.faults.push_back("skip: " + said.substr(text + 1));
                return result;
            }
            result.faults.push_back("the child did not save twice: " + said);
            break;
        }
        ++result.kills;
        chmod(folder.c_str(), 0755);

        // A kill during the last steps of a save leaves them to a process
        // of their own, which may still be at work for a moment.
        const auto others = [&] {
            std::vector<std::string> found;
            for (const auto& entry : fs::directory_iterator(folder))
                if (entry.path().filename().string() != name) found.push_back(entry.path().string());
            return found;
        };
        for (int wait = 0; wait < 200 && !others().empty(); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const std::string now = TempDir::Read(file);
        const bool whole = now == contents[0] || now == contents[1];
        const std::vector<std::string> copies = CopiesBelow(cache);
        // Each save the child got through left its content whole; the
        // killed one came after the last of them.
        const int saved = ticksBefore + static_cast<int>(std::count(said.begin(), said.end(), '.'));
        if (saved > 0) lastWhole = contents[static_cast<size_t>((firstSave + saved - 1) % 2)];
        firstSave += saved + 1;
        std::string fault;
        if (whole) lastWhole = now;
        if (!whole) {
            const std::string copy = copies.size() == 1 ? TempDir::Read(copies[0]) : std::string();
            if (road == SaveRoad::InPlace && copies.size() == 1 &&
                (kept ? copy == lastWhole : copy == contents[0] || copy == contents[1]))
                ++result.keptFromCopy;
            else
                fault = "the file holds " + std::to_string(now.size()) + " bytes of neither content, " +
                        std::to_string(copies.size()) + " copies" +
                        (copies.size() == 1 ? " holding " + std::to_string(copy.size()) + " bytes" : std::string());
        }
        for (const std::string& stray : others())
            fault += " a stray file " + fs::path(stray).filename().string() + " of " +
                     std::to_string(TempDir::Read(stray).size()) + " bytes";
        if (!fault.empty()) result.faults.push_back("kill " + std::to_string(round) + ":" + fault);
    }
    chmod(folder.c_str(), 0755);
    return result;
}

// The two contents that `save` writes, saved first into `sample`.
inline std::array<std::string, 2> SavedContents(const std::function<void(const std::string&, int)>& save,
                                                const std::string& sample)
{
    std::array<std::string, 2> contents;
    for (int n : {0, 1}) {
        save(sample, n);
        contents[static_cast<size_t>(n)] = TempDir::Read(sample);
    }
    return contents;
}

// Runs the kills and reports what they found as the test's failures.
inline void ExpectNothingLostToKills(SaveRoad road, const std::string& name, const std::array<std::string, 2>& contents,
                                     const std::function<void(const std::string&, int)>& save,
                                     KillReach reach = KillReach::Program, int kills = 30,
                                     FileBetweenRounds between = FileBetweenRounds::Reset)
{
    ASSERT_NE(contents[0], contents[1]);
    const KilledSavesResult result = KillSavesAtRandomMoments(road, name, contents, save, kills, reach, between);
    if (result.faults.size() == 1 && result.faults[0].rfind("skip: ", 0) == 0) GTEST_SKIP() << result.faults[0];
    for (const std::string& fault : result.faults) ADD_FAILURE() << fault;
    EXPECT_GE(result.kills, kills);
    std::cout << NameOf(road) << ": " << result.kills << " kills, " << result.keptFromCopy
              << " while rewriting in place\n";
    // A kill before the cut of the shorter content leaves the file mixed.
    if (road == SaveRoad::InPlace && contents[0].size() != contents[1].size()) {
        EXPECT_GE(result.keptFromCopy * 10, result.kills) << "a tenth of the kills fell inside the rewrite";
    }
}
