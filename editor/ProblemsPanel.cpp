/*
 * Runs the part-set checks and lists their results in rows that lead back to a part and slot.
 * FChecked, FAtt, FS16 and FSprites form a snapshot of what was last checked; Follow compares the
 * window with it to choose between no check, a partial one and a full one. Both kinds of check end
 * in Show, which sorts FProblems and rebuilds the rows in that order. Row n of List is therefore
 * FProblems[n], and GoTo depends on it.
 */
#include "editor/ProblemsPanel.h"

#include "editor/unitEditWindow.h"
#include "qtplatform/Controls.h"
#include "qtplatform/DialogService.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QShortcut>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

TProblemsPanel::TProblemsPanel(TAttEditWindow& window) : QWidget(&window, Qt::Tool), FWindow(window)
{
    setObjectName("ProblemsPanel");
    setWindowTitle("Problems");
    setFont(window.font());
    Summary = new QLabel(this);
    Summary->setObjectName("ProblemsSummary");
    List = new QTreeWidget(this);
    List->setObjectName("ProblemsList");
    List->setColumnCount(3);
    List->setHeaderLabels({"Part", "Slot", "Problem"});
    List->setRootIsDecorated(false);
    List->setUniformRowHeights(true);
    List->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    List->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Summary);
    layout->addWidget(List, 1);
    resize(560, 260);
    connect(List, &QTreeWidget::itemClicked, this,
            Guarded([this](QTreeWidgetItem* item, int) { GoTo(List->indexOfTopLevelItem(item)); }));
    connect(List, &QTreeWidget::itemActivated, this,
            Guarded([this](QTreeWidgetItem* item, int) { GoTo(List->indexOfTopLevelItem(item)); }));

    // In the free corner under the part picture's point list, which it moves with.
    Button = new QToolButton(window.EditorPage);
    // The button is a child of the editor page, not of the panel, so it stays on view while the
    // panel is hidden.
    Button->setObjectName("ProblemsButton");
    Button->setText("!");
    Button->setToolTip("Problems: every problem of the part set (F8)");
    Button->setGeometry(236, 308, 12, 22);
    connect(Button, &QToolButton::clicked, this, Guarded([this] { Toggle(); }));
    auto* key = new QShortcut(QKeySequence(Qt::Key_F8), &window);
    connect(key, &QShortcut::activated, this, Guarded([this] { Toggle(); }));
}

void TProblemsPanel::Toggle()
{
    if (isVisible()) {
        hide();
        FWindow.activateWindow();
        return;
    }
    // Showing the panel runs showEvent, and with it a full check, before the placing below.
    show();
    // Below the window the first time, as far as the screen holds it (over the
    // window's foot when it fills the screen); where the user left it after that.
    if (!property("Placed").toBool()) {
        const QRect window = FWindow.frameGeometry();
        const QRect available =
            (FWindow.screen() ? FWindow.screen() : QGuiApplication::primaryScreen())->availableGeometry();
        const QSize frame = frameGeometry().size().expandedTo(size());
        // The inner max keeps the upper bound from falling below the lower one when the panel is
        // larger than the screen, which std::clamp does not allow.
        const int x = std::clamp(window.left(), available.left(),
                                 std::max(available.left(), available.right() + 1 - frame.width()));
        // QRect::bottom() is the last row inside, hence the + 1. With a screen of rows 0 to 1039
        // and a panel 290 high, the limit is 750: a window ending at row 699 puts the panel at
        // 708, one ending at 1039 puts it at 750, over the window.
        const int y = std::clamp(window.bottom() + 1 + 8, available.top(),
                                 std::max(available.top(), available.bottom() + 1 - frame.height()));
        move(x, y);
        setProperty("Placed", true);
    }
    raise();
    activateWindow();
}

void TProblemsPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F8)
        RunGuarded([this] { Toggle(); });
    else
        QWidget::keyPressEvent(event);
}

void TProblemsPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Follow skips edits made while the panel is hidden, so the old snapshot can't be built on
    // here.
    RunGuarded([this] { CheckAll(); });
}

bool TProblemsPanel::SetChanged() const
{
    // Sprites are compared by address alone; FSprites owns nothing and is not read through.
    const TAttManager& m = *FWindow.AttManager;
    for (int part = 0; part < PartCount; ++part)
        if (m.LoadedAtt[std::size_t(part)] != FAtt[std::size_t(part)] ||
            m.LoadedS16[std::size_t(part)] != FS16[std::size_t(part)] ||
            m.SpriteFiles[std::size_t(part)].get() != FSprites[std::size_t(part)])
            return true;
    return false;
}

void TProblemsPanel::CheckAll()
{
    const TAttManager& m = *FWindow.AttManager;
    FAtt = m.LoadedAtt;
    FS16 = m.LoadedS16;
    for (int part = 0; part < PartCount; ++part)
        FSprites[std::size_t(part)] = m.SpriteFiles[std::size_t(part)].get();
    FChecked = CombinationOf(m);
    FProblems = CheckCombination(FChecked);
    FPartsChecked = PartCount;
    Show();
}

void TProblemsPanel::Follow()
{
    if (!isVisible())
        return;
    // Must come first: the partial check below refreshes only the points in FChecked, not the rest
    // of the combination.
    if (SetChanged()) {
        CheckAll();
        return;
    }
    // The parts whose points changed, and those their points reach.
    const TAttManager& m = *FWindow.AttManager;
    TPartScope scope;
    if (m.BodyPoints != FChecked.BodyPoints)
        scope |= AffectedParts(Body);
    for (int part = 0; part < PartCount; ++part)
        if (part != Body && m.PartPoints[std::size_t(part)] != FChecked.PartPoints[std::size_t(part)])
            scope |= AffectedParts(part);
    // Set before the early return, so that a redraw with no changed points reports 0 parts
    // checked.
    FPartsChecked = int(scope.count());
    if (scope.none())
        return;
    // Copied before the check, which reads FChecked, and so that the next redraw compares with
    // these points.
    FChecked.BodyPoints = m.BodyPoints;
    FChecked.PartPoints = m.PartPoints;
    // If parts 2 and 5 are in scope, their old problems go and fresh ones are appended; Show sorts
    // them into place. Testing Part first keeps a negative one from becoming an index.
    std::erase_if(FProblems, [&](const TProblem& p) { return p.Part >= 0 && scope[std::size_t(p.Part)]; });
    for (TProblem& p : CheckCombination(FChecked, scope))
        FProblems.push_back(std::move(p));
    Show();
}

void TProblemsPanel::Show()
{
    // By part and slot, each part's rules in their order.
    std::stable_sort(FProblems.begin(), FProblems.end(), [](const TProblem& a, const TProblem& b) {
        return a.Part != b.Part ? a.Part < b.Part : a.Slot < b.Slot;
    });
    List->clear();
    QList<QTreeWidgetItem*> rows;
    for (const TProblem& p : FProblems)
        rows.append(new QTreeWidgetItem(QStringList{
            p.Part >= 0 ? PartNames[std::size_t(p.Part)] : "", p.Slot >= 0 ? QString::number(p.Slot) : QString(),
            QString(SeverityName(p.Severity)) + ": " + QString::fromStdString(p.Message)}));
    List->addTopLevelItems(rows);
    const bool loaded = std::any_of(FAtt.begin(), FAtt.end(), [](const std::string& key) { return !key.empty(); });
    Summary->setText(!loaded             ? QString("No part set is loaded.")
                     : FProblems.empty() ? "No problem in " + QString::fromStdString(FChecked.Combination) + "."
                                         : QString::fromStdString(Counted(int(FProblems.size()), "problem") + " in " +
                                                                  FChecked.Combination + "."));
}

void TProblemsPanel::GoTo(int row)
{
    // A row can be -1 when the item is not in the list, and a problem of no single part has
    // nowhere to go.
    if (row < 0 || row >= int(FProblems.size()) || FProblems[std::size_t(row)].Part < 0)
        return;
    // A copy, because the calls below can redraw, and Follow may then rebuild FProblems.
    const TProblem p = FProblems[std::size_t(row)];
    FWindow.Pages->setCurrentWidget(FWindow.EditorPage);
    // The part is changed before the slot, since ChooseSlot works on the part under edit.
    if (FWindow.CurrentPart->ItemIndex() != p.Part) {
        FWindow.CurrentPart->SetItemIndex(p.Part);
        FWindow.ChangePart(FWindow.CurrentPart);
    }
    if (p.Slot >= 0)
        FWindow.ChooseSlot(p.Slot);
}
