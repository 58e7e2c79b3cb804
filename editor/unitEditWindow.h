#pragma once

#include "editing/EditSession.h"
#include "editing/StartUp.h"
#include "editing/Suggestions.h"
#include "qtplatform/DialogService.h"
#include "view/Animation.h"
#include "view/CreaturePicture.h"
#include "view/PartPicture.h"
#include "view/SlotSheet.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QCloseEvent;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QResizeEvent;
class QScrollArea;
class QTabWidget;
class QTimer;
class QWheelEvent;
class QToolButton;
class TCheckBox;
class TCheckListBox;
class TComboBox;
class TImage;
class TRadioGroup;
class TTimer;
class TImpureDisplay;
class TMotionPanel;
class TProblemsPanel;
class TSetWatcher;
class TQuibWindow;
struct TFileChange;

// The main window: four pages to choose, view, pose and edit a part set, over the
// one attachment manager it owns.
class TAttEditWindow : public QWidget {
  public:
    // Builds the controls with their design values, wires their events and runs
    // FormCreate.
    explicit TAttEditWindow(QWidget* parent = nullptr);
    ~TAttEditWindow() override;
    // The two dialogs the window shows; their owner creates them after the window.
    void UseDialogs(TImpureDisplay& impure, TQuibWindow& quib);

    // Start-up and closing.
    void FormCreate(QObject* Sender);
    void InitialLoadTimer(QObject* Sender);
    void CloseButtonClick(QObject* Sender);
    // Load and save.
    void LoadClick(QObject* Sender);
    void SaveClick(QObject* Sender);
    // The one redraw routine, and the deferred redraw after arrow-button moves.
    void PlotWibbet(QObject* Sender);
    void RedrawTimerTimer(QObject* Sender);
    // Pose page.
    void SetPoses(QObject* Sender);
    void PoseStringKeyPress(QObject* Sender, char& Key);
    void SaveButtonClick(QObject* Sender);
    // Attachment page.
    void ChangePart(QObject* Sender);
    void PointSelectorClick(QObject* Sender);
    void MovePoint(QObject* Sender);
    void PartImageMouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void PartImageDblClick(QObject* Sender);
    void PartImageClick(QObject* Sender);
    // Dragging a point of the part under edit, and the arrow keys over the part
    // picture.
    void PartImageMouseMove(QObject* Sender, Qt::MouseButtons Buttons, int X, int Y);
    void PartImageMouseUp(QObject* Sender, Qt::MouseButton Button, int X, int Y);
    bool PartImageKeyDown(QObject* Sender, int Key, Qt::KeyboardModifiers Shift);
    // Ctrl + wheel: the part picture's magnification, keeping the sprite pixel
    // under the mouse where it is; over a creature picture, the "Zoom Level".
    bool PartImageWheel(QObject* Sender, QPoint AngleDelta, Qt::KeyboardModifiers Shift, int X, int Y);
    bool CreatureWheel(QObject* Sender, QPoint AngleDelta, Qt::KeyboardModifiers Shift);
    // Steps the part picture's magnification, keeping picture position (X, Y)
    // where it is on the screen; redraws the part picture alone.
    void StepPartMagnification(int Steps, int X, int Y);
    // Sets the part picture's magnification, keeping picture position (X, Y)
    // where it is on the screen.
    void SetPartMagnification(int Magnification, int X, int Y);
    // Ctrl+0: the largest magnification of the table at which the part fits its box.
    void FitPartToBox();
    // First page's picture.
    void Image1DblClick(QObject* Sender);
    // Ctrl+Z, and Ctrl+Shift+Z or Ctrl+Y: step back and forth through the changes
    // of the attachment tables.
    void UndoStep(QObject* Sender);
    void RedoStep(QObject* Sender);
    // Before tables that differ from the last load or save are dropped: asks to
    // save them. False when the user cancels or the save did not happen.
    bool AskToSaveChanges();
    // Shows the part under edit, the selected point, the pixel under the mouse,
    // whether there are unsaved changes and what undo or redo last did.
    void UpdateStatusLine();
    // What the arrow pad moves now, in its tool tip.
    void UpdatePadToolTip();
    // Marks a folder box whose folder does not exist.
    void MarkFolder(QLineEdit* box);

    // The client area the window starts with and cannot shrink below: the
    // designed pages with the status line under them.
    static constexpr int DesignWidth = 488;
    static constexpr int DesignHeight = 398;
    static constexpr int StatusLineHeight = 20;

    // The window's state. One window exists per run, so these live with it.
    // The part set under edit with its editing rules, and its manager.
    std::unique_ptr<TEditSession> Session;
    TAttManager* AttManager = nullptr;
    // While set, PlotWibbet and PointSelectorClick do nothing: held from creation
    // until the first load, and while handlers set controls from code.
    bool PlotLock = false;
    // Redraw-timer ticks left until a deferred redraw.
    std::int32_t RedrawCountdown = 0;
    std::int32_t MouseDownX = 0;
    std::int32_t MouseDownY = 0;
    std::int32_t EggClicks = 0;
    // Logical screen pixels per sprite pixel of the part picture.
    int PartMagnification = FilteredMagnification;
    // Device pixels to a logical pixel on the window's screen: the pictures
    // are drawn at device pixels, so that they show at their size, crisp.
    double PixelRatio() const;
    // Picture pixels per sprite pixel of the part picture as drawn.
    int PartPixels() const;
    // A zoom in percent as the pictures are drawn: in device pixels.
    int DevicePercent(int percent) const;
    // A position on a picture (device pixels) in the widget's logical pixels.
    QPoint LogicalPoint(int X, int Y) const;

    QTabWidget* Pages;
    QPushButton* CloseButton;
    TSaveDialogRequest SaveBMP;
    TTimer* InitialLoad;
    TTimer* RedrawTimer;

    // "Species Choice"
    QWidget* OpenSheet;
    QFrame* Bevel1;
    TImage* Image1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    TComboBox* Species;
    QWidget* Panel1;
    QRadioButton* Male;
    QRadioButton* Female;
    QLabel* Label4;
    TComboBox* LifeStage;
    QLabel* Label5;
    TComboBox* Variant;
    QLabel* Label6;
    QLineEdit* AttFolder;
    QLabel* Label7;
    QLineEdit* S16Folder;
    QPushButton* Load;
    QPushButton* Save;

    // "View Settings"
    QWidget* ViewSettings;
    QLabel* Label8;
    TCheckListBox* DisplayParts;
    QLabel* Label9;
    TComboBox* Emotion;
    TRadioGroup* ResizeMethod;
    TRadioGroup* Zoom;
    TCheckBox* Awake;
    TCheckBox* Hilite;
    TCheckBox* SpotLite;

    // "Pose Adjuster"
    QWidget* PosePage;
    QScrollArea* ScrollBox1;
    TImage* PoseThumb;
    TRadioGroup* Direction;
    QGroupBox* GroupBox1;
    TComboBox* HeadPose;
    TComboBox* BodyPose;
    TComboBox* LeftThighPose;
    TComboBox* LeftShinPose;
    TComboBox* LeftFootPose;
    TComboBox* RightThighPose;
    TComboBox* RightShinPose;
    TComboBox* RightFootPose;
    TComboBox* LeftHumerusPose;
    TComboBox* LeftRadiusPose;
    TComboBox* RightHumerusPose;
    TComboBox* RightRadiusPose;
    TComboBox* TailRootPose;
    TComboBox* TailTipPose;
    // The fourteen pose lists in body-part order, which is also their order in
    // the pose string.
    std::array<TComboBox*, PartCount> PoseLists{};
    QLabel* Label18;
    QLineEdit* PoseString;
    QPushButton* SaveButton;

    // "Attachment Adjuster"
    QWidget* EditorPage;
    QScrollArea* ScrollBox2;
    TImage* AttitudeImage;
    QLabel* Label19;
    TComboBox* CurrentPart;
    TRadioGroup* ActsOn;
    QFrame* Panel2;
    QToolButton* UpButton;
    QToolButton* LeftButton;
    QToolButton* DownButton;
    QToolButton* RightButton;
    QLabel* UpLabel;
    QLabel* Label24;
    QLabel* Label23;
    QLabel* Label22;
    QLabel* CenterTwo;
    QLabel* CenterOne;
    QScrollArea* ScrollBox3;
    QWidget* Shape1;
    TImage* PartImage;
    TRadioGroup* PointSelector;

    // Under the pages.
    QLabel* StatusLine;

    // The slot workbench (SlotWorkbench.cpp): the pose slot of the part under
    // edit chosen on the attachment page, the slot sheet, and the points of a
    // slot copied to another.
    //
    // PageDown / PageUp and the digits over the part picture or the sheet;
    // Ctrl+C, Ctrl+V and Ctrl+Shift+V over the part picture. True when used.
    bool SlotKeyDown(int Key, Qt::KeyboardModifiers Shift);
    // Poses the part under edit in slot, setting the pose page's controls as a
    // user could, and redraws once.
    void ChooseSlot(int slot);
    void CopyPartPoints();
    void PastePartPoints(bool mirrored);
    // A press on the sheet chooses the slot of the cell under it.
    void SheetMouseDown(int X, int Y);
    // Ctrl + wheel over a picture box beside its picture: as over the picture.
    bool BoxWheel(QObject* Box, QWheelEvent* Event);
    // Draws the part picture again for new marks.
    void RedrawRing();
    // F4: shows the sheet when hidden, hides it when shown.
    void ToggleSheet();
    bool SheetShown() const;
    // What each cell's label strip says: the slot, and for a limb under edit
    // its length against its counterpart's, marked when they differ.
    std::array<TSheetLabel, PoseSlotCount> SheetLabels();
    const TSlotSheet& SlotSheet() const { return FSlotSheet; }
    // Brings the sheet up to date with the tables and draws it, when shown.
    void DrawSheet();
    // The room beyond the designed width from which the sheet shows by itself.
    static constexpr int SheetAutoRoom = 480;
    QScrollArea* SheetBox = nullptr;
    TImage* SheetImage = nullptr;
    // The motion panel (MotionPanel.cpp): a sequence of poses played on the pose
    // and attachment pages, and onion skins under their pictures.
    //
    // F6 and the pose page's button: shows the panel when hidden, hides it when
    // shown.
    void ToggleMotionPanel();
    // F7 and the panel's button: the onion skins on or off.
    void ToggleOnionSkins();
    // Redraws when the skins show something else now.
    void RedrawSkins();
    // Sets the pose page's controls to pose as a user could, and redraws once.
    void ShowPose(const TPose& pose);
    // "Export..." of the panel: poses written to path as the pages show the
    // creature (zoom, filter, emotion, parts, highlights); the status line says
    // what was written.
    void ExportSequence(const std::vector<std::string>& poses, const std::string& path, int fps, int loops);
    TMotionPanel* Motion = nullptr;
    QToolButton* MotionButton = nullptr;
    // The Problems list (ProblemsPanel.cpp), F8 and its button.
    TProblemsPanel* Problems = nullptr;
    // Off at start: the pictures show the pose alone.
    bool OnionSkins = false;
    // The sheet's scale, an item of "Zoom Level"'s table.
    int SheetPercent = 100;
    // The cells composed by the last DrawSheet.
    int SheetCellsComposed = 0;

    // Points suggested from the drawings (SuggestedPoints.cpp). S or "Suggest"
    // shows the current slot's as hollow marks, or hides them; Enter takes
    // them as one step, Esc drops them; F fills every other slot of the part
    // from the current one as one step.
    QPushButton* SuggestButton = nullptr;
    void ShowSuggestion();
    // False when no suggestion was shown.
    bool AcceptShownSuggestion();
    bool DropSuggestion();
    void FillOtherSlotsFromCurrent();
    // The suggestion on show, while it is still for the current slot of the
    // part under edit and its points still come from the slot's points.
    const TSlotSuggestion* ShownSuggestion();
    // What the status line says of it: where from and how sure.
    QString SuggestionStatus();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void BuildSpeciesPage();
    void BuildViewPage();
    void BuildPosePage();
    void BuildEditorPage();
    void WireEvents();
    // The session, told the attachment page's choices as the controls show them.
    TEditSession& Editing();
    // The combination and folders chosen on the first page.
    TSetChoice ChosenSet() const;
    // Keeps the hatched shape covering the part picture's box.
    void FitPartHolder();
    // Saves the tables with save as the set target, asking first when its
    // head file exists; true when the files were written.
    bool SaveAttachmentsAsked(const TSetChoice& target, const std::function<void()>& save);
    // Shows a note in the status line for a few seconds, or until the next one.
    void ShowNote(const QString& note, bool lasting = false);
    // Repeats in the status line where the last load failed, or what to do when
    // the folders were empty for want of the game's registry entry.
    void ShowLoadFailure();
    // What a failed load adds when the registry gave no folders.
    std::optional<TLoadAdvice> LoadAdvice() const;
    // Whether the game's registry entry was there at start, and its name.
    TRegistryFolders FRegistry;

    // The set's files on the disk: watched from each load or save on; a file
    // changed there is read again by the session's rules, asking first when
    // the points here have unsaved changes.
    void WatchSetFiles();
    void SetFileChanged(const std::string& path);
    // Sprites read again whose drawings moved or changed: asks whether the
    // part's points follow them, as one step.
    void AskPointsFollowDrawings(const TFileChange& change);
    // Looks at the changes the watcher has noticed but not yet reported, now:
    // before a save writes over the files.
    void DeliverPendingFileChanges();
    // Ends a drag in progress as one change.
    void EndDrag();
    // Shows what undo or redo did, and the tables as they are now.
    void ShowStep(const QString& verb, const std::optional<TEditStep>& step);
    // Draws the part under edit at PartMagnification, as the last redraw posed it.
    void DrawPartPicture();
    // Places the controls for the window's size: the pictures take the room.
    void LayOut();
    // On a screen of another pixel ratio the pictures are drawn again.
    void ScreenChanged();
    bool FFollowsScreen = false;

    // The slot workbench's own parts (SlotWorkbench.cpp).
    void BuildSheet();
    void LayOutSheet();
    TPoseChoices PoseChoicesShown() const;
    TSlotSheet FSlotSheet;
    TSheetArtWarnings FArtWarnings;
    // F4's choice, once pressed; until then the window's size decides.
    std::optional<bool> FSheetWanted;

    // The motion panel's parts (MotionPanel.cpp).
    void BuildMotion();
    // The poses under the one shown: the sequence's frames around it while the
    // panel shows one, else the part under edit's slots around its own.
    std::array<std::optional<TPose>, 2> OnionPoses() const;
    // Composes each of OnionPoses aside and draws its part picture and, with
    // creature, its creature picture at percent, after the pose shown was
    // composed; a neighbour that cannot be drawn shows no skin.
    void DrawOnionFrames(int percent, const TFilterEntry& filter, bool creature);
    // The skins laid under the pictures just drawn; "Save Image" writes
    // FCleanCreature, without them.
    void LayCreatureSkins(int percent);
    void LayPartSkins();
    // The part's skins whole, under the part picture: PartSkins shows the
    // canvas, on which the part picture's top-left is FPartSkinsAt.
    void PlacePartSkins();
    TImage* PartSkins = nullptr;
    TAttPoint FPartSkinsAt;
    struct TOnionFrames {
        TAnimationFrame Creature;
        TAnimationFrame Part;
        int PartPixels = 0;
        bool HasPart = false;
    };
    std::array<std::optional<TOnionFrames>, 2> FOnion;
    TAnimationFrame FCleanCreature;
    TAnimationFrame FCleanPart;
    TBitmap FOnionCanvas;
    TBitmap FSkinComposite;
    TCreaturePicture FSkinCreature;
    TPartPicture FSkinPart;

    QWidget* FPartHolder = nullptr;
    // What the two kinds of picture are drawn with, kept between redraws.
    TCreaturePicture FCreaturePicture;
    TPartPicture FPartPicture;
    // Set while "Close Editor" closes the windows it has already asked about.
    bool FClosing = false;
    TImpureDisplay* FImpure = nullptr;
    TQuibWindow* FQuib = nullptr;
    // The sprite pixel under the mouse over the part picture, and what undo or
    // redo last did, for the status line.
    std::optional<TAttPoint> FMousePixel;
    // Where the mouse was over the part box's viewport, while over the picture.
    std::optional<QPoint> FMouseOnScreen;
    QString FStatusNote;
    QTimer* FStatusNoteTimer = nullptr;
    TSetWatcher* FSetWatcher = nullptr;
    // Set by a mouse release on a radio button of the attachment page, cleared
    // by a key press there: whether its click gives the part picture the keys.
    bool FRadioMouseRelease = false;
    // The suggestion shown, with what it was made from.
    std::optional<TShownSuggestion> FSuggestion;
    std::vector<TCross> SuggestionMarks();
    // Where the controls that move or grow with the window were designed.
    std::vector<std::pair<QWidget*, QRect>> FDesign;
};
