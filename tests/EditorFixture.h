#pragma once

#include "editor/EditorForms.h"
#include "editor/unitEditWindow.h"
#include "qtplatform/Controls.h"
#include "qtplatform/DialogService.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

// A part key's combination.
struct TKey {
    int SpeciesSex = 4; // species 0, female
    int LifeStage = 3;
    char Variant = 'j';
    std::string Of(int part) const { return PartKey(PartLetter(part), SpeciesSex, LifeStage, Variant); }
};

// Attachment points of a small, well-formed creature; Shift moves every point so
// that two sets can be told apart.
struct TSetPoints {
    int Shift = 0;
    TAttPoint Body(int slot, int k) const;
    TAttPoint Root(int part, int slot) const;
    TAttPoint Next(int part, int slot) const;
};

// Sprite sizes of the fixture: the body 10 x 8, every other part 4 x 6.
inline constexpr int BodyWidth = 10, BodyHeight = 8, LimbWidth = 4, LimbHeight = 6;
// The 5-6-5 colour every sprite of a part is filled with; never black.
std::uint16_t PartColour(int part);

void WriteAttFile(const std::string& attFolder, int part, const TKey& key, const TSetPoints& points = {});
void WriteS16File(const std::string& s16Folder, int part, const TKey& key);
// All 28 files of a key.
void WritePartSet(const std::string& attFolder, const std::string& s16Folder, const TKey& key,
                  const TSetPoints& points = {});

// The real window with its two dialogs, offscreen, every dialog answered through
// the service seam and an empty registry in a temporary folder.
class EditorTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Points the folder boxes at the fixture folders.
    void UseFixtureFolders();
    // The first tick of the start-up timer, as the loop would deliver it: through
    // the handler guard.
    void FirstTick();
    // The default key's set written into the fixture folders, loaded by the first
    // tick, with "Attachment Adjuster" in front.
    void StartOnEditorPage();
    // The window shown and active, the set in the folder boxes loaded by the
    // first tick, with page in front: as a user meets it.
    void ShowLoaded(QWidget* page);
    // Messages shown since the last call, as "caption|text".
    std::vector<std::string> TakeMessages();
    // A message box's icon, buttons and default button, as "warning OK OK".
    static std::string KindOf(const TMessageRequest& request);

    TAttEditWindow* W = nullptr;
    TImpureDisplay* ImpureDisplay = nullptr;
    TQuibWindow* QuibWindow = nullptr;
    TTempDir Registry;
    TTempDir Files;
    std::string AttDir, S16Dir;
    bool InitialLoadWasEnabled = false;
    int InitialLoadInterval = 0;

    std::vector<TMessageRequest> Messages;
    std::deque<TModalResult> Answers; // answers to message boxes; OK when empty
    std::vector<std::string> Modals;  // object names of the dialogs shown modally
    std::function<void(QDialog&)> OnModal;
    std::vector<TCursor> Cursors;
    std::function<void(TCursor)> OnCursor; // called at each cursor change, after it is recorded
    std::optional<std::string> SaveAnswer;
    int SaveDialogs = 0;
    std::optional<std::string> OpenAnswer;
    int OpenDialogs = 0;
    std::string OpenStartedIn; // the folder the last open dialog started in

  private:
    std::unique_ptr<TEditorForms> FForms;
};

// A real double click as a user makes it: press, release, then the double click,
// which stands in for the second press.
void DoubleClickAt(QWidget* widget, QPoint point);
