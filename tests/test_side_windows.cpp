// The planner's side windows: the common frame with its dragging, the
// settings window and its file, the update check against a small HTTP
// server of the test on 127.0.0.1, and the about window; each also opened
// from the main menu.
#include <gtest/gtest.h>

#include <QAccessible>

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QScrollBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTextCursor>
#include <QTimer>
#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <sstream>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ChildProcess.h"
#include "GzipText.h"
#include "KilledSaves.h"
#include "ModalWatch.h"
#include "MouseInput.h"
#include "PlannerWindowFixture.h"
#include "ResidentMemory.h"
#include "ScriptedHttpServer.h"
#include "TempDir.h"
#include "plan/Evaluation.h"
#include "planner/Graphic.h"
#include "platform/Classes.h"
#include "platform/QtGlue.h"
#include "sidewindows/TfrmAbout.h"
#include "sidewindows/TfrmSet.h"
#include "sidewindows/TfrmUpdate.h"

namespace {

// ---------------------------------------------------------------- helpers

// Waits (without timing anything) until the condition holds or a generous
// limit passes.
bool WaitFor(const std::function<bool()>& condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > 10000) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// A mouse event where the window system would deliver it: to the control
// under the point, or to the window's free surface.
void SendMouse(TForm* form, QEvent::Type type, Qt::MouseButton button, QPoint at)
{
    QWidget* client = form->ClientWidget();
    QWidget* target = client->childAt(at);
    if (!target) target = client;
    const QPoint local = target->mapFrom(client, at);
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, local, target->mapToGlobal(local), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}
void Press(TForm* form, Qt::MouseButton button, QPoint at)
{
    SendMouse(form, QEvent::MouseButtonPress, button, at);
}
void Release(TForm* form, Qt::MouseButton button, QPoint at)
{
    SendMouse(form, QEvent::MouseButtonRelease, button, at);
}
// The pointer at a screen position. During a drag the window's surface
// keeps the pointer (it was pressed there), so moves go to it, in the
// window's coordinates of the moment.
void MovePointerTo(TForm* form, QPoint screen)
{
    QWidget* client = form->ClientWidget();
    const QPoint local = screen - QPoint(form->Left(), form->Top());
    QMouseEvent event(QEvent::MouseMove, local, screen, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(client, &event);
}

void ClickPicture(TImage* image) { Click(image->Widget(), Qt::LeftButton, QPoint(8, 8)); }

// The player's click on a push button (an error goes to the error box).
void ClickButton(TButton* button) { static_cast<QPushButton*>(button->Widget())->click(); }

QRect ScreenArea() { return QGuiApplication::primaryScreen()->geometry(); }

struct Bounds {
    int left, top, width, height;
    bool operator==(const Bounds&) const = default;
};
Bounds BoundsOf(const TControl* c) { return {c->Left(), c->Top(), c->Width(), c->Height()}; }
void PrintTo(const Bounds& b, std::ostream* os)
{
    *os << "(" << b.left << ", " << b.top << ", " << b.width << " x " << b.height << ")";
}

std::vector<AnsiString> Lines(const AnsiString& text)
{
    TStringList list;
    list.SetText(text);
    return list.Strings;
}

// Collects what Qt reports through its message handler (from any thread)
// while it lives.
class QtMessages {
public:
    QtMessages() { previous_ = qInstallMessageHandler(&Collect); }
    ~QtMessages() { qInstallMessageHandler(previous_); }
    QtMessages(const QtMessages&) = delete;
    QtMessages& operator=(const QtMessages&) = delete;

    std::vector<std::string> Taken()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return std::exchange(messages_, {});
    }

private:
    static void Collect(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        messages_.push_back(text.toStdString());
    }
    static inline std::mutex mutex_;
    static inline std::vector<std::string> messages_;
    QtMessageHandler previous_;
};

// ---------------------------------------------------------------- fixture

// The current folder is a fresh one for each test: the settings file
// lives there.
class SideWindowsTest : public PlannerWindowTest {
protected:
    void SetUp() override
    {
        PlannerWindowTest::SetUp();
        previousFolder_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.Path());
        internalReputation = 0;
        planExists = false;
        updateHost = "";
    }
    void TearDown() override
    {
        std::filesystem::current_path(previousFolder_);
        internalReputation = 0;
        planExists = false;
        updateHost = "";
        PlannerWindowTest::TearDown();
    }
    std::string SettingsFile() const { return dir_ / "saves.tsr"; }

    TempDir dir_;

private:
    std::filesystem::path previousFolder_;
};

// ---------------------------------------------------------------- frame

struct FrameCase {
    const char* window;
    int width, height;
    int topLine;       // height of Bevel2
    int rightEdgeTop;  // top of Bevel5
    const char* titleName;
    const char* title;
    int closeLeft, closeTop;
    TPosition position;
};

TSideWindowFrame* WindowNamed(const std::string& name)
{
    if (name == "frmSet") return frmSet;
    if (name == "frmUpdate") return frmUpdate;
    return frmAbout;
}

class FrameLayout : public SideWindowsTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameLayout, BevelsTitleAndClosePictureStandWhereTheDesignPutsThem)
{
    const FrameCase c = GetParam();
    TSideWindowFrame* form = WindowNamed(c.window);
    const int w = c.width, h = c.height;

    EXPECT_TRUE(form->Frameless);
    EXPECT_EQ(form->ClientWidth(), w);
    EXPECT_EQ(form->ClientHeight(), h);
    EXPECT_EQ(form->Width(), w) << "no system border or caption";
    EXPECT_EQ(form->Color(), clBlack);
    EXPECT_EQ(form->Font(), (TFont{"Tahoma", -11, clBlack, 0}));
    EXPECT_EQ(form->Position, c.position);

    EXPECT_EQ(BoundsOf(form->Bevel2), (Bounds{0, 0, w, c.topLine}));
    EXPECT_EQ(BoundsOf(form->Bevel4), (Bounds{0, 2, 8, 23}));
    EXPECT_EQ(BoundsOf(form->Bevel5), (Bounds{w - 8, c.rightEdgeTop, 8, 23}));
    EXPECT_EQ(BoundsOf(form->Bevel1), (Bounds{0, 16, w, 9}));
    EXPECT_EQ(BoundsOf(form->Bevel3), (Bounds{0, 24, w, h - 24}));
    EXPECT_EQ(form->Bevel2->Shape(), bsTopLine);
    EXPECT_EQ(form->Bevel4->Shape(), bsLeftLine);
    EXPECT_EQ(form->Bevel5->Shape(), bsRightLine);
    EXPECT_EQ(form->Bevel1->Shape(), bsBottomLine);
    EXPECT_EQ(form->Bevel3->Shape(), bsFrame);
    for (const TBevel* raised : {form->Bevel2, form->Bevel4, form->Bevel5, form->Bevel3})
        EXPECT_EQ(raised->Style(), bsRaised) << raised->Name;
    EXPECT_EQ(form->Bevel1->Style(), bsLowered);

    const TLabel* title = form->TitleLabel();
    EXPECT_EQ(title->Name, c.titleName);
    EXPECT_EQ(title->Caption(), Ansi(c.title));
    EXPECT_EQ(title->Left(), 14);
    EXPECT_EQ(title->Top(), 6);
    EXPECT_EQ(title->Font(), (TFont{"Verdana", -11, clWhite, 0}));

    EXPECT_EQ(BoundsOf(form->Image1), (Bounds{c.closeLeft, c.closeTop, 16, 16}));
    ASSERT_NE(form->Image1->Bitmap(), nullptr);
    EXPECT_EQ(form->Image1->Bitmap()->Width(), 16);
    EXPECT_EQ(form->Image1->Bitmap()->Height(), 16);
    EXPECT_FALSE(form->dragging);
}

INSTANTIATE_TEST_SUITE_P(
    SideWindows, FrameLayout,
    ::testing::Values(FrameCase{"frmSet", 250, 105, 2, 1, "Label2", "Einstellungen...", 230, 3, poScreenCenter},
                      FrameCase{"frmUpdate", 354, 97, 3, 1, "Label2", "Updateprüfung...", 334, 3, poScreenCenter},
                      FrameCase{"frmAbout", 465, 627, 2, 2, "Label1", "About...", 444, 4, poDesigned}),
    [](const auto& info) { return std::string(info.param.window); });

TEST_F(SideWindowsTest, ClosePictureIsADarkRedCrossInADashedBlueSquareWithPinkCorners)
{
    const TBitmap picture = ClosePicture();
    constexpr TColor darkRed = 0x000080, blue = 0xFF0000, pink = 0xC080FF;
    for (const auto& [x, y] : {std::pair{0, 0}, {15, 0}, {0, 15}, {15, 15}}) EXPECT_EQ(picture.Pixel(x, y), pink);
    EXPECT_EQ(picture.Pixel(4, 0), blue);
    EXPECT_EQ(picture.Pixel(6, 0), clBlack) << "a gap of the dashes";
    EXPECT_EQ(picture.Pixel(15, 8), blue);
    EXPECT_EQ(picture.Pixel(0, 10), clBlack);
    EXPECT_EQ(picture.Pixel(7, 7), darkRed);
    EXPECT_EQ(picture.Pixel(8, 7), darkRed);
    EXPECT_EQ(picture.Pixel(4, 11), darkRed);
    EXPECT_EQ(picture.Pixel(11, 4), darkRed);
    EXPECT_EQ(picture.Pixel(7, 3), clBlack);
    EXPECT_EQ(picture.Pixel(2, 8), clBlack);
    // The same picture in every side window.
    for (TSideWindowFrame* form : {static_cast<TSideWindowFrame*>(frmSet), static_cast<TSideWindowFrame*>(frmUpdate),
                                   static_cast<TSideWindowFrame*>(frmAbout)})
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) ASSERT_EQ(form->Image1->Bitmap()->Pixel(x, y), picture.Pixel(x, y));
}

TEST_F(SideWindowsTest, BevelsDrawLightAndDarkLines)
{
    frmSet->Show();
    const QImage window = frmSet->ClientWidget()->grab().toImage();
    const QRgb light = qRgb(255, 255, 255), dark = qRgb(128, 128, 128);
    // The raised top line: light above dark.
    EXPECT_EQ(window.pixel(100, 0), light);
    EXPECT_EQ(window.pixel(100, 1), dark);
    // The lowered title underline at the bottom of Bevel1 (y 16 .. 24).
    EXPECT_EQ(window.pixel(100, 23), dark);
    EXPECT_EQ(window.pixel(100, 24), light);
    // The raised body frame: a light outer and a dark inner line at the
    // left, the other way round at the bottom.
    EXPECT_EQ(window.pixel(0, 60), light);
    EXPECT_EQ(window.pixel(1, 60), dark);
    EXPECT_EQ(window.pixel(100, 103), light);
    EXPECT_EQ(window.pixel(100, 104), dark);
    // The free title strip is black.
    EXPECT_EQ(window.pixel(150, 10), qRgb(0, 0, 0));
    frmSet->Close();
}

// ---------------------------------------------------------------- dragging

class Dragging : public SideWindowsTest, public ::testing::WithParamInterface<Qt::MouseButton> {};

TEST_P(Dragging, FreeTitleStripDragsWithAnyButtonAndThePressPointStaysUnderThePointer)
{
    const Qt::MouseButton button = GetParam();
    frmSet->Show();
    frmSet->SetLeft(300);
    frmSet->SetTop(200);
    const QPoint press(120, 10);  // between the title and the close picture
    const QPoint pressOnScreen = QPoint(300, 200) + press;

    Press(frmSet, button, press);
    EXPECT_TRUE(frmSet->dragging);
    EXPECT_EQ(frmSet->dragStartX, 120);
    EXPECT_EQ(frmSet->dragStartY, 10);

    MovePointerTo(frmSet, pressOnScreen + QPoint(30, 20));
    EXPECT_EQ(frmSet->Left(), 330);
    EXPECT_EQ(frmSet->Top(), 220);
    MovePointerTo(frmSet, pressOnScreen + QPoint(-45, 5));
    EXPECT_EQ(frmSet->Left(), 255);
    EXPECT_EQ(frmSet->Top(), 205);
    EXPECT_EQ(QPoint(frmSet->Left(), frmSet->Top()) + press, pressOnScreen + QPoint(-45, 5));

    Release(frmSet, button, QPoint(120, 10));
    EXPECT_FALSE(frmSet->dragging);
    MovePointerTo(frmSet, pressOnScreen + QPoint(100, 100));
    EXPECT_EQ(frmSet->Left(), 255) << "no drag after the release";
    EXPECT_EQ(frmSet->Top(), 205);
    frmSet->Close();
}

INSTANTIATE_TEST_SUITE_P(SideWindows, Dragging, ::testing::Values(Qt::LeftButton, Qt::RightButton, Qt::MiddleButton),
                         [](const ::testing::TestParamInfo<Qt::MouseButton>& info) {
                             return std::string(info.param == Qt::LeftButton    ? "LeftButton"
                                                : info.param == Qt::RightButton ? "RightButton"
                                                                                : "MiddleButton");
                         });

TEST_F(SideWindowsTest, PressesOnTheControlsOrInTheBodyStartNoDrag)
{
    struct Case {
        TSideWindowFrame* form;
        QPoint at;
        const char* what;
    };
    const Case cases[] = {
        {frmSet, {20, 10}, "the title text"},
        {frmSet, {238, 10}, "the close picture"},
        {frmSet, {4, 10}, "the left title edge"},
        {frmSet, {100, 1}, "the top line"},
        {frmSet, {100, 20}, "the title underline"},
        {frmSet, {60, 80}, "the body, beside the edit"},
        {frmSet, {200, 45}, "the edit"},
        {frmUpdate, {100, 2}, "the update window's thicker top line"},
        {frmUpdate, {100, 70}, "the update window's body"},
        {frmAbout, {200, 300}, "a text box of the about window"},
    };
    for (const Case& c : cases) {
        c.form->Show();
        Press(c.form, Qt::LeftButton, c.at);
        EXPECT_FALSE(c.form->dragging) << c.what;
        Release(c.form, Qt::LeftButton, c.at);
    }
    // The free strip just below the top line of the update window does.
    Press(frmUpdate, Qt::LeftButton, {100, 3});
    EXPECT_TRUE(frmUpdate->dragging);
    Release(frmUpdate, Qt::LeftButton, {100, 3});
    for (TSideWindowFrame* form : {static_cast<TSideWindowFrame*>(frmSet), static_cast<TSideWindowFrame*>(frmUpdate),
                                   static_cast<TSideWindowFrame*>(frmAbout)})
        form->Close();
}

TEST_F(SideWindowsTest, EachWindowKeepsItsOwnDragState)
{
    frmSet->Show();
    frmAbout->Show();
    const QPoint aboutAt(frmAbout->Left(), frmAbout->Top());
    Press(frmSet, Qt::LeftButton, {120, 10});
    EXPECT_TRUE(frmSet->dragging);
    EXPECT_FALSE(frmAbout->dragging);
    EXPECT_FALSE(frmUpdate->dragging);
    MovePointerTo(frmAbout, aboutAt + QPoint(150, 10));
    EXPECT_EQ(QPoint(frmAbout->Left(), frmAbout->Top()), aboutAt) << "a drag in one window never moves another";
    Release(frmSet, Qt::LeftButton, {120, 10});
    frmSet->Close();
    frmAbout->Close();
}

// A side window draws its own title; a screen reader names it by that, or
// by its window text where it has one, as the task bar does.
TEST_F(SideWindowsTest, SideWindowsReadWithTheirTitles)
{
    // As in the program: the side windows belong to the main window.
    Application->MainForm = frmMain;
    struct Reset {
        ~Reset() { Application->MainForm = nullptr; }
    } reset;
    const std::pair<TForm*, const char*> windows[] = {
        {frmSet, "Einstellungen..."}, {frmUpdate, "Updateüberprüfung"}, {frmAbout, "About..."}};
    for (const auto& [form, title] : windows) {
        form->Show();
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form->Widget());
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->role(), QAccessible::Dialog);
        EXPECT_EQ(window->text(QAccessible::Name).toStdString(), title);
        EXPECT_EQ(form->Widget()->windowTitle().toStdString(), title) << "the window system's title";
        form->Hide();
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(frmMain->Widget())->role(), QAccessible::Window);
    frmAbout->Show();
    const auto name = [](TControl* control) {
        return QAccessible::queryAccessibleInterface(control->Widget())->text(QAccessible::Name).toStdString();
    };
    EXPECT_EQ(name(frmAbout->Memo3), "Sponsoren:") << "captioned by the label over it";
    EXPECT_EQ(name(frmAbout->Memo2), "Versionshinweise:");
    EXPECT_EQ(name(frmAbout->Memo1), "Mitwirkende") << "no label stands over the credits: named as such";
    frmAbout->Hide();
    frmSet->Show();
    EXPECT_EQ(name(frmSet->Edit1), "internes Ansehen:");
    // The close picture takes the click that closes the window.
    QAccessibleInterface* close = QAccessible::queryAccessibleInterface(frmSet->Image1->Widget());
    close->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QApplication::processEvents();
    EXPECT_FALSE(frmSet->Visible());
}

TEST_F(SideWindowsTest, ClickOnTheClosePictureClosesTheWindow)
{
    frmSet->Show();
    ClickPicture(frmSet->Image1);
    EXPECT_FALSE(frmSet->Visible());
    EXPECT_FALSE(frmSet->dragging);
}

// ---------------------------------------------------------------- placement

TEST_F(SideWindowsTest, SettingsAndUpdateWindowsAreCentredEachTimeTheyAreShown)
{
    const QRect screen = ScreenArea();
    for (TSideWindowFrame* form : {static_cast<TSideWindowFrame*>(frmSet), static_cast<TSideWindowFrame*>(frmUpdate)}) {
        form->Show();
        EXPECT_EQ(form->Left(), screen.x() + (screen.width() - form->Width()) / 2) << form->Name;
        EXPECT_EQ(form->Top(), screen.y() + (screen.height() - form->Height()) / 2) << form->Name;
        form->SetLeft(form->Left() + 40);  // dragged away
        form->Close();
        form->Show();
        EXPECT_EQ(form->Left(), screen.x() + (screen.width() - form->Width()) / 2) << form->Name;
        form->Close();
    }
}

TEST_F(SideWindowsTest, AboutWindowOpensAtItsPlaceAndAgainWhereItWasDragged)
{
    frmMain->About1->Click();
    EXPECT_EQ(frmAbout->Left(), 530);
    EXPECT_EQ(frmAbout->Top(), 279);
    Press(frmAbout, Qt::LeftButton, {200, 10});
    MovePointerTo(frmAbout, QPoint(530 + 200 - 30, 279 + 10 + 15));
    Release(frmAbout, Qt::LeftButton, {200, 10});
    frmAbout->Button1->Click();
    frmMain->About1->Click();
    EXPECT_EQ(frmAbout->Left(), 500);
    EXPECT_EQ(frmAbout->Top(), 294);
    frmAbout->Button1->Click();
}

// ---------------------------------------------------------------- settings file

struct LoadCase {
    const char* name;
    std::optional<std::string> file;  // nullopt: no file
    const char* edit;
    int value;
    const char* shown;
};

class LoadingSettings : public SideWindowsTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadingSettings, FirstLineGoesToTheEditTheValueAndLblAnsOrAllFallBackToZero)
{
    const LoadCase c = GetParam();
    if (c.file) dir_.Write("saves.tsr", *c.file);
    frmSet->Edit1->SetText("123");
    internalReputation = 123;
    frmMain->lblAns->SetCaption("123");

    LoadSettings(frmSet);

    EXPECT_EQ(frmSet->Edit1->Text(), c.edit);
    EXPECT_EQ(internalReputation, c.value);
    EXPECT_EQ(frmMain->lblAns->Caption(), c.shown);
    EXPECT_TRUE(UiScript::Log().empty()) << "nothing is shown";
}

INSTANTIATE_TEST_SUITE_P(
    SettingsFile, LoadingSettings,
    ::testing::Values(LoadCase{"NoFile", std::nullopt, "0", 0, "0"},
                      LoadCase{"Number", "250\r\n", "250", 250, "250"},
                      LoadCase{"LeadingZerosStayInTheEdit", "007\r\n", "007", 7, "7"},
                      LoadCase{"Negative", "-5\r\n", "-5", -5, "-5"},
                      LoadCase{"LeadingBlanks", "  42\r\n", "  42", 42, "42"},
                      LoadCase{"WithoutLineEnd", "100", "100", 100, "100"},
                      LoadCase{"LoneLineFeeds", "12\nabc\n", "12", 12, "12"},
                      LoadCase{"OnlyTheFirstLineCounts", "12\r\n34\r\n", "12", 12, "12"},
                      LoadCase{"Letters", "abc\r\n", "0", 0, "0"},
                      LoadCase{"EmptyFile", "", "0", 0, "0"},
                      LoadCase{"EmptyFirstLine", "\r\n250\r\n", "0", 0, "0"},
                      LoadCase{"AboveTheRange", "2147483648\r\n", "0", 0, "0"},
                      LoadCase{"LowestValue", "-2147483648\r\n", "-2147483648", -2147483647 - 1, "-2147483648"},
                      LoadCase{"BinaryGarbage", std::string("\x00\xff\x01\x80", 4), "0", 0, "0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SideWindowsTest, FolderInPlaceOfTheSettingsFileFallsBackToZero)
{
    std::filesystem::create_directory(SettingsFile());
    internalReputation = 5;
    LoadSettings(frmSet);
    EXPECT_EQ(frmSet->Edit1->Text(), "0");
    EXPECT_EQ(internalReputation, 0);
    EXPECT_EQ(frmMain->lblAns->Caption(), "0");
}

TEST_F(SideWindowsTest, StartupStepReadsTheSettingsFileOfTheCurrentFolder)
{
    dir_.Write("saves.tsr", "250\r\n");
    frmMain->tmStartupTimer(frmMain->tmStartup);
    EXPECT_EQ(frmSet->Edit1->Text(), "250");
    EXPECT_EQ(internalReputation, 250);
    EXPECT_EQ(frmMain->lblAns->Caption(), "250");
}

TEST_F(SideWindowsTest, LoadingRunsNoEvaluation)
{
    graphic.NewPlan(0);
    const AnsiString attractiveness = frmMain->lblAttrak->Caption();
    dir_.Write("saves.tsr", "9000\r\n");
    LoadSettings(frmSet);
    EXPECT_EQ(internalReputation, 9000);
    EXPECT_EQ(frmMain->lblAttrak->Caption(), attractiveness);
}

// ---------------------------------------------------------------- "Speichern"

struct SaveCase {
    const char* name;
    const char* typed;
    bool valid;
    int value;
    const char* shown;
};

class SavingSettings : public SideWindowsTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SavingSettings, TypedTextIsWrittenAsTypedOrEverythingFallsBackToZero)
{
    const SaveCase c = GetParam();
    dir_.Write("saves.tsr", "100\r\nold second line\r\n");
    frmSet->Show();
    frmSet->Edit1->SetText(c.typed);

    frmSet->Button1Click(frmSet->Button1);

    EXPECT_FALSE(frmSet->Visible()) << "the window closes in every case";
    EXPECT_EQ(internalReputation, c.value);
    EXPECT_EQ(frmMain->lblAns->Caption(), c.shown);
    if (c.valid) {
        EXPECT_EQ(frmSet->Edit1->Text(), c.typed);
        EXPECT_EQ(TempDir::Read(SettingsFile()), std::string(c.typed) + "\r\n");
    } else {
        EXPECT_EQ(frmSet->Edit1->Text(), "0");
        EXPECT_EQ(TempDir::Read(SettingsFile()), "100\r\nold second line\r\n") << "the file is untouched";
    }
    EXPECT_TRUE(UiScript::Log().empty());
}

INSTANTIATE_TEST_SUITE_P(SettingsFile, SavingSettings,
                         ::testing::Values(SaveCase{"Negative", "-5", true, -5, "-5"},
                                           SaveCase{"LeadingZeros", "007", true, 7, "7"},
                                           SaveCase{"Plain", "250", true, 250, "250"},
                                           SaveCase{"AboveTheRange", "2147483648", false, 0, "0"},
                                           SaveCase{"Nothing", "", false, 0, "0"},
                                           SaveCase{"Letters", "abc", false, 0, "0"},
                                           SaveCase{"Decimal", "2.5", false, 0, "0"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SideWindowsTest, SavedTextComesBackAsTypedWhenTheWindowIsShownAgain)
{
    frmSet->Show();
    frmSet->Edit1->SetText("007");
    frmSet->Button1Click(frmSet->Button1);
    internalReputation = 300;  // as an opened colony file would set it
    frmMain->lblAns->SetCaption("300");

    frmSet->Show();
    EXPECT_EQ(frmSet->Edit1->Text(), "007");
    EXPECT_EQ(internalReputation, 7);
    EXPECT_EQ(frmMain->lblAns->Caption(), "7");
    frmSet->Close();
}

TEST_F(SideWindowsTest, FileThatCannotBeWrittenFallsBackToZero)
{
    std::filesystem::create_directory(SettingsFile());  // nothing can replace a folder
    frmSet->Show();
    frmSet->Edit1->SetText("250");
    frmSet->Button1Click(frmSet->Button1);
    EXPECT_FALSE(frmSet->Visible());
    EXPECT_EQ(frmSet->Edit1->Text(), "0");
    EXPECT_EQ(internalReputation, 0);
    EXPECT_EQ(frmMain->lblAns->Caption(), "0");
    EXPECT_TRUE(std::filesystem::is_directory(SettingsFile()));
    EXPECT_TRUE(UiScript::Log().empty());
}

TEST_F(SideWindowsTest, SavingWritesIntoTheCurrentFolderOfTheMoment)
{
    TempDir other;
    std::filesystem::current_path(other.Path());
    frmSet->Edit1->SetText("42");
    frmSet->Button1Click(frmSet->Button1);
    EXPECT_EQ(TempDir::Read(other / "saves.tsr"), "42\r\n");
    EXPECT_FALSE(std::filesystem::exists(SettingsFile()));

    std::filesystem::current_path(dir_.Path());
    LoadSettings(frmSet);
    EXPECT_EQ(internalReputation, 0) << "the file lies in the other folder";
}

// The settings file saved by "Speichern" and killed at random moments, on
// both roads to the file (saves.tsr often lies beside a program installed
// where the player may write only the file): it always holds one value
// whole (or, rewritten in place, the copy of the old one is there), and no
// stray file stays in the folder.
class KilledSettingsSave : public SideWindowsTest, public ::testing::WithParamInterface<SaveRoad> {};

TEST_P(KilledSettingsSave, LosesNeitherValue)
{
    const auto save = [](const std::string&, int n) {
        frmSet->Edit1->SetText(n % 2 ? "-1000000" : "250");
        frmSet->Button1Click(frmSet->Button1);
    };
    ExpectNothingLostToKills(GetParam(), "saves.tsr", {"250\r\n", "-1000000\r\n"}, save);
}

INSTANTIATE_TEST_SUITE_P(Roads, KilledSettingsSave, ::testing::Values(SaveRoad::Replace, SaveRoad::InPlace),
                         [](const ::testing::TestParamInfo<SaveRoad>& i) { return std::string(NameOf(i.param)); });

TEST_F(SideWindowsTest, SavingReRunsThePeopleEvaluationOnlyWhenAPlanExists)
{
    // No plan yet: nothing is evaluated.
    frmSet->Edit1->SetText("5000");
    frmSet->Button1Click(frmSet->Button1);
    EXPECT_EQ(internalReputation, 5000);
    EXPECT_EQ(frmMain->lblAttrak->Caption(), "");

    graphic.NewPlan(0);
    ASSERT_TRUE(planExists);
    // Production, cost views and BSP are not re-run: their texts stay.
    frmMain->lblBSP->SetCaption("unverändert");
    frmMain->grdTick->SetCell(0, 0, "unverändert");
    frmSet->Edit1->SetText("7000");
    frmSet->Button1Click(frmSet->Button1);
    EXPECT_EQ(frmMain->lblAttrak->Caption(), AttractivenessText(actPlan.attractivenessBase, 7, 0));
    EXPECT_EQ(frmMain->lblBSP->Caption(), "unverändert");
    EXPECT_EQ(frmMain->grdTick->Cells(0, 0), "unverändert");
}

// ---------------------------------------------------------------- the menu's settings command

TEST_F(SideWindowsTest, EinstellungenShowsTheSettingsWindowModallyWithTheStoredValue)
{
    graphic.NewPlan(0);
    dir_.Write("saves.tsr", "100\r\n");
    internalReputation = 300;  // brought by a colony file
    frmMain->lblAns->SetCaption("300");
    const AnsiString attractiveness = frmMain->lblAttrak->Caption();

    bool seen = false;
    QTimer::singleShot(0, [&] {
        seen = true;
        EXPECT_TRUE(frmSet->Visible());
        EXPECT_EQ(frmSet->Edit1->Text(), "100");
        EXPECT_EQ(internalReputation, 100);
        EXPECT_EQ(frmMain->lblAns->Caption(), "100");
        EXPECT_EQ(frmMain->lblAttrak->Caption(), attractiveness) << "no evaluation on showing";
        EXPECT_TRUE(WaitFor([] { return QApplication::focusWidget() != nullptr; }));
        EXPECT_EQ(QApplication::focusWidget(), frmSet->Button1->Widget()) << "the button has the focus";
        ClickPicture(frmSet->Image1);  // closes: the stored value stays in effect
    });
    ModalRescue rescue("the settings window");
    frmMain->AufUpdatesberprfen1->Click();
    EXPECT_TRUE(seen);
    EXPECT_FALSE(frmSet->Visible());
    EXPECT_EQ(internalReputation, 100);
    EXPECT_EQ(frmMain->lblAttrak->Caption(), attractiveness);
}

TEST_F(SideWindowsTest, SpeichernInTheModalWindowSavesClosesAndEvaluates)
{
    graphic.NewPlan(0);
    QTimer::singleShot(0, [&] {
        frmSet->Edit1->SetText("3000");
        ClickButton(frmSet->Button1);
    });
    ModalRescue rescue("the settings window");
    frmMain->AufUpdatesberprfen1->Click();
    EXPECT_FALSE(frmSet->Visible());
    EXPECT_EQ(TempDir::Read(SettingsFile()), "3000\r\n");
    EXPECT_EQ(frmMain->lblAns->Caption(), "3000");
    EXPECT_EQ(frmMain->lblAttrak->Caption(), AttractivenessText(actPlan.attractivenessBase, 3, 0));
}

// Without the mouse: a text set by assistive technology counts as typed,
// Return presses the focused "Speichern", and the close picture is a push
// button named "Schließen" that Tab reaches and Space or Return presses.
// The bevels of the frame are no part of what a screen reader reads.
TEST_F(SideWindowsTest, SettingsWindowWorksFromTheKeyboardAndAssistiveTechnology)
{
    ModalRescue rescue("the settings window");
    graphic.NewPlan(0);
    const auto read = [](TControl* control) { return QAccessible::queryAccessibleInterface(control->Widget()); };
    const auto press = [](QWidget* widget, int key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(widget, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(widget, &up);
    };
    QTimer::singleShot(0, [&] {
        QAccessibleEditableTextInterface* edit = read(frmSet->Edit1)->editableTextInterface();
        ASSERT_NE(edit, nullptr);
        edit->replaceText(0, read(frmSet->Edit1)->textInterface()->characterCount(), "250");
        EXPECT_EQ(frmSet->Edit1->Text(), "250");
        frmSet->Button1->Widget()->setFocus();
        press(frmSet->Button1->Widget(), Qt::Key_Return);
        EXPECT_TRUE(WaitFor([] { return frmSet->ModalResult != 0; }));
    });
    frmMain->AufUpdatesberprfen1->Click();
    EXPECT_FALSE(frmSet->Visible());
    EXPECT_EQ(TempDir::Read(SettingsFile()), "250\r\n");
    EXPECT_EQ(frmMain->lblAns->Caption(), "250");

    for (int key : {Qt::Key_Space, Qt::Key_Return}) {
        QTimer::singleShot(0, [&] {
            QAccessibleInterface* close = read(frmSet->Image1);
            EXPECT_EQ(close->role(), QAccessible::Button);
            EXPECT_EQ(close->text(QAccessible::Name), "Schließen");
            EXPECT_TRUE(close->state().focusable);
            QAccessibleInterface* client = QAccessible::queryAccessibleInterface(frmSet->ClientWidget());
            for (int i = 0; i < client->childCount(); ++i)
                EXPECT_NE(client->child(i)->role(), QAccessible::Separator) << "no bevel";
            // Tab goes round the window's controls, the picture among them.
            QWidget* picture = frmSet->Image1->Widget();
            EXPECT_TRUE(picture->focusPolicy() & Qt::TabFocus);
            bool chained = false;
            for (QWidget* w = frmSet->Widget()->nextInFocusChain(); w != frmSet->Widget(); w = w->nextInFocusChain())
                chained = chained || w == picture;
            EXPECT_TRUE(chained);
            press(frmSet->Image1->Widget(), key);
            EXPECT_TRUE(WaitFor([] { return frmSet->ModalResult != 0; }));
        });
        frmMain->AufUpdatesberprfen1->Click();
        EXPECT_FALSE(frmSet->Visible()) << key;
    }
}

// Keys alone: Tab from "Speichern" goes past the close picture to the
// edit, and Tab from the edit back to "Speichern", so that a value typed
// there and left by Tab is saved by Return.
TEST_F(SideWindowsTest, ValueTypedAndLeftByTabIsSavedByReturn)
{
    graphic.NewPlan(0);
    const auto press = [](int key, const QString& text = QString()) {
        QWidget* focused = QApplication::focusWidget();
        if (!focused) return;
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(focused, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(focused, &up);
    };
    std::vector<QWidget*> stops;
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(WaitFor([] { return QApplication::focusWidget() != nullptr; }));
        stops.push_back(QApplication::focusWidget());
        press(Qt::Key_Tab);
        stops.push_back(QApplication::focusWidget());
        press(Qt::Key_Tab);
        stops.push_back(QApplication::focusWidget());
        for (const char digit : std::string("4711")) press(Qt::Key_0 + (digit - '0'), QString(QChar(digit)));
        press(Qt::Key_Tab);
        stops.push_back(QApplication::focusWidget());
        press(Qt::Key_Return);
    });
    // Should Return not close it, the window is closed here, and the test
    // fails instead of waiting for ever.
    QTimer rescue;
    rescue.setSingleShot(true);
    QObject::connect(&rescue, &QTimer::timeout, [] { frmSet->Image1Click(nullptr); });
    rescue.start(20000);
    frmMain->AufUpdatesberprfen1->Click();
    EXPECT_TRUE(rescue.isActive()) << "closed by Return, not by the rescue";
    EXPECT_EQ(stops, (std::vector<QWidget*>{frmSet->Button1->Widget(), frmSet->Image1->Widget(), frmSet->Edit1->Widget(),
                                            frmSet->Button1->Widget()}))
        << "Speichern, Schließen, the edit, Speichern";
    EXPECT_FALSE(frmSet->Visible());
    EXPECT_EQ(TempDir::Read(SettingsFile()), "4711\r\n");
    EXPECT_EQ(frmMain->lblAns->Caption(), "4711");
}

// The population limit set by assistive technology is the text the
// limit is read from, and its change switches the limit off as typing does.
TEST_F(SideWindowsTest, PopulationLimitSetByAssistiveTechnologyCounts)
{
    graphic.NewPlan(0);
    frmMain->CheckBox1->SetChecked(true);
    QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(frmMain->Edit1->Widget());
    edit->editableTextInterface()->replaceText(0, edit->textInterface()->characterCount(), "50");
    EXPECT_EQ(frmMain->Edit1->Text(), "50");
    EXPECT_FALSE(frmMain->CheckBox1->Checked()) << "the change handler ran";
    EXPECT_FALSE(actPlan.ressources.limitOn);
}

// ---------------------------------------------------------------- update check

// A small HTTP server of the test on 127.0.0.1: it answers every request
// with the response set for its path, else with `response`, or not at all
// while that is empty. With `endless` it does not end the page after the
// response but goes on sending, as fast as the client takes it, until the
// client closes the connection (a client that never does is cut off far
// beyond any page it may take).
class FakeUpdateServer {
public:
    FakeUpdateServer()
    {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                ++connections;
                auto request = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
                    request->append(socket->readAll());
                    if (!request->contains("\r\n\r\n")) return;
                    requests.push_back(request->toStdString());
                    const std::string& answer = ResponseFor(requests.back());
                    if (answer.empty()) return;  // never answers
                    socket->write(answer.data(), static_cast<qint64>(answer.size()));
                    if (endless)
                        Stream(socket);
                    else
                        socket->disconnectFromHost();
                });
            }
        });
    }
    AnsiString Host() const { return "127.0.0.1:" + std::to_string(server_.serverPort()); }
    int Port() const { return server_.serverPort(); }

    static std::string Page(const std::string& body, const char* status = "200 OK")
    {
        return std::string("HTTP/1.1 ") + status + "\r\nContent-Type: text/plain\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }
    // The head of a page of unknown length (it ends when the connection
    // does), and its start.
    static std::string Unending(const std::string& start)
    {
        return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n" + start;
    }
    // Without a location, a redirect without a Location field.
    static std::string Redirect(const std::string& location)
    {
        return "HTTP/1.1 302 Found\r\n" + (location.empty() ? "" : "Location: " + location + "\r\n") +
               "Content-Length: 0\r\nConnection: close\r\n\r\n";
    }

    std::string response;
    std::map<std::string, std::string> pages;  // by path
    bool endless = false;
    int connections = 0;
    std::vector<std::string> requests;
    static constexpr qint64 kStreamGuard = 64 * 1024 * 1024;  // per connection
    qint64 streamed = 0;     // bytes sent after the response, over all connections
    int endedStreams = 0;    // connections of an endless page that have ended
    int closedByClient = 0;  // those of them that the client closed

private:
    const std::string& ResponseFor(const std::string& request) const
    {
        // "GET <path> HTTP/1.1"
        const size_t from = request.find(' ') + 1;
        const auto page = pages.find(request.substr(from, request.find(' ', from) - from));
        return page != pages.end() ? page->second : response;
    }

    void Stream(QTcpSocket* socket)
    {
        // Never more than a chunk waits in the server's own buffer.
        const QByteArray chunk(64 * 1024, '9');
        auto sent = std::make_shared<qint64>(0);
        const auto feed = [this, socket, chunk, sent] {
            while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < chunk.size()) {
                if (*sent >= kStreamGuard) {
                    socket->disconnectFromHost();
                    return;
                }
                socket->write(chunk);
                *sent += chunk.size();
                streamed += chunk.size();
            }
        };
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, feed);
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, sent] {
            ++endedStreams;
            if (*sent < kStreamGuard) ++closedByClient;
        });
        feed();
    }

    QTcpServer server_;
};

// Takes a step from the event loop as soon as a condition holds (checked as
// events are handled), for steps that must follow what the server or the
// program has done: a click once the server has a request, not after a
// time that a busy machine may not keep.
class OnceReady {
public:
    OnceReady() { QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); }); }
    OnceReady(const OnceReady&) = delete;
    OnceReady& operator=(const OnceReady&) = delete;

    void Start(std::function<bool()> ready, std::function<void()> step)
    {
        ready_ = std::move(ready);
        step_ = std::move(step);
        timer_.start(1);
    }

private:
    void Look()
    {
        if (!ready_()) return;
        timer_.stop();
        step_();
    }

    QTimer timer_;
    std::function<bool()> ready_;
    std::function<void()> step_;
};

// Ends a check whose wait outlasts the bound of a modal wait (its own
// time-out broken), so that the test fails instead of hanging: the page's
// fetching is stopped, which ends the wait.
class CheckRescue {
public:
    CheckRescue()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
        timer_.start(50);
    }
    CheckRescue(const CheckRescue&) = delete;
    CheckRescue& operator=(const CheckRescue&) = delete;

private:
    using Clock = std::chrono::steady_clock;

    void Look()
    {
        if (!frmUpdate || !frmUpdate->WebBrowser1->Busy()) {
            waiting_ = false;
            return;
        }
        if (!waiting_) {
            waiting_ = true;
            since_ = Clock::now();
        }
        if (Clock::now() - since_ < kModalBound) return;
        ADD_FAILURE() << "a check still waited after " << kModalBound.count() << " ms; the rescue stopped it";
        waiting_ = false;
        frmUpdate->WebBrowser1->Stop();
    }

    QTimer timer_;
    bool waiting_ = false;
    Clock::time_point since_;
};

class UpdateCheck : public SideWindowsTest {
protected:
    void SetUp() override
    {
        SideWindowsTest::SetUp();
        updateHost = server.Host();
        frmUpdate->Show();
    }
    void TearDown() override
    {
        frmUpdate->Close();
        SideWindowsTest::TearDown();
    }
    AnsiString Newer() const { return "Bitte laden sie die neuste Version von " + server.Host(); }
    void ExpectStopped() const
    {
        EXPECT_FALSE(frmUpdate->Animate1->Active());
        EXPECT_EQ(frmUpdate->Animate1->CurrentFrame(), 8) << "the stop frame";
        EXPECT_FALSE(frmUpdate->Timer1->Enabled());
        EXPECT_FALSE(frmUpdate->WebBrowser1->Busy());
    }

    FakeUpdateServer server;
    CheckRescue rescue_;
};

struct PageCase {
    const char* name;
    std::string body;
    bool current;  // else: newer version; "keine Verbindung" below
    bool noConnection = false;
};

class VersionPage : public UpdateCheck, public ::testing::WithParamInterface<PageCase> {};

TEST_P(VersionPage, FirstLineIsComparedWithTheProgramVersion)
{
    const PageCase c = GetParam();
    server.response = FakeUpdateServer::Page(c.body);
    ASSERT_EQ(programVersion, "064");

    frmUpdate->Button1Click(frmUpdate->Button1);

    const AnsiString expected = c.noConnection ? AnsiString("keine Verbindung")
                                : c.current    ? AnsiString("Sie verwenden bereits die aktuelle Version")
                                               : Newer();
    EXPECT_EQ(frmUpdate->Label1->Caption(), expected);
    ExpectStopped();
    ASSERT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(server.requests[0].rfind("GET /version.php HTTP/1.1\r\n", 0), 0u) << server.requests[0];
    EXPECT_NE(server.requests[0].find("Host: " + server.Host() + "\r\n"), std::string::npos);
    EXPECT_NE(server.requests[0].find("Connection: close\r\n"), std::string::npos);
    EXPECT_NE(server.requests[0].find("Accept-Encoding: identity\r\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    SideWindows, VersionPage,
    ::testing::Values(PageCase{"Current", "064", true}, PageCase{"CurrentWithCrLf", "064\r\n", true},
                      PageCase{"OnlyTheFirstLineCounts", "064\r\n065\r\nEnde\r\n", true},
                      PageCase{"LoneLineFeed", "064\nmehr", true}, PageCase{"Newer", "065", false},
                      PageCase{"Older", "063", false}, PageCase{"TrailingBlankCounts", "064 ", false},
                      PageCase{"UpperCaseEIsNoConnection", "Error 404", false, true},
                      PageCase{"UpperCaseKIsNoConnection", "Kein Server\r\n064", false, true},
                      PageCase{"LowerCaseEIsAVersion", "e064", false},
                      PageCase{"LowerCaseKIsAVersion", "keine Version", false},
                      PageCase{"BinaryGarbage", std::string("\x00\xff\xfe\x01\r\n", 6), false},
                      PageCase{"HugePage", std::string(1 << 20, '9'), false},
                      PageCase{"HugePageAfterTheFirstLine", "064\r\n" + std::string(1 << 20, '9'), true},
                      PageCase{"FirstLineLongerThanWhatIsKept", "064" + std::string(1 << 20, '9'), false}),
    [](const auto& info) { return std::string(info.param.name); });

// Answers as a server may send them, byte for byte: in a coding, or cut
// short by the end of the connection. A compressed page is read inflated or
// not at all, never as it stands; a page cut short is no answer.
struct RawCase {
    const char* name;
    std::string bytes;
    const char* expected;
    bool reset = false;
};

const char* const kCurrent = "Sie verwenden bereits die aktuelle Version";
const char* const kNoConnection = "keine Verbindung";

std::string Gzipped(const char* head, const std::string& page)
{
    const std::string body = Gzip(page);
    return std::string("HTTP/1.1 200 OK\r\n") + head + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
           body;
}

// An error page as web servers and proxies send it: its first line claims
// no version, but it is no version page either.
std::string ErrorPage(const char* status, const char* title)
{
    const std::string body = std::string("<html>\r\n<head><title>") + status + "</title></head>\r\n<body>\r\n<h1>" +
                             title + "</h1>\r\n</body>\r\n</html>\r\n";
    return std::string("HTTP/1.1 ") + status + "\r\nContent-Type: text/html\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// A page "064" followed by blanks up to `size` bytes, in gzip with the
// CRC in its trailer wrong.
std::string WrongCheckAt(size_t size)
{
    std::string page = "064\r\n";
    page.resize(size, ' ');
    std::string body = Gzip(page);
    body[body.size() - 6] ^= 1;
    return "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

class RawAnswer : public UpdateCheck, public ::testing::WithParamInterface<RawCase> {};

TEST_P(RawAnswer, IsReadWholeAndUnencodedOrNotAtAll)
{
    const RawCase& c = GetParam();
    ScriptedHttpServer raw;
    updateHost = raw.Host();
    raw.Queue({ScriptedHttpServer::Kind::Raw, 0, c.bytes, c.reset});

    frmUpdate->Button1Click(frmUpdate->Button1);

    EXPECT_EQ(frmUpdate->Label1->Caption(), c.expected);
    ExpectStopped();
    const std::vector<std::string> requests = raw.Received();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].find("\r\nAccept-Encoding: identity\r\n"), std::string::npos) << requests[0];
    EXPECT_TRUE(WaitFor([&] { return raw.OpenConnections() == 0; }));
}

const std::string kGzipChunks = [] {
    const std::string body = Gzip("064\r\n");
    char size[16];
    std::snprintf(size, sizeof size, "%zx\r\n", body.size() - 8);
    return "3\r\n" + body.substr(0, 3) + "\r\n0000" + size + body.substr(3, body.size() - 8) + "\r\n5\r\n" +
           body.substr(body.size() - 5) + "\r\n0\r\n\r\n";
}();

INSTANTIATE_TEST_SUITE_P(
    SideWindows, RawAnswer,
    ::testing::Values(
        RawCase{"GzipContentCoding", Gzipped("Content-Encoding: gzip\r\n", "064"), kCurrent},
        RawCase{"XGzipContentCoding", Gzipped("Content-Encoding: x-gzip\r\n", "064\r\n"), kCurrent},
        RawCase{"GzipTransferCoding", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n" + kGzipChunks,
                kCurrent},
        RawCase{"GzipUntilTheConnectionEnds", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\n" + Gzip("064"),
                kCurrent},
        RawCase{"GzipCutShort",
                [] {
                    const std::string body = Gzip("064");
                    return "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + body.substr(0, body.size() - 3);
                }(),
                kNoConnection},
        RawCase{"GzipThatIsNone", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 3\r\n\r\n064",
                kNoConnection},
        RawCase{"Deflate", "HTTP/1.1 200 OK\r\nContent-Encoding: deflate\r\nContent-Length: 3\r\n\r\n065",
                kNoConnection},
        RawCase{"Brotli", "HTTP/1.1 200 OK\r\nContent-Encoding: br\r\n\r\n065", kNoConnection},
        RawCase{"LengthCutShortByTheClose", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n06", kNoConnection},
        RawCase{"LengthCutShortByAReset", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n06", kNoConnection,
                true},
        RawCase{"ChunkCutShortByTheClose", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\n06",
                kNoConnection},
        RawCase{"ChunkCutShortByAReset", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\n06",
                kNoConnection, true},
        RawCase{"LastChunkMissing", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\n064\r\n",
                kNoConnection},
        RawCase{"ZeroPaddedChunkSize",
                "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0000000000000005\r\n064\r\n\r\n0\r\n\r\n",
                kCurrent},
        RawCase{"UntilTheConnectionEnds", "HTTP/1.0 200 OK\r\n\r\n064\r\n", kCurrent},
        // Only a success gives a page.
        RawCase{"NotFoundPage", ErrorPage("404 Not Found", "Not Found"), kNoConnection},
        RawCase{"BadGatewayPage", ErrorPage("502 Bad Gateway", "Bad Gateway"), kNoConnection},
        // Chunk framing that breaks after a good chunk leaves the page's
        // end unknown.
        RawCase{"ChunkSizeThatIsNoNumber",
                "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\n064\r\nzz\r\n0\r\n\r\n", kNoConnection},
        RawCase{"ChunkLongerThanItsSize",
                "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\n064\r\n2\r\n065\r\n0\r\n\r\n",
                kNoConnection},
        RawCase{"ChunkWithoutLineEnd", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\n0640\r\n\r\n",
                kNoConnection},
        RawCase{"ChunkSizeLineOfZerosWithoutEnd",
                "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\n064\r\n" + std::string(4096, '0'),
                kNoConnection},
        // A folded field is one field.
        RawCase{"FoldedTransferEncoding",
                "HTTP/1.1 200 OK\r\nTransfer-Encoding:\r\n chunked\r\n\r\n3\r\n064\r\n0\r\n\r\n", kCurrent},
        RawCase{"FoldedContentEncoding", Gzipped("Content-Encoding:\r\n\tgzip\r\n", "064"), kCurrent},
        // Gzip members in turn, the page's first line split between them.
        RawCase{"TwoGzipMembers",
                [] {
                    const std::string body = Gzip("06") + Gzip("4\r\n");
                    return "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " +
                           std::to_string(body.size()) + "\r\n\r\n" + body;
                }(),
                kCurrent},
        RawCase{"GzipWithAWrongCheckAtTheBound", WrongCheckAt(THttpGet::MaxBytes), kNoConnection},
        RawCase{"GzipWithAWrongCheckBelowTheBound", WrongCheckAt(THttpGet::MaxBytes - 1), kNoConnection}),
    [](const auto& info) { return std::string(info.param.name); });

// Whatever an error page says, even the version itself, it is no version
// page; every success is one.
TEST_F(UpdateCheck, OnlyASuccessStatusGivesAPage)
{
    const struct {
        const char* status;
        const char* body;
        AnsiString expected;
    } cases[] = {{"403 Forbidden", "Forbidden", "keine Verbindung"},
                 {"404 Not Found", "064", "keine Verbindung"},
                 {"500 Internal Server Error", "065", "keine Verbindung"},
                 {"300 Multiple Choices", "064", "keine Verbindung"},
                 {"203 Non-Authoritative Information", "064", "Sie verwenden bereits die aktuelle Version"},
                 {"299 Irgendwas", "065", Newer()}};
    for (const auto& c : cases) {
        frmUpdate->Label1->SetCaption("");
        server.response = FakeUpdateServer::Page(c.body, c.status);
        frmUpdate->Button1Click(frmUpdate->Button1);
        EXPECT_EQ(frmUpdate->Label1->Caption(), c.expected) << c.status;
        ExpectStopped();
    }
}

// Nothing readable: the error of the class library reaches the error box,
// the result keeps its text, and the check still stops its animation.
TEST_F(UpdateCheck, PageWithoutAFirstCharacterReachesTheErrorBox)
{
    const struct {
        std::string body;
        const char* error;
    } cases[] = {{"", "Listenindex überschreitet das Maximum (0)"},
                 {"\r\n064\r\n", "Fehler bei Bereichsprüfung"}};
    for (const auto& c : cases) {
        UiScript::Reset();
        frmUpdate->Label1->SetCaption("vorher");
        server.response = FakeUpdateServer::Page(c.body);
        ClickButton(frmUpdate->Button1);
        ASSERT_EQ(UiScript::Log().size(), 1u) << c.error;
        EXPECT_EQ(UiScript::Log()[0].kind, "Error");
        EXPECT_EQ(UiScript::Log()[0].text.Utf8(), c.error);
        EXPECT_EQ(frmUpdate->Label1->Caption(), "vorher");
        ExpectStopped();
    }
}

TEST_F(UpdateCheck, ServerThatNeverAnswersTimesOutAsNoConnection)
{
    ASSERT_EQ(frmUpdate->Timer1->Interval(), 2000);
    server.response.clear();
    bool animated = false;
    OnceReady requested;
    requested.Start([&] { return server.requests.size() == 1; }, [&] { animated = frmUpdate->Animate1->Active(); });
    frmUpdate->Button1Click(frmUpdate->Button1);
    EXPECT_TRUE(animated) << "the animation runs during the wait";
    EXPECT_EQ(frmUpdate->Label1->Caption(), "keine Verbindung");
    ExpectStopped();
    EXPECT_EQ(server.requests.size(), 1u);
}

TEST_F(UpdateCheck, ServerThatIsNotThereIsNoConnection)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    updateHost = "127.0.0.1:" + std::to_string(closed.serverPort());
    closed.close();
    frmUpdate->Button1Click(frmUpdate->Button1);
    EXPECT_EQ(frmUpdate->Label1->Caption(), "keine Verbindung");
    ExpectStopped();
}

// A redirect that the check does not follow (to another server or scheme,
// without a Location, round in a loop) leaves it without a page: it
// answers as for a server that is not there, without an error box. One within the same server is
// followed. "{port}" stands for the update server's port, "{other}" for
// that of a second server, which must never be asked.
struct RedirectCase {
    const char* name;
    std::string location;
    bool followed = false;
    bool loops = false;
};

class Redirect : public UpdateCheck, public ::testing::WithParamInterface<RedirectCase> {};

TEST_P(Redirect, OnlyOneWithinTheSameServerIsFollowed)
{
    const RedirectCase c = GetParam();
    FakeUpdateServer other;
    other.response = FakeUpdateServer::Page("064");
    std::string location = c.location;
    for (const auto& [name, port] : {std::pair{std::string("{port}"), server.Port()}, {"{other}", other.Port()}})
        if (const size_t at = location.find(name); at != std::string::npos)
            location.replace(at, name.size(), std::to_string(port));
    server.response = FakeUpdateServer::Redirect(location);
    server.pages["/neu.php"] = FakeUpdateServer::Page("064");

    UiScript::Reset();
    ClickButton(frmUpdate->Button1);

    EXPECT_EQ(frmUpdate->Label1->Caption(),
              c.followed ? AnsiString("Sie verwenden bereits die aktuelle Version") : AnsiString("keine Verbindung"));
    EXPECT_TRUE(UiScript::Log().empty()) << UiScript::Log()[0].text;
    ExpectStopped();
    if (c.loops) {
        EXPECT_GT(server.requests.size(), 1u);
        EXPECT_LE(server.requests.size(), 10u) << "a loop is given up after a few rounds";
    } else {
        EXPECT_EQ(server.requests.size(), c.followed ? 2u : 1u);
    }
    QApplication::processEvents();
    EXPECT_EQ(other.connections, 0);
}

INSTANTIATE_TEST_SUITE_P(
    SideWindows, Redirect,
    ::testing::Values(RedirectCase{"AnotherHost", "http://localhost:{other}/version.php"},
                      RedirectCase{"AnotherHostName", "http://localhost:{port}/version.php"},
                      RedirectCase{"AnotherPort", "http://127.0.0.1:{other}/version.php"},
                      RedirectCase{"Https", "https://127.0.0.1:{port}/version.php"},
                      RedirectCase{"Ftp", "ftp://127.0.0.1:{port}/version.php"},
                      RedirectCase{"File", "file:///version.php"},
                      RedirectCase{"NoLocation", ""},
                      RedirectCase{"Loop", "/version.php", false, true},
                      RedirectCase{"SameServer", "/neu.php", true},
                      RedirectCase{"SameServerAbsolute", "http://127.0.0.1:{port}/neu.php", true}),
    [](const auto& info) { return std::string(info.param.name); });

// A server that sends a newer version and then never ends the page: the
// check answers on what has come, closes the connection itself, and the
// page costs no memory beyond the part that is kept.
TEST_F(UpdateCheck, EndlessPageIsCutOffAndItsConnectionClosed)
{
    // The first check sets up the network layer, which stays.
    server.response = FakeUpdateServer::Page("064");
    frmUpdate->Button1Click(frmUpdate->Button1);
    ASSERT_EQ(frmUpdate->Label1->Caption(), "Sie verwenden bereits die aktuelle Version");

    server.response = FakeUpdateServer::Unending("065\r\n");
    server.endless = true;
    const long before = HeldBytes();
    frmUpdate->Button1Click(frmUpdate->Button1);

    EXPECT_EQ(frmUpdate->Label1->Caption(), Newer());
    ExpectStopped();
    EXPECT_TRUE(WaitFor([&] { return server.closedByClient == 1; }))
        << "the connection stays open; " << server.streamed << " bytes sent";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_LT(HeldBytes() - before, 2L * 1024 * 1024) << server.streamed << " bytes sent";
}

// Checks that end while the page still arrives (cut off at the cap, or
// stopped by the time-out) leave the network layer in order: it reports
// no fault of its own.
TEST_F(UpdateCheck, ChecksThatCutAPageShortLeaveNoNetworkFault)
{
    QtMessages messages;
    server.response = FakeUpdateServer::Unending("065\r\n");
    server.endless = true;
    for (int i = 0; i < 4; ++i) {
        frmUpdate->Button1Click(frmUpdate->Button1);
        EXPECT_EQ(frmUpdate->Label1->Caption(), Newer());
    }
    server.endless = false;
    server.response = FakeUpdateServer::Page(std::string(1 << 20, '9'));
    for (int i = 0; i < 4; ++i) {
        frmUpdate->Button1Click(frmUpdate->Button1);
        EXPECT_EQ(frmUpdate->Label1->Caption(), Newer());
    }
    server.response.clear();
    frmUpdate->Button1Click(frmUpdate->Button1);
    EXPECT_EQ(frmUpdate->Label1->Caption(), "keine Verbindung");
    EXPECT_TRUE(WaitFor([&] { return server.endedStreams == 4; }));
    EXPECT_EQ(server.closedByClient, 4);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    for (const std::string& m : messages.Taken()) ADD_FAILURE() << m;
}

// A player's session in the modal update window against a server that keeps
// connections alive and switches between the current version and endless
// pages (many chunks, one chunk that never ends, and HTTP/1.0 without a
// length), with clicks half a second to two seconds apart, some
// of them during the wait of another check, and one check that times out.
// A click during a wait comes once the server has the request of that
// wait, whose answer the server holds back until the click's request is
// in; the check that times out is never answered.
// Every check reaches the server and shows its own answer, no connection
// of ours outlives its check, we close every endless page at once, and the
// session costs no memory.
TEST_F(UpdateCheck, SessionOfSwitchingAnswersLeavesNoConnectionOpen)
{
    using Kind = ScriptedHttpServer::Kind;
    using Hold = ScriptedHttpServer::Hold;
    ScriptedHttpServer keepAlive;
    updateHost = keepAlive.Host();
    const AnsiString current = "Sie verwenden bereits die aktuelle Version";
    const AnsiString newer = "Bitte laden sie die neuste Version von " + updateHost;

    struct Check {
        // A second answer is for a click during the wait for the first.
        std::vector<ScriptedHttpServer::Answer> answers;
        AnsiString expected;
        int pauseMs;  // until the next click
    };
    std::vector<Check> checks;
    size_t endlessPages = 0;  // that are sent
    const Kind kinds[] = {Kind::EndlessChunked, Kind::EndlessChunk, Kind::EndlessHttp10};
    const int pauses[][2] = {{500, 700}, {1000, 500}, {2000, 600}, {500, 500}, {800, 1500}, {600, 500}};
    for (int pair = 0; pair < 20; ++pair) {
        const Kind endless = kinds[pair % std::size(kinds)];
        const auto& pause = pauses[pair % std::size(pauses)];
        if (pair == 13) {
            checks.push_back({{{.kind = Kind::Current, .hold = Hold::UntilClosed}}, "keine Verbindung", pause[0]});
        } else if (pair % 3 == 2) {
            checks.push_back(
                {{{.kind = Kind::Current, .hold = Hold::UntilNextRequest}, {.kind = endless}}, newer, pause[0]});
            ++endlessPages;
        } else {
            checks.push_back({{{Kind::Current, 0}}, current, pause[0]});
        }
        if (pair % 5 == 4) {
            checks.push_back(
                {{{.kind = endless, .hold = Hold::UntilNextRequest}, {.kind = Kind::Current}}, current, pause[1]});
        } else {
            checks.push_back({{{endless, 0}}, newer, pause[1]});
            ++endlessPages;
        }
    }

    frmUpdate->Close();
    long before = 0;
    int clicks = 0;
    OnceReady secondClick;
    std::function<void(size_t)> click = [&](size_t n) {
        if (n == checks.size()) {
            ClickPicture(frmUpdate->Image1);
            return;
        }
        const Check& check = checks[n];
        EXPECT_EQ(keepAlive.OpenConnections(), 0) << "before check " << n;
        for (const ScriptedHttpServer::Answer& answer : check.answers) keepAlive.Queue(answer);
        if (check.answers.size() > 1) {
            const int first = clicks + 1;  // the request of the click below
            secondClick.Start([&, first] { return keepAlive.Requests() >= first; }, [&] {
                ++clicks;
                ClickButton(frmUpdate->Button1);
            });
        }
        ++clicks;
        ClickButton(frmUpdate->Button1);
        EXPECT_EQ(frmUpdate->Label1->Caption(), check.expected) << "check " << n;
        // The first pair sets up what stays of the network layer.
        if (n == 1) before = HeldBytes();
        QTimer::singleShot(check.pauseMs, [&, n] { click(n + 1); });
    };
    QTimer::singleShot(0, [&] { click(0); });
    // The window stays in front for the whole session.
    ModalRescue rescue("the update window", std::chrono::minutes(3));
    frmMain->AufUpdatesberprfen2->Click();
    ASSERT_FALSE(frmUpdate->Visible());

    EXPECT_TRUE(WaitFor([&] { return keepAlive.OpenConnections() == 0; })) << "a connection stays open";
    EXPECT_EQ(keepAlive.Requests(), clicks) << "every check reaches the server";
    const std::vector<ScriptedHttpServer::Stream> streams = keepAlive.Streams();
    EXPECT_EQ(streams.size(), endlessPages);
    for (size_t i = 0; i < streams.size(); ++i) {
        const ScriptedHttpServer::Stream& s = streams[i];
        ASSERT_TRUE(s.over) << "endless page " << i << " is still being taken";
        EXPECT_TRUE(s.closedByClient) << "endless page " << i << ": " << s.bytes << " bytes sent";
        EXPECT_LT(s.ended - s.started, std::chrono::seconds(1)) << "endless page " << i;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_LT(HeldBytes() - before, 2L * 1024 * 1024);
}

// Without a configured host, or with anything but a host name, nothing is
// sent at all.
TEST_F(UpdateCheck, WithoutAHostSettingNothingIsSent)
{
    server.response = FakeUpdateServer::Page("065");
    const std::string port = std::to_string(server.Port());
    for (const AnsiString& host :
         {AnsiString(""), "127.0.0.1:" + port + "/version.php?", "user@127.0.0.1:" + port,
          "127.0.0.1:" + port + "#", "http://127.0.0.1:" + port, "127.0.0.1:" + port + " ", AnsiString("127.0.0.1:0"),
          AnsiString("127.0.0.1:99999")}) {
        updateHost = host;
        frmUpdate->Label1->SetCaption("");
        frmUpdate->Button1Click(frmUpdate->Button1);
        EXPECT_EQ(frmUpdate->Label1->Caption(), "keine Verbindung") << host;
        ExpectStopped();
    }
    QApplication::processEvents();
    EXPECT_EQ(server.connections, 0);
}

TEST_F(UpdateCheck, SecondCheckDuringTheWaitAnswersForBoth)
{
    server.response.clear();  // the first request is never answered
    OnceReady requested;
    requested.Start([&] { return server.requests.size() == 1; }, [&] {
        server.response = FakeUpdateServer::Page("064");
        ClickButton(frmUpdate->Button1);
    });
    frmUpdate->Button1Click(frmUpdate->Button1);
    EXPECT_EQ(frmUpdate->Label1->Caption(), "Sie verwenden bereits die aktuelle Version");
    ExpectStopped();
    EXPECT_EQ(server.requests.size(), 2u);
}

// The check has its 2000 ms: a page that comes 1950 ms after the request is
// read. Where the machine is too busy to take it in time, the wait still
// ends no earlier than 2000 ms after the check started.
TEST_F(UpdateCheck, PageJustBeforeTheTimeOutIsRead)
{
    ScriptedHttpServer late;
    updateHost = late.Host();
    late.Queue({ScriptedHttpServer::Kind::Current, 1950});
    QElapsedTimer clock;
    clock.start();
    frmUpdate->Button1Click(frmUpdate->Button1);
    const qint64 waited = clock.elapsed();
    if (frmUpdate->Label1->Caption() == "keine Verbindung")
        EXPECT_GE(waited, 2000) << "the wait ended early";
    else
        EXPECT_EQ(frmUpdate->Label1->Caption(), "Sie verwenden bereits die aktuelle Version");
    ExpectStopped();
}

// A name server that takes the question and never answers holds the
// system's resolver for many seconds. The check gives up after its
// time-out; the program then ends as soon as its window is closed, as
// quickly as after no check at all. However often the player clicks
// meanwhile, the name is looked up once at a time: the threads and
// descriptors held stay few. The program is this test program, in a
// private network and mount namespace whose resolver configuration names
// such a server.
constexpr const char* kSilentNameServerRun = "ORVALIS_TEST_SILENT_NAME_SERVER";

// How many entries a folder of /proc/self has (threads, descriptors).
int EntriesOf(const char* folder)
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
}

// Clicks "Überprüfen" `clicks` times, 5 ms apart, each during the wait of
// the checks before it, as a player who clicks quickly does.
void ClickQuickly(int clicks)
{
    const int threads = EntriesOf("/proc/self/task");
    const int descriptors = EntriesOf("/proc/self/fd");
    int mostThreads = threads;
    int mostDescriptors = descriptors;
    int clicked = 0;
    std::function<void()> click = [&] {
        mostThreads = std::max(mostThreads, EntriesOf("/proc/self/task"));
        mostDescriptors = std::max(mostDescriptors, EntriesOf("/proc/self/fd"));
        if (clicked == clicks) return;
        ++clicked;
        QTimer::singleShot(5, click);
        ClickButton(frmUpdate->Button1);
    };
    QTimer::singleShot(5, click);
    frmUpdate->Button1Click(frmUpdate->Button1);
    // Clicks that came after the first wait ended start waits of their own.
    EXPECT_TRUE(WaitFor([&] { return clicked == clicks && !frmUpdate->Timer1->Enabled(); }));
    click();
    EXPECT_EQ(frmUpdate->Label1->Caption(), "keine Verbindung");
    EXPECT_LE(mostThreads, threads + 3) << "threads at once over " << clicks << " clicks";
    EXPECT_LE(mostDescriptors, descriptors + 4) << "descriptors at once over " << clicks << " clicks";
}

TEST_F(UpdateCheck, InsideASilentNameServersNamespace)
{
    const char* run = std::getenv(kSilentNameServerRun);
    if (!run) GTEST_SKIP() << "part of SilentNameServer.ProgramEndsAsSoonAsTheWindowCloses, which runs it";
    updateHost = "update.orvalis.example";
    if (std::string(run) == "check") {
        frmUpdate->Button1Click(frmUpdate->Button1);
        EXPECT_EQ(frmUpdate->Label1->Caption(), "keine Verbindung");
    } else if (std::string(run) == "clicks") {
        ClickQuickly(200);
    }
    frmUpdate->Close();
    const char closed[] = "window closed\n";
    ASSERT_EQ(write(STDOUT_FILENO, closed, sizeof closed - 1), static_cast<ssize_t>(sizeof closed - 1));
}

// Inside a child: a network and mount namespace of its own with the
// loopback interface up, whose resolver asks 127.0.0.2, where a socket takes
// every question and answers none. Gives that socket.
int EnterSilentNameServersNamespace(const TempDir& folder)
{
    if (unshare(CLONE_NEWNET | CLONE_NEWNS) != 0) {
        // As an ordinary user, a user namespace of its own grants the rest.
        const uid_t uid = geteuid();
        const gid_t gid = getegid();
        if (unshare(CLONE_NEWUSER | CLONE_NEWNET | CLONE_NEWNS) != 0)
            throw ChildSkip{std::string("no private network namespace here: ") + std::strerror(errno)};
        for (const auto& [file, map] : {std::pair{"/proc/self/setgroups", std::string("deny")},
                                        {"/proc/self/uid_map", "0 " + std::to_string(uid) + " 1"},
                                        {"/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"}})
            std::ofstream(file) << map;
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        throw ChildSkip{std::string("no private mounts here: ") + std::strerror(errno)};
    const std::pair<const char*, const char*> files[] = {{"/etc/resolv.conf", "nameserver 127.0.0.2\n"},
                                                         {"/etc/nsswitch.conf", "hosts: files dns\n"}};
    for (const auto& [file, content] : files) {
        const std::string replacement = folder.Write(std::filesystem::path(file).filename(), content);
        if (mount(replacement.c_str(), file, nullptr, MS_BIND, nullptr) != 0)
            throw ChildSkip{std::string("cannot replace ") + file + ": " + std::strerror(errno)};
    }
    const int control = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq loopback{};
    std::strcpy(loopback.ifr_name, "lo");
    if (control < 0 || ioctl(control, SIOCGIFFLAGS, &loopback) != 0) throw std::runtime_error("no loopback interface");
    loopback.ifr_flags |= IFF_UP;
    if (ioctl(control, SIOCSIFFLAGS, &loopback) != 0) throw std::runtime_error("loopback stays down");
    close(control);
    const int silent = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(53);
    address.sin_addr.s_addr = htonl(0x7f000002);
    if (silent < 0 || bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error(std::string("no silent name server: ") + std::strerror(errno));
    return silent;
}

// Runs this test program's part inside the namespace and gives the time
// from the window's closing to the program's end, in milliseconds.
long long MillisecondsToTheEnd(const char* run)
{
    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, output[1], STDOUT_FILENO);
    std::vector<std::string> environment{std::string(kSilentNameServerRun) + "=" + run};
    for (char** e = environ; *e; ++e) environment.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string filter = "--gtest_filter=UpdateCheck.InsideASilentNameServersNamespace";
    std::string exe = "/proc/self/exe";
    char* argv[] = {exe.data(), filter.data(), nullptr};
    pid_t program = 0;
    const int spawned = posix_spawn(&program, exe.c_str(), &files, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&files);
    close(output[1]);
    if (spawned != 0) throw std::runtime_error("cannot start the test program");
    std::string text;
    std::optional<std::chrono::steady_clock::time_point> closed;
    char buffer[4096];
    for (ssize_t n; (n = read(output[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<size_t>(n));
        if (!closed && text.find("window closed\n") != std::string::npos) closed = std::chrono::steady_clock::now();
    }
    close(output[0]);
    int status = 0;
    waitpid(program, &status, 0);
    const auto ended = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !closed) throw std::runtime_error("the program failed:\n" + text);
    return std::chrono::duration_cast<std::chrono::milliseconds>(ended - *closed).count();
}

TEST(SilentNameServer, ProgramEndsAsSoonAsTheWindowCloses)
{
    TempDir folder;
    const ChildOutcome outcome = RunInChild([&] {
        const int silent = EnterSilentNameServersNamespace(folder);
        const long long withoutCheck = MillisecondsToTheEnd("none");
        const long long afterCheck = MillisecondsToTheEnd("check");
        const long long afterClicks = MillisecondsToTheEnd("clicks");
        close(silent);
        return std::to_string(withoutCheck) + " " + std::to_string(afterCheck) + " " + std::to_string(afterClicks);
    });
    if (outcome.Skipped()) GTEST_SKIP() << outcome.text;
    ASSERT_TRUE(outcome.Finished()) << outcome.Describe();
    long long withoutCheck = 0, afterCheck = 0, afterClicks = 0;
    std::istringstream(outcome.text) >> withoutCheck >> afterCheck >> afterClicks;
    for (const long long after : {afterCheck, afterClicks})
        EXPECT_LT(after, withoutCheck + 1000) << "ms from the closed window to the end; " << withoutCheck
                                              << " ms without a check";
}

// The newer-version answer for the longest host name the setting takes (253
// characters, here an address with leading zeros, which names this machine)
// with a port of five digits wraps inside the window, below the title
// strip, and no part of it runs under the button or the animation: the
// window grows downwards as far as the answer needs, in its place and
// width, and the body frame with it. So does the answer for a name of the
// widest letters, which cannot be looked up here.
void ExpectWholeAnswerInTheWindow(const AnsiString& answer, int line, const QRect& placed)
{
    TLabel* label = frmUpdate->Label1;
    EXPECT_EQ(label->Caption(), answer);
    const QRect window(0, 0, frmUpdate->ClientWidth(), frmUpdate->ClientHeight());
    const QRect text(label->Left(), label->Top(), label->Width(), label->Height());
    const QRect body(frmUpdate->Bevel3->Left(), frmUpdate->Bevel3->Top(), frmUpdate->Bevel3->Width(),
                     frmUpdate->Bevel3->Height());
    EXPECT_TRUE(body.adjusted(2, 2, -2, -2).contains(text))
        << "text at " << text.x() << ", " << text.y() << ", " << text.width() << " x " << text.height()
        << " in a body frame of " << body.width() << " x " << body.height();
    EXPECT_EQ(body, window.adjusted(0, 24, 0, 0)) << "the body frame fills the window below the title strip";
    EXPECT_EQ(text.left(), 16);
    EXPECT_EQ(text.top(), 32);
    EXPECT_EQ(window.right() - text.right(), 16) << "the same margin on both sides";
    EXPECT_GE(text.height(), 2 * line) << "it wraps";
    EXPECT_EQ(label->Widget()->geometry(), text) << "the widget shows the whole text";
    EXPECT_EQ(frmUpdate->ClientWidth(), 354);
    EXPECT_GE(frmUpdate->ClientHeight(), 97);
    EXPECT_EQ(QPoint(frmUpdate->Left(), frmUpdate->Top()), placed.topLeft()) << "the window stays in its place";

    // Every pixel of the text shows in the window's own picture, at its
    // place, and none lies under the button or the animation.
    const QImage drawn = label->Widget()->grab().toImage();
    const QImage shown = frmUpdate->ClientWidget()->grab().toImage();
    ASSERT_EQ(shown.size(), window.size());
    int ink = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            if (qAlpha(drawn.pixel(x, y)) == 0 || qGray(drawn.pixel(x, y)) < 128) continue;
            ++ink;
            const QPoint at = QPoint(x, y) + text.topLeft();
            ASSERT_TRUE(shown.rect().contains(at)) << "text outside the window at " << at.x() << ", " << at.y();
            EXPECT_EQ(shown.pixel(at), drawn.pixel(x, y)) << "text hidden at " << at.x() << ", " << at.y();
            for (TControl* c : {static_cast<TControl*>(frmUpdate->Button1), static_cast<TControl*>(frmUpdate->Animate1)})
                EXPECT_FALSE(QRect(c->Left(), c->Top(), c->Width(), c->Height()).contains(at))
                    << "text under " << c->Name << " at " << at.x() << ", " << at.y();
        }
    }
    EXPECT_GT(ink, 0);
}

TEST_F(UpdateCheck, AnswerWithTheLongestHostNameFitsTheWindow)
{
    ScriptedHttpServer raw;
    const std::string host = "127.0.0." + std::string(244, '0') + "1";
    ASSERT_EQ(host.size(), 253u);
    ASSERT_GE(raw.Port(), 10000) << "a port of five digits";
    updateHost = host + ":" + std::to_string(raw.Port());
    raw.Queue({ScriptedHttpServer::Kind::Raw, 0, "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\n065"});
    const int line = frmUpdate->Label1->Height();  // of the empty result
    const QRect placed(frmUpdate->Left(), frmUpdate->Top(), frmUpdate->Width(), frmUpdate->Height());

    frmUpdate->Button1Click(frmUpdate->Button1);
    ExpectWholeAnswerInTheWindow("Bitte laden sie die neuste Version von " + updateHost, line, placed);
    EXPECT_GT(frmUpdate->ClientHeight(), 97) << "the answer needs more room than the design gives";

    const AnsiString widest = "Bitte laden sie die neuste Version von " + AnsiString(253, 'W') + ":65535";
    frmUpdate->ShowResult(widest);
    ExpectWholeAnswerInTheWindow(widest, line, placed);

    // Shown again, the window has its designed size, centred.
    frmUpdate->Close();
    frmUpdate->Show();
    EXPECT_EQ(frmUpdate->ClientWidth(), 354);
    EXPECT_EQ(frmUpdate->ClientHeight(), 97);
    EXPECT_EQ(frmUpdate->Bevel3->Height(), 97 - 24);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(frmUpdate->Left(), placed.left());
    EXPECT_EQ(frmUpdate->Top(), (screen.height() - frmUpdate->Height()) / 2);
}

TEST_F(UpdateCheck, ShowingTheWindowEmptiesTheResult)
{
    server.response = FakeUpdateServer::Page("065");
    frmUpdate->Button1Click(frmUpdate->Button1);
    EXPECT_EQ(frmUpdate->Label1->Caption(), Newer());
    frmUpdate->Close();
    frmUpdate->Show();
    EXPECT_EQ(frmUpdate->Label1->Caption(), "");
}

TEST_F(UpdateCheck, MenuCommandShowsTheUpdateWindowModally)
{
    frmUpdate->Close();
    frmUpdate->Label1->SetCaption("alt");
    server.response = FakeUpdateServer::Page("064");
    bool seen = false;
    QTimer::singleShot(0, [&] {
        seen = true;
        EXPECT_TRUE(frmUpdate->Visible());
        EXPECT_EQ(frmUpdate->Label1->Caption(), "");
        ClickButton(frmUpdate->Button1);
        EXPECT_EQ(frmUpdate->Label1->Caption(), "Sie verwenden bereits die aktuelle Version");
        ClickPicture(frmUpdate->Image1);
    });
    ModalRescue rescue("the update window");
    frmMain->AufUpdatesberprfen2->Click();
    EXPECT_TRUE(seen);
    EXPECT_FALSE(frmUpdate->Visible());
}

TEST_F(SideWindowsTest, UpdateWindowDesign)
{
    EXPECT_EQ(frmUpdate->Caption(), Ansi("Updateüberprüfung"));
    EXPECT_EQ(frmUpdate->Label1->Caption(), "");
    EXPECT_EQ(frmUpdate->Label1->Left(), 16);
    EXPECT_EQ(frmUpdate->Label1->Top(), 32);
    EXPECT_EQ(frmUpdate->Label1->Font(), (TFont{"Tahoma", -11, clWhite, fsBold}));
    EXPECT_EQ(BoundsOf(frmUpdate->Button1), (Bounds{273, 62, 75, 25}));
    EXPECT_EQ(frmUpdate->Button1->Caption(), Ansi("Überprüfen"));
    EXPECT_EQ(BoundsOf(frmUpdate->Animate1), (Bounds{248, 66, 16, 16}));
    EXPECT_FALSE(frmUpdate->Animate1->Active());
    EXPECT_EQ(frmUpdate->Animate1->StopFrame(), 8);
    EXPECT_FALSE(frmUpdate->Timer1->Enabled());
    EXPECT_EQ(frmUpdate->Timer1->Interval(), 2000);
}

TEST_F(SideWindowsTest, AnimationPlaysWhileActiveAndStandsAtTheStopFrame)
{
    TAnimate* animate = frmUpdate->Animate1;
    EXPECT_EQ(animate->CurrentFrame(), 8);
    animate->SetActive(true);
    EXPECT_TRUE(WaitFor([&] { return animate->CurrentFrame() == 3; }));
    EXPECT_TRUE(WaitFor([&] { return animate->CurrentFrame() == 1; })) << "it loops";
    animate->SetActive(false);
    EXPECT_EQ(animate->CurrentFrame(), 8);
}

// ---------------------------------------------------------------- settings window design

TEST_F(SideWindowsTest, SettingsWindowDesign)
{
    EXPECT_EQ(frmSet->Label1->Caption(), "internes Ansehen:");
    EXPECT_EQ(frmSet->Label1->Left(), 14);
    EXPECT_EQ(frmSet->Label1->Top(), 40);
    EXPECT_EQ(frmSet->Label1->Font(), (TFont{"Verdana", -11, clWhite, 0}));
    EXPECT_EQ(BoundsOf(frmSet->Edit1), (Bounds{124, 37, 121, 21}));
    EXPECT_EQ(frmSet->Edit1->Text(), "0");
    EXPECT_EQ(BoundsOf(frmSet->Button1), (Bounds{170, 66, 75, 25}));
    EXPECT_EQ(frmSet->Button1->Caption(), "Speichern");
}

// ---------------------------------------------------------------- about window

TEST_F(SideWindowsTest, AboutDisablesTheMainWindowUntilItCloses)
{
    for (TNotifyEvent close : {TNotifyEvent([](TObject*) { frmAbout->Button1->Click(); }),
                               TNotifyEvent([](TObject*) { ClickPicture(frmAbout->Image1); }),
                               TNotifyEvent([](TObject*) { frmAbout->Close(); })}) {
        frmMain->About1->Click();
        EXPECT_FALSE(frmMain->Enabled());
        EXPECT_FALSE(frmMain->Widget()->isEnabled()) << "the main window takes no input";
        EXPECT_TRUE(frmAbout->Visible());
        EXPECT_TRUE(frmAbout->Enabled());
        close(nullptr);
        EXPECT_TRUE(frmMain->Enabled());
        EXPECT_TRUE(frmMain->Widget()->isEnabled());
        EXPECT_FALSE(frmAbout->Visible());
    }
}

// The main window of a screen reader's player is as disabled as under the
// mouse while the about window is open: its controls and menu items read
// as disabled, and a text set into the population limit and a menu item
// pressed through assistive technology change nothing. Once the about
// window closes, both take effect again.
TEST_F(SideWindowsTest, AboutWindowKeepsAssistiveTechnologyFromTheMainWindow)
{
    graphic.NewPlan(0);
    frmMain->CheckBox1->SetChecked(true);
    const AnsiString limit = frmMain->Edit1->Text();
    QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(frmMain->Edit1->Widget());
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(frmMain->Widget());
    const auto setLimit = [&](const QString& text) {
        QAccessibleEditableTextInterface* typing = edit->editableTextInterface();
        ASSERT_NE(typing, nullptr);
        typing->replaceText(0, edit->textInterface()->characterCount(), text);
        typing->insertText(0, text);
        typing->deleteText(0, 1);
        edit->setText(QAccessible::Value, text);
    };
    // "Neu" > "Wüstenplanet", as a screen reader finds it in the menu bar.
    const auto desert = [&]() -> QAccessibleInterface* {
        std::function<QAccessibleInterface*(QAccessibleInterface*, int)> find = [&](QAccessibleInterface* node,
                                                                                    int depth) -> QAccessibleInterface* {
            if (!node || depth > 8) return nullptr;
            if (node->role() == QAccessible::MenuItem && node->text(QAccessible::Name) == "Wüstenplanet") return node;
            for (int i = 0; i < node->childCount(); ++i)
                if (QAccessibleInterface* found = find(node->child(i), depth + 1)) return found;
            return nullptr;
        };
        return find(window, 0);
    };
    // Every node of the main window reads as disabled.
    const auto enabledNodes = [&] {
        QStringList enabled;
        std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* node, int depth) {
            if (!node || depth > 12) return;
            if (!node->state().disabled) enabled << node->text(QAccessible::Name);
            for (int i = 0; i < node->childCount(); ++i) walk(node->child(i), depth + 1);
        };
        walk(window, 0);
        return enabled;
    };

    frmMain->About1->Click();
    ASSERT_FALSE(frmMain->Widget()->isEnabled());
    EXPECT_EQ(enabledNodes(), QStringList()) << "every control, menu item and part reads as disabled";
    setLimit("77");
    EXPECT_EQ(frmMain->Edit1->Text(), limit);
    EXPECT_EQ(edit->text(QAccessible::Value).toStdString(), ToUtf8(limit));
    EXPECT_TRUE(frmMain->CheckBox1->Checked()) << "no change handler ran";
    QAccessibleInterface* item = desert();
    ASSERT_NE(item, nullptr);
    item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QApplication::processEvents();
    EXPECT_EQ(actPlan.planetType, 0) << "no new plan";

    frmAbout->Button1->Click();
    ASSERT_TRUE(frmMain->Widget()->isEnabled());
    EXPECT_FALSE(edit->state().disabled);
    setLimit("77");
    EXPECT_NE(frmMain->Edit1->Text(), limit) << "enabled again, it takes text";
    EXPECT_FALSE(frmMain->CheckBox1->Checked());
    item = desert();
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->state().disabled);
    item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QApplication::processEvents();
    EXPECT_EQ(actPlan.planetType, 1) << "the press reached the item";
}

// The about window's texts are read-only to assistive technology too: they
// offer no editing, and what would set their text changes nothing.
// The action of a form's menu bar that chooses `item`, in a menu of plain
// items, as a click and assistive technology reach it.
QAction* BarActionOf(TForm* form, const TMenuItem* item)
{
    std::function<QAction*(const QList<QAction*>&)> find = [&](const QList<QAction*>& actions) -> QAction* {
        for (QAction* action : actions) {
            if (ItemOf(action) == item && !action->menu()) return action;
            if (QMenu* sub = action->menu())
                if (QAction* found = find(sub->actions())) return found;
        }
        return nullptr;
    };
    return find(form->Widget()->findChild<QMenuBar*>()->actions());
}

// Runs `next` from the loop that runs events at the moment (a modal
// window's), once it has carried out the deletions put off until then: as
// soon as an object put off for deletion after them is gone (within a
// bound, else the test fails and goes on).
void AfterPutOffDeletions(std::function<void()> next)
{
    auto* marker = new QObject;
    QPointer<QObject> marked(marker);
    marker->deleteLater();
    auto* poll = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(poll, &QTimer::timeout, [poll, marked, clock, next] {
        if (marked && clock->elapsed() < 10000) return;
        poll->stop();
        poll->deleteLater();
        EXPECT_FALSE(marked) << "the put-off deletions were never carried out";
        next();
    });
    poll->start(5);
}

struct OpenedByMenu {
    const char* window;
    TMenuItem* TfrmMain::*item;
    TSideWindowFrame* (*form)();
};
void PrintTo(const OpenedByMenu& side, std::ostream* os) { *os << side.window; }
class SideWindowOpenedByMenu : public SideWindowsTest, public ::testing::WithParamInterface<OpenedByMenu> {};

// New plans made while a side window is open (however the choice got
// there) rebuild the menu bar under the item that opened the window. That
// item, whose handler waits for the window to close, stays until the
// handler has returned, and the second plan releases the pictures of the
// first one as usual.
TEST_P(SideWindowOpenedByMenu, NewPlansWhileItIsOpenLeaveTheItemThatOpenedIt)
{
    const OpenedByMenu& side = GetParam();
    graphic.NewPlan(0);
    QAction* opener = BarActionOf(frmMain, frmMain->*side.item);
    ASSERT_NE(opener, nullptr);
    const QPointer<QAction> openerAlive(opener);
    bool done = false;
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(side.form()->Visible());
        frmMain->Wstenplanet1->Click();
        EXPECT_EQ(actPlan.planetType, 1);
        AfterPutOffDeletions([&] {
            EXPECT_TRUE(openerAlive) << "the item whose handler opened the window is there";
            frmMain->Standardplanet1->Click();
            EXPECT_EQ(actPlan.planetType, 0);
            done = true;
            ClickPicture(side.form()->Image1);
        });
    });
    ModalRescue rescue(side.window);
    opener->trigger();
    EXPECT_TRUE(done);
    EXPECT_FALSE(side.form()->Visible());
    // The test runs no loop of its own, so it asks for the deletions Qt put
    // off here.
    EXPECT_TRUE(WaitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !openerAlive;
    })) << "the old item goes once its handler has returned";
}

// While the side window is open, the mouse cannot reach the main window,
// and neither can assistive technology: its menu items, check box, radio
// buttons, up-down buttons, edit, field pictures and grid cells read as
// disabled, and a press, a toggle, a text or a field's menu through it
// changes nothing. Once the window closes, all of them work again.
TEST_P(SideWindowOpenedByMenu, KeepsAssistiveTechnologyFromTheMainWindowWhileOpen)
{
    const OpenedByMenu& side = GetParam();
    graphic.NewPlan(0);
    frmMain->CheckBox1->SetChecked(true);
    const AnsiString limit = frmMain->Edit1->Text();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(frmMain->Widget());
    QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(frmMain->Edit1->Widget());
    const auto read = [](TControl* control) { return QAccessible::queryAccessibleInterface(control->Widget()); };
    const auto act = [](QAccessibleInterface* node, const QString& action) {
        ASSERT_NE(node, nullptr);
        ASSERT_NE(node->actionInterface(), nullptr);
        node->actionInterface()->doAction(action);
    };
    const auto setLimit = [&](const QString& text) {
        QAccessibleEditableTextInterface* typing = edit->editableTextInterface();
        ASSERT_NE(typing, nullptr);
        typing->replaceText(0, edit->textInterface()->characterCount(), text);
        typing->insertText(0, text);
        edit->setText(QAccessible::Value, text);
    };
    // The nodes of the main window a player acts on, by role, that read as
    // enabled, and how many there are.
    const QSet<QAccessible::Role> acted = {QAccessible::MenuItem,     QAccessible::CheckBox, QAccessible::RadioButton,
                                           QAccessible::EditableText, QAccessible::Button,   QAccessible::Graphic,
                                           QAccessible::Cell,         QAccessible::Window};
    int seen = 0;
    const auto enabledNodes = [&] {
        QStringList enabled;
        seen = 0;
        std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* node, int depth) {
            if (!node || depth > 12) return;
            if (acted.contains(node->role())) {
                ++seen;
                if (!node->state().disabled) enabled << node->text(QAccessible::Name);
            }
            for (int i = 0; i < node->childCount(); ++i) walk(node->child(i), depth + 1);
        };
        walk(window, 0);
        return enabled;
    };
    const auto menuItem = [&](const char* name) -> QAccessibleInterface* {
        std::function<QAccessibleInterface*(QAccessibleInterface*, int)> find = [&](QAccessibleInterface* node,
                                                                                    int depth) -> QAccessibleInterface* {
            if (!node || depth > 8) return nullptr;
            if (node->role() == QAccessible::MenuItem && node->text(QAccessible::Name) == QString::fromUtf8(name))
                return node;
            for (int i = 0; i < node->childCount(); ++i)
                if (QAccessibleInterface* found = find(node->child(i), depth + 1)) return found;
            return nullptr;
        };
        return find(window, 0);
    };
    TImage* field = actPlan.pictures.surface.at(0).at(0)[kContentPicture];
    ASSERT_NE(field, nullptr);
    const int staff = actPlan.ressources.environmentalists;

    bool checked = false;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(side.form()->Visible());
        EXPECT_TRUE(frmMain->Widget()->isEnabled()) << "kept from the player by the modal window alone";
        EXPECT_EQ(enabledNodes(), QStringList()) << "every item, control, picture and cell reads as disabled";
        EXPECT_GT(seen, 150);
        setLimit("77");
        act(read(frmMain->CheckBox1), QAccessibleActionInterface::toggleAction());
        act(read(frmMain->rbtBuildings), QAccessibleActionInterface::pressAction());
        act(read(frmMain->udOeko), QAccessibleActionInterface::increaseAction());
        act(read(field), QAccessibleActionInterface::showMenuAction());
        act(menuItem("Wüstenplanet"), QAccessibleActionInterface::pressAction());
        act(menuItem("About..."), QAccessibleActionInterface::pressAction());
        // What the actions would do comes after the current event.
        QTimer::singleShot(0, [&] {
            EXPECT_EQ(frmMain->Edit1->Text(), limit);
            EXPECT_TRUE(frmMain->CheckBox1->Checked());
            EXPECT_TRUE(frmMain->rbtAll->Checked());
            EXPECT_EQ(actPlan.ressources.environmentalists, staff);
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no field menu";
            EXPECT_EQ(actPlan.planetType, 0) << "no new plan";
            EXPECT_TRUE(side.form()->Visible());
            checked = true;
            ClickPicture(side.form()->Image1);
        });
    });
    ModalRescue rescue(side.window);
    (frmMain->*side.item)->Click();
    EXPECT_TRUE(checked);
    ASSERT_FALSE(side.form()->Visible());

    EXPECT_FALSE(edit->state().disabled);
    EXPECT_FALSE(menuItem("Wüstenplanet")->state().disabled);
    EXPECT_FALSE(read(field)->state().disabled);
    setLimit("77");
    EXPECT_NE(frmMain->Edit1->Text(), limit) << "it takes text again";
    act(read(frmMain->CheckBox1), QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(WaitFor([] { return !frmMain->CheckBox1->Checked(); })) << "it toggles again";
    act(menuItem("Wüstenplanet"), QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(WaitFor([] { return actPlan.planetType == 1; })) << "the press reaches the item again";
}

INSTANTIATE_TEST_SUITE_P(SettingsAndUpdate, SideWindowOpenedByMenu,
                         ::testing::Values(OpenedByMenu{"the settings window", &TfrmMain::AufUpdatesberprfen1,
                                                        []() -> TSideWindowFrame* { return frmSet; }},
                                           OpenedByMenu{"the update window", &TfrmMain::AufUpdatesberprfen2,
                                                        []() -> TSideWindowFrame* { return frmUpdate; }}));

TEST_F(SideWindowsTest, AboutTextsKeepTheirTextsAgainstAssistiveTechnology)
{
    frmMain->About1->Click();
    for (TMemo* memo : {frmAbout->Memo1, frmAbout->Memo3, frmAbout->Memo2}) {
        SCOPED_TRACE(memo->Name);
        auto* box = static_cast<QPlainTextEdit*>(memo->Widget());
        const QString shown = box->toPlainText();
        QAccessibleInterface* text = QAccessible::queryAccessibleInterface(box);
        EXPECT_TRUE(text->state().readOnly);
        ASSERT_NE(text->textInterface(), nullptr);
        EXPECT_EQ(text->textInterface()->text(0, text->textInterface()->characterCount()), shown);
        if (QAccessibleEditableTextInterface* editing = text->editableTextInterface()) {
            editing->replaceText(0, 5, "Neuer Text");
            editing->insertText(0, "Neuer Text");
            editing->deleteText(0, 5);
        }
        text->setText(QAccessible::Value, "Neuer Text");
        EXPECT_EQ(box->toPlainText(), shown);
        EXPECT_EQ(text->textInterface()->text(0, text->textInterface()->characterCount()), shown);
    }
    frmAbout->Button1->Click();
}

TEST_F(SideWindowsTest, AboutWindowDesign)
{
    EXPECT_EQ(BoundsOf(frmAbout->Memo1), (Bounds{14, 40, 435, 225}));
    EXPECT_EQ(BoundsOf(frmAbout->Memo3), (Bounds{14, 294, 435, 127}));
    EXPECT_EQ(BoundsOf(frmAbout->Memo2), (Bounds{14, 450, 435, 127}));
    EXPECT_EQ(BoundsOf(frmAbout->Button1), (Bounds{374, 590, 75, 25}));
    EXPECT_EQ(frmAbout->Button1->Caption(), Ansi("Zurück"));
    const struct {
        const TLabel* label;
        int left, top;
        const char* text;
    } labels[] = {{frmAbout->Label5, 14, 276, "Sponsoren:"},
                  {frmAbout->Label2, 16, 431, "Versionshinweise:"},
                  {frmAbout->Label3, 12, 595, "Version: "},
                  {frmAbout->Label4, 70, 595, "0.6.5"}};
    for (const auto& l : labels) {
        EXPECT_EQ(l.label->Caption(), l.text);
        EXPECT_EQ(l.label->Left(), l.left) << l.text;
        EXPECT_EQ(l.label->Top(), l.top) << l.text;
        EXPECT_EQ(l.label->Font(), (TFont{"Verdana", -11, clWhite, 0})) << l.text;
    }
    EXPECT_EQ(programVersion, "064") << "the about window shows its own version text";
    for (const TMemo* memo : {frmAbout->Memo1, frmAbout->Memo2, frmAbout->Memo3}) {
        EXPECT_EQ(memo->Color(), clBlack) << memo->Name;
        EXPECT_EQ(memo->Font(), (TFont{"Verdana", -12, clWhite, 0})) << memo->Name;
        EXPECT_FALSE(memo->Text().empty()) << memo->Name;
        EXPECT_EQ(memo->Widget()->focusPolicy(), Qt::NoFocus)
            << "no stop of the tab order, and a press (which drags) does not focus it either";
    }
    EXPECT_EQ(frmAbout->Memo1->ScrollBars(), ssNone);
    EXPECT_EQ(frmAbout->Memo3->ScrollBars(), ssVertical);
    EXPECT_EQ(frmAbout->Memo2->ScrollBars(), ssVertical);
    EXPECT_EQ(static_cast<QAbstractScrollArea*>(frmAbout->Memo2->Widget())->verticalScrollBarPolicy(),
              Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(static_cast<QAbstractScrollArea*>(frmAbout->Memo1->Widget())->verticalScrollBarPolicy(),
              Qt::ScrollBarAlwaysOff);
}

// The text boxes drag themselves: a press and a move select no text and
// show the no-drop cursor until the release; the window stays where it is,
// and the scroll bars still scroll the text.
TEST_F(SideWindowsTest, AboutTextBoxesDragInsteadOfSelectingText)
{
    frmMain->About1->Click();
    const int left = frmAbout->Left(), top = frmAbout->Top();
    for (TMemo* memo : {frmAbout->Memo1, frmAbout->Memo3, frmAbout->Memo2}) {
        SCOPED_TRACE(memo->Name);
        EXPECT_EQ(memo->DragMode(), dmAutomatic);
        auto* box = static_cast<QPlainTextEdit*>(memo->Widget());
        QWidget* text = box->viewport();
        const QPoint from(10, 8), to(300, 70);
        SendMouseTo(text, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, from);
        SendMouseTo(text, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, from + QPoint(40, 10));
        SendMouseTo(text, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, to);
        const QCursor* cursor = QGuiApplication::overrideCursor();
        EXPECT_TRUE(cursor && cursor->shape() == Qt::ForbiddenCursor) << "a drag with the no-drop cursor";
        SendMouseTo(text, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, to);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the drag ended";
        EXPECT_FALSE(box->textCursor().hasSelection()) << box->textCursor().selectedText().toStdString();

        SendMouseTo(text, QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, from);
        SendMouseTo(text, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, from);
        EXPECT_FALSE(box->textCursor().hasSelection()) << "no word either";
    }
    EXPECT_EQ(frmAbout->Left(), left);
    EXPECT_EQ(frmAbout->Top(), top);

    auto* notes = static_cast<QPlainTextEdit*>(frmAbout->Memo2->Widget());
    QScrollBar* bar = notes->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the release notes are longer than their box";
    Click(bar, Qt::LeftButton, QPoint(bar->width() / 2, bar->height() - bar->width() - 4));
    EXPECT_GT(bar->value(), 0);
    EXPECT_GT(notes->cursorForPosition(QPoint(4, 4)).blockNumber(), 0) << "the text scrolled";
    frmAbout->Button1->Click();
}

TEST_F(SideWindowsTest, ReleaseNotesAreBlocksNewestFirst)
{
    const std::vector<AnsiString> lines = Lines(frmAbout->Memo2->Text());
    std::vector<AnsiString> headers;
    bool blockStart = true;
    for (const AnsiString& line : lines) {
        if (line.empty()) {
            blockStart = true;
            continue;
        }
        if (blockStart) {
            headers.push_back(line);
            blockStart = false;
            continue;
        }
    }
    EXPECT_EQ(headers, (std::vector<AnsiString>{"0.6.5:", "0.6.4:", "0.6.3:", "0.6.2:", "0.6.1:", "0.5.2:", "0.5.1:",
                                                "RC4:", "RC3:", "RC 2:", "RC 1:", "BETA 2:"}));
    // The newest block has seven changes, each line beginning with " - ".
    ASSERT_GE(lines.size(), 9u);
    for (size_t i = 1; i <= 7; ++i) EXPECT_EQ(lines[i].rfind(" - ", 0), 0u) << lines[i];
    EXPECT_TRUE(lines[8].empty());
}

}  // namespace

PLANNER_TEST_MAIN()
