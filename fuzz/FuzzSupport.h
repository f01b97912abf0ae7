#pragma once
// Shared pieces of the fuzz targets: the input as a text, a scratch folder
// of the run where inputs are written as files, the report of a fault, and
// the application object with the program file beside the sample catalogue
// that the build places next to the programs (ORVALIS_BIN_DIR).
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QEvent>

#include "platform/AnsiString.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/SysUtils.h"
#include "tests/TempDir.h"

// The input's bytes, taken byte for byte as the programs take a file.
inline AnsiString InputText(const std::uint8_t* bytes, std::size_t size)
{
    return AnsiString(reinterpret_cast<const char*>(bytes), size);
}

// A broken promise of the code under test: reported, and the run stops
// with the input kept as a crash.
[[noreturn]] inline void Fault(const std::string& what)
{
    std::fprintf(stderr, "fuzz fault: %s\n", what.c_str());
    std::abort();
}

inline void Expect(bool holds, const char* what)
{
    if (!holds) Fault(what);
}

// A folder of this run, removed with its files when the run ends normally.
inline const TempDir& ScratchFolder()
{
    static const TempDir folder;
    return folder;
}

// The scratch folder as the current folder while the object lives. libFuzzer
// reads and writes its corpus by the names it was given, so the current
// folder comes back afterwards.
class InScratchFolder {
public:
    InScratchFolder() : previous_(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (previous_ < 0 || chdir(ScratchFolder().Path().c_str()) != 0) Fault("cannot enter the scratch folder");
    }
    ~InScratchFolder()
    {
        if (fchdir(previous_) != 0) Fault("cannot return to the current folder");
        close(previous_);
    }
    InScratchFolder(const InScratchFolder&) = delete;
    InScratchFolder& operator=(const InScratchFolder&) = delete;

private:
    int previous_;
};

// Writes the input as the file `name` of the scratch folder and gives the
// file's full name.
inline FilePath WriteInput(const std::string& name, const std::uint8_t* bytes, std::size_t size)
{
    ScratchFolder().Write(name, InputText(bytes, size));
    return ScratchFolder().File(name);
}

#ifndef ORVALIS_BIN_DIR
#error "ORVALIS_BIN_DIR must name the folder with the sample catalogue"
#endif

// What the message loop of a program does between two events, which the
// targets run none of: the pending events are handled and the objects whose
// deletion was deferred until control is back in the loop (replaced menu
// actions, controls released during their own handler) are deleted.
inline void RunPendingEvents()
{
    Application->ProcessMessages();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The application object on Qt's offscreen platform (unless QT_QPA_PLATFORM
// names another; boxes scripted) and the program file `program` as if it
// lay beside the sample catalogue, so the windows read the sample catalogue
// files and pictures.
inline void StartBesideSampleCatalogue(const char* program)
{
    InitializeForTests();
    const FilePath exe = FilePath::FromOsBytes(std::string(ORVALIS_BIN_DIR) + "/" + program);
    SetCommandLine(std::vector<FilePath>{exe});
    SetExeName(exe);
}
