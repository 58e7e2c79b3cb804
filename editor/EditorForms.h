#pragma once

// The editor's three windows, created in start-up order (the main window, then the
// impure-files dialog, then the easter-egg dialog) and kept for the whole run.
class TEditorForms {
  public:
    TEditorForms();
    ~TEditorForms();
    TEditorForms(const TEditorForms&) = delete;
    TEditorForms& operator=(const TEditorForms&) = delete;
};
