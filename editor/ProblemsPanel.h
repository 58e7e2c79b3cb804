#pragma once

#include "checks/PartSetCheck.h"

#include <QWidget>

#include <array>
#include <string>
#include <vector>

class QLabel;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TAttEditWindow;
class TS16File;

// The Problems list: every problem the part-set checks find in the set the
// window holds, its part, slot and message, with the points as edited. A tool
// window of its own, so the pages keep their layout. While it is shown it
// follows each redraw, checking again only the parts an edit of the points can
// change; while it is closed it does nothing at all. A click on a problem goes
// to its part and slot on "Attachment Adjuster".
class TProblemsPanel : public QWidget {
  public:
    // Builds the panel, its button on the attachment page and its key (F8).
    explicit TProblemsPanel(TAttEditWindow& window);

    // F8 and the button: shows the panel when hidden, hides it when shown.
    void Toggle();
    // After a redraw: the problems of what changed since the last look.
    void Follow();
    // Goes to the part and slot of the problem in row.
    void GoTo(int row);

    // The problems listed, in the list's order.
    const std::vector<TProblem>& Problems() const { return FProblems; }
    // How many parts the last look checked (14 for a whole set).
    int PartsChecked() const { return FPartsChecked; }

    QToolButton* Button;
    QTreeWidget* List;
    QLabel* Summary;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // Whether the window holds another set, or other sprites, than last checked.
    bool SetChanged() const;
    void CheckAll();
    void Show();

    TAttEditWindow& FWindow;
    TLoadedCombination FChecked;
    std::array<std::string, PartCount> FAtt, FS16;
    std::array<const TS16File*, PartCount> FSprites{};
    std::vector<TProblem> FProblems;
    int FPartsChecked = 0;
};
