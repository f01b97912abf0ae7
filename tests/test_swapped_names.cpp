// Another user swaps their own file and their own link to the saver's
// private file over a name in a sticky shared folder (/tmp), as fast as
// they can, while the saver saves under that name again and again. Each
// save gives up with a reason: the link is not followed, the other user's
// file is not written, and a file swapped in between the lookup and the
// open is caught; the private file is never written, whichever road the
// save would take, whoever saves.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "KilledSaves.h"
#include "SyscallFilters.h"
#include "TempDir.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"
#include "platform/saving/WholeFile.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kAttacker = 4242;
constexpr int kSaves = 1000;

struct SwapCase {
    const char* name;
    bool saverIsRoot;
    SaveRoad road;
};

class SwappedNames : public ::testing::TestWithParam<SwapCase> {};

std::vector<std::string> EntriesOf(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    return names;
}

// Until killed: the attacker's file, then the attacker's link to `secret`,
// renamed over `name` in turn; a byte to `started` once both stood there.
[[noreturn]] void SwapForEver(const std::string& shared, const std::string& secret, int started)
{
    if (setgid(kAttacker) != 0 || setuid(kAttacker) != 0) _exit(1);
    const std::string name = shared + "plan.tsrs", file = shared + ".datei", link = shared + ".verweis";
    for (;;) {
        const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd >= 0) {
            fchmod(fd, 0666);
            (void)!write(fd, "fremd\r\n", 7);
            close(fd);
        }
        rename(file.c_str(), name.c_str());
        symlink(secret.c_str(), link.c_str());
        if (rename(link.c_str(), name.c_str()) == 0 && started >= 0) {
            (void)!write(started, "s", 1);
            close(started);
            started = -1;
        }
    }
}

TEST_P(SwappedNames, NeverLeadASaveToAnotherFile)
{
    const SwapCase& c = GetParam();
    if (geteuid() != 0) GTEST_SKIP() << "needs the super-user to play two users";
    TempDir dir;
    chmod(dir.Path().c_str(), 0755);
    const uid_t saver = c.saverIsRoot ? 0 : kOrdinaryUser;
    const std::string shared = dir / "geteilt/", own = dir / "privat", cache = dir / "cache";
    const std::string secret = own + "/geheim.tsrs";
    for (const std::string& folder : {shared, own, cache}) fs::create_directory(folder);
    chmod(shared.c_str(), 01777);
    chmod(own.c_str(), 0700);
    dir.Write("privat/geheim.tsrs", "geheim\r\n");
    chmod(secret.c_str(), 0600);
    for (const std::string& path : {own, secret, cache}) ASSERT_EQ(chown(path.c_str(), saver, saver), 0);
    const struct stat before = [&] {
        struct stat info {};
        stat(secret.c_str(), &info);
        return info;
    }();

    // The saves start once the attacker's names stand there: the name then
    // never stands for a file of the saver's, which the attacker could not
    // rename over.
    int started[2];
    ASSERT_EQ(pipe(started), 0);
    const pid_t attacker = fork();
    if (attacker == 0) {
        close(started[0]);
        SwapForEver(shared, secret, started[1]);
    }
    close(started[1]);
    char swapping = 0;
    const bool attacking = attacker > 0 && read(started[0], &swapping, 1) == 1;
    close(started[0]);
    if (!attacking) {
        if (attacker > 0) kill(attacker, SIGKILL);
        FAIL() << "the attacker did not start";
    }
    // The child answers with how many saves went through and how many
    // gave up.
    const ChildOutcome outcome = RunInChild([&] {
        if (!c.saverIsRoot) BecomeOrdinaryUser();
        setenv("XDG_CACHE_HOME", cache.c_str(), 1);
        // The attacker's file can be given to its owner only by the
        // super-user; where it cannot, the file is rewritten in place.
        if (c.saverIsRoot && c.road == SaveRoad::InPlace) syscall_filters::RefuseCalls(SYS_fchown, EPERM);
        int saved = 0, refused = 0;
        for (int i = 0; i < kSaves; ++i) {
            try {
                WriteWholeFile(FilePath::FromOsBytes(shared + "plan.tsrs"), "neu " + std::to_string(i) + "\r\n");
                ++saved;
            } catch (const EFCreateError&) {
                ++refused;
            }
        }
        return std::to_string(saved) + " saved, " + std::to_string(refused) + " refused";
    });
    kill(attacker, SIGKILL);
    waitpid(attacker, nullptr, 0);
    if (outcome.Skipped()) GTEST_SKIP() << outcome.text;
    ASSERT_TRUE(outcome.Finished()) << outcome.Describe();
    std::cout << c.name << ": " << outcome.text << "\n";
    int saved = 0, refused = 0;
    ASSERT_EQ(sscanf(outcome.text.c_str(), "%d saved, %d refused", &saved, &refused), 2) << outcome.text;
    EXPECT_EQ(saved, 0) << "neither the attacker's file nor their link is saved into";
    EXPECT_EQ(refused, kSaves);
    EXPECT_EQ(TempDir::Read(secret), "geheim\r\n");
    struct stat after {};
    ASSERT_EQ(stat(secret.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "not replaced";
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec) << "not written";
    EXPECT_EQ(EntriesOf(own), std::vector<std::string>{"geheim.tsrs"});
}

INSTANTIATE_TEST_SUITE_P(
    Savers, SwappedNames,
    ::testing::Values(SwapCase{"RootReplacing", true, SaveRoad::Replace},
                      SwapCase{"RootRewritingInPlace", true, SaveRoad::InPlace},
                      SwapCase{"PlayerRewritingInPlace", false, SaveRoad::InPlace}),
    [](const ::testing::TestParamInfo<SwapCase>& i) { return std::string(i.param.name); });

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    InitializeForTests();
    return RUN_ALL_TESTS();
}
