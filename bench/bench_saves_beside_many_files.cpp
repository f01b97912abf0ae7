// 300 saves of a small plan into a folder that holds 100,000 other files,
// against 300 into an empty folder: a save must not cost more the larger
// its folder is (the aim is within twice the empty folder's time).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <string>

#include "TempDir.h"
#include "platform/saving/WholeFile.h"

namespace {

constexpr int kSaves = 300;

// A folder with `others` empty files, made once for the run.
const TempDir& FolderWith(int others)
{
    static std::map<int, std::unique_ptr<TempDir>> folders;
    auto& folder = folders[others];
    if (!folder) {
        folder = std::make_unique<TempDir>();
        for (int i = 0; i < others; ++i) {
            const std::string name = folder->Path() + "andere-" + std::to_string(i) + ".tsrs";
            const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd >= 0) ::close(fd);
        }
    }
    return *folder;
}

void BM_SavesBesideOtherFiles(benchmark::State& state)
{
    const TempDir& folder = FolderWith(static_cast<int>(state.range(0)));
    const std::string plan = "064\r\n3\r\n15\r\n" + std::string(2000, '0');
    for (auto _ : state)
        for (int i = 0; i < kSaves; ++i) WriteWholeFile(folder.File("plan" + std::to_string(i % 10) + ".tsrs"), plan);
    state.counters["saves"] = benchmark::Counter(kSaves, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SavesBesideOtherFiles)->Arg(0)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
