#pragma once
// Names that no reader of the programs may take for a file, each with the
// reason its open error gives: a device that never ends, a named pipe that
// nobody writes into, a folder, and a file beyond the bound. A reader must
// turn each down at once, without waiting or reading on.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "TempDir.h"
#include "platform/FilePath.h"
#include "platform/SysUtils.h"
#include "platform/saving/WholeFile.h"

struct HostileFile {
    std::string name;   // for the test's messages
    std::string path;
    std::string reason;  // what follows "kann nicht geöffnet werden. " (UTF-8)

    // The open error's message, for the file named as `given`.
    std::string OpenError(const std::string& given) const
    {
        return "Datei " + given + " kann nicht geöffnet werden. " + reason;
    }
};

class HostileFiles {
public:
    HostileFiles()
    {
        const std::string pipe = dir_ / "pipe";
        if (mkfifo(pipe.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
        const std::string folder = dir_ / "folder";
        std::filesystem::create_directory(folder);
        // Sparse: it takes no room on the disk.
        const std::string large = dir_.Write("large", "");
        std::filesystem::resize_file(large, kMaxFileBytes + 1);

        const std::string special = "Keine gewöhnliche Datei (ein Gerät, eine Pipe oder ein Socket)";
        files_ = {{"Device", "/dev/zero", special},
                  {"NamedPipe", pipe, special},
                  {"Folder", folder, SysErrorMessage(EISDIR).Utf8()},
                  {"TooLarge", large, "Die Datei ist größer als 16 MiB"}};

        // A reader that waits for a writer of the pipe would hang the test:
        // after a while the pipe is opened for writing once, so that such a
        // reader ends (with nothing read) and its test fails instead.
        watchdog_ = std::thread([this, pipe] {
            std::unique_lock<std::mutex> lock(mutex_);
            if (stop_.wait_for(lock, std::chrono::seconds(10), [this] { return done_; })) return;
            const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        });
    }
    ~HostileFiles()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        stop_.notify_all();
        watchdog_.join();
    }
    HostileFiles(const HostileFiles&) = delete;
    HostileFiles& operator=(const HostileFiles&) = delete;

    const std::vector<HostileFile>& Files() const { return files_; }

    // Runs `read` on the file in a child of its own and gives back the
    // message of the open error it raised, or what else happened. A reader
    // that reads on runs out of its bounded address space there instead of
    // the machine's memory; one that waits is set free by the watchdog.
    static std::string OpenErrorOf(const HostileFile& file, const std::function<void(const FilePath&)>& read)
    {
        const ChildOutcome outcome = RunInChild([&] {
            if (!ORVALIS_UNDER_ASAN) LimitAddressSpace(rlim_t{2} << 30);
            try {
                read(FilePath::FromOsBytes(file.path));
            } catch (const EFOpenError& e) {
                return e.Message.Utf8();
            }
            return std::string("no error");
        });
        return outcome.Finished() ? outcome.text : outcome.Describe();
    }

private:
    TempDir dir_;
    std::vector<HostileFile> files_;
    std::mutex mutex_;
    std::condition_variable stop_;
    bool done_ = false;
    std::thread watchdog_;
};

// Expects `read` to turn every one of them down with its open error.
inline void ExpectEachGivesTheOpenError(const std::function<void(const FilePath&)>& read)
{
    const HostileFiles hostile;
    for (const HostileFile& file : hostile.Files())
        EXPECT_EQ(HostileFiles::OpenErrorOf(file, read), file.OpenError(file.path)) << file.name;
}
