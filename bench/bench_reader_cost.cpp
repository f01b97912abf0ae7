// What a listening screen reader costs the planner: the process's CPU time
// for one opening of the largest sample plan (every field built and
// running) in the shown main window, without and then with a reader on the
// accessibility bus. Goal: with a reader at most 1.2 times the CPU without
// one (the counter "ratio" of the second run).
//
// It starts a session bus of its own with the accessibility bus on it
// (dbus-daemon, at-spi-bus-launcher), and as the reader a small pyatspi
// listener that takes every object and window event and reads the name,
// role and state of its source, as a screen reader does; all of them end,
// and their folder goes, when the benchmark ends, however it ends
// (HelperProcesses.h). Once its reader listens it says so on stderr with
// its process id ("reader listening in process 1234"). It runs on Qt's
// xcb platform, whose bridge speaks AT-SPI, and skips itself on any other
// or where the bus cannot start. Under Xvfb:
//
//   QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/bench_reader_cost
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include <unistd.h>

#include "BenchPlanner.h"
#include "HelperProcesses.h"
#include "files/ColonyFile.h"
#include "plan/Globals.h"
#include "planner/Graphic.h"

namespace {

// The reader: every event of the kinds a screen reader listens to, its
// source read as the reader reads it. It says "ready" once it listens.
const char* const kListener = R"(
import sys
import pyatspi

def heard(event):
    try:
        source = event.source
        if source is not None:
            source.name
            source.getRoleName()
            source.getState()
    except Exception:
        pass

for kind in ("object:", "window:", "focus:"):
    pyatspi.Registry.registerEventListener(heard, kind)
print("ready", flush=True)
pyatspi.Registry.start()
)";

// The line on stderr, followed by this process's id, once the reader
// listens.
const char* const kListeningSign = "reader listening in process";

// The helpers of this benchmark and their folder, which holds every
// temporary file of the run (TMPDIR names it): all gone when it ends.
HelperProcesses& Helpers()
{
    static HelperProcesses helpers;
    return helpers;
}

// A session bus of this process with the accessibility bus on it, for the
// Qt application that starts after it. Its processes end with the
// benchmark (Helpers).
class PrivateAccessibilityBus {
public:
    bool Start()
    {
        const std::string& folder = Helpers().Folder();
        qputenv("TMPDIR", QByteArray::fromStdString(folder));
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(folder));
        Helpers().Start(bus_, "dbus-daemon",
                        {"--session", "--nofork", "--nopidfile", "--print-address=1",
                         QString::fromStdString("--address=unix:path=" + folder + "bus")});
        if (!bus_.waitForStarted(5000) || !bus_.waitForReadyRead(5000)) return false;
        const QByteArray address = bus_.readLine().trimmed();
        if (address.isEmpty()) return false;
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        Helpers().Start(launcher_, "/usr/libexec/at-spi-bus-launcher", {"--launch-immediately"});
        if (!launcher_.waitForStarted(5000)) return false;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 10000) {
            QProcess ask;
            ask.start("dbus-send", {"--session", "--print-reply", "--dest=org.freedesktop.DBus", "/",
                                    "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"});
            ask.waitForFinished(2000);
            if (ask.readAllStandardOutput().contains("boolean true")) {
                qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
                qputenv("QT_ACCESSIBILITY", "1");
                return true;
            }
            QThread::msleep(50);
        }
        return false;
    }

private:
    QProcess bus_;
    QProcess launcher_;
};

// The reader, listening while it lives.
class Reader {
public:
    bool Start()
    {
        Helpers().Start(process_, "/usr/bin/python3", {"-c", kListener});
        if (!process_.waitForStarted(5000)) return false;
        QElapsedTimer clock;
        clock.start();
        while (!process_.canReadLine() && clock.elapsed() < 20000) {
            QApplication::processEvents();
            process_.waitForReadyRead(20);
        }
        const QByteArray line = process_.readLine();
        if (!line.startsWith("ready")) {
            std::fprintf(stderr, "listener: %s %s\n", line.constData(), process_.readAllStandardError().constData());
            return false;
        }
        Settle();  // the bridge learns of the listener
        // The sign for whoever ends the run from outside while a reader
        // listens, naming the process to signal.
        std::fprintf(stderr, "%s %ld\n", kListeningSign, static_cast<long>(getpid()));
        return true;
    }
    ~Reader()
    {
        process_.kill();
        process_.waitForFinished(2000);
        Settle();
    }

    // Events handled for a while, as the program idles.
    static void Settle()
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 1500) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
    }

private:
    QProcess process_;
};

// What the event loop does between two commands of the player.
void ReturnToEventLoop()
{
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The bus and the shown main window with its plan file, once per program;
// an empty text when ready, else why not.
const std::string& Prepare()
{
    // Lives on to the end: Helpers ends its processes.
    static auto* bus = new PrivateAccessibilityBus;
    static const std::string problem = []() -> std::string {
        if (!bus->Start()) return "no private session bus with the accessibility bus could start here";
        StartApplication();
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return "needs Qt's xcb platform on an X display (see the comment at the top)";
        LargestPlanFile();
        frmMain->tmStartup->SetEnabled(false);
        graphic.LoadImageLists();
        graphic.LoadIcons();
        frmMain->Show();
        return std::string();
    }();
    return problem;
}

double cpuWithoutReader = 0;

void BM_PlanOpening(benchmark::State& state)
{
    const bool listening = state.range(0) != 0;
    if (const std::string& problem = Prepare(); !problem.empty()) {
        state.SkipWithError(problem.c_str());
        for (auto _ : state) {
        }
        return;
    }
    const FilePath& file = LargestPlanFile();
    std::unique_ptr<Reader> reader;
    if (listening) {
        reader = std::make_unique<Reader>();
        if (!reader->Start()) {
            state.SkipWithError("the listener (python3-pyatspi) did not start");
            for (auto _ : state) {
            }
            return;
        }
    }
    for (int i = 0; i < 5; ++i) {  // warm-up
        LoadColony(file);
        ReturnToEventLoop();
    }
    QElapsedTimer wall;
    std::clock_t cpu = 0;
    int64_t openings = 0;
    for (auto _ : state) {
        const std::clock_t start = std::clock();
        LoadColony(file);
        ReturnToEventLoop();
        cpu += std::clock() - start;
        ++openings;
    }
    const double perOpening = static_cast<double>(cpu) / CLOCKS_PER_SEC / static_cast<double>(openings);
    state.counters["cpu_ms"] = perOpening * 1000.0;
    state.SetLabel(listening ? "a reader listening" : "no reader");
    if (!listening)
        cpuWithoutReader = perOpening;
    else if (cpuWithoutReader > 0)
        state.counters["ratio"] = perOpening / cpuWithoutReader;
}
BENCHMARK(BM_PlanOpening)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

}  // namespace
