#include "editor/EditorForms.h"

#include "editor/unitEditWindow.h"
#include "editor/unitImpureWindow.h"
#include "editor/unitQuibWindow.h"

TEditorForms::TEditorForms()
{
    AttEditWindow = new TAttEditWindow;
    ImpureDisplay = new TImpureDisplay(AttEditWindow);
    QuibWindow = new TQuibWindow(AttEditWindow);
}

TEditorForms::~TEditorForms()
{
    // The dialogs are children of the main window and go with it.
    delete AttEditWindow;
    AttEditWindow = nullptr;
    ImpureDisplay = nullptr;
    QuibWindow = nullptr;
}
