// The application object: the Qt application, the forms, the message loop
// and the error box.
#include <QApplication>
#include <QEventLoop>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>
#include <unistd.h>
#include <signal.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "platform/Dialogs.h"
#include "platform/FittingMessageBox.h"
#include "platform/Forms.h"
#include "platform/QtGlue.h"

// Never destroyed: forms and the Qt application stay reachable until the
// process ends, so nothing of Qt runs during static destruction.
TApplication* Application = new TApplication;

namespace {
bool gRunning = false;
bool gTerminated = false;

// Qt's own texts in German, as every text of the programs is: the buttons
// of the boxes ("Ja", "Nein", "OK") and the file dialogs. Without the
// translation installed they stay English.
void LoadQtTranslation()
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

// The start of both programs (and of the test programs, which start as they
// do). A write past the file-size limit (ulimit -f) would end the program
// with SIGXFSZ and lose the unsaved plan; ignored, the write fails with
// EFBIG and the save reports it like any other failed write.
void CreateQtApplication(int& argc, char** argv)
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, nullptr);
    if (QCoreApplication::instance()) return;
    new QApplication(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    LoadQtTranslation();
    // Qt takes the user's locale for the C library too; number texts of the
    // programs must not follow it (the decimal separator comes from
    // FormatSettings).
    std::setlocale(LC_NUMERIC, "C");
}

// The running program file as the file system names it: the kernel's link
// gives its bytes unchanged, Qt's answer (a text) serves where there is none.
FilePath RunningProgramFile()
{
    std::string link(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", link.data(), link.size());
    if (length > 0 && static_cast<size_t>(length) < link.size()) {
        link.resize(static_cast<size_t>(length));
        return FilePath::FromOsBytes(link);
    }
    return FromQPath(QCoreApplication::applicationFilePath());
}

}  // namespace

void TApplication::Initialize(int& argc, char** argv)
{
    CreateQtApplication(argc, argv);
    gTerminated = false;
    GetLocaleFormatSettings();
    SetCommandLine(argc, argv);
    SetExeName(RunningProgramFile());
}

void TApplication::Run()
{
    if (MainForm && !gTerminated) {
        MainForm->Show();
        gRunning = true;
        if (!gTerminated) QCoreApplication::exec();
        gRunning = false;
    }
    gTerminated = false;  // a later Run (tests) starts afresh
    DestroyForms();
}

void TApplication::ShowException(const Exception& e)
{
    UiScript::Record("Error", Title, e.Message);
    if (UiScript::Enabled()) return;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "%s: %s\n", ToUtf8(Title).c_str(), e.Message.Utf8().c_str());
        return;
    }
    FittingMessageBox box(QMessageBox::Critical, QStr(Title), QTextLines(e.Message), QMessageBox::Ok,
                          QApplication::activeWindow());
    box.exec();
}

void TApplication::ProcessMessages()
{
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

void TApplication::HandleMessage()
{
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void TApplication::Terminate()
{
    gTerminated = true;
    if (gRunning) QCoreApplication::quit();
}

void TApplication::DestroyForms()
{
    while (!forms_.empty()) forms_.pop_back();
    MainForm = nullptr;
}

void InitializeForTests()
{
    if (!QCoreApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "tests";
        static char* argv[] = {name, nullptr};
        CreateQtApplication(argc, argv);
    }
    gTerminated = false;
    UiScript::Enable();
}
