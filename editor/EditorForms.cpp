/*
 * Creates the main window first, since both dialogs take it as parent, then connects them.
 */
#include "editor/EditorForms.h"

TEditorForms::TEditorForms()
    : FMain(std::make_unique<TAttEditWindow>()), FImpure(std::make_unique<TImpureDisplay>(FMain.get())),
      FQuib(std::make_unique<TQuibWindow>(FMain.get()))
{
    FMain->UseDialogs(*FImpure, *FQuib);
}

TEditorForms::~TEditorForms() = default;
