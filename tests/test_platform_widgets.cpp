// The windows and controls of the platform layer, on Qt's offscreen
// platform: the event rules the programs rely on, pictures, the owner-drawn
// grid, forms and their frame, menus, scripted and real boxes and dialogs,
// and ownership.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QImage>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include "HeldLocks.h"
#include "HostileFiles.h"
#include "MenuInput.h"
#include "ModalWatch.h"
#include "TempDir.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/Graphics.h"
#include "platform/Menus.h"

namespace {

// ---------------------------------------------------------------- helpers

struct GifFrame {
    // One palette index per pixel, row after row: WriteGif reads pixel (x, y) at y * w + x, so a w
    // x h frame must hold at least w * h entries.
    std::vector<unsigned char> pixels;  // palette indexes, row by row
    // The frame's delay in hundredths of a second, written into its graphics control block. Seven
    // here reads back as 70 milliseconds, and zero reads back as the loader's default of 100.
    int delayCs = 0;
    // The palette index that the frame's graphics control block marks as transparent;
    // NO_TRANSPARENT_COLOR leaves the frame fully opaque. The tests use index 3, black, for this.
    int transparent = NO_TRANSPARENT_COLOR;
};

// Palette: 0 red, 1 green, 2 blue, 3 black.
void WriteGif(const std::string& file, int w, int h, const std::vector<GifFrame>& frames)
{
    // Receives giflib's error code. Only the open is checked; after that the calls' results go
    // unread.
    int error = 0;
    // With false as the second argument, giflib does not refuse an existing file, so each test can
    // write the same name again.
    GifFileType* gif = EGifOpenFileName(file.c_str(), false, &error);
    if (!gif) throw std::runtime_error("cannot write GIF");
    // Four entries are enough for every test picture: red, green, blue, and black, which serves as
    // the transparent colour.
    const GifColorType colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}};
    // The map is built from the local colours, handed to the screen descriptor, and freed again
    // once every frame has been written.
    ColorMapObject* map = GifMakeMapObject(4, colours);
    // True selects GIF89, the version that carries the graphics control extensions holding each
    // frame's delay and transparent index.
    EGifSetGifVersion(gif, true);
    // The logical screen is exactly one frame large, with colour resolution 2, background index 0
    // and the four-colour map as the global palette.
    EGifPutScreenDesc(gif, w, h, 2, 0, map);
    for (const GifFrame& frame : frames) {
        // Neither a disposal method nor user input is requested; only the delay and the
        // transparent index differ from frame to frame.
        GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, frame.delayCs, frame.transparent};
        GifByteType ext[4];
        // The block is packed into the four extension bytes, and the length giflib returns is what
        // gets written.
        const size_t len = EGifGCBToExtension(&gcb, ext);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext);
        // Every frame covers the whole screen from 0,0, is not interlaced and has no local map, so
        // it is drawn with the global palette.
        EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr);
        // One row buffer of w pixels is reused for every line of the frame.
        std::vector<GifPixelType> line(static_cast<size_t>(w));
        for (int y = 0; y < h; ++y) {
            // Copies row y out of the row-major pixel vector. For a 4 x 4 frame, row 1 starts at
            // index 4.
            for (int x = 0; x < w; ++x) line[static_cast<size_t>(x)] = frame.pixels[static_cast<size_t>(y * w + x)];
            EGifPutLine(gif, line.data(), w);
        }
    }
    // The map is only the source for the descriptor, so it can be freed before the file is closed.
    GifFreeMapObject(map);
    // Closing writes the trailer. A file that was never closed would be cut short; the
    // truncated-file test builds such a file on purpose instead.
    EGifCloseFile(gif, &error);
}

// A w x h picture in one palette colour, with a blue pixel at its top left.
GifFrame Filled(int w, int h, unsigned char index)
{
    // Starts as a frame with no delay and no transparent index; callers change those fields
    // afterwards.
    GifFrame f;
    // Every pixel gets the requested palette index.
    f.pixels.assign(static_cast<size_t>(w * h), index);
    // Index 2 is blue. The lone blue corner lets tests see that cutting, padding and drawing keep
    // the picture's top-left corner in place.
    f.pixels[0] = 2;
    return f;
}

// One pass over the events that are already waiting. It does not wait for timers or for events
// that arrive later.
void Settle() { QApplication::processEvents(); }

// Waits (without timing anything) until the condition holds or a generous
// limit passes.
bool WaitFor(const std::function<bool()>& condition)
{
    // The clock only bounds the wait; no test result depends on how long the wait took.
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        // After five seconds the wait gives up and returns false. Callers wrap it in ASSERT_TRUE
        // so that a condition that never comes fails instead of hanging.
        if (clock.elapsed() > 5000) return false;
        // Each pass handles events for up to 20 ms, so timers, deferred work and modal loops the
        // condition waits on get to run.
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        // The short sleep keeps the loop from spinning when no events are pending.
        QThread::msleep(5);
    }
    return true;
}

// Renders the whole widget into an image and reads one pixel in the widget's own coordinates, so
// the widget does not need to be on the screen.
QRgb PixelAt(QWidget* w, int x, int y) { return w->grab().toImage().pixel(x, y); }

// Every test starts with an empty script and a visible form.
class Widgets : public ::testing::Test {
protected:
    // Each test starts from the same state: scripted boxes, an empty answer queue and log, a known
    // application title, and a shown 400 x 300 form.
    void SetUp() override
    {
        // With the script enabled, message boxes, file dialogs and popup menus take their answers
        // from the queue and are written to the log instead of waiting for the player. Tests that
        // need the real windows disable it for a while and enable it again.
        UiScript::Enable();
        UiScript::Reset();
        // Boxes without a caption of their own show this title. The error-box tests compare
        // against it.
        Application->Title = "Testprogramm";
        // Controls created with this form as owner are destroyed with it in TearDown, so tests
        // only delete what they want to watch going.
        form = new TForm(nullptr);
        form->SetClientWidth(400);
        form->SetClientHeight(300);
        // Shown first, so that controls become visible as soon as they are parented to the form
        // and painting and focus behave as they would in a program.
        form->Show();
    }
    void TearDown() override
    {
        // Deleting the form also takes every component it owns, including all controls and menu
        // items the test created with it as owner.
        delete form;
        // Empties the queue again, so answers one test left unused cannot reach the next test.
        UiScript::Reset();
    }
    // Returns the newest log entry of the given kind, or null if there is none. The pointer points
    // into the log and must not be kept past the next Reset.
    const UiScript::Shown* LastShown(const char* kind) const
    {
        const auto& log = UiScript::Log();
        // Walks backwards, so when a test shows several boxes of one kind, the last one is found.
        for (auto it = log.rbegin(); it != log.rend(); ++it)
            if (it->kind == kind) return &*it;
        return nullptr;
    }
    // Created in SetUp and deleted in TearDown; tests may use it throughout their body.
    TForm* form = nullptr;
};

// ---------------------------------------------------------------- event rules

TEST_F(Widgets, EditRunsOnChangeOnlyWhenTheTextChanges)
{
    // Owned by the form, so the test never deletes it.
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    std::vector<AnsiString> seen;
    // Records the text at the moment of each call, which shows both how many changes were reported
    // and what the text was at each.
    edit->OnChange = [&](TObject* sender) { seen.push_back(static_cast<TEdit*>(sender)->Text()); };
    edit->SetText("0");
    // Setting the same text again changes nothing, so no OnChange runs. The three calls give the
    // two entries "0" and "5".
    edit->SetText("0");
    edit->SetText("5");
    EXPECT_EQ(seen, (std::vector<AnsiString>{"0", "5"}));

    // A key press carrying the text "7" is the player's typing. It is added to the existing "5"
    // and reported through the same OnChange as a program's SetText.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, "7");
    QApplication::sendEvent(edit->Widget(), &key);
    EXPECT_EQ(seen, (std::vector<AnsiString>{"0", "5", "57"}));
    EXPECT_EQ(edit->Text(), "57");
}

TEST_F(Widgets, CheckBoxRunsOnClickWhenTheStateChangesButNotWhenSetSilently)
{
    // The box starts unchecked. That matters for the first SetChecked(false), which has to be a
    // no-op.
    auto* box = new TCheckBox(form);
    box->SetParent(form);
    int clicks = 0;
    box->OnClick = [&](TObject*) { ++clicks; };
    box->SetChecked(false);  // no change
    EXPECT_EQ(clicks, 0);
    box->SetChecked(true);
    EXPECT_EQ(clicks, 1);
    // The silent setter changes both the control's state and the Qt widget, but runs no OnClick.
    // This is how a program restores a state without starting its own handler.
    box->SetCheckedSilently(false);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(box->Checked());
    EXPECT_FALSE(static_cast<QCheckBox*>(box->Widget())->isChecked());
    box->SetCheckedSilently(true);
    EXPECT_TRUE(static_cast<QCheckBox*>(box->Widget())->isChecked());

    // A click on the widget stands for the player. It toggles the box from checked to unchecked
    // and runs OnClick, which makes the second click.
    static_cast<QCheckBox*>(box->Widget())->click();  // the player
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(box->Checked());
}

TEST_F(Widgets, CheckingARadioButtonUnchecksItsSiblingsOnly)
{
    // The three buttons share the group box as their parent, so they form one set. A radio button
    // placed directly on the form belongs to another set.
    auto* group = new TGroupBox(form);
    group->SetParent(form);
    TRadioButton* rb[3];
    std::vector<int> clicked;
    for (int i = 0; i < 3; ++i) {
        rb[i] = new TRadioButton(form);
        rb[i]->SetParent(group);
        // i is captured by value, so each handler reports its own index even after the loop has
        // ended.
        rb[i]->OnClick = [&clicked, i](TObject*) { clicked.push_back(i); };
    }
    auto* elsewhere = new TRadioButton(form);
    elsewhere->SetParent(form);
    // Checked before the group's buttons change. It must still be checked at the end, because
    // checking inside the group only unchecks the group's own buttons.
    elsewhere->SetChecked(true);

    // Checking 0 and then 2 runs each handler once, and checking 2 unchecks 0. The repeated call
    // below is the no-op case.
    rb[0]->SetChecked(true);
    rb[2]->SetChecked(true);
    rb[2]->SetChecked(true);  // already checked: nothing
    EXPECT_EQ(clicked, (std::vector<int>{0, 2}));
    EXPECT_FALSE(rb[0]->Checked());
    EXPECT_TRUE(rb[2]->Checked());
    EXPECT_TRUE(elsewhere->Checked());

    // The player's click checks button 1 and runs its handler. Clicking a checked radio button
    // again leaves it checked and runs nothing, so only one new entry appears.
    static_cast<QRadioButton*>(rb[1]->Widget())->click();  // the player
    static_cast<QRadioButton*>(rb[1]->Widget())->click();  // again: stays checked
    EXPECT_EQ(clicked, (std::vector<int>{0, 2, 1}));
    EXPECT_TRUE(rb[1]->Checked());
    EXPECT_TRUE(static_cast<QRadioButton*>(rb[1]->Widget())->isChecked());
    EXPECT_FALSE(rb[2]->Checked());
    EXPECT_FALSE(static_cast<QRadioButton*>(rb[2]->Widget())->isChecked());

    // The program unchecks button 1 directly; no handler runs, so the list keeps its three
    // entries.
    rb[1]->SetChecked(false);  // unchecking runs nothing
    EXPECT_EQ(clicked.size(), 3u);
}

TEST_F(Widgets, UpDownReportsTheReleasePointAndIsSilentWhenDisabled)
{
    auto* ud = new TUpDown(form);
    ud->SetParent(form);
    // A 17 x 17 control, so the points 3 and 12 below lie in its upper and lower part.
    ud->SetBounds(10, 10, 17, 17);
    std::vector<int> ys;
    // Only the y coordinate of each release is kept; the button itself is not recorded.
    ud->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int y) { ys.push_back(y); };
    // Click presses and releases at the given point. The handler gets the release point for the
    // left button as well as for the right one.
    Click(ud->Widget(), Qt::LeftButton, QPoint(5, 3));
    Click(ud->Widget(), Qt::RightButton, QPoint(5, 12));
    EXPECT_EQ(ys, (std::vector<int>{3, 12}));
    // A disabled up-down reports no releases at all, so the list stays at two.
    ud->SetEnabled(false);
    Click(ud->Widget(), Qt::LeftButton, QPoint(5, 3));
    EXPECT_EQ(ys.size(), 2u);
}

// An exception that escapes a handler reaches the error box under the
// application title, whichever event ran the handler.
TEST_F(Widgets, EscapingExceptionsGoToTheErrorBoxNotIntoTheEventLoop)
{
    // Whatever the player's click does, the exception from the handler must end in the error box
    // and not leave the event loop.
    auto* box = new TCheckBox(form);
    box->SetParent(form);
    // The message's exact text, including the quotes and the umlaut, has to appear unchanged in
    // the box.
    box->OnClick = [](TObject*) { throw EConvertError("'x' ist kein gültiger Integerwert"); };
    static_cast<QCheckBox*>(box->Widget())->click();
    // The click returned normally, so the box must already be in the log.
    const UiScript::Shown* shown = LastShown("Error");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->caption, "Testprogramm");
    EXPECT_EQ(shown->text, "'x' ist kein gültiger Integerwert");

    // A timer that fires after 1 ms is a second, independent source of events for the same rule.
    auto* timer = new TTimer(form);
    timer->SetInterval(1);
    // The handler switches its own timer off before throwing. That way it runs exactly once, and
    // the wait below has a clear end.
    timer->OnTimer = [timer](TObject*) {
        timer->SetEnabled(false);
        throw std::runtime_error("timer failed");
    };
    // Waiting for the timer to be switched off proves the handler ran; its exception must have
    // reached the box by then.
    ASSERT_TRUE(WaitFor([&] { return !timer->Enabled(); }));
    EXPECT_EQ(LastShown("Error")->text, "timer failed");

    // From the program's own call the exception travels to the caller.
    ASSERT_TRUE(box->Checked());
    // When the program calls the setter itself, the exception goes back to that call and is not
    // turned into a box.
    EXPECT_THROW(box->SetChecked(false), EConvertError);
}

TEST_F(Widgets, TimerTicksUntilDisabled)
{
    // Interval 1 ms, so three ticks come quickly.
    auto* timer = new TTimer(form);
    timer->SetInterval(1);
    int ticks = 0;
    timer->OnTimer = [&](TObject*) {
        // The third tick switches the timer off from inside its own handler.
        if (++ticks == 3) timer->SetEnabled(false);
    };
    // Waits until the third tick. A tick already on its way when the timer was switched off would
    // show up as a fourth in the rounds below.
    ASSERT_TRUE(WaitFor([&] { return ticks == 3; }));
    // Five short rounds of sleeping and handling events give any late tick time to arrive.
    for (int i = 0; i < 5; ++i) {
        QThread::msleep(3);
        Settle();
    }
    EXPECT_EQ(ticks, 3);
}

// A timer never fires before its interval has passed since it was switched
// on (a time-out promises that much), whatever the moment it starts at.
TEST_F(Widgets, TimerNeverFiresEarly)
{
    // Each timer carries its own clock, started right before the timer is switched on, and the
    // time that had passed when it fired.
    struct Started {
        TTimer* timer;
        QElapsedTimer clock;
        qint64 firedAfter = -1;
    };
    // unique_ptr keeps each Started at a fixed address while the vector grows, so the handlers can
    // hold references to them.
    std::vector<std::unique_ptr<Started>> timers;
    // Twelve timers with intervals of 1000, 1083, and so on up to 1913 ms, well inside WaitFor's
    // five seconds.
    for (int i = 0; i < 12; ++i) {
        auto& started = timers.emplace_back(std::make_unique<Started>());
        started->timer = new TTimer(form);
        // Switched off at once, so the timer cannot start running before its clock starts and its
        // interval is set.
        started->timer->SetEnabled(false);
        started->timer->SetInterval(1000 + 83 * i);
        // Captures the Started object by reference. It records the clock's reading at the first
        // firing and then switches its timer off, so there is only one reading.
        started->timer->OnTimer = [&started = *started](TObject*) {
            started.firedAfter = started.clock.elapsed();
            started.timer->SetEnabled(false);
        };
        // The 7 ms pause starts each timer at a different moment than the previous one, covering
        // phases that a coarse timer could round down.
        QThread::msleep(7);  // each at another phase
        started->clock.start();
        // The clock starts before the timer, so the measured time can only be longer than the time
        // the timer really took.
        started->timer->SetEnabled(true);
    }
    ASSERT_TRUE(WaitFor([&] {
        return std::all_of(timers.begin(), timers.end(), [](const auto& t) { return t->firedAfter >= 0; });
    }));
    // The check that matters: no timer fired before its interval was over.
    for (const auto& t : timers) EXPECT_GE(t->firedAfter, t->timer->Interval());
}

// ---------------------------------------------------------------- pictures

class Pictures : public Widgets {
protected:
    // Each picture test gets its own temporary directory for the GIF files it writes.
    TempDir dir;
};

// No program writes a picture, so it is read without a lock: neither
// another user who may only read it (with flock alone, as `flock -x`
// takes it, and a shared lock) nor one who may write it (with the lock a
// rewrite holds) keeps it from being read. A lock would make the read give
// up after a while, and the picture would be missing.
TEST_F(Pictures, LocksOfOtherProgramsHoldNoPictureBack)
{
    // Holding locks as another user needs the super-user, so without it the test is skipped.
    if (geteuid() != 0) GTEST_SKIP() << "another user needs the super-user";
    // Other users must be able to enter the directory and read the file, or the lock holder could
    // not even open it.
    chmod(dir.Path().c_str(), 0755);
    const std::string file = dir / "a.gif";
    WriteGif(file, 3, 3, {Filled(3, 3, 0)});
    chmod(file.c_str(), 0644);
    {
        // Held for the whole block: the ordinary user's locks stay on the file while the picture
        // is loaded.
        const ReadersLocks reader(file, kOrdinaryUser);
        ASSERT_TRUE(reader.Held()) << reader.Failure();
        TGIFImage gif;
        // The load has to succeed and return the full picture even though the locks are held. A
        // width of 3 shows it read the file.
        gif.LoadFromFile(FilePath::FromOsBytes(file));
        EXPECT_EQ(gif.Width(), 3);
    }
    // The rewriter's lock lasts until the end of the test and covers the second load.
    const RewritersLock rewriter(file);
    ASSERT_TRUE(rewriter.Held());
    TGIFImage gif;
    gif.LoadFromFile(FilePath::FromOsBytes(file));
    EXPECT_EQ(gif.Width(), 3);
}

struct CutCase {
    // side is the GIF's width and height; every pixel is red except a blue top-left one.
    int side;      // the GIF is side x side, red with a blue top-left pixel
    // The side of the square the bitmap is resized to and the image list is built with.
    int listSize;  // the square it is cut or padded to
};

class CutOrPad : public Pictures, public ::testing::WithParamInterface<CutCase> {};

TEST_P(CutOrPad, BitmapKeepsItsPixelsTopLeftAndPadsWithWhite)
{
    // Structured binding renames listSize to size for the checks below.
    const auto [side, size] = GetParam();
    const std::string file = dir / "picture.gif";
    WriteGif(file, side, side, {Filled(side, side, 0)});
    TGIFImage gif;
    gif.LoadFromFile(FilePath::FromOsBytes(file));
    TBitmap bitmap;
    // Assign copies the first frame at its own size; the ASSERT confirms that before any resizing.
    bitmap.Assign(gif);
    ASSERT_EQ(bitmap.Width(), side);
    // Resizing cuts pixels that fall outside the new size and pads new area with white. The
    // top-left corner stays where it is.
    bitmap.SetWidth(size);
    bitmap.SetHeight(size);
    TImageList list(size, size);
    TBitmap original;
    original.Assign(gif);
    // A fresh bitmap of the original size, so the list has to do the cutting or padding itself.
    list.Add(original);  // the list cuts or pads the same way
    TBitmap fromList;
    ASSERT_TRUE(list.GetBitmap(0, fromList));
    // The same expectations hold for the resized bitmap and for the list's copy.
    for (const TBitmap* b : {&bitmap, &fromList}) {
        ASSERT_EQ(b->Width(), size);
        ASSERT_EQ(b->Height(), size);
        // TColor is 0x00BBGGRR, so 0xFF0000 is blue: the GIF's top-left pixel.
        EXPECT_EQ(b->Pixel(0, 0), TColor(0xFF0000));  // blue, 0x00BBGGRR
        for (int i = 1; i < size; ++i) {
            // Along the diagonal, a pixel is red while it lies inside the original picture and
            // white beyond it. For 30 padded to 34, pixels 1 to 29 are red and 30 to 33 white.
            const TColor expected = i < side ? clRed : clWhite;
            EXPECT_EQ(b->Pixel(i, i), expected) << i;
            // The last column and the last row are all red when the square is no larger than the
            // picture, and all white when it was padded. For 40 cut to 32 they are red.
            EXPECT_EQ(b->Pixel(size - 1, i), size <= side ? clRed : clWhite) << i;
            EXPECT_EQ(b->Pixel(i, size - 1), size <= side ? clRed : clWhite) << i;
        }
    }
    // Only one bitmap was added, so index 1 is out of range and GetBitmap reports false.
    EXPECT_FALSE(list.GetBitmap(1, fromList));
}

INSTANTIATE_TEST_SUITE_P(ImageLists, CutOrPad, ::testing::Values(CutCase{40, 32}, CutCase{30, 34}, CutCase{16, 16}),
                         [](const ::testing::TestParamInfo<CutCase>& info) {
                             const CutCase& c = info.param;
                             // Names the case after its effect. The three values give Cut40To32,
                             // Pad30To34 and Keep16To16.
                             const char* what = c.side > c.listSize ? "Cut" : c.side < c.listSize ? "Pad" : "Keep";
                             return what + std::to_string(c.side) + "To" + std::to_string(c.listSize);
                         });

TEST_F(Pictures, MissingOrBrokenGifFilesRaiseTheLibrarysErrors)
{
    TGIFImage gif;
    // A missing file, and a name with non-Latin characters in a folder that does not exist. Both
    // must give the open error with the name as given.
    for (const char* name : {"fehlt.gif", "日本/иван.gif"}) {
        try {
            gif.LoadFromFile(dir.File(name));
            // Reached only if loading did not throw.
            ADD_FAILURE() << name << ": no error";
        } catch (const EFOpenError& e) {
            // rfind with position 0 is a prefix test. Only the start of the message, up to the
            // file name and the fixed text, is checked; the system's reason that follows is left
            // open.
            EXPECT_EQ(e.Message.Utf8().rfind("Datei " + (dir / name) + " kann nicht geöffnet werden. ", 0), 0u)
                << e.Message;
        }
    }

    WriteGif(dir / "good.gif", 8, 8, {Filled(8, 8, 1)});
    // The bytes of a valid 8 x 8 file, so that their first half can serve as a truncated picture.
    const std::string good = TempDir::Read(dir / "good.gif");
    // Three ways for a file to be unreadable as GIF: text, no bytes at all, and a valid start
    // without an end.
    const std::vector<std::pair<std::string, std::string>> broken = {
        {"garbage.gif", "this is no picture at all"},
        {"empty.gif", ""},
        {"truncated.gif", good.substr(0, good.size() / 2)},
    };
    for (const auto& [name, bytes] : broken) {
        // Write returns the full path, which must then appear in the message.
        const std::string file = dir.Write(name, bytes);
        try {
            gif.LoadFromFile(FilePath::FromOsBytes(file));
            ADD_FAILURE() << name << ": no error";
        } catch (const EInvalidGraphic& e) {
            // The whole message is fixed: the library's text followed by the file's path.
            EXPECT_EQ(e.Message.Utf8(), "Ungültiges GIF-Bild: " + file);
        }
    }
}

// A picture that is a device, a named pipe, a folder or beyond the bound
// gives the open error at once, as every file the programs read.
TEST_F(Pictures, GifFilesMustBeRegularFilesOfSensibleSize)
{
    // The loading call is handed over as a lambda; a fresh picture object loads each path the
    // helper gives it.
    ExpectEachGivesTheOpenError([](const FilePath& path) { TGIFImage().LoadFromFile(path); });
}

TEST_F(Pictures, GifFramesDelaysAndTransparency)
{
    const std::string file = dir / "anim.gif";
    // Frame a is red and frame b green, each with the blue top-left pixel.
    GifFrame a = Filled(4, 4, 0), b = Filled(4, 4, 1);
    // Index 5 of a 4-pixel-wide frame is row 1, column 1, so (1,1) becomes black, the transparent
    // colour.
    a.pixels[5] = 3;  // (1,1): transparent
    // Both frames name index 3 as transparent, but only frame a uses that index.
    a.transparent = b.transparent = 3;
    a.delayCs = 7;
    b.delayCs = 0;
    // Two frames, so the picture counts as animated.
    WriteGif(file, 4, 4, {a, b});
    TGIFImage gif;
    gif.LoadFromFile(FilePath::FromOsBytes(file));
    EXPECT_EQ(gif.FrameCount(), 2);
    // 7 hundredths of a second become 70 milliseconds.
    EXPECT_EQ(gif.FrameDelay(0), 70);
    EXPECT_EQ(gif.FrameDelay(1), 100);  // no delay given
    // A transparent index in the file is enough to report transparency.
    EXPECT_TRUE(gif.HasTransparency());
    // The transparent pixel has alpha 0 in the frame image.
    EXPECT_EQ(qAlpha(gif.Frame(0).pixel(1, 1)), 0);
    // Frame b has green at (1,1): the transparent index only takes effect where a pixel uses it.
    EXPECT_EQ(gif.Frame(1).pixel(1, 1), qRgb(0, 255, 0));

    // Drawn onto a fresh bitmap the transparent pixel is white.
    TBitmap bitmap;
    // The first frame is drawn onto a white bitmap, so transparent pixels come out white and the
    // rest keep their colour.
    bitmap.Assign(gif);
    EXPECT_EQ(bitmap.Pixel(1, 1), clWhite);
    EXPECT_EQ(bitmap.Pixel(2, 2), clRed);
}

TEST_F(Pictures, AnimatedGifPlaysWhileShownAndShowsWhatLiesBelowItsTransparentColour)
{
    const std::string file = dir / "anim.gif";
    GifFrame a = Filled(8, 8, 0), b = Filled(8, 8, 1);
    // Index 27 is (3,3) in an 8-wide frame. That pixel is transparent in both frames, so the hole
    // stays while the frames change.
    a.pixels[3 * 8 + 3] = b.pixels[3 * 8 + 3] = 3;
    a.transparent = b.transparent = 3;
    // One hundredth of a second per frame makes the animation change frames quickly.
    a.delayCs = b.delayCs = 1;
    WriteGif(file, 8, 8, {a, b});

    auto* box = new TGroupBox(form);
    box->SetParent(form);
    box->SetBounds(0, 0, 100, 100);
    // In TColor's 0x00BBGGRR order, 0x00FFFF is full red and green, which is yellow behind the
    // hole.
    box->SetColor(0x00FFFF);  // yellow
    auto* image = new TImage(form);
    image->SetParent(box);
    // Set before the picture arrives, so the control takes the picture's 8 x 8 size instead of the
    // 1 x 1 bounds.
    image->AutoSize = true;
    image->SetBounds(20, 30, 1, 1);
    auto gif = std::make_unique<TGIFImage>();
    gif->LoadFromFile(FilePath::FromOsBytes(file));
    image->SetGif(std::move(gif));
    EXPECT_EQ(image->Width(), 8);
    EXPECT_EQ(image->Height(), 8);
    // Lets the control be shown and start its animation before the checks.
    Settle();

    EXPECT_TRUE(image->Animated());
    // Waiting for a different frame proves the animation runs. It does not depend on which frame
    // came first.
    const int first = image->CurrentFrame();
    EXPECT_TRUE(WaitFor([&] { return image->CurrentFrame() != first; }));
    // The group box is grabbed together with the picture. The picture sits at 20,30, so its pixel
    // (3,3) is the box's pixel (23,33).
    const QImage shot = box->Widget()->grab().toImage();
    EXPECT_EQ(shot.pixel(23, 33), qRgb(255, 255, 0));  // the box through the hole
    // One pixel to the right is the frame's own colour, not the box.
    EXPECT_NE(shot.pixel(24, 33), qRgb(255, 255, 0));

    // Hiding the picture has to stop the animation; Settle lets that happen.
    image->Hide();
    Settle();
    EXPECT_FALSE(image->Animated());
}

TEST_F(Pictures, BitmapIsShownUnscaledAtTheTopLeftAndClipped)
{
    auto* image = new TImage(form);
    image->SetParent(form);
    // A 16 x 16 control with a 20 x 20 bitmap shows whether the picture is scaled or clipped.
    image->SetBounds(0, 0, 16, 16);
    TBitmap bitmap;
    // A new bitmap with nothing drawn on it, so every pixel it shows is white.
    bitmap.SetWidth(20);
    bitmap.SetHeight(20);
    image->SetBitmap(bitmap);
    EXPECT_EQ(image->Width(), 16);  // no AutoSize: the control keeps its size
    // The control's last pixel is an unscaled bitmap pixel. The rest of the 20 x 20 bitmap lies
    // outside the control.
    EXPECT_EQ(PixelAt(image->Widget(), 15, 15), qRgb(255, 255, 255));
    ASSERT_NE(image->Bitmap(), nullptr);
    // The control keeps the bitmap at its full size; only the drawing is clipped.
    EXPECT_EQ(image->Bitmap()->Width(), 20);
    EXPECT_FALSE(image->Animated());
}

// Mouse-up first, then (right button, over the picture) the popup menu;
// a picture deleted by its own handler is no trouble.
TEST_F(Pictures, ReleaseRunsOnMouseUpThenThePopupMenu)
{
    // A popup with one item. The queued choice below picks it, and its handler writes "click".
    auto* menu = new TPopupMenu(form);
    auto* item = new TMenuItem(form);
    item->SetCaption(Ansi("Abreißen"));
    menu->Items()->Add(item);
    std::vector<std::string> order;
    item->OnClick = [&](TObject*) { order.push_back("click"); };
    auto* image = new TImage(form);
    image->SetParent(form);
    image->SetBounds(10, 10, 32, 32);
    // The tag goes into each log line, which shows that the handler got the right sender.
    image->Tag = 10302;
    // The popup belongs to the picture, so a right release over the picture opens it after
    // OnMouseUp.
    image->PopupMenu = menu;
    image->OnMouseUp = [&](TObject* sender, TMouseButton button, TShiftState, int x, int y) {
        // The button is written as its number: the expected lines show 1 for the right button and
        // 0 for the left.
        order.push_back("up " + std::to_string(static_cast<TImage*>(sender)->Tag) + " " +
                        std::to_string(button) + " " + std::to_string(x) + "," + std::to_string(y));
    };

    // Choice {0} picks the first item of the popup that the right release opens.
    UiScript::PushPopupChoice(std::vector<int>{0});
    // The order of the two log lines shows that the release handler runs before the popup menu.
    Click(image->Widget(), Qt::RightButton, QPoint(4, 5));
    EXPECT_EQ(order, (std::vector<std::string>{"up 10302 1 4,5", "click"}));
    // The scripted popup logs the chosen item's caption.
    EXPECT_EQ(LastShown("Popup")->text, "Abreißen");

    order.clear();
    // A left release only runs OnMouseUp.
    Click(image->Widget(), Qt::LeftButton, QPoint(4, 5));
    // Released beside the 32-pixel-wide picture, OnMouseUp still runs and gets a point outside it,
    // at x 40.
    Click(image->Widget(), Qt::RightButton, QPoint(40, 5));  // released beside it
    EXPECT_EQ(order, (std::vector<std::string>{"up 10302 0 4,5", "up 10302 1 40,5"}));

    // The handler deletes the picture it was called for, while the picture is still in the middle
    // of handling the release.
    image->OnMouseUp = [&](TObject* sender, TMouseButton, TShiftState, int, int) { delete sender; };
    Click(image->Widget(), Qt::RightButton, QPoint(4, 5));
    Settle();
    // After the deletion nothing more happens: no log line and no item chosen.
    EXPECT_EQ(order.size(), 2u);  // no popup for a picture that is gone
}

// A picture deleted while its click handler waits for a modal window (a
// new plan chosen meanwhile releases every field picture) keeps its
// widget, hidden, for as long as the handler runs, also through the modal
// window's loop; once the handler has returned, the widget goes.
TEST_F(Pictures, DeletedWhileItsHandlerWaitsForAModalWindowItGoesOnceTheHandlerHasReturned)
{
    // Deleted later from inside the modal window's loop. The QPointer below watches whether its
    // widget still exists.
    auto* image = new TImage(form);
    image->SetParent(form);
    image->SetBounds(10, 10, 32, 32);
    const QPointer<QWidget> widget(image->Widget());
    // Has no owner, so the test deletes it at the end.
    auto* modal = new TForm(nullptr);
    bool inside = false;
    // The handler goes with the picture: it touches nothing of its own
    // once the modal window has closed.
    image->OnClick = [modal](TObject*) {
        // The pointer is copied into the handler's own frame before the modal loop starts. Once
        // ShowModal returns, the handler reads nothing that was destroyed along with the picture.
        TForm* waitFor = modal;
        waitFor->ShowModal();
    };
    // Posted now; it runs from the event loop that is spinning while the click handler waits in
    // ShowModal.
    QTimer::singleShot(0, [&] {
        // Deleting the picture while its own click handler is still running.
        delete image;
        // Whatever Qt put off until now goes in the same pass as this.
        auto* marker = new QObject;
        const QPointer<QObject> marked(marker);
        marker->deleteLater();
        // The poll runs every 5 ms until the marker is gone or 10 seconds have passed, and only
        // then checks the results.
        auto* poll = new QTimer;
        QElapsedTimer clock;
        clock.start();
        // Captures poll, the marker's QPointer and the clock by value, because this lambda
        // outlives the zero-time shot that creates it.
        QObject::connect(poll, &QTimer::timeout, [&, poll, marked, clock] {
            // Keeps waiting while the marker exists and the time limit has not been reached.
            if (marked && clock.elapsed() < 10000) return;
            poll->stop();
            // The poll is gone after this call; deleteLater because it is still inside its own
            // timeout handler.
            poll->deleteLater();
            EXPECT_FALSE(marked) << "the modal window's loop carried out the deletions put off";
            // The picture's control is deleted, but its widget lives on as long as the handler is
            // running.
            EXPECT_TRUE(widget) << "the picture's widget stays while its handler runs";
            if (widget) {
                // The remaining widget must not be visible to the player.
                EXPECT_FALSE(widget->isVisible());
            }
            inside = true;
            // Closing the modal window ends ShowModal, and with it the click handler.
            modal->Close();
        });
        poll->start(5);
    });
    ModalRescue rescue("the modal window");
    // Returns only once the modal window has closed, so by then the handler has finished.
    Click(image->Widget(), Qt::LeftButton, QPoint(4, 5));
    EXPECT_TRUE(inside);
    QElapsedTimer clock;
    clock.start();
    // Deferred deletions are now carried out directly, for up to 10 seconds, until the widget is
    // gone.
    while (widget && clock.elapsed() < 10000) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_FALSE(widget) << "gone once the handler has returned";
    // The modal window had no owner, so the test deletes it itself.
    delete modal;
}

// The same for a picture deleted while its popup menu is open (a new plan
// chosen meanwhile through assistive technology): the menu's own loop does
// not delete it under the release handler that opened the menu.
TEST_F(Pictures, DeletedWhileItsPopupMenuIsOpenItGoesOnceTheMenuHasClosed)
{
    // The popup has to open as a real menu so that its own loop runs. The script is only enabled
    // again once Click has returned.
    UiScript::Disable();
    auto* menu = new TPopupMenu(form);
    auto* item = new TMenuItem(form);
    item->SetCaption(Ansi("Abreißen"));
    menu->Items()->Add(item);
    auto* image = new TImage(form);
    image->SetParent(form);
    image->SetBounds(10, 10, 32, 32);
    image->PopupMenu = menu;
    // Watches the widget through the deletion below.
    const QPointer<QWidget> widget(image->Widget());
    bool inside = false;
    auto* poll = new QTimer;
    QElapsedTimer clock;
    clock.start();
    QPointer<QObject> marked;
    // The poll runs inside the popup's loop. The first tick with an open popup deletes the
    // picture; later ticks wait until the marker is gone, then check and close the menu.
    QObject::connect(poll, &QTimer::timeout, [&] {
        // The active popup is looked up again on each tick; a null result means no menu is open
        // yet.
        QWidget* open = QApplication::activePopupWidget();
        if (!inside && open) {
            inside = true;
            // The picture is deleted while the release handler that opened the menu is still
            // running.
            delete image;
            auto* marker = new QObject;
            marked = marker;
            // Same test for deferred deletions as in the modal case.
            marker->deleteLater();
            return;
        }
        // Does nothing until the picture has been deleted and the menu's loop has carried out the
        // marker's deletion, or 10 seconds have passed.
        if (!inside || (marked && clock.elapsed() < 10000)) return;
        poll->stop();
        EXPECT_FALSE(marked) << "the menu's loop carried out the deletions put off";
        EXPECT_TRUE(widget) << "the picture's widget stays while the menu is open";
        // Hiding the menu ends its loop, the release handler returns, and Click returns.
        if (open) open->hide();
    });
    poll->start(5);
    ModalRescue rescue("the popup menu");
    Click(image->Widget(), Qt::RightButton, QPoint(4, 5));
    UiScript::Enable();
    EXPECT_TRUE(inside);
    // The time limit starts again for the wait after the menu has closed.
    clock.restart();
    while (widget && clock.elapsed() < 10000) {
        // Carries out the widget's deletion once nothing is running on the picture any more.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_FALSE(widget) << "gone once the menu has closed";
    // The poll has no parent and was stopped, not deleted, inside its handler, so the test deletes
    // it.
    delete poll;
}

TEST_F(Pictures, HintIsTheTooltipWhileShowHintIsSet)
{
    auto* image = new TImage(form);
    image->SetParent(form);
    // A hint alone does not set the tooltip.
    image->SetHint("Wiese");
    EXPECT_TRUE(image->Widget()->toolTip().isEmpty());
    // ShowHint turns the hint into the widget's tooltip.
    image->SetShowHint(true);
    EXPECT_EQ(image->Widget()->toolTip(), "Wiese");
}

// ---------------------------------------------------------------- grid

class Grid : public Widgets {
protected:
    // Every grid test starts with two columns of 60 and three rows of 16 in a 200 x 100 control,
    // so the cells cover 120 x 48 and the rest is the grid's background.
    void SetUp() override
    {
        Widgets::SetUp();
        grid = new TStringGrid(form);
        grid->SetParent(form);
        grid->SetBounds(0, 0, 200, 100);
        grid->SetDefaultColWidth(60);
        grid->SetDefaultRowHeight(16);
        grid->SetRowCount(3);
        for (int r = 0; r < 3; ++r) {
            // Column 0 holds the row captions and column 1 the values 0, 10 and 20.
            grid->SetCell(0, r, "Zeile " + std::to_string(r));
            grid->SetCell(1, r, std::to_string(r * 10));
        }
    }
    TStringGrid* grid = nullptr;
};

TEST_F(Grid, EveryCellStartsWithAFreshCanvas)
{
    std::vector<TFont> fontsOnEntry;
    // Each call first stores the font it received. Cells in column 1 then change font and brush,
    // and the next cell must not start with those changes.
    grid->OnDrawCell = [&](TObject*, int col, int, TRect, TCanvas& canvas) {
        fontsOnEntry.push_back(canvas.Font);
        // Every cell starts with a black brush, whichever cell was drawn before.
        EXPECT_EQ(canvas.Brush.Color, clBlack);
        if (col == 1) {
            canvas.Font.Style = fsBold;
            canvas.Font.Color = clGreen;
            canvas.Brush.Color = clRed;
        }
    };
    // DrawCell returns the canvas as the handler left it, here the value cell with the bold green
    // font.
    const TCanvas value = grid->DrawCell(1, 2);
    EXPECT_EQ(value.Font.Style, fsBold);
    EXPECT_EQ(value.Font.Color, clGreen);
    // Drawn right after the value cell, the caption cell still has the default font: nothing
    // carries over.
    const TCanvas caption = grid->DrawCell(0, 2);
    EXPECT_EQ(caption.Font.Style, 0);
    EXPECT_EQ(caption.Font.Color, clWhite);

    fontsOnEntry.clear();
    // Painting the whole widget draws each of the six cells once, each with the same fresh font.
    grid->Widget()->grab();
    ASSERT_EQ(fontsOnEntry.size(), 6u);  // 2 columns x 3 rows, all visible
    // The default font is Verdana, size -11, white, with no style.
    for (const TFont& f : fontsOnEntry) EXPECT_EQ(f, (TFont{"Verdana", -11, clWhite, 0}));
}

TEST_F(Grid, HandlerGetsClientRectanglesAndPaintsThroughTheCanvas)
{
    // Column 0 gets 120 pixels and row 1 gets 8, so the cells below and beside them move.
    grid->SetColWidth(0, 120);
    grid->SetRowHeight(1, 8);
    std::vector<std::tuple<int, int, TRect>> calls;
    grid->OnDrawCell = [&](TObject*, int col, int row, TRect rect, TCanvas& canvas) {
        calls.emplace_back(col, row, rect);
        canvas.Brush.Color = col == 0 ? clRed : clGreen;
        // Each cell fills its rectangle, so the colours in the picture show where the rectangles
        // lay.
        canvas.FillRect(rect);
        canvas.DrawTextSingleLineVCenter(grid->Cells(col, row), rect);
    };
    const QImage shot = grid->Widget()->grab().toImage();
    // The first call is for cell 0,0, with a client rectangle reaching to 120, 16.
    EXPECT_EQ(std::get<2>(calls.at(0)), (TRect{0, 0, 120, 16}));
    // The row tops are 0, 16 and 24, so row 2 runs from 24 to 40 and column 1 from 120 to 180.
    // Right and bottom edges are exclusive.
    EXPECT_EQ(grid->CellRect(1, 2), (TRect{120, 24, 180, 40}));
    // Pixel 119,39 is the last pixel of cell 0,2, which is red.
    EXPECT_EQ(shot.pixel(119, 39), qRgb(255, 0, 0));
    // clGreen is qRgb(0, 128, 0), the last pixel of cell 1,2.
    EXPECT_EQ(shot.pixel(179, 39), qRgb(0, 128, 0));
    EXPECT_EQ(shot.pixel(190, 10), qRgb(0, 0, 0));   // beyond the columns: the grid's black
    EXPECT_EQ(shot.pixel(190, 90), qRgb(0, 0, 0));   // below the rows
}

// A handler that widens the caption column while it paints a value cell
// (as the result grids do) must not leave the cells painted before at their
// old places: one grab shows the settled layout.
TEST_F(Grid, WidthsSetWhilePaintingTakeEffectInTheSamePicture)
{
    // The width changes during painting, from inside the value cell's handler, after the caption
    // cell of the same row may already have been drawn at width 60.
    grid->OnDrawCell = [&](TObject*, int col, int, TRect rect, TCanvas& canvas) {
        // Only the first value cell changes the width; once it is 120, the handler leaves it
        // alone.
        if (col == 1 && grid->ColWidths(0) != 120) grid->SetColWidth(0, 120);
        canvas.Brush.Color = col == 0 ? clRed : clGreen;
        canvas.FillRect(rect);
    };
    const QImage shot = grid->Widget()->grab().toImage();
    EXPECT_EQ(grid->ColWidths(0), 120);
    // At the old width of 60, x 100 would be a green value cell. Red there shows the cells were
    // drawn in the new layout.
    EXPECT_EQ(shot.pixel(100, 8), qRgb(255, 0, 0));   // row 0's caption reaches 120
    EXPECT_EQ(shot.pixel(130, 8), qRgb(0, 128, 0));   // row 0's value starts there
}

TEST_F(Grid, RowCountKeepsTheTextsOfRowsThatRemain)
{
    // Shrinking to two rows drops row 2's texts.
    grid->SetRowCount(2);
    EXPECT_EQ(grid->Cells(0, 1), "Zeile 1");
    // Row 2 exists again only after the grid grows, and then it is empty: the old texts are not
    // restored.
    EXPECT_EQ(grid->Cells(0, 2), "");
    grid->SetRowCount(4);
    EXPECT_EQ(grid->Cells(1, 1), "10");
    EXPECT_EQ(grid->Cells(1, 2), "");
    EXPECT_EQ(grid->Cells(1, 3), "");
    // The grid has only columns 0 and 1, so column 2 is refused with an exception.
    EXPECT_THROW(grid->SetCell(2, 0, "x"), Exception);
}

TEST_F(Grid, SizesPerColumnAndRowWithTheDefaultsElsewhere)
{
    // Sizes set for one column and one row leave the others at the defaults.
    grid->SetColWidth(0, 122);
    grid->SetRowHeight(2, 8);
    EXPECT_EQ(grid->ColWidths(0), 122);
    EXPECT_EQ(grid->ColWidths(1), 60);
    EXPECT_EQ(grid->RowHeights(2), 8);
    EXPECT_EQ(grid->RowHeights(0), 16);
    // A new default width replaces the width set for column 0 as well.
    grid->SetDefaultColWidth(42);  // every column takes the new default
    EXPECT_EQ(grid->ColWidths(0), 42);
}

TEST_F(Grid, ErrorWhilePaintingIsShownOnceAfterThePainting)
{
    // Throws for every cell, so a single painting of six cells raises six exceptions.
    grid->OnDrawCell = [](TObject*, int, int, TRect, TCanvas&) { throw Exception("Malfehler"); };
    // Two paintings; each may show its error at most once, so the count stays between one and two
    // instead of growing with the cells.
    grid->Widget()->grab();
    grid->Widget()->grab();
    // Gives a box put off until after the painting the chance to appear.
    Settle();
    int errors = 0;
    // Counts only error boxes with this message.
    for (const auto& shown : UiScript::Log()) errors += shown.kind == "Error" && shown.text == "Malfehler";
    EXPECT_GE(errors, 1);
    EXPECT_LE(errors, 2);
}

TEST_F(Grid, ScrollBarOnlyWhenTheRowsExceedTheHeight)
{
    // The grid widget is a scroll area, so its vertical bar can be checked directly.
    QScrollBar* bar = static_cast<QAbstractScrollArea*>(grid->Widget())->verticalScrollBar();
    Settle();
    // Three rows of 16 take 48 pixels, less than the grid's 100, so no bar is shown.
    EXPECT_FALSE(bar->isVisible());
    // Twenty rows of 16 take 320 pixels, more than 100, so the bar appears once the layout has
    // settled.
    grid->SetRowCount(20);
    Settle();
    EXPECT_TRUE(bar->isVisible());
}

// ---------------------------------------------------------------- labels, status bar

TEST_F(Widgets, LabelFitsItsTextAndTakesFontColourAndStyle)
{
    auto* label = new TLabel(form);
    label->SetParent(form);
    // A one-character caption gives the narrow width that the longer caption is compared with.
    label->SetCaption("0");
    const int narrow = label->Width();
    label->SetCaption("Bevölkerungsgrenze:");
    EXPECT_GT(label->Width(), narrow);
    EXPECT_GE(label->Height(), 11);
    const int regular = label->Width();
    // Bold glyphs are wider, so the label grows again with the same text.
    label->SetFontStyle(fsBold);
    label->SetFontColor(clGreen);
    EXPECT_GT(label->Width(), regular);
    EXPECT_EQ(label->Font().Color, clGreen);
    EXPECT_EQ(label->Font().Style, fsBold);
}

TEST_F(Widgets, ControlsTakeTheParentsFontUntilTheyGetOneOfTheirOwn)
{
    // The form's font is set before the controls are parented, so new controls find it there.
    TFont tahoma{"Tahoma", -11, clWhite, 0};
    form->SetFont(tahoma);
    auto* follows = new TLabel(form);
    follows->SetParent(form);
    auto* own = new TEdit(form);
    // Setting the colour before parenting gives the edit a font of its own. It keeps the default
    // name Verdana instead of the form's Tahoma.
    own->SetFontColor(clBlack);
    own->SetParent(form);
    // The label has no font of its own, so it takes the name from its parent.
    EXPECT_EQ(follows->Font().Name, "Tahoma");
    EXPECT_EQ(own->Font().Name, "Verdana");
    EXPECT_EQ(own->Font().Color, clBlack);
}

TEST_F(Widgets, StatusBarLiesAlongTheBottomEdgeWithItsPanels)
{
    // A form with 752 x 705 client pixels, so the bar's position can be checked against those
    // numbers.
    form->SetClientWidth(752);
    form->SetClientHeight(705);
    // Three panels, each 250 wide; the accessibility test shows the second panel starting at the
    // width given here.
    auto* bar = new TStatusBar(form, 3, 250);
    bar->SetParent(form);
    bar->SetPanelText(0, "Fertig");
    EXPECT_EQ(bar->Left(), 0);
    // The bar is 19 pixels high and lies at the bottom edge of the client area: 705 - 19 = 686.
    EXPECT_EQ(bar->Top(), 705 - 19);
    EXPECT_EQ(bar->Width(), 752);
    form->SetClientHeight(600);
    // Stays at the bottom edge when the form's height changes: 600 - 19 = 581.
    EXPECT_EQ(bar->Top(), 600 - 19);
    EXPECT_EQ(bar->PanelCount(), 3);
    EXPECT_EQ(bar->PanelText(0), "Fertig");
    // Panels that were never given a text are empty.
    EXPECT_EQ(bar->PanelText(2), "");
    // Panel index 3 is out of range with three panels.
    EXPECT_THROW(bar->SetPanelText(3, "x"), EStringListError);
}

// ---------------------------------------------------------------- forms

struct FrameCase {
    // Whether the form gets a main menu.
    bool menu;
    // Whether the form has no frame.
    bool frameless;
    // The client size that is set, and the outer size it has to produce.
    int clientWidth, clientHeight, outerWidth, outerHeight;
};

class FormFrame : public Widgets, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FormFrame, OuterSizeIsTheClientAreaPlusTheFrame)
{
    const FrameCase c = GetParam();
    TForm f(nullptr);
    // Set before any size, so the frame rule applies from the start.
    f.Frameless = c.frameless;
    // The menu is always created and owned by the form; only the menu cases attach it.
    auto* menu = new TMainMenu(&f);
    if (c.menu) f.SetMenu(menu);
    f.SetClientWidth(c.clientWidth);
    f.SetClientHeight(c.clientHeight);
    // Outer size = client size + frame: 8 pixels wider, and 31 higher without a menu or 51 with
    // one.
    EXPECT_EQ(f.Width(), c.outerWidth);
    EXPECT_EQ(f.Height(), c.outerHeight);
    // The other way round: growing the outer size by 10 and 20 grows the client area by the same
    // amounts.
    f.SetBounds(f.Left(), f.Top(), c.outerWidth + 10, c.outerHeight + 20);
    EXPECT_EQ(f.ClientWidth(), c.clientWidth + 10);
    EXPECT_EQ(f.ClientHeight(), c.clientHeight + 20);
    // The Qt widget that holds the controls follows the client area exactly.
    EXPECT_EQ(f.ClientWidget()->width(), c.clientWidth + 10);
    EXPECT_EQ(f.ClientWidget()->height(), c.clientHeight + 20);
}

INSTANTIATE_TEST_SUITE_P(Frames, FormFrame,
                         ::testing::Values(FrameCase{true, false, 752, 705, 760, 756},
                                           FrameCase{false, false, 752, 705, 760, 736},
                                           FrameCase{false, true, 250, 105, 250, 105}),
                         [](const ::testing::TestParamInfo<FrameCase>& info) {
                             const FrameCase& c = info.param;
                             // Gives each case a readable test name instead of an index.
                             return std::string(c.frameless ? "Frameless" : c.menu ? "WithMenu" : "WithoutMenu");
                         });

TEST_F(Widgets, CloseAsksOnCloseWhichMayKeepTheWindowOpen)
{
    std::vector<TCloseAction> preset;
    TCloseAction answer = caNone;
    // Records the action each call starts with, then answers with the test's current answer.
    form->OnClose = [&](TObject*, TCloseAction& action) {
        preset.push_back(action);
        action = answer;
    };
    // The answer caNone keeps the window open, whether the program closes it or the player uses
    // the close box.
    form->Close();
    EXPECT_TRUE(form->Visible());
    EXPECT_TRUE(form->Widget()->isVisible());
    form->Widget()->close();  // the close box
    EXPECT_TRUE(form->Widget()->isVisible());
    // The same close box with the answer caHide hides the window.
    answer = caHide;
    form->Widget()->close();
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(form->Widget()->isVisible());
    // Each of the three closes started with caHide for a form that is not the main form.
    EXPECT_EQ(preset, (std::vector<TCloseAction>{caHide, caHide, caHide}));
}

TEST_F(Widgets, ClosingTheMainFormEndsRun)
{
    TForm* main = nullptr;
    // The first form created through the application becomes the main form.
    Application->CreateForm(main);
    ASSERT_EQ(Application->MainForm, main);
    std::vector<TCloseAction> preset;
    // Only records the preset action; the main form closes with it unchanged.
    main->OnClose = [&](TObject*, TCloseAction& action) { preset.push_back(action); };
    auto* timer = new TTimer(main);
    timer->SetInterval(1);
    // Asks the main form to close from inside the running loop.
    timer->OnTimer = [main](TObject*) { main->Close(); };
    // A loop that the closing would not end fails the test instead of
    // hanging it.
    QTimer rescue;
    // Fires once, and only if the main loop has not ended by then.
    rescue.setSingleShot(true);
    QObject::connect(&rescue, &QTimer::timeout, [] {
        ADD_FAILURE() << "the main loop still ran after " << kModalBound.count() << " ms; the rescue ended it";
        // Ends the loop so that the test fails instead of hanging.
        Application->Terminate();
    });
    rescue.start(kModalBound);
    // Blocks as a program does and returns only when its loop ends.
    Application->Run();  // returns once the window has closed
    // The main form starts its close with caFree, unlike the caHide of other forms.
    EXPECT_EQ(preset, (std::vector<TCloseAction>{caFree}));
    // Ending the loop destroyed the main form and cleared the pointer to it.
    EXPECT_EQ(Application->MainForm, nullptr);  // the forms are gone with the loop
}

TEST_F(Widgets, ShowModalRunsUntilModalResultOrClose)
{
    ModalRescue rescue("the modal form");
    TForm dialog(nullptr);
    // Runs inside ShowModal's loop. Setting ModalResult there ends the loop and makes 6 the return
    // value.
    QTimer::singleShot(0, [&] { dialog.ModalResult = 6; });
    EXPECT_EQ(dialog.ShowModal(), 6);
    // Returning from ShowModal hides the form again.
    EXPECT_FALSE(dialog.Visible());

    int asked = 0;
    // The first close is refused; the second goes through with its preset action.
    dialog.OnClose = [&](TObject*, TCloseAction& action) {
        if (++asked == 1) action = caNone;  // the first close is refused
    };
    // Owned by the dialog, so it goes with it at the end of the test.
    auto* timer = new TTimer(&dialog);
    timer->SetInterval(1);
    // Fires every 1 ms and asks the dialog to close each time, until a close succeeds and
    // ShowModal returns.
    timer->OnTimer = [&](TObject*) { dialog.Close(); };
    // A close gives a nonzero result; the exact value is not checked.
    EXPECT_NE(dialog.ShowModal(), 0);
    // Exactly two asks: the refused one and the one that ended ShowModal.
    EXPECT_EQ(asked, 2);
}

// ---------------------------------------------------------------- menus

class Menus : public Widgets {
protected:
    // Every menu test starts with a main menu with the titles "Neu" and "Laden", attached to the
    // form.
    void SetUp() override
    {
        Widgets::SetUp();
        menu = new TMainMenu(form);
        neu = AddItem(menu->Items(), "Neu");
        laden = AddItem(menu->Items(), "Laden");
        // Attached after the two titles exist, so the bar is built with them.
        form->SetMenu(menu);
    }
    // Creates an item owned by the form, so TearDown deletes it, and appends it to the given
    // parent.
    TMenuItem* AddItem(TMenuItem* parent, const char* caption)
    {
        auto* item = new TMenuItem(form);
        item->SetCaption(Ansi(caption));
        parent->Add(item);
        return item;
    }
    // The form's widget holds one QMenuBar, which is where the menu's items show.
    QMenuBar* Bar() const { return form->Widget()->findChild<QMenuBar*>(); }
    // Lists an action's text, or "|" for a separator, so whole menus can be compared in one
    // expectation.
    static QStringList Texts(const QList<QAction*>& actions)
    {
        QStringList out;
        for (QAction* a : actions) out << (a->isSeparator() ? QStringLiteral("|") : a->text());
        return out;
    }
    // Owned by the form, like every item AddItem creates.
    TMainMenu* menu = nullptr;
    TMenuItem* neu = nullptr;
    TMenuItem* laden = nullptr;
};

TEST_F(Menus, ItemsAddedAndRemovedAtRunTimeShowInTheMenuBar)
{
    // The bar starts with just the two titles, in order of addition.
    EXPECT_EQ(Texts(Bar()->actions()), (QStringList{"Neu", "Laden"}));
    TMenuItem* first = AddItem(neu, "Standardplanet");
    TMenuItem* second = AddItem(neu, "Kleines Asteroidenfeld");
    // The break starts a second column in Neu's menu. Break is a plain field, so the setter that
    // follows is the change that makes the menu rebuild with it.
    second->Break = mbBarBreak;
    second->SetEnabled(false);  // any change rebuilds
    AddItem(menu->Items(), "Über");
    EXPECT_EQ(Texts(Bar()->actions()), (QStringList{"Neu", "Laden", "Über"}));
    // After the rebuild, Neu's menu has two columns of one item each.
    EXPECT_EQ(CaptionsByColumn(MenuBarCells(form, neu)),
              (std::vector<std::vector<AnsiString>>{{"Standardplanet"}, {"Kleines Asteroidenfeld"}}));

    // Deleting an item takes it out of its menu; deleting the title at index 1 removes "Laden"
    // from the bar.
    delete second;
    menu->Items()->Delete(1);  // "Laden"
    EXPECT_EQ(Texts(Bar()->actions()), (QStringList{"Neu", "Über"}));
    EXPECT_EQ(Texts(Bar()->actions().at(0)->menu()->actions()), (QStringList{"Standardplanet"}));
    const std::vector<TMenuCell> cells = MenuBarCells(form, neu);
    ASSERT_EQ(cells.size(), 1u);
    // The remaining cell refers to the item that is still there.
    EXPECT_EQ(cells[0].Item, first);
    EXPECT_EQ(neu->Count(), 1);
}

// A menu whose fourth item breaks into a second column: "Neu" with the
// items A to E, each with the same blue image.
class MenuColumns : public Menus {
protected:
    // Five items A to E under "Neu", with D starting a second column, so columns A-C and D-E.
    void SetUp() override
    {
        Menus::SetUp();
        TBitmap bitmap;
        bitmap.SetWidth(16);
        bitmap.SetHeight(16);
        // A fully blue picture: any blue pixel found in a cell must come from the item's image.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) bitmap.SetPixel(x, y, kBlue);
        icons.Add(bitmap);
        // The menu draws item images from this list. It belongs to the fixture and stays alive for
        // the whole test.
        menu->Images = &icons;
        for (const char* caption : {"Standardplanet", "Wüstenplanet", "Felsplanet", "Kleines Asteroidenfeld",
                                    "Eisasteroid"}) {
            TMenuItem* item = AddItem(neu, caption);
            item->SetImageIndex(0);
            // Handlers record their items in order of choosing, so one test can check both whether
            // and which item was chosen.
            item->OnClick = [this](TObject* sender) { chosen.push_back(static_cast<TMenuItem*>(sender)); };
            items.push_back(item);
        }
        // Setting the break does not rebuild the menu by itself.
        items[3]->Break = mbBarBreak;
        // Setting the same index again is a change that rebuilds the menu, now with the break.
        items[3]->SetImageIndex(0);  // rebuilds with the break
    }
    // In TColor's 0x00BBGGRR order, 0xFF0000 is blue.
    static constexpr TColor kBlue = 0xFF0000;
    TImageList icons{16, 16};
    std::vector<TMenuItem*> items;
    std::vector<TMenuItem*> chosen;
};

TEST_F(MenuColumns, BarBreakStartsASecondColumnBesideTheFirstWithABarBetween)
{
    // The cells are where the items lie in the opened menu, in item order A to E.
    const std::vector<TMenuCell> cells = MenuBarCells(form, neu);
    ASSERT_EQ(CaptionsByColumn(cells),
              (std::vector<std::vector<AnsiString>>{{"Standardplanet", Ansi("Wüstenplanet"), "Felsplanet"},
                                                    {"Kleines Asteroidenfeld", "Eisasteroid"}}));
    const TMenuCell& a = cells[0];
    const TMenuCell& d = cells[3];
    const TMenuCell& e = cells[4];
    EXPECT_EQ(d.Top, a.Top) << "the second column starts at the top";
    // E follows D directly, with no gap between them.
    EXPECT_EQ(e.Top, d.Top + d.Height);
    EXPECT_GT(d.Left, a.Left + a.Width) << "room for the bar";
    for (const TMenuCell& cell : cells) EXPECT_TRUE(cell.HasImage) << cell.Item->Caption();

    // Opens Neu's menu the way a click on its title does.
    QMenu* shown = ClickMenuTitle(form, "Neu");
    ASSERT_NE(shown, nullptr);
    const QImage picture = shown->grab().toImage();
    const QRgb blue = qRgb(0, 0, 255);
    for (const TMenuCell& cell : cells) {
        bool image = false;
        // Searches the middle row of each cell from left to right for a blue pixel of the item's
        // image.
        for (int x = cell.Left; x < cell.Left + cell.Width && !image; ++x)
            image = picture.pixel(x, cell.Top + cell.Height / 2) == blue;
        EXPECT_TRUE(image) << "image drawn for " << cell.Item->Caption();
    }
    // The bar: a line of its own colour through the whole height of the
    // columns, in the gap between them. The background shows below the
    // shorter second column.
    const int top = a.Top, bottom = cells[2].Top + cells[2].Height - 1;
    // Sampled half a cell below E, where the shorter second column leaves the menu's bare
    // background.
    const QRgb background = picture.pixel(e.Left + e.Width / 2, e.Top + e.Height + e.Height / 2);
    bool bar = false;
    // Scans the gap between the columns. The first column whose top pixel is not background must
    // have that same colour all the way down to bottom.
    for (int x = a.Left + a.Width; x < d.Left && !bar; ++x) {
        const QRgb line = picture.pixel(x, top);
        if (line == background) continue;
        bar = true;
        for (int y = top; y <= bottom; ++y) bar = bar && picture.pixel(x, y) == line;
    }
    EXPECT_TRUE(bar);

    // Clicking E's cell chooses E and closes the menu.
    ClickCell(shown, e);
    EXPECT_EQ(chosen, (std::vector<TMenuItem*>{items[4]}));
    EXPECT_EQ(OpenMenu(), nullptr) << "the menu closed";
}

TEST_F(MenuColumns, ArrowKeysWalkTheItemsAndCrossTheColumns)
{
    // D is disabled, so every path has to pass it over.
    items[3]->SetEnabled(false);
    // With an item of its own, "Laden" opens a menu, so Right from the last column has somewhere
    // to go.
    TMenuItem* other = AddItem(laden, "Alphabetische Sortierung");  // "Laden" opens a menu now
    struct Case {
        std::vector<int> keys;
        TMenuItem* chosen;  // by Return after the keys
    };
    // Each case opens the menu afresh and then presses the keys. Two Downs then Right then Left,
    // for example, goes A, B, E, and back to B.
    const std::vector<Case> cases = {
        {{Qt::Key_Down}, items[0]},
        {{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}, items[4]},  // past the disabled one
        {{Qt::Key_Down, Qt::Key_Right}, items[4]},      // the only one there that can be chosen
        {{Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Left}, items[1]},  // back at the same height
        {{Qt::Key_Up}, items[4]},                       // from the end
        {{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}, items[0]},  // round again
    };
    // Each case starts with no item highlighted.
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        chosen.clear();
        QMenu* shown = ClickMenuTitle(form, "Neu");
        ASSERT_NE(shown, nullptr);
        // Keys only move the highlight; choosing waits for Return.
        for (int key : cases[i].keys) PressKey(shown, key);
        EXPECT_TRUE(chosen.empty()) << "nothing chosen before Return";
        PressKey(shown, Qt::Key_Return);
        EXPECT_EQ(chosen, (std::vector<TMenuItem*>{cases[i].chosen}));
        EXPECT_EQ(OpenMenu(), nullptr);
    }

    // Right from the last column goes on to the next menu of the bar.
    QMenu* shown = ClickMenuTitle(form, "Neu");
    ASSERT_NE(shown, nullptr);
    PressKey(shown, Qt::Key_Down);
    PressKey(shown, Qt::Key_Right);
    PressKey(shown, Qt::Key_Right);
    QMenu* next = OpenMenu();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, shown);
    // The menu that opened is Laden's, with its one item.
    EXPECT_EQ(Texts(next->actions()), (QStringList{"Alphabetische Sortierung"}));
    PressKey(next, Qt::Key_Escape);
    (void)other;
}

TEST_F(MenuColumns, DisabledItemIsNeitherHighlightedNorChosen)
{
    // E is disabled; the click on its cell must neither choose it nor close the menu.
    items[4]->SetEnabled(false);
    QMenu* shown = ClickMenuTitle(form, "Neu");
    ASSERT_NE(shown, nullptr);
    // Finds E's cell among the menu's cells and clicks it.
    ClickCell(shown, *CellOf(MenuBarCells(form, neu), items[4]));
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(OpenMenu(), shown) << "the menu stays open";
    // Escape closes the menu without a choice.
    PressKey(shown, Qt::Key_Escape);
    EXPECT_EQ(OpenMenu(), nullptr);
    EXPECT_TRUE(chosen.empty());
}

// Assistive technology reads the items in columns as those of any menu:
// each cell one child, with its name, role, state and place, and chooses
// them as a click does.
TEST_F(MenuColumns, AssistiveTechnologyReadsAndChoosesTheItems)
{
    // In a caption, a single & marks the next letter as the access key and && stands for one
    // literal &, so the item reads "Wüstenplanet & Co" with Alt+Ü.
    items[1]->SetCaption(Ansi("W&üstenplanet && Co"));
    items[2]->SetEnabled(false);
    // E shows a check mark, which the reader must report as checked.
    items[4]->SetChecked(true);
    // A caption of "-" gives a separator line, placed after E.
    AddItem(neu, "-");
    TMenuItem* last = AddItem(neu, "Letzter");
    QMenu* shown = ClickMenuTitle(form, "Neu");
    ASSERT_NE(shown, nullptr);
    // The open menu's interface, as a screen reader gets it.
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(shown);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->role(), QAccessible::PopupMenu);
    ASSERT_NE(menu->parent(), nullptr);
    EXPECT_EQ(menu->parent()->text(QAccessible::Name), "Neu");
    // The menu's parent is Neu's action in the bar, which makes the menu read as belonging to its
    // title.
    EXPECT_EQ(menu->parent()->object(), Bar()->actions().at(0));

    struct Row {
        TMenuItem* item;  // null: the separator
        QString name;
        bool enabled, checked;
    };
    // The children follow the items' order across the columns, with the separator in its place and
    // the last item after it.
    const std::vector<Row> rows = {
        {items[0], "Standardplanet", true, false},    {items[1], "Wüstenplanet & Co", true, false},
        {items[2], "Felsplanet", false, false},       {items[3], "Kleines Asteroidenfeld", true, false},
        {items[4], "Eisasteroid", true, true},        {nullptr, "", false, false},
        {last, "Letzter", true, false},
    };
    const std::vector<TMenuCell> cells = MenuBarCells(form, neu);
    // One child per item and separator, whichever column they lie in.
    ASSERT_EQ(menu->childCount(), static_cast<int>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const Row& row = rows[i];
        QAccessibleInterface* child = menu->child(static_cast<int>(i));
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->parent(), menu);
        // The index goes both ways: child i has index i.
        EXPECT_EQ(menu->indexOfChild(child), static_cast<int>(i));
        EXPECT_EQ(child->role(), row.item ? QAccessible::MenuItem : QAccessible::Separator);
        EXPECT_EQ(child->text(QAccessible::Name), row.name);
        const QAccessible::State state = child->state();
        EXPECT_EQ(state.disabled, !row.enabled);
        // Only enabled items can take the highlight, so only they report themselves focusable.
        EXPECT_EQ(state.focusable, row.enabled);
        EXPECT_FALSE(state.focused) << "nothing highlighted yet";
        EXPECT_EQ(state.checked, row.checked);
        EXPECT_FALSE(state.invisible);
        ASSERT_NE(child->actionInterface(), nullptr);
        // Each item offers one press action; a separator offers none.
        EXPECT_EQ(child->actionInterface()->actionNames(),
                  row.item ? QStringList{QAccessibleActionInterface::pressAction()} : QStringList());
        if (!row.item) continue;
        const TMenuCell* cell = CellOf(cells, row.item);
        ASSERT_NE(cell, nullptr);
        // The cell's place in the menu, mapped to the screen, is where the child reports itself
        // and where it is found.
        const QRect place(shown->mapToGlobal(QPoint(cell->Left, cell->Top)), QSize(cell->Width, cell->Height));
        EXPECT_EQ(child->rect(), place);
        EXPECT_EQ(menu->childAt(place.center().x(), place.center().y()), child);
    }
    const QRect line = menu->child(5)->rect();
    // The separator has a place, but a point in it finds no child.
    EXPECT_EQ(menu->childAt(line.center().x(), line.center().y()), nullptr) << "a separator is no target";
    // The access key is reported the way the platform shows it.
    EXPECT_EQ(menu->child(1)->text(QAccessible::Accelerator),
              QKeySequence(Qt::ALT | Qt::Key_Udiaeresis).toString(QKeySequence::NativeText));

    // The highlight is the focus; a disabled item is passed over.
    PressKey(shown, Qt::Key_Down);
    PressKey(shown, Qt::Key_Down);
    PressKey(shown, Qt::Key_Down);
    EXPECT_TRUE(menu->child(3)->state().focused);
    EXPECT_FALSE(menu->child(0)->state().focused);
    EXPECT_EQ(menu->focusChild(), menu->child(3));

    // Pressing a disabled item does nothing; pressing one closes the menu
    // first, then runs the item.
    menu->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(OpenMenu(), shown);
    bool openWhileRunning = true;
    // Replaced so the handler can see whether the menu and the bar's title are still open while
    // the item runs.
    items[4]->OnClick = [&](TObject* sender) {
        // The menu counts as open if any menu is open or the bar still has an active title.
        openWhileRunning = OpenMenu() != nullptr || Bar()->activeAction() != nullptr;
        chosen.push_back(static_cast<TMenuItem*>(sender));
    };
    // Pressing E closes everything first and then runs E once.
    menu->child(4)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(chosen, (std::vector<TMenuItem*>{items[4]}));
    EXPECT_FALSE(openWhileRunning);
    EXPECT_EQ(OpenMenu(), nullptr);
}

// Menus without columns keep the interface Qt gives menus: one child per
// action of the menu itself.
TEST_F(Menus, PlainMenuKeepsQtsOwnAccessibility)
{
    // Three actions, one of them a separator, with no columns anywhere in the menu.
    AddItem(laden, "Alphabetische Sortierung");
    AddItem(laden, "-");
    AddItem(laden, "Einstellungen");
    QMenu* shown = ClickMenuTitle(form, "Laden");
    ASSERT_NE(shown, nullptr);
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(shown);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->childCount(), 3);
    // Qt's interface gives one child per action, each standing for that action.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(menu->child(i)->object(), shown->actions().at(i));
    EXPECT_EQ(menu->child(1)->role(), QAccessible::Separator);
    EXPECT_EQ(menu->child(2)->text(QAccessible::Name), "Einstellungen");
    // Closes the menu so that the test ends with nothing open.
    PressKey(shown, Qt::Key_Escape);
}

TEST_F(Menus, ChoosingAnItemRunsItsHandlerAndKeepsItsCheckMark)
{
    TMenuItem* sort = AddItem(laden, "Alphabetische Sortierung");
    // Toggles the item's own check mark from inside its handler.
    sort->OnClick = [](TObject* sender) {
        auto* item = static_cast<TMenuItem*>(sender);
        item->SetChecked(!item->Checked());
    };
    // Looked up anew each time, because the item's action may be rebuilt when the item changes.
    auto action = [&] { return Bar()->actions().at(1)->menu()->actions().at(0); };
    // Triggering the action is a choice from the menu: the handler checks the item, and the action
    // shows that.
    action()->trigger();
    EXPECT_TRUE(sort->Checked());
    EXPECT_TRUE(action()->isChecked());
    action()->trigger();
    EXPECT_FALSE(sort->Checked());
    EXPECT_FALSE(action()->isChecked());

    // Now the handler throws instead of toggling.
    sort->OnClick = [](TObject*) { throw Exception("Speicherfehler"); };
    action()->trigger();
    // The exception from a menu choice ends in the error box.
    EXPECT_EQ(LastShown("Error")->text, "Speicherfehler");
    // The action shows the item's unchanged state, not the toggle Qt made itself when it was
    // triggered.
    EXPECT_FALSE(action()->isChecked());

    sort->SetEnabled(false);
    int runs = 0;
    sort->OnClick = [&](TObject*) { ++runs; };
    // A disabled item runs no handler, even when the program clicks it.
    sort->Click();
    EXPECT_EQ(runs, 0);
}

TEST_F(Menus, ItemImagesComeFromTheMenusImageList)
{
    // One blank 16 x 16 picture, at index 0.
    TImageList icons(16, 16);
    TBitmap bitmap;
    bitmap.SetWidth(16);
    bitmap.SetHeight(16);
    icons.Add(bitmap);
    menu->Images = &icons;
    TMenuItem* planet = AddItem(neu, "Standardplanet");
    planet->SetImageIndex(0);
    TMenuItem* other = AddItem(neu, "Wüstenplanet");
    // Index 5 lies outside a list of one picture.
    other->SetImageIndex(5);  // not in the list: no image
    const auto actions = Bar()->actions().at(0)->menu()->actions();
    // An item with a valid index gets an icon; one with an index outside the list gets none.
    EXPECT_FALSE(actions.at(0)->icon().isNull());
    EXPECT_TRUE(actions.at(1)->icon().isNull());
}

// ---------------------------------------------------------------- scripted boxes

TEST_F(Widgets, MessageBoxTakesTheQueuedAnswerOrNo)
{
    // The first YES/NO box takes the queued IDYES.
    UiScript::PushAnswer(IDYES);
    EXPECT_EQ(MessageBox("Alle nichtgespeicherten Änderungen gehen verloren,\r\nwirklich fortsetzen?",
                         "Warnung", MB_YESNO),
              IDYES);
    // With the queue empty, a YES/NO box answers IDNO.
    EXPECT_EQ(MessageBox("Noch einmal?", "Warnung", MB_YESNO), IDNO);
    // Queued before an OK box. That box does not use it, so the answer is left for the next YES/NO
    // box.
    UiScript::PushAnswer(IDYES);
    EXPECT_EQ(MessageBox("Nur OK", "Hinweis", MB_OK), IDOK);  // takes no answer
    EXPECT_EQ(MessageBox("Und?", "Warnung", MB_YESNO), IDYES);
    // The box and the error below use the application title as caption.
    ShowMessage("Ungültige Datei!");
    Application->ShowException(Exception("kaputt"));

    const auto& log = UiScript::Log();
    // Six entries: four message boxes, the ShowMessage box and the error box.
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[0].kind, "MessageBox");
    EXPECT_EQ(log[0].caption, "Warnung");
    // The text is logged exactly as given, line break included.
    EXPECT_EQ(log[0].text, "Alle nichtgespeicherten Änderungen gehen verloren,\r\nwirklich fortsetzen?");
    EXPECT_EQ(log[4].kind, "ShowMessage");
    EXPECT_EQ(log[4].caption, "Testprogramm");
    EXPECT_EQ(log[5].kind, "Error");
    EXPECT_EQ(log[5].caption, "Testprogramm");
    EXPECT_EQ(log[5].text, "kaputt");
}

TEST_F(Widgets, FileDialogsTakeTheQueuedNameOrCancel)
{
    TOpenDialog open;
    // Each dialog gets a filter; the picture dialog's filter is read back from the log below.
    open.Filter = "TessaranSaves|*.tsrs";
    TSaveDialog save;
    save.Filter = "TessaranSaves|*.tsrs";
    TSavePictureDialog picture;
    picture.Filter = "JPEG-Grafikdatei (*.jpeg)|*.jpeg";
    // Queued in order: one name, one cancel, one name. Each Execute takes the next entry.
    UiScript::PushFileName(FilePath::FromOsBytes("/tmp/日本.tsrs"));
    UiScript::PushFileName(std::nullopt);
    UiScript::PushFileName(FilePath::FromOsBytes("/tmp/bild"));
    EXPECT_TRUE(open.Execute());
    // The name comes back exactly as queued, non-Latin characters included.
    EXPECT_EQ(open.FileName, FilePath::FromOsBytes("/tmp/日本.tsrs"));
    EXPECT_FALSE(save.Execute());
    // A cancelled dialog leaves its file name empty.
    EXPECT_EQ(save.FileName, FilePath());
    EXPECT_TRUE(picture.Execute());
    // The name comes back as queued: the dialog adds no extension from the filter.
    EXPECT_EQ(picture.FileName, FilePath::FromOsBytes("/tmp/bild"));  // no extension added
    // The queue is empty, so the dialog counts as cancelled.
    EXPECT_FALSE(open.Execute());              // nothing queued: cancel
    const auto& log = UiScript::Log();
    // Four entries, one for each Execute, including the cancel and the one with nothing queued.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].kind, "OpenDialog");
    EXPECT_EQ(log[1].kind, "SaveDialog");
    // The picture dialog is logged as a save dialog, with its filter as the text.
    EXPECT_EQ(log[2].kind, "SaveDialog");
    EXPECT_EQ(log[2].text, "JPEG-Grafikdatei (*.jpeg)|*.jpeg");
}

// ---------------------------------------------------------------- real boxes and dialogs

// Qt's own texts are German: the file dialogs' titles, labels and buttons,
// read back from the real dialogs (Qt's own, not the desktop's).
TEST_F(Widgets, FileDialogsSpeakGerman)
{
    struct Case {
        bool save;
        const char* title;
        const char* accept;
    };
    for (const Case& c : {Case{false, "Öffnen", "Öffnen"}, Case{true, "Speichern unter", "Speichern"}}) {
        SCOPED_TRACE(c.title);
        TOpenDialog open;
        TSaveDialog save;
        // TSaveDialog can be used through a TOpenDialog reference, so the same code runs each
        // case.
        TOpenDialog& dialog = c.save ? save : open;
        dialog.Filter = "TessaranSaves|*.tsrs";
        std::string title;
        std::set<std::string> labels, buttons;
        // Runs once the real file dialog is up. It reads the title and the visible labels and
        // buttons with text, then rejects the dialog.
        OnNextModal<QFileDialog> answer([&](QFileDialog* box) {
            title = box->windowTitle().toStdString();
            for (QLabel* label : box->findChildren<QLabel*>())
                if (label->isVisible() && !label->text().isEmpty()) labels.insert(Shown(label->text()));
            for (QAbstractButton* button : box->findChildren<QAbstractButton*>())
                if (button->isVisible() && !button->text().isEmpty()) buttons.insert(Shown(button->text()));
            // Rejecting ends the dialog, so Execute returns false.
            box->reject();
        });
        // Only with the script off does Execute open the real dialog.
        UiScript::Disable();
        EXPECT_FALSE(dialog.Execute());
        UiScript::Enable();
        // Without a dialog the callback never ran, and the sets would be empty.
        ASSERT_TRUE(answer.Answered());
        EXPECT_EQ(title, c.title);
        // The three labels of Qt's own dialog, in German.
        EXPECT_EQ(labels, (std::set<std::string>{"Suchen in:", "Dateiname:", "Dateien des Typs:"}));
        EXPECT_EQ(buttons, (std::set<std::string>{c.accept, "Abbrechen"}));
    }
}

// A message naming a file in any script shows it as typed, with Qt's "OK".
TEST_F(Widgets, BoxesShowNamesInAnyScriptAsTyped)
{
    // A name with Cyrillic, Japanese and German characters and a space.
    const FilePath name = FilePath::FromOsBytes("/home/иван/日本 Größe.jpeg");
    const std::vector<std::function<void()>> boxes = {
        [&] { ShowMessage(Format("Screenshot konnte nicht gespeichert werden! (%s)", {name})); },
        [&] { Application->ShowException(EFOpenError(Format("Datei %s kann nicht geöffnet werden. %s",
                                                            {name, UnicodeString("Нет такого файла")}))); },
    };
    const std::vector<std::string> texts = {
        "Screenshot konnte nicht gespeichert werden! (/home/иван/日本 Größe.jpeg)",
        "Datei /home/иван/日本 Größe.jpeg kann nicht geöffnet werden. Нет такого файла",
    };
    for (size_t i = 0; i < boxes.size(); ++i) {
        // Shows the box for real, answers OK, and reports its title, text and buttons.
        const ShownBox box = AnswerBox(boxes[i], QMessageBox::Ok);
        ASSERT_TRUE(box.shown) << i;
        EXPECT_EQ(box.title, "Testprogramm");
        EXPECT_EQ(box.text, texts[i]);
        // Qt's single OK button, as given.
        EXPECT_EQ(box.buttons, std::set<std::string>{"OK"});
    }
}

// What a real box showed: where it stood and what it reported.
struct BoxOnScreen {
    // Set from whether the watcher ran, which only happens when a real box appeared.
    bool shown = false;
    QRect screen;          // available to windows
    QRect frame;           // the box with its frame
    QSize size;            // without it
    std::vector<QRect> buttons;  // on the screen
    // Starts true; a single visible label that lacks room makes it false.
    bool roomy = true;     // every label has the room it asks for
    QString text;                // as the box reports it
    struct Label {
        QString text;
        bool visible;
    };
    std::vector<Label> labels;  // every label of the box with a text
    QStringList readOut;        // the names of those labels to a screen reader
    QString copied;             // what Ctrl+C on the text selected in the box puts on the clipboard
    QString copiedWhole;        // what Ctrl+C on its button, nothing selected, puts there
    // The box's full rendering, used to compare boxes pixel for pixel.
    QImage picture;
};

BoxOnScreen ShowAndRead(const std::function<void()>& show)
{
    // Filled in by the watcher while the box is up, and returned after the box has closed.
    BoxOnScreen seen;
    // The callback sees the next message box while it is open and reads everything before
    // rejecting it.
    OnNextModal<QMessageBox> watch([&](QMessageBox* box) {
        // The screen area windows may use, excluding bars the system keeps for itself.
        seen.screen = box->screen()->availableGeometry();
        seen.frame = box->frameGeometry();
        seen.size = box->size();
        // Buttons are kept in screen coordinates, so they can be checked against the screen area.
        for (QAbstractButton* button : box->buttons())
            seen.buttons.emplace_back(button->mapToGlobal(QPoint(0, 0)), button->size());
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (!label->isVisible()) continue;
            // A visible label has room when its minimum width fits its width and, for labels whose
            // height depends on their width, the height needed at that width fits too.
            seen.roomy = seen.roomy && label->minimumSizeHint().width() <= label->width() &&
                         (!label->hasHeightForWidth() || label->heightForWidth(label->width()) <= label->height());
        }
        seen.text = box->text();
        // Every label with text is recorded, hidden or not, so that a hidden copy of the text
        // would show up.
        for (QLabel* label : box->findChildren<QLabel*>())
            if (!label->text().isEmpty()) {
                seen.labels.push_back({label->text(), label->isVisible()});
                // The name a screen reader gets for the label.
                seen.readOut << QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
            }
        seen.picture = box->grab().toImage();
        // Cleared first, so that each copy read below comes from the box and not from earlier.
        QGuiApplication::clipboard()->clear();
        if (!box->buttons().isEmpty()) {
            QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QStringLiteral("c"));
            // Ctrl+C sent to the box's first button, with nothing selected in the text.
            QCoreApplication::sendEvent(box->buttons().first(), &copy);
            seen.copiedWhole = QGuiApplication::clipboard()->text();
        }
        // The whole text selected in the label (where the style lets the
        // player select it) and copied.
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            // Made selectable, so the selection and the copy below work whatever the style allows.
            label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            // Selects the label's whole text, including any break characters it contains.
            label->setSelection(0, static_cast<int>(label->text().size()));
            QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QStringLiteral("c"));
            QCoreApplication::sendEvent(label, &copy);
            seen.copied = QGuiApplication::clipboard()->text();
        }
        // Closing the box lets the call that showed it return.
        box->reject();
    });
    // Only with the script off is a real box shown; the log still gets its entry.
    UiScript::Disable();
    show();
    UiScript::Enable();
    seen.shown = watch.Answered();
    return seen;
}

// A file name as long as a file system allows, with nowhere to break: the
// box stays on the screen with its buttons, and Qt's one label shows the
// text, made breakable between any two characters of the name so that
// every label has the room it needs. The box was recorded with the text
// as given. Every kind of box of the layer does so.
TEST_F(Widgets, BoxWithTheLongestFileNameStaysOnTheScreen)
{
    // 250 + 5 = 255 bytes in the last component, a name without spaces or other places to break.
    const std::string name = "/tmp/" + std::string(250, 'n') + ".tsrs";  // a 255-byte name in /tmp
    const FilePath file = FilePath::FromOsBytes(name);
    // The three box kinds: message, question, and error.
    const std::vector<std::function<void()>> boxes = {
        [&] { ShowMessage(Format("Screenshot konnte nicht gespeichert werden! (%s)", {file})); },
        [&] { MessageBox(Format("Datei %s überschreiben?", {file}), "Warnung", MB_YESNO); },
        [&] { Application->ShowException(EFOpenError(Format("Datei %s kann nicht geöffnet werden.", {file}))); },
    };
    const std::vector<std::string> texts = {
        "Screenshot konnte nicht gespeichert werden! (" + name + ")",
        "Datei " + name + " überschreiben?",
        "Datei " + name + " kann nicht geöffnet werden.",
    };
    for (size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE(i);
        // Empties the log, so each box must give exactly one entry.
        UiScript::Reset();
        const BoxOnScreen box = ShowAndRead(boxes[i]);
        ASSERT_TRUE(box.shown);
        // The frame must fit in the screen's width and lie entirely within the available area.
        EXPECT_LE(box.frame.width(), box.screen.width());
        EXPECT_TRUE(box.screen.contains(box.frame)) << "frame " << box.frame.x() << "," << box.frame.y() << " "
                                                    << box.frame.width() << "x" << box.frame.height();
        ASSERT_FALSE(box.buttons.empty());
        for (const QRect& button : box.buttons) EXPECT_TRUE(box.screen.contains(button));
        EXPECT_TRUE(box.roomy);
        // A single label carries the text; a hidden copy would make two.
        ASSERT_EQ(box.labels.size(), 1u) << "one label carries the text, no hidden copy of it";
        EXPECT_TRUE(box.labels[0].visible);
        EXPECT_EQ(box.labels[0].text, box.text);
        // U+200B is a zero-width space. Removing every one must give the exact text, so nothing
        // else was added.
        EXPECT_EQ(QString(box.text).remove(QChar(0x200B)).toStdString(), texts[i]) << "only places to break added";
        // The shown text differs from the given one, so at least one place to break was added.
        EXPECT_NE(box.text.toStdString(), texts[i]) << "the name breaks";
        // Only where it is laid out: read out and copied, it is the text.
        EXPECT_EQ(box.readOut, QStringList{QString::fromStdString(texts[i])});
        EXPECT_EQ(box.copied.toStdString(), texts[i]);
        EXPECT_EQ(box.copiedWhole.toStdString(), texts[i]) << "Ctrl+C in the box copies its text";
        // The log records each box's text as given, without the breaks.
        ASSERT_EQ(UiScript::Log().size(), 1u);
        EXPECT_EQ(UiScript::Log()[0].text.Utf8(), texts[i]);
    }
}

// A short text, and one Qt wraps between its words, look exactly as in
// Qt's own box; text that looks like markup shows as typed.
TEST_F(Widgets, BoxesWithOrdinaryTextsLookAsQtsOwn)
{
    const std::vector<QString> texts = {
        "Ungültige Datei!",
        QString("Alle nichtgespeicherten Änderungen gehen verloren, wirklich fortsetzen? ").repeated(8),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        // Our box, through ShowMessage.
        const BoxOnScreen ours = ShowAndRead([&] { ShowMessage(UnicodeString::FromUtf8(text.toStdString())); });
        const BoxOnScreen qts = ShowAndRead([&] {
            // Qt's plain box with the same title, text and button, as the reference.
            QMessageBox box(QMessageBox::NoIcon, "Testprogramm", text, QMessageBox::Ok);
            box.exec();
        });
        ASSERT_TRUE(ours.shown);
        ASSERT_TRUE(qts.shown);
        EXPECT_EQ(ours.size, qts.size);
        // Same size and identical pixels: the two boxes cannot be told apart.
        EXPECT_TRUE(ours.picture == qts.picture);
    }
    // Text that looks like markup is compared with Qt's box set to plain text, which shows the
    // tags as typed.
    const BoxOnScreen markup = ShowAndRead([] { ShowMessage("Datei <b>fett</b>.tsrs"); });
    const BoxOnScreen typed = ShowAndRead([] {
        QMessageBox box(QMessageBox::NoIcon, "Testprogramm", "Datei <b>fett</b>.tsrs", QMessageBox::Ok);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    });
    EXPECT_TRUE(markup.picture == typed.picture);
}

TEST_F(Widgets, PopupMenuTakesTheQueuedPathThroughTheItemTree)
{
    // Only "Bauen" is on the first level; its three children carry tags 100 to 102.
    TPopupMenu popup(nullptr);
    auto* build = new TMenuItem(nullptr);
    build->SetCaption("Bauen");
    popup.Items()->Add(build);
    std::vector<int> chosen;
    for (int i = 0; i < 3; ++i) {
        auto* item = new TMenuItem(nullptr);
        item->SetCaption(Ansi("Gebäude ") + std::to_string(i));
        item->Tag = 100 + i;
        // Reports the chosen item's tag.
        item->OnClick = [&](TObject* sender) { chosen.push_back(static_cast<TMenuItem*>(sender)->Tag); };
        build->Add(item);
    }
    // Each queued path is a list of indexes from the top level down. {0, 2} goes through "Bauen"
    // to its third child.
    UiScript::PushPopupChoice(std::vector<int>{0, 2});
    // Closed without a choice.
    UiScript::PushPopupChoice(std::nullopt);
    // "Bauen" has no child 7, so that path is refused with an exception.
    UiScript::PushPopupChoice(std::vector<int>{0, 7});
    popup.Popup(10, 10);
    popup.Popup(10, 10);
    EXPECT_THROW(popup.Popup(10, 10), Exception);
    // Only the first popup chose an item; the cancelled and the failed ones ran no handler.
    EXPECT_EQ(chosen, (std::vector<int>{102}));
    ASSERT_GE(UiScript::Log().size(), 2u);
    // The log holds the chosen item's caption, and an empty text for the popup that was closed
    // without a choice.
    EXPECT_EQ(UiScript::Log()[0].text, "Gebäude 2");
    EXPECT_EQ(UiScript::Log()[1].text, "");
}

// Unscripted, the popup menu opens for the player; here the keys answer it.
TEST_F(Widgets, PopupMenuReportsTheItemChosenInItWithOrWithoutColumns)
{
    // Popups open as real menus; only the queued keys answer them.
    UiScript::Disable();
    TPopupMenu popup(nullptr);
    std::vector<AnsiString> chosen;
    for (const char* caption : {"Abreißen", "Ein/Aus", "Wiederherstellen"}) {
        auto* item = new TMenuItem(nullptr);
        item->SetCaption(Ansi(caption));
        item->OnClick = [&](TObject* sender) { chosen.push_back(static_cast<TMenuItem*>(sender)->Caption()); };
        popup.Items()->Add(item);
    }
    // Given five seconds, so that a popup no key press closes cannot hang the test.
    ModalRescue rescue("the popup menu", std::chrono::seconds(5));
    // Each call posts a zero-time shot that presses the keys once the popup is open and its loop
    // is running.
    auto answer = [&](std::vector<int> keys) {
        // The keys are copied into the shot, which runs after the call to answer has returned.
        QTimer::singleShot(0, [keys] {
            QMenu* open = OpenMenu();
            if (!open) return;
            for (int key : keys) PressKey(open, key);
        });
    };

    // "Wiederherstellen" gets a column of its own. Down highlights "Abreißen", Right moves to that
    // column, and Return chooses it.
    popup.Items()->Items(2)->Break = mbBarBreak;  // a column of its own
    answer({Qt::Key_Down, Qt::Key_Right, Qt::Key_Return});
    popup.Popup(10, 10);
    // Without the break, two Downs reach the second item.
    popup.Items()->Items(2)->Break = mbNone;
    answer({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
    popup.Popup(10, 10);
    // Escape closes the third popup with no choice.
    answer({Qt::Key_Escape});
    popup.Popup(10, 10);
    UiScript::Enable();

    EXPECT_EQ(chosen, (std::vector<AnsiString>{"Wiederherstellen", "Ein/Aus"}));
    const auto& log = UiScript::Log();
    // Real popups are logged too, one entry each, with the chosen caption or an empty text.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].text, "Wiederherstellen");
    EXPECT_EQ(log[1].text, "Ein/Aus");
    EXPECT_EQ(log[2].text, "") << "closed without a choice";
}

// An entry of a submenu pressed through its accessible action while the
// menu stays open (as assistive technology does): the menu closes and the
// entry runs at once, exactly once, before anything else happens.
TEST_F(Widgets, PopupEntryPressedByAssistiveTechnologyRunsAtOnce)
{
    // The popup opens as a real menu, since the accessibility calls need it open.
    UiScript::Disable();
    TPopupMenu popup(nullptr);
    auto* build = new TMenuItem(nullptr);
    build->SetCaption("Bauen");
    popup.Items()->Add(build);
    int runs = 0;
    auto* house = new TMenuItem(nullptr);
    house->SetCaption(Ansi("Gründerhaus"));
    build->Add(house);

    bool closedBeforeRun = false;
    // Counts the runs and notes whether the menu was already closed when the entry ran.
    house->OnClick = [&](TObject*) {
        ++runs;
        closedBeforeRun = OpenMenu() == nullptr;
    };
    ModalRescue rescue("the popup menu", std::chrono::seconds(5));  // closed by the choice, not by the rescue
    // Runs once the popup's loop is going, and works only through accessibility.
    QTimer::singleShot(0, [] {
        QMenu* open = OpenMenu();
        if (!open) return;
        QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(open);
        // The top-level child 0 is "Bauen"; its child 0 is the submenu that holds the entry.
        QAccessibleInterface* sub = menu && menu->childCount() > 0 ? menu->child(0)->child(0) : nullptr;
        QAccessibleInterface* entry = sub && sub->childCount() > 0 ? sub->child(0) : nullptr;
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->text(QAccessible::Name), "Gründerhaus");
        // Pressed twice in a row: the entry must run exactly once.
        entry->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        entry->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    });
    // Returns once the popup has closed; both presses were made from inside its loop.
    popup.Popup(10, 10);
    UiScript::Enable();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(closedBeforeRun);
}

// ---------------------------------------------------------------- accessibility

// What assistive technology reads of a control, as a screen reader asks.
QAccessibleInterface* Read(TControl* control) { return QAccessible::queryAccessibleInterface(control->Widget()); }

// Returns each child's name in index order, and checks along the way that index and parent agree
// in both directions.
QStringList ChildNames(QAccessibleInterface* parent)
{
    QStringList names;
    for (int i = 0; i < parent->childCount(); ++i) {
        QAccessibleInterface* child = parent->child(i);
        EXPECT_EQ(parent->indexOfChild(child), i);
        EXPECT_EQ(child->parent(), parent);
        names << child->text(QAccessible::Name);
    }
    return names;
}

// The menu item of that name (UTF-8) below `node`, as a screen reader
// walks the tree, or null.
QAccessibleInterface* MenuItemNamed(QAccessibleInterface* node, const char* name, int depth = 0)
{
    // Walks at most six levels down; null for a missing node or when the search goes deeper.
    if (!node || depth > 6) return nullptr;
    // Matches only items with exactly this name; for any other node, the search continues in its
    // children.
    if (node->role() == QAccessible::MenuItem && node->text(QAccessible::Name) == QString::fromUtf8(name)) return node;
    for (int i = 0; i < node->childCount(); ++i)
        if (QAccessibleInterface* found = MenuItemNamed(node->child(i), name, depth + 1)) return found;
    return nullptr;
}

TEST_F(Widgets, LabelsGroupBoxesAndStatusPanelsReadWithTheirTexts)
{
    // A box with a caption, a label inside it, a status bar and a bevel on the form itself.
    auto* box = new TGroupBox(form);
    box->SetParent(form);
    box->SetBounds(0, 0, 200, 100);
    box->SetCaption(Ansi("Oberfläche"));
    auto* label = new TLabel(form);
    label->SetParent(box);
    label->SetCaption(Ansi("Bevölkerungsgrenze:"));
    // Three panels of 100 each, so the second panel starts at 100.
    auto* bar = new TStatusBar(form, 3, 100);
    bar->SetParent(form);
    bar->SetPanelText(0, "Fertig");
    bar->SetPanelText(2, Ansi("1 Soldat eingestellt"));
    auto* bevel = new TBevel(form);
    bevel->SetParent(form);

    EXPECT_EQ(Read(box)->role(), QAccessible::Grouping);
    EXPECT_EQ(Read(box)->text(QAccessible::Name), "Oberfläche");
    EXPECT_EQ(Read(label)->role(), QAccessible::StaticText);
    EXPECT_EQ(Read(label)->text(QAccessible::Name), "Bevölkerungsgrenze:");
    // The group's only child is the label; the bar and the bevel belong to the form, not to the
    // group.
    EXPECT_EQ(ChildNames(Read(box)), QStringList{"Bevölkerungsgrenze:"});
    // A label reads as it is shown: the single & is the access marker, and && becomes one &.
    label->SetCaption("&Zahl && mehr");
    EXPECT_EQ(Read(label)->text(QAccessible::Name), "Zahl & mehr") << "read as shown";
    EXPECT_EQ(Read(bevel)->role(), QAccessible::Separator);

    QAccessibleInterface* status = Read(bar);
    EXPECT_EQ(status->role(), QAccessible::StatusBar);
    EXPECT_EQ(ChildNames(status), (QStringList{"Fertig", "", "1 Soldat eingestellt"}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(status->child(i)->role(), QAccessible::StaticText);
    // A panel paints its text as it is, so its single & is read as written.
    bar->SetPanelText(0, "Abbau & Recycling");
    EXPECT_EQ(status->child(0)->text(QAccessible::Name), "Abbau & Recycling") << "painted as it is";
    const QRect second = status->child(1)->rect();
    // The second panel begins 100 pixels into the bar, the panel width passed to the constructor.
    EXPECT_EQ(second.topLeft(), bar->Widget()->mapToGlobal(QPoint(100, 0)));
    EXPECT_EQ(status->childAt(second.center().x(), second.center().y()), status->child(1));
}

TEST_F(Widgets, ButtonsReadWithTheirRoleNameAndCheckedState)
{
    auto* limit = new TCheckBox(form);
    limit->SetParent(form);
    // A 14-pixel check box at 13,52 with no caption; the label beside it sits on the same line at
    // 47,54.
    limit->SetBounds(13, 52, 14, 17);
    auto* beside = new TLabel(form);
    beside->SetParent(form);
    beside->SetLeft(47);
    beside->SetTop(54);
    beside->SetCaption(Ansi("Bevölkerungsgrenze:"));
    // Also on the line, but farther away; the nearer label is the one used for the name.
    auto* far = new TLabel(form);  // on the line, but farther away
    far->SetParent(form);
    far->SetLeft(320);
    far->SetTop(54);
    far->SetCaption("Weit weg");
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    // The edit at 180 has no caption either; the expectation at the end shows it named by the same
    // label.
    edit->SetBounds(180, 51, 39, 21);
    TRadioButton* all = nullptr;
    for (const char* caption : {"Gesamt", "Gebäude", "Terraformings"}) {
        auto* radio = new TRadioButton(form);
        radio->SetParent(form);
        radio->SetCaption(Ansi(caption));
        if (!all) all = radio;
    }
    int clicks = 0;
    limit->OnClick = [&](TObject*) { ++clicks; };
    form->Hide();
    // Hiding and showing the form again names the controls without a caption as their window now
    // shows them.
    form->Show();  // controls without a caption are named as their window shows

    QAccessibleInterface* box = Read(limit);
    EXPECT_EQ(box->role(), QAccessible::CheckBox);
    EXPECT_EQ(box->text(QAccessible::Name), "Bevölkerungsgrenze:") << "named by the label beside it";
    EXPECT_TRUE(box->state().checkable);
    EXPECT_FALSE(box->state().checked);
    // The reader reports the checked state even when it was set silently.
    limit->SetCheckedSilently(true);
    EXPECT_TRUE(box->state().checked);
    // A caption of its own comes before any label beside the box.
    limit->SetCaption("Grenze");
    EXPECT_EQ(box->text(QAccessible::Name), "Grenze") << "a caption of its own goes first";

    // The toggle action is the player's click: OnClick runs.
    ASSERT_TRUE(box->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    // The toggle action is the player's click: it unchecks the box and runs OnClick.
    box->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QElapsedTimer waited;
    waited.start();
    while (clicks == 0 && waited.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(limit->Checked());
    EXPECT_FALSE(box->state().checked);

    // Visits every component on the form and checks only the radio buttons.
    for (TComponent* control : form->Components()) {
        auto* radio = dynamic_cast<TRadioButton*>(control);
        if (!radio) continue;
        EXPECT_EQ(Read(radio)->role(), QAccessible::RadioButton) << radio->Caption();
        EXPECT_EQ(Read(radio)->text(QAccessible::Name).toStdString(), ToUtf8(radio->Caption()));
    }
    // Checking by program shows in the state the reader gets.
    all->SetChecked(true);
    EXPECT_TRUE(Read(all)->state().checked);

    EXPECT_EQ(Read(edit)->role(), QAccessible::EditableText);
    // Named by the label beside it, like the check box.
    EXPECT_EQ(Read(edit)->text(QAccessible::Name), "Bevölkerungsgrenze:");
}

// An edit takes text from assistive technology as typed text, but only
// where the player could type it: not while it or its window is disabled.
// A memo reads its text by characters, words and lines and offers no
// editing at all. Both tell where their characters stand.
TEST_F(Widgets, TextBoxesTakeTextOnlyWhereThePlayerCouldType)
{
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetBounds(10, 10, 120, 21);
    int changes = 0;
    // Counts changes to see whether each accessible edit is reported as typed text.
    edit->OnChange = [&](TObject*) { ++changes; };
    auto* memo = new TMemo(form);
    memo->SetParent(form);
    memo->SetBounds(10, 40, 300, 100);
    // Two lines separated by CR LF, which the reader later reports with LF only.
    memo->SetText("Zeile eins\r\nZeile zwei");
    form->Hide();
    // Hide and show again, as in the other accessibility tests.
    form->Show();

    QAccessibleInterface* box = Read(edit);
    ASSERT_NE(box->textInterface(), nullptr);
    QAccessibleEditableTextInterface* typing = box->editableTextInterface();
    ASSERT_NE(typing, nullptr);
    EXPECT_TRUE(box->state().editable);
    // Reads the whole text as a screen reader does, from offset 0 to the character count.
    const auto characters = [&] { return box->textInterface()->text(0, box->textInterface()->characterCount()); };
    // Four kinds of edit with the text each must leave. For example, inserting "0" at offset 2 of
    // "50" gives "500", and deleting 0 to 1 of that gives "00".
    const std::vector<std::pair<std::function<void()>, AnsiString>> calls = {
        {[&] { typing->replaceText(0, box->textInterface()->characterCount(), "50"); }, "50"},
        {[&] { typing->insertText(2, "0"); }, "500"},
        {[&] { typing->deleteText(0, 1); }, "00"},
        {[&] { box->setText(QAccessible::Value, "7"); }, "7"},
    };
    for (const auto& [call, typed] : calls) {
        call();
        EXPECT_EQ(edit->Text(), typed);
    }
    // Each of the four edits runs OnChange exactly once.
    EXPECT_EQ(changes, 4) << "each as typed text";
    EXPECT_EQ(characters(), "7");
    EXPECT_EQ(box->text(QAccessible::Value), "7");

    // Disabled, by itself or with its window: nothing comes in.
    for (TControl* off : {static_cast<TControl*>(edit), static_cast<TControl*>(form)}) {
        off->SetEnabled(false);
        EXPECT_TRUE(box->state().disabled);
        // All four edits are tried while disabled; none may change the text or run OnChange.
        for (const auto& [call, typed] : calls) call();
        EXPECT_EQ(edit->Text(), "7");
        EXPECT_EQ(characters(), "7");
        EXPECT_EQ(changes, 4);
        off->SetEnabled(true);
    }
    // Replaces the one character "7", which shows the edit takes text again.
    typing->replaceText(0, 1, "12345");
    EXPECT_EQ(edit->Text(), "12345") << "enabled again, it takes text again";

    QAccessibleInterface* lines = Read(memo);
    EXPECT_EQ(lines->role(), QAccessible::EditableText);
    // The memo is read-only and multiline, and offers no editable interface.
    EXPECT_TRUE(lines->state().readOnly);
    EXPECT_TRUE(lines->state().multiLine);
    EXPECT_EQ(lines->editableTextInterface(), nullptr) << "no editing offered";
    // Writing a value through the reader is ignored; the text stays as the program set it.
    lines->setText(QAccessible::Value, "anders");
    QAccessibleTextInterface* text = lines->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(0, text->characterCount()), "Zeile eins\nZeile zwei");
    EXPECT_EQ(lines->text(QAccessible::Value), "Zeile eins\nZeile zwei");
    int start = 0, end = 0;
    // "Zeile " fills offsets 0 to 5, so offset 7 lies in "eins" at 6 to 9.
    EXPECT_EQ(text->textAtOffset(7, QAccessible::WordBoundary, &start, &end), "eins");
    // The first line and its newline take offsets 0 to 10, so offset 13 lies in the second line.
    EXPECT_EQ(text->textAtOffset(13, QAccessible::LineBoundary, &start, &end), "Zeile zwei");
    // The line before offset 13 is the first line; trimming removes its newline.
    EXPECT_EQ(text->textBeforeOffset(13, QAccessible::LineBoundary, &start, &end).trimmed(), "Zeile eins");
    text->setSelection(0, 6, 10);
    // Offsets 6 to 10 select "eins", and the selection reads back unchanged.
    text->selection(0, &start, &end);
    EXPECT_EQ(std::pair(start, end), std::pair(6, 10));

    // Where a character stands is where it is found.
    for (QAccessibleTextInterface* reader : {box->textInterface(), text}) {
        // The third character, at offset 2, in the edit's text and in the memo's.
        const QRect third = reader->characterRect(2);
        EXPECT_FALSE(third.isEmpty());
        // A point one pixel inside the character's box, at its middle height, gives that
        // character's offset back.
        EXPECT_EQ(reader->offsetAtPoint(QPoint(third.left() + 1, third.center().y())), 2);
    }
}

TEST_F(Widgets, UpDownIsAButtonNamedByTheGridRowBesideIt)
{
    auto* grid = new TStringGrid(form);
    grid->SetParent(form);
    grid->SetBounds(29, 72, 169, 170);
    // Rows of 24 from the grid's top at 72 put row 3 at 144 to 168. The up-down's 148 to 165 lies
    // inside it, so row 3 names it.
    grid->SetDefaultRowHeight(24);
    grid->SetRowCount(7);
    grid->SetCell(0, 3, Ansi("Umweltschützer"));
    grid->SetCell(1, 3, "2");
    // A 120-pixel caption column, so the caption in row 3 is fully shown.
    grid->SetColWidth(0, 120);
    auto* ud = new TUpDown(form);
    ud->SetParent(form);
    ud->SetBounds(183, 148, 17, 17);
    std::vector<int> ys;
    // The release y shows which half of the control an action acts on.
    ud->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int y) { ys.push_back(y); };
    form->Hide();
    form->Show();  // named as its window shows

    QAccessibleInterface* button = Read(ud);
    EXPECT_EQ(button->role(), QAccessible::Button);
    EXPECT_EQ(button->text(QAccessible::Name), "Umweltschützer");
    QAccessibleActionInterface* actions = button->actionInterface();
    ASSERT_NE(actions, nullptr);
    // Increase and decrease are handled as releases in the upper and lower half; Settle lets both
    // arrive.
    actions->doAction(QAccessibleActionInterface::increaseAction());
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    Settle();
    ASSERT_EQ(ys.size(), 2u);
    // 17 / 2 is 8 in integer division: the increase releases above it, the decrease below.
    EXPECT_LT(ys[0], 17 / 2) << "the upper half raises";
    EXPECT_GT(ys[1], 17 / 2) << "the lower half lowers";
    ud->SetEnabled(false);
    // When disabled, the control no longer offers increase, and the action does nothing.
    EXPECT_FALSE(actions->actionNames().contains(QAccessibleActionInterface::increaseAction()));
    actions->doAction(QAccessibleActionInterface::increaseAction());
    Settle();
    EXPECT_EQ(ys.size(), 2u);
}

TEST_F(Grid, ReadsAsATableWhoseCellsCarryTheirTexts)
{
    // The & marks an access key and is not read, so the cell reads "Lager".
    grid->SetCell(0, 2, "&Lager");
    QAccessibleInterface* table = Read(grid);
    EXPECT_EQ(table->role(), QAccessible::Table);
    QAccessibleTableInterface* cells = table->tableInterface();
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(cells->rowCount(), 3);
    EXPECT_EQ(cells->columnCount(), 2);
    EXPECT_EQ(table->childCount(), 6);
    // Children run row by row across the two columns.
    EXPECT_EQ(ChildNames(table), (QStringList{"Zeile 0", "0", "Zeile 1", "10", "Lager", "20"}));
    QAccessibleInterface* cell = cells->cellAt(1, 1);
    EXPECT_EQ(cell->role(), QAccessible::Cell);
    EXPECT_EQ(cell->tableCellInterface()->rowIndex(), 1);
    EXPECT_EQ(cell->tableCellInterface()->columnIndex(), 1);
    EXPECT_EQ(cell->tableCellInterface()->table(), table);
    const QWidget* view = static_cast<QAbstractScrollArea*>(grid->Widget())->viewport();
    // Cell 1,1 starts at 60,16 in the viewport and is 60 x 16, mapped to the screen.
    EXPECT_EQ(cell->rect(), QRect(view->mapToGlobal(QPoint(60, 16)), QSize(60, 16)));
    EXPECT_EQ(table->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);
    grid->SetCell(1, 1, "11");
    // The reader sees a cell's new text at once.
    EXPECT_EQ(cell->text(QAccessible::Name), "11");

    // Rows scrolled out of view are there, but not shown.
    grid->SetRowCount(20);
    // Twenty rows of two columns give 40 cells.
    EXPECT_EQ(table->childCount(), 40);
    EXPECT_FALSE(cells->cellAt(0, 0)->state().invisible);
    // Row 19 starts at 304, below the 100-pixel grid, so it is out of view.
    EXPECT_TRUE(cells->cellAt(19, 0)->state().invisible);
    grid->SetRowCount(2);
    // After shrinking to two rows, row 2 has no cells.
    EXPECT_EQ(cells->cellAt(2, 0), nullptr);
}

TEST_F(Pictures, FieldPictureReadsOnceNamedByItsHintWithItsMenuAsAnAction)
{
    auto* box = new TGroupBox(form);
    box->SetParent(form);
    box->SetBounds(0, 0, 200, 100);
    // No hint, handler or menu, so the reader leaves it out.
    auto* frame = new TImage(form);  // says nothing, does nothing
    frame->SetParent(box);
    frame->SetBounds(14, 19, 34, 34);
    auto* menu = new TPopupMenu(form);
    auto* item = new TMenuItem(form);
    item->SetCaption(Ansi("Abreißen"));
    menu->Items()->Add(item);
    // Placed over the frame, with a hint, a popup menu and a release handler.
    auto* field = new TImage(form);
    field->SetParent(box);
    field->SetBounds(15, 20, 32, 32);
    field->SetHint("Wiese");
    field->SetShowHint(true);
    field->PopupMenu = menu;
    std::vector<TMouseButton> releases;
    field->OnMouseUp = [&](TObject*, TMouseButton button, TShiftState, int, int) { releases.push_back(button); };

    QAccessibleInterface* group = Read(box);
    // The group's only child is the field; the frame is skipped.
    ASSERT_EQ(group->childCount(), 1) << "the frame is left out";
    QAccessibleInterface* picture = group->child(0);
    EXPECT_EQ(picture->object(), field->Widget());
    EXPECT_EQ(picture->role(), QAccessible::Graphic);
    EXPECT_EQ(picture->text(QAccessible::Name), "Wiese");
    // The hint already serves as the name, so it is not repeated as a description.
    EXPECT_EQ(picture->text(QAccessible::Description), "");
    const QRect at = picture->rect();
    EXPECT_EQ(group->childAt(at.center().x(), at.center().y()), picture);

    QAccessibleActionInterface* actions = picture->actionInterface();
    ASSERT_NE(actions, nullptr);
    // The menu action comes first; with a popup menu, no press action is offered.
    EXPECT_EQ(actions->actionNames().value(0), QAccessibleActionInterface::showMenuAction());
    EXPECT_FALSE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()))
        << "its release handler serves the menu";
    UiScript::PushPopupChoice(std::vector<int>{0});
    // Showing the menu acts as a right release: OnMouseUp runs first, and then the popup takes the
    // queued choice.
    actions->doAction(QAccessibleActionInterface::showMenuAction());
    Settle();
    EXPECT_EQ(releases, std::vector<TMouseButton>{mbRight}) << "as a right click";
    ASSERT_NE(LastShown("Popup"), nullptr);
    EXPECT_EQ(LastShown("Popup")->text, "Abreißen");

    // A picture that only takes a click reads with the press action.
    field->PopupMenu = nullptr;
    EXPECT_EQ(actions->actionNames().value(0), QAccessibleActionInterface::pressAction());
    // Pressing acts as a left release.
    actions->doAction(QAccessibleActionInterface::pressAction());
    Settle();
    EXPECT_EQ(releases, (std::vector<TMouseButton>{mbRight, mbLeft}));
}

TEST_F(Widgets, WindowsReadWithTheirTitle)
{
    form->SetCaption("[QUAV] - Brenmoor");
    EXPECT_EQ(Read(form)->role(), QAccessible::Window);
    // A framed window is read by its title.
    EXPECT_EQ(Read(form)->text(QAccessible::Name), "[QUAV] - Brenmoor");

    // A window without a frame draws its title as its highest label.
    TForm side(nullptr);
    side.Frameless = true;
    // Added in this order: the label at top 40 first, then the one at top 6.
    for (auto [top, caption] : {std::pair{40, "internes Ansehen:"}, std::pair{6, "Einstellungen..."}}) {
        auto* label = new TLabel(&side);
        label->SetParent(&side);
        label->SetLeft(14);
        label->SetTop(top);
        label->SetCaption(caption);
    }
    // The frameless window is named after its topmost label, not the one added first.
    EXPECT_EQ(Read(&side)->text(QAccessible::Name), "Einstellungen...");
    QAccessibleInterface* client = QAccessible::queryAccessibleInterface(side.ClientWidget());
    ASSERT_NE(client, nullptr);
    // The client's children come in the order they were added.
    EXPECT_EQ(ChildNames(client), (QStringList{"internes Ansehen:", "Einstellungen..."}));
}

// A switch shows nothing in front of its caption while off, exactly as an
// item that never was one, and a check mark while on, when it also reads
// as checked.
TEST_F(Menus, SwitchItemShowsAndReadsItsMarkOnlyWhileOn)
{
    // Opens Laden's menu, grabs it, and closes it again, so each call sees the menu freshly drawn.
    auto picture = [&] {
        QMenu* shown = ClickMenuTitle(form, "Laden");
        EXPECT_NE(shown, nullptr);
        if (!shown) return QImage();
        const QImage image = shown->grab().toImage();
        PressKey(shown, Qt::Key_Escape);
        return image;
    };
    // Opens the menu, reads the state of its first child, and closes it again. The menu has two
    // children.
    auto readSort = [&] {
        QMenu* shown = ClickMenuTitle(form, "Laden");
        EXPECT_NE(shown, nullptr);
        QAccessible::State state;
        if (!shown) return state;
        QAccessibleInterface* items = QAccessible::queryAccessibleInterface(shown);
        EXPECT_EQ(items->childCount(), 2);
        if (items->childCount() > 0) state = items->child(0)->state();
        PressKey(shown, Qt::Key_Escape);
        return state;
    };

    TMenuItem* sort = AddItem(laden, "Alphabetische Sortierung");
    AddItem(laden, "Einstellungen");
    // Taken before any switch was ever set: what a menu item looks like that never was one.
    const QImage plain = picture();
    // Switched off without ever having been on, it must look exactly like the plain picture.
    sort->SetChecked(false);
    sort->OnClick = [](TObject* sender) {
        auto* item = static_cast<TMenuItem*>(sender);
        item->SetChecked(!item->Checked());
    };
    EXPECT_EQ(picture(), plain) << "no mark while off";
    EXPECT_FALSE(readSort().checked);

    // Choosing the item runs its handler, which switches it on.
    Bar()->actions().at(1)->menu()->actions().at(0)->trigger();
    EXPECT_TRUE(sort->Checked());
    EXPECT_NE(picture(), plain) << "a check mark while on";
    const QAccessible::State on = readSort();
    EXPECT_TRUE(on.checked);
    // While on, it reads as checked and as something that can be checked.
    EXPECT_TRUE(on.checkable);

    // Choosing it again switches it off, and the picture equals the plain one again.
    Bar()->actions().at(1)->menu()->actions().at(0)->trigger();
    EXPECT_FALSE(sort->Checked());
    EXPECT_EQ(picture(), plain) << "no mark once off again";
    EXPECT_FALSE(readSort().checked);
}

// While its window is disabled, a menu bar takes no choice, from assistive
// technology either, and its items read as disabled, also where the menu
// changed meanwhile; enabled again, each item is as enabled as it is by
// itself.
TEST_F(Menus, ItemsOfADisabledWindowReadAsDisabledAndTakeNoChoice)
{
    int runs = 0;
    TMenuItem* planet = AddItem(neu, "Standardplanet");
    planet->OnClick = [&](TObject*) { ++runs; };
    AddItem(neu, "Wüstenplanet")->SetEnabled(false);
    // Looks the item up anew through the bar's tree for each check.
    const auto item = [&](const char* caption) {
        QAccessibleInterface* found = MenuItemNamed(QAccessible::queryAccessibleInterface(Bar()), caption);
        EXPECT_NE(found, nullptr) << caption;
        return found;
    };
    const auto disabled = [&](const char* caption) {
        QAccessibleInterface* found = item(caption);
        return found && found->state().disabled;
    };
    const auto press = [&](const char* caption) {
        // Presses the item through the reader, then lets any result arrive.
        if (QAccessibleInterface* found = item(caption))
            found->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        Settle();
    };

    form->SetEnabled(false);
    // Added after the window was disabled; it must read as disabled too.
    AddItem(laden, "Einstellungen");  // built anew while disabled
    for (const char* caption : {"Neu", "Standardplanet", "Wüstenplanet", "Laden", "Einstellungen"})
        EXPECT_TRUE(disabled(caption)) << caption;
    // A press on a disabled window runs nothing.
    press("Standardplanet");
    EXPECT_EQ(runs, 0);

    form->SetEnabled(true);
    for (const char* caption : {"Neu", "Standardplanet", "Laden", "Einstellungen"})
        EXPECT_FALSE(disabled(caption)) << caption;
    // Enabling the window does not enable an item that is disabled by itself.
    EXPECT_TRUE(disabled("Wüstenplanet")) << "by itself";
    press("Standardplanet");
    // The enabled item runs once.
    EXPECT_EQ(runs, 1);
}

// ---------------------------------------------------------------- ownership

class Probe : public TComponent {
public:
    // The log is shared and outlives every probe; each probe writes its id to it when destroyed.
    Probe(TComponent* owner, std::vector<int>& log, int id) : TComponent(owner), log_(log), id_(id) {}
    // Writing in the destructor shows the order in which the owner destroys its components.
    ~Probe() override { log_.push_back(id_); }

private:
    std::vector<int>& log_;
    int id_;
};

TEST(Ownership, OwnerDestroysItsComponentsNewestFirst)
{
    std::vector<int> log;
    auto* owner = new TComponent(nullptr);
    new Probe(owner, log, 1);
    auto* two = new Probe(owner, log, 2);
    new Probe(owner, log, 3);
    // Deleting a component directly takes it off its owner's list, so only 1 and 3 remain.
    delete two;
    EXPECT_EQ(owner->Components().size(), 2u);
    delete owner;
    // 2 was deleted first; then the owner took 3 before 1, the newest first.
    EXPECT_EQ(log, (std::vector<int>{2, 3, 1}));
}

TEST_F(Widgets, ControlsSurviveTheirParentAndMenuItemsTheirMenu)
{
    auto* box = new TGroupBox(form);
    box->SetParent(form);
    auto* image = new TImage(form);
    // The picture's parent is the box, but its owner is the form, so deleting the box does not
    // delete the picture.
    image->SetParent(box);
    EXPECT_EQ(box->ControlCount(), 1);
    delete box;
    // With its parent gone, the picture has neither parent nor widget.
    EXPECT_EQ(image->Parent(), nullptr);
    EXPECT_EQ(image->Widget(), nullptr);
    // Calls that need a widget do nothing without one.
    image->SetBounds(1, 2, 3, 4);  // harmless without a widget
    image->Show();
    delete image;

    auto* menu = new TPopupMenu(form);
    auto* item = new TMenuItem(form);
    menu->Items()->Add(item);
    // The item was added to the menu, so deleting the menu also deletes the item and removes it
    // from the form's list.
    delete menu;  // takes the item with it, and off the form's list
    for (TComponent* c : form->Components()) EXPECT_NE(c, item);
    // The form's own end takes everything else (TearDown).
}

// A control that goes cuts the connections it made to its widget, and only
// those: Qt's own (the accessibility cache frees a widget's entry when the
// widget's destroyed() reaches it) stand for the receiver outside here.
TEST_F(Widgets, GoingControlsCutOnlyTheirOwnConnections)
{
    // One control of each kind; each has to leave an outside connection standing when it goes.
    const std::vector<std::pair<const char*, std::function<TControl*(TComponent*)>>> kinds = {
        {"TButton", [](TComponent* o) { return new TButton(o); }},
        {"TEdit", [](TComponent* o) { return new TEdit(o); }},
        {"TCheckBox", [](TComponent* o) { return new TCheckBox(o); }},
        {"TRadioButton", [](TComponent* o) { return new TRadioButton(o); }},
        {"TImage", [](TComponent* o) { return new TImage(o); }},
        {"TAnimate", [](TComponent* o) { return new TAnimate(o); }},
        {"TLabel", [](TComponent* o) { return new TLabel(o); }},
        {"TGroupBox", [](TComponent* o) { return new TGroupBox(o); }},
    };
    for (const auto& [name, make] : kinds) {
        TControl* control = make(form);
        control->SetParent(form);
        bool outsideSawTheEnd = false;
        // An outside connection to the widget's destroyed signal, like the one the accessibility
        // cache makes.
        QObject::connect(control->Widget(), &QObject::destroyed, [&] { outsideSawTheEnd = true; });
        delete control;
        // The signal still reached the outside receiver, so the control cut only its own
        // connections.
        EXPECT_TRUE(outsideSawTheEnd) << name;
    }

    // A button that deletes itself in its own click handler: its widget goes
    // later, says so to the outside receiver, and never again calls the
    // control that is gone.
    auto* button = new TButton(form);
    button->SetParent(form);
    // Watches the widget after its button is gone.
    QPointer<QPushButton> widget = static_cast<QPushButton*>(button->Widget());
    bool outsideSawTheEnd = false;
    QObject::connect(widget, &QObject::destroyed, [&] { outsideSawTheEnd = true; });
    int clicks = 0;
    button->OnClick = [&](TObject*) {
        ++clicks;
        // The widget's pointer is read before the deletion destroys the handler together with the
        // button.
        QPushButton* still = widget;  // the handler goes with the button
        delete button;
        // A second click on the widget, after its button is gone, must not reach the deleted
        // control.
        still->click();
    };
    widget->click();
    // Only the first click ran the handler.
    EXPECT_EQ(clicks, 1);
    ASSERT_TRUE(WaitFor([&] {
        // Deferred deletions are carried out on each round until the widget is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return widget.isNull();
    }));
    EXPECT_TRUE(outsideSawTheEnd);
}

TEST_F(Widgets, ManyPicturesAreCreatedAndReplaced)
{
    auto* box = new TGroupBox(form);
    box->SetParent(form);
    std::vector<TImage*> pictures;
    // Three rounds: each deletes the previous round's pictures and creates 400 new ones.
    for (int round = 0; round < 3; ++round) {
        for (TImage* p : pictures) delete p;
        pictures.clear();
        for (int i = 0; i < 400; ++i) {
            auto* p = new TImage(form);
            p->SetParent(box);
            // A pitch of 35 pixels, ten to a row, so 400 pictures make 40 rows.
            p->SetBounds(35 * (i % 10), 35 * (i / 10), 32, 32);
            pictures.push_back(p);
        }
        Settle();
    }
    EXPECT_EQ(box->ControlCount(), 400);
    // After the last round, the box has exactly 400 direct child widgets: no widget from an
    // earlier round is left.
    EXPECT_EQ(box->Widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 400);
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Runs after gtest has taken its own arguments and before any test starts.
    InitializeForTests();
    return RUN_ALL_TESTS();
}
