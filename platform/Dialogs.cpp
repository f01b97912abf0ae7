// Message boxes and file dialogs; with UiScript on, they take queued
// answers instead of waiting for a person.
#include "platform/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <cstdio>

#include "platform/FittingMessageBox.h"
#include "platform/Forms.h"
#include "platform/QtGlue.h"

namespace {

// The one state every UiScript function shares: each queue is consumed from its front, and every
// Record call appends to the log whether scripting is on or not.
struct ScriptState {
    bool enabled = false;
    std::deque<int> answers;
    std::deque<std::optional<FilePath>> fileNames;
    std::deque<std::optional<std::vector<int>>> popupChoices;
    std::vector<UiScript::Shown> log;
};

// A function-local static, built on first use, so the state exists however early a dialog or a
// test reaches it.
ScriptState& Script()
{
    static ScriptState state;
    return state;
}

// Without a Qt application there is no screen to ask on.
bool CanShow()
{
    // The instance is null without any application, and qobject_cast also gives null for a
    // QCoreApplication without a GUI.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) return true;
    std::fprintf(stderr, "(no window system for a dialog)\n");
    return false;
}

// "Beschreibung|*.a;*.b|..." as Qt's "Beschreibung (*.a *.b);;...".
QString QtFilter(const AnsiString& filter)
{
    // For example "Texte|*.txt;*.md|Alle|*.*" becomes "Texte (*.txt *.md);;Alle (*.*)". A trailing
    // description with no pattern after it is dropped, and a description that already ends in
    // "(patterns)" is kept as it stands.
    const QStringList parts = QStr(filter).split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString& description = parts[i];
        out << (description.endsWith(QLatin1Char('(') + patterns + QLatin1Char(')'))
                    ? description
                    : description + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return out.join(QStringLiteral(";;"));
}

bool RunFileDialog(TOpenDialog& dialog, bool save, const char* kind)
{
    // Recorded before the scripted branch, so the log holds the dialog either way, with the filter
    // as its text.
    UiScript::Record(kind, "", dialog.Filter);
    if (UiScript::Enabled()) {
        std::optional<FilePath> name;
        // An empty queue and a queued nullopt both count as Cancel, and FileName keeps its old
        // value.
        if (!UiScript::TakeFileName(name) || !name) return false;
        dialog.FileName = *name;
        return true;
    }
    if (!CanShow()) return false;
    QFileDialog box(QApplication::activeWindow(), QString(), QString(), QtFilter(dialog.Filter));
    box.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile lets the player type the name of a file that does not exist, even when opening.
    box.setFileMode(QFileDialog::AnyFile);
    box.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!dialog.DefaultExt.empty()) {
        AnsiString ext = dialog.DefaultExt;
        // Qt takes the suffix without its dot: ".txt" becomes "txt".
        if (ext[0] == '.') ext.erase(0, 1);
        box.setDefaultSuffix(QStr(ext));
    }
    if (!dialog.FileName.IsEmpty()) box.selectFile(QPath(dialog.FileName));
    // On Cancel, or with nothing selected, FileName stays unchanged.
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return false;
    dialog.FileName = FromQPath(box.selectedFiles().first());
    return true;
}

}  // namespace

int MessageBox(const UnicodeString& text, const AnsiString& caption, int flags)
{
    // The low four bits hold the button set: MB_YESNO | MB_ICONERROR (0x14) still counts as
    // yes/no.
    const bool yesNo = (flags & 0xF) == MB_YESNO;
    UiScript::Record("MessageBox", caption, text);
    if (UiScript::Enabled()) {
        // An OK-only box takes nothing from the queue. A yes/no box with an empty queue answers
        // IDNO.
        if (!yesNo) return IDOK;
        int answer = IDNO;
        UiScript::TakeAnswer(answer);
        return answer;
    }
    // Without a window system it gives the same answers as an empty script queue.
    if (!CanShow()) return yesNo ? IDNO : IDOK;
    FittingMessageBox box((flags & MB_ICONERROR) ? QMessageBox::Critical : QMessageBox::NoIcon, QStr(caption),
                          QTextLines(text), QMessageBox::NoButton, QApplication::activeWindow());
    if (!yesNo) {
        box.addButton(QMessageBox::Ok);
        box.exec();
        return IDOK;
    }
    QPushButton* yes = box.addButton(QMessageBox::Yes);
    QPushButton* no = box.addButton(QMessageBox::No);
    // Enter means Yes and Escape means No; anything but a click on Yes returns IDNO.
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes ? IDYES : IDNO;
}

void ShowMessage(const UnicodeString& text)
{
    // The caption logged is the application title, the one the box shows.
    UiScript::Record("ShowMessage", Application->Title, text);
    if (UiScript::Enabled() || !CanShow()) return;
    FittingMessageBox box(QMessageBox::NoIcon, QStr(Application->Title), QTextLines(text), QMessageBox::Ok,
                          QApplication::activeWindow());
    box.exec();
}

bool TOpenDialog::Execute() { return RunFileDialog(*this, false, "OpenDialog"); }
bool TSaveDialog::Execute() { return RunFileDialog(*this, true, "SaveDialog"); }
// The picture dialog is logged under the same kind as the plain save dialog.
bool TSavePictureDialog::Execute() { return RunFileDialog(*this, true, "SaveDialog"); }

namespace UiScript {

void Enable() { Script().enabled = true; }
void Disable() { Script().enabled = false; }
bool Enabled() { return Script().enabled; }
void PushAnswer(int answer) { Script().answers.push_back(answer); }
void PushFileName(std::optional<FilePath> name) { Script().fileNames.push_back(std::move(name)); }
void PushPopupChoice(std::optional<std::vector<int>> path) { Script().popupChoices.push_back(std::move(path)); }
std::vector<Shown>& Log() { return Script().log; }

// It leaves the enabled flag as it is.
void Reset()
{
    ScriptState& s = Script();
    s.answers.clear();
    s.fileNames.clear();
    s.popupChoices.clear();
    s.log.clear();
}

// With the queue empty, `answer` keeps the caller's preset value, which is how MessageBox falls
// back to IDNO.
bool TakeAnswer(int& answer)
{
    auto& q = Script().answers;
    if (q.empty()) return false;
    answer = q.front();
    q.pop_front();
    return true;
}

// It returns true for a queued Cancel too, with `name` set to nullopt.
bool TakeFileName(std::optional<FilePath>& name)
{
    auto& q = Script().fileNames;
    if (q.empty()) return false;
    name = std::move(q.front());
    q.pop_front();
    return true;
}

bool TakePopupChoice(std::optional<std::vector<int>>& path)
{
    auto& q = Script().popupChoices;
    if (q.empty()) return false;
    path = std::move(q.front());
    q.pop_front();
    return true;
}

void Record(const char* kind, const AnsiString& caption, const UnicodeString& text)
{
    Script().log.push_back(Shown{kind, caption, text});
}

// The text is converted so that every log entry holds a UnicodeString.
void Record(const char* kind, const AnsiString& caption, const AnsiString& text)
{
    Record(kind, caption, UnicodeString::FromAnsi(text));
}

}  // namespace UiScript
