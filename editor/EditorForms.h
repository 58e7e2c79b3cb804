#pragma once

#include "editor/unitEditWindow.h"
#include "editor/unitImpureWindow.h"
#include "editor/unitQuibWindow.h"

#include <memory>

// The editor's three windows, created in start-up order (the main window, then the
// impure-files dialog, then the easter-egg dialog) and kept for the whole run.
class TEditorForms {
  public:
    TEditorForms();
    ~TEditorForms();
    TEditorForms(const TEditorForms&) = delete;
    TEditorForms& operator=(const TEditorForms&) = delete;

    TAttEditWindow& Main() const { return *FMain; }
    TImpureDisplay& Impure() const { return *FImpure; }
    TQuibWindow& Quib() const { return *FQuib; }

  private:
    // The dialogs are the main window's children, so that they stay over it; they
    // go before it, which takes them off its list of children.
    std::unique_ptr<TAttEditWindow> FMain;
    std::unique_ptr<TImpureDisplay> FImpure;
    std::unique_ptr<TQuibWindow> FQuib;
};
