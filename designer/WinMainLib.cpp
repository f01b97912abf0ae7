#include "designer/TfrmMain.h"
#include "designer/WinMain.h"
#include "platform/Forms.h"

int RunDesigner()
{
    try {
        Application->Title = "[QUAV] Brenmark";  // the window's own caption differs
        Application->CreateForm(frmMain);      // the only form; its constructor fills the catalogue
        Application->Run();
    } catch (const Exception& e) {
        Application->ShowException(e);
    } catch (...) {
        Application->ShowException(Exception(""));
    }
    return 0;
}

int WinMain(int argc, char** argv)
{
    try {
        Application->Initialize(argc, argv);
    } catch (const Exception& e) {
        Application->ShowException(e);
        return 0;
    } catch (...) {
        Application->ShowException(Exception(""));
        return 0;
    }
    return RunDesigner();
}
