// A seeded soak of the window: a long, reproducible run of random user actions,
// after each of which the window must still respond, the manager's tables must
// equal a model kept here, and saved files must hold exactly those tables.
//
// The run's length and seed come from the environment; the suite's default run
// takes seconds. A longer run:
//   ATT_SOAK_ACTIONS=20000 ATT_SOAK_SEED=7 build/test/tests/test_editor_soak
#include "tests/EditorFixture.h"

#include "partset/AttWriter.h"
#include "platform/SafeSave.h"
#include "qtplatform/Controls.h"
#include "view/PartPicture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <sstream>

namespace {

struct TTables {
    TBodyPoints Body{};
    TPartPoints Parts{};
    friend bool operator==(const TTables&, const TTables&) = default;
};

TTables TablesOf(const TSetPoints& points)
{
    TTables t;
    for (int slot = 0; slot < PoseSlotCount; ++slot) {
        for (int k = 0; k < BodyPointCount; ++k)
            t.Body[slot][k] = points.Body(slot, k);
        for (int part = 0; part < PartCount; ++part)
            if (part != Body)
                t.Parts[part][slot] = {points.Root(part, slot), points.Next(part, slot)};
    }
    return t;
}

std::string KeyText(const TKey& key)
{
    return std::to_string(key.SpeciesSex) + std::to_string(key.LifeStage) + key.Variant;
}

int EnvInt(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

// The body point that "Limb on Body" moves for each part under edit.
constexpr int LimbOnBody[PartCount] = {HeadLink,     HeadLink,     LeftLegLink,  LeftLegLink, LeftLegLink,
                                       RightLegLink, RightLegLink, RightLegLink, LeftArmLink, LeftArmLink,
                                       RightArmLink, RightArmLink, TailLink,     TailLink};

// One undo step as the model keeps it: a point, its value before and after.
struct TModelStep {
    TPointRef Point;
    TAttPoint Before, After;
    TEditKind Kind;
    std::int64_t LastMs;
    // The further points of a paste, which changes several in one step.
    std::vector<TModelStep> Others = {};
};

// What the window should hold, kept from the actions alone.
struct TModel {
    TTables Tables;
    // The tables as the last successful load or save left them.
    TTables Clean;
    // The undo history: the steps, how many of them are done, and below which
    // step no move merges any more (undone, redone or saved since).
    std::vector<TModelStep> Steps;
    std::size_t Done = 0;
    std::size_t Sealed = 0;
    TKey Selected;
    // The combination the tables were last loaded from or saved to: the
    // question's Save writes there.
    TKey Origin;
    int ActsOn = 0;
    int Magnification = FilteredMagnification;
    std::int64_t Now = 0;

    TAttPoint& At(const TPointRef& ref)
    {
        return ref.Part == Body ? Tables.Body[ref.Slot][ref.Index] : Tables.Parts[ref.Part][ref.Slot][ref.Index];
    }
    // A change of one point; arrow moves of the same point less than a second
    // apart grow the last step.
    void Change(const TPointRef& ref, TAttPoint to, TEditKind kind)
    {
        const TAttPoint before = At(ref);
        At(ref) = to;
        if (before == to)
            return;
        Steps.resize(Done);
        if (kind == TEditKind::Move && Done > Sealed && Steps.back().Kind == TEditKind::Move &&
            Steps.back().Point == ref && Now - Steps.back().LastMs < 1000) {
            Steps.back().After = to;
            Steps.back().LastMs = Now;
            if (Steps.back().After == Steps.back().Before) {
                Steps.pop_back();
                Done = Steps.size();
            }
            return;
        }
        Steps.push_back({ref, before, to, kind, Now});
        Done = Steps.size();
    }
    // A paste: the points that change, in one step of their own.
    void ChangeTogether(const std::vector<std::pair<TPointRef, TAttPoint>>& changes)
    {
        std::vector<TModelStep> changed;
        for (const auto& [ref, to] : changes) {
            if (!(At(ref) == to))
                changed.push_back({ref, At(ref), to, TEditKind::Place, Now});
            At(ref) = to;
        }
        if (changed.empty())
            return;
        Steps.resize(Done);
        TModelStep step = changed.front();
        step.Others.assign(changed.begin() + 1, changed.end());
        Steps.push_back(step);
        Done = Steps.size();
    }
    void Undo()
    {
        if (Done == 0)
            return;
        --Done;
        At(Steps[Done].Point) = Steps[Done].Before;
        for (const TModelStep& other : Steps[Done].Others)
            At(other.Point) = other.Before;
        Sealed = Done;
    }
    void Redo()
    {
        if (Done == Steps.size())
            return;
        At(Steps[Done].Point) = Steps[Done].After;
        for (const TModelStep& other : Steps[Done].Others)
            At(other.Point) = other.After;
        ++Done;
        Sealed = Done;
    }
    // What the slot keys do to the pose page's choices for the part under edit.
    void ChooseSlot(int slot)
    {
        if (slot < 8) {
            Facing = slot < 4 ? 2 : 3;
            Lists[Part] = slot % 4;
        } else if (Part == Head && Facing >= 2) {
            Lists[Head] = slot == 8 ? 4 : 5;
        } else {
            Facing = slot == 8 ? 1 : 0;
        }
    }
    // The points copied with Ctrl+C.
    std::vector<TAttPoint> Copied;
    void Loaded(const TTables& tables)
    {
        Tables = tables;
        Clean = tables;
        Steps.clear();
        Done = Sealed = 0;
    }
    void Saved(const std::string& key)
    {
        Disk[key] = Tables;
        Clean = Tables;
        Sealed = Done;
    }
    // The point a press on a sprite pixel takes hold of: within two pixels across
    // and down, the nearest, then the selected one, then the first.
    std::optional<TPointRef> Near(TAttPoint pixel)
    {
        std::optional<TPointRef> best;
        int bestDistance = 0;
        const int count = Part == Body ? BodyPointCount : 2;
        for (int i = 0; i < count; ++i) {
            const TPointRef ref{Part, Slot(Part), i};
            const TAttPoint p = At(ref);
            const int dx = std::abs(p.X - pixel.X), dy = std::abs(p.Y - pixel.Y);
            if (dx > 2 || dy > 2)
                continue;
            const int item = Part == Body ? i + 2 : i;
            const int distance = 4 * (dx * dx + dy * dy) + (item == Selector ? 0 : 1);
            if (!best || distance < bestDistance) {
                best = ref;
                bestDistance = distance;
            }
        }
        return best;
    }
    // ATT files on disk, by key; S16 files exist for every key of the pool.
    std::map<std::string, TTables> Disk;
    std::vector<std::string> S16Keys;
    int Facing = 2;
    std::array<int, PartCount> Lists{};
    int Part = 0;
    int Selector = 0;

    // The pose slot each part has in the picture (the pose string's decoding).
    int Slot(int part) const
    {
        if (Facing < 2)
            return Facing == 0 ? 9 : 8;
        const int base = Facing == 3 ? 4 : 0;
        const int digit = Lists[part];
        if (part == Head && digit >= 4)
            return digit == 4 ? 8 : 9;
        return base + digit;
    }

    // The cascade search at the level of whole sets, which is all the soak writes.
    std::optional<std::string> Find(const TKey& key, bool s16) const
    {
        for (int sex : {key.SpeciesSex, key.SpeciesSex ^ 4})
            for (char v = key.Variant; v >= 'a'; --v)
                for (int stage = key.LifeStage; stage >= 0; --stage) {
                    const std::string k = std::to_string(sex) + std::to_string(stage) + v;
                    const bool present =
                        s16 ? std::find(S16Keys.begin(), S16Keys.end(), k) != S16Keys.end() : Disk.count(k) > 0;
                    if (present)
                        return k;
                }
        return std::nullopt;
    }
};

// The question before unsaved changes are dropped, and Save's overwrite question.
bool IsQuestion(const TMessageRequest& message)
{
    return message.Buttons != TMsgDlgButtons::mbOK;
}

} // namespace

class EditorSoak : public EditorTest {
  protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        UseFixtureFolders();
        W->show();
        W->Pages->setCurrentWidget(W->EditorPage);
        W->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(W));
    }

    void Choose(const TKey& key)
    {
        W->Species->SetItemIndex(key.SpeciesSex % 4);
        (key.SpeciesSex >= 4 ? W->Female : W->Male)->setChecked(true);
        W->LifeStage->SetItemIndex(key.LifeStage);
        W->Variant->SetItemIndex(key.Variant - 'a');
    }

    // A choice in a drop-down list as the user makes it.
    static void UserChoose(TComboBox* list, int index)
    {
        list->setCurrentIndex(index);
        emit list->activated(index);
    }

    std::string Describe(const TModel& model) const
    {
        std::ostringstream s;
        s << "facing " << model.Facing << ", part " << model.Part << ", selector " << model.Selector << ", lists";
        for (int d : model.Lists)
            s << ' ' << d;
        return s.str();
    }
};

TEST_F(EditorSoak, RandomActionsKeepTheWindowTheTablesAndTheFilesInStep)
{
    const int actions = EnvInt("ATT_SOAK_ACTIONS", 250);
    const unsigned seed = static_cast<unsigned>(EnvInt("ATT_SOAK_SEED", 1));
    std::mt19937 random(seed);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };

    // The pool of combinations: three complete sets, keys that only the cascade
    // finds, and one (species 3) that nothing can load.
    const std::vector<std::pair<TKey, int>> sets = {{TKey{}, 0}, {TKey{1, 2, 'c'}, 5}, {TKey{6, 0, 'a'}, 9}};
    const std::vector<TKey> pool = {TKey{},          TKey{1, 2, 'c'}, TKey{6, 0, 'a'}, TKey{4, 5, 'k'},
                                    TKey{5, 2, 'c'}, TKey{2, 6, 'b'}, TKey{3, 6, 'z'}};
    TModel model;
    for (const auto& [key, shift] : sets) {
        WritePartSet(AttDir, S16Dir, key, TSetPoints{shift});
        model.Disk[KeyText(key)] = TablesOf(TSetPoints{shift});
    }
    for (const TKey& key : pool)
        if (key.SpeciesSex % 4 != 3) {
            for (int part = 0; part < PartCount; ++part)
                WriteS16File(S16Dir, part, key);
            model.S16Keys.push_back(KeyText(key));
        }

    FirstTick();
    ASSERT_TRUE(TakeMessages().empty());
    model.Loaded(model.Disk["43j"]);
    W->Session->Clock = [&model] { return model.Now; };
    // The start pose "241000330022333".
    model.Lists = {4, 1, 0, 0, 0, 3, 3, 0, 0, 2, 2, 3, 3, 3};
    const TAttManager& m = *W->AttManager;

    // Load of a combination by click(), answering the question about unsaved
    // changes (Save, which asks before overwriting, Discard or Cancel) at random.
    auto load = [&](const TKey& key, const std::function<void()>& click, std::string& action, bool& errorExpected,
                    int step) {
        Choose(key);
        model.Selected = key;
        // Unsaved changes are asked about first: Save (which asks before
        // overwriting), Discard or Cancel, at random.
        const bool asked = !(model.Tables == model.Clean);
        const TModalResult answer = asked ? std::array{mrYes, mrNo, mrCancel}[pick(3)] : mrNone;
        const bool overwriteAsked = answer == mrYes && FileExists(AttDir + model.Origin.Of(0) + ".att");
        const bool overwrite = pick(3) != 0;
        if (asked) {
            Answers = {answer, overwrite ? mrYes : mrNo};
            action += answer == mrYes  ? " (save" + std::string(overwriteAsked ? (overwrite ? ", yes)" : ", no)") : ")")
                      : answer == mrNo ? " (discard)"
                                       : " (cancel)";
        }
        click();
        Answers.clear();
        const auto questions = std::count_if(Messages.begin(), Messages.end(), IsQuestion);
        ASSERT_EQ(questions, (asked ? 1 : 0) + (overwriteAsked ? 1 : 0)) << "step " << step << ": " << action;
        bool goesOn = !asked || answer == mrNo;
        if (answer == mrYes && (!overwriteAsked || overwrite)) {
            model.Saved(KeyText(model.Origin));
            goesOn = true;
        }
        if (!goesOn)
            return;
        const auto att = model.Find(key, false);
        const auto s16 = model.Find(key, true);
        if (att && s16) {
            model.Loaded(model.Disk[*att]);
            model.Origin = key;
        } else {
            errorExpected = true; // the tables stay as they were
        }
    };
    // "Close Editor" by click(), asking about unsaved changes; the window comes back.
    auto close = [&](const std::function<void()>& click, std::string& action, int step) {
        const bool asked = !(model.Tables == model.Clean);
        const TModalResult answer = asked ? std::array{mrYes, mrNo, mrCancel}[pick(3)] : mrNone;
        const bool overwriteAsked = answer == mrYes && FileExists(AttDir + model.Origin.Of(0) + ".att");
        const bool overwrite = pick(3) != 0;
        action += std::string(asked ? (answer == mrYes ? " (save)" : answer == mrNo ? " (discard)" : " (cancel)") : "");
        Answers = {answer, overwrite ? mrYes : mrNo};
        click();
        Answers.clear();
        const auto questions = std::count_if(Messages.begin(), Messages.end(), IsQuestion);
        ASSERT_EQ(questions, (asked ? 1 : 0) + (overwriteAsked ? 1 : 0)) << "step " << step << ": " << action;
        bool closes = !asked || answer == mrNo;
        if (answer == mrYes && (!overwriteAsked || overwrite)) {
            model.Saved(KeyText(model.Origin));
            closes = true;
        }
        ASSERT_EQ(W->isVisible(), !closes) << "step " << step << ": " << action;
        if (closes) {
            W->show();
            W->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(W));
        }
    };

    for (int step = 0; step < actions; ++step) {
        std::string action;
        bool errorExpected = false;
        const int kind = pick(20);
        // Actions come quickly or more than a second apart.
        model.Now += pick(4) == 0 ? 1500 : 150;
        switch (kind) {
        case 0: { // Load an existing, a cascaded or a missing combination.
            const TKey key = pool[static_cast<std::size_t>(pick(static_cast<int>(pool.size())))];
            action = "load " + KeyText(key);
            load(
                key, [&] { QTest::mouseClick(W->Load, Qt::LeftButton); }, action, errorExpected, step);
            if (HasFatalFailure())
                return;
            break;
        }
        case 1: { // Facing.
            const int facing = pick(4);
            action = "facing " + std::to_string(facing);
            W->Direction->Button(facing)->click();
            model.Facing = facing;
            break;
        }
        case 2: { // One pose list, when the lists are enabled.
            const int part = pick(PartCount);
            const int index = pick(part == Head ? 6 : 4);
            action = "pose list " + std::to_string(part) + " to " + std::to_string(index);
            if (W->PoseLists[part]->isEnabled()) {
                UserChoose(W->PoseLists[part], index);
                model.Lists[part] = index;
            }
            break;
        }
        case 3: { // A typed pose string, good or bad.
            std::string text;
            const bool good = pick(2) == 0;
            text.push_back(static_cast<char>('0' + pick(4)));
            text.push_back(static_cast<char>('0' + pick(6)));
            for (int i = 2; i < 15; ++i)
                text.push_back(static_cast<char>('0' + pick(4)));
            if (!good) {
                switch (pick(4)) {
                case 0: text.resize(static_cast<std::size_t>(pick(2) == 0 ? 14 : 16), '1'); break;
                case 1: text[static_cast<std::size_t>(2 + pick(13))] = static_cast<char>('4' + pick(6)); break;
                case 2: text[0] = static_cast<char>('4' + pick(6)); break;
                default: text[1] = pick(2) == 0 ? 'x' : static_cast<char>('6' + pick(4)); break;
                }
            }
            action = "pose string " + text;
            W->PoseString->setText(QString::fromStdString(text));
            QTest::keyClick(W->PoseString, Qt::Key_Return);
            if (good) {
                model.Facing = text[0] - '0';
                for (int part = 0; part < PartCount; ++part)
                    model.Lists[part] = text[static_cast<std::size_t>(part) + 1] - '0';
            } else {
                errorExpected = true;
            }
            break;
        }
        case 4: { // Zoom and filter.
            const int zoom = pick(6), filter = pick(7);
            action = "zoom " + std::to_string(zoom) + " filter " + std::to_string(filter);
            W->Zoom->Button(zoom)->click();
            W->ResizeMethod->Button(filter)->click();
            break;
        }
        case 5: { // The part under edit.
            const int part = pick(PartCount);
            action = "part " + std::to_string(part);
            UserChoose(W->CurrentPart, part);
            model.Part = part;
            model.Selector = part == Body ? 2 : 0;
            break;
        }
        case 6:
        case 7: { // A double click anywhere on the part picture.
            const TBitmap& picture = W->PartImage->Picture();
            int x = pick(std::max(1, picture.Width())), y = pick(std::max(1, picture.Height()));
            if (x == 0 && y == 0)
                x = 1; // QTest reads the point (0, 0) as "the widget's centre"
            action = "double click at " + std::to_string(x) + "," + std::to_string(y);
            DoubleClickAt(W->PartImage, QPoint(x, y));
            const TAttPoint at{x / model.Magnification, y / model.Magnification};
            if (model.Part == Body) {
                model.Change({Body, model.Slot(Body), model.Selector - 2}, at, TEditKind::Place);
                model.Selector = model.Selector == 7 ? 2 : model.Selector + 1;
            } else {
                model.Change({model.Part, model.Slot(model.Part), model.Selector}, at, TEditKind::Place);
                model.Selector = model.Selector == 0 ? 1 : 0;
            }
            break;
        }
        case 8: { // An arrow click, for the point that ActsOn chooses.
            const int actsOn = pick(3), direction = pick(4);
            action = "acts on " + std::to_string(actsOn) + ", arrow " + std::to_string(direction);
            W->ActsOn->Button(actsOn)->click();
            model.ActsOn = actsOn;
            QToolButton* buttons[] = {W->UpButton, W->DownButton, W->LeftButton, W->RightButton};
            buttons[direction]->click(); // does nothing while the pad is disabled
            if (model.Part != Body) {
                const TPointRef ref = actsOn == 0 ? TPointRef{Body, model.Slot(Body), LimbOnBody[model.Part]}
                                                  : TPointRef{model.Part, model.Slot(model.Part), actsOn - 1};
                const int dx[] = {0, 0, -1, 1}, dy[] = {-1, 1, 0, 0};
                const TAttPoint p = model.At(ref);
                model.Change(ref, {p.X + dx[direction], p.Y + dy[direction]}, TEditKind::Move);
            }
            // Sometimes let the deferred redraw come, sometimes keep clicking.
            if (pick(2) == 0)
                for (int tick = 0; tick < 5; ++tick)
                    W->RedrawTimerTimer(W->RedrawTimer);
            break;
        }
        case 9: { // Save into the test's folder, answering the question either way.
            const TKey key = pool[static_cast<std::size_t>(pick(static_cast<int>(pool.size())))];
            const std::string text = KeyText(key);
            const bool asked = FileExists(AttDir + key.Of(0) + ".att");
            const bool yes = pick(3) != 0;
            action = "save " + text + (asked ? (yes ? " (yes)" : " (no)") : "");
            std::vector<std::string> before;
            for (int part = 0; part < PartCount; ++part)
                before.push_back(FileExists(AttDir + key.Of(part) + ".att")
                                     ? ReadFileBytes(AttDir + key.Of(part) + ".att")
                                     : std::string());
            Choose(key);
            model.Selected = key;
            Answers = {yes ? mrYes : mrNo};
            QTest::mouseClick(W->Save, Qt::LeftButton);
            const std::vector<std::string> shown = TakeMessages();
            ASSERT_EQ(shown.size(), asked ? 1u : 0u) << "step " << step << ": " << action;
            Answers.clear();
            const bool written = !asked || yes;
            if (written) {
                model.Saved(text);
                model.Origin = key;
            }
            for (int part = 0; part < PartCount; ++part) {
                const std::string path = AttDir + key.Of(part) + ".att";
                const std::string expected = !written       ? before[static_cast<std::size_t>(part)]
                                             : part == Body ? BuildBodyAtt(model.Tables.Body)
                                                            : BuildPartAtt(model.Tables.Parts[part]);
                ASSERT_EQ(FileExists(path) ? ReadFileBytes(path) : std::string(), expected)
                    << "step " << step << ": " << action << ", part " << part;
            }
            break;
        }
        case 11: { // Undo or redo from the keyboard.
            const int which = pick(3);
            action = which == 0 ? "undo" : which == 1 ? "redo (ctrl+y)" : "redo (ctrl+shift+z)";
            QWidget* target = W->Pages->currentWidget();
            if (which == 0) {
                QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
                model.Undo();
            } else {
                QTest::keyClick(target, which == 1 ? Qt::Key_Y : Qt::Key_Z,
                                which == 1 ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
                model.Redo();
            }
            break;
        }
        case 12: { // Arrow keys over the part picture, with or without Shift.
            const int direction = pick(4);
            const bool shift = pick(2) == 0;
            action = "key " + std::to_string(direction) + (shift ? " with shift" : "");
            W->PartImage->setFocus();
            const Qt::Key keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right};
            QTest::keyClick(W->PartImage, keys[direction], shift ? Qt::ShiftModifier : Qt::NoModifier);
            const int dx[] = {0, 0, -1, 1}, dy[] = {-1, 1, 0, 0};
            const int steps = shift ? 5 : 1;
            if (model.Part == Body) {
                const TPointRef ref{Body, model.Slot(Body), model.Selector - 2};
                const TAttPoint p = model.At(ref);
                model.Change(ref, {p.X + steps * dx[direction], p.Y + steps * dy[direction]}, TEditKind::Move);
            } else {
                const TPointRef ref = model.ActsOn == 0
                                          ? TPointRef{Body, model.Slot(Body), LimbOnBody[model.Part]}
                                          : TPointRef{model.Part, model.Slot(model.Part), model.ActsOn - 1};
                for (int i = 0; i < steps; ++i) {
                    const TAttPoint p = model.At(ref);
                    model.Change(ref, {p.X + dx[direction], p.Y + dy[direction]}, TEditKind::Move);
                }
            }
            break;
        }
        case 13: { // Ctrl + wheel over the part picture.
            const int notches = pick(2) == 0 ? 1 : -1;
            action = "magnification " + std::to_string(notches);
            QWheelEvent wheel(QPointF(1, 1), W->PartImage->mapToGlobal(QPointF(1, 1)), QPoint(),
                              QPoint(0, 120 * notches), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(W->PartImage, &wheel);
            const bool body = model.Part == Body;
            model.Magnification = SteppedMagnification(model.Magnification, notches, body ? BodyWidth : LimbWidth,
                                                       body ? BodyHeight : LimbHeight);
            break;
        }
        case 14: { // The window resized.
            const QSize size(488 + pick(700), 418 + pick(500));
            action = "resize to " + std::to_string(size.width()) + "x" + std::to_string(size.height());
            W->resize(size);
            break;
        }
        case 15: { // A drag from a point of the part under edit.
            const int count = model.Part == Body ? BodyPointCount : 2;
            const TAttPoint from = model.At({model.Part, model.Slot(model.Part), pick(count)});
            const bool body = model.Part == Body;
            const int width = body ? BodyWidth : LimbWidth, height = body ? BodyHeight : LimbHeight;
            const TAttPoint to{pick(width), pick(height)};
            action = "drag from " + std::to_string(from.X) + "," + std::to_string(from.Y) + " to " +
                     std::to_string(to.X) + "," + std::to_string(to.Y);
            if (from.X < 0 || from.Y < 0 || from.X >= width || from.Y >= height)
                break; // not on the picture
            const int mag = model.Magnification;
            auto on = [mag](TAttPoint p) { return QPoint(p.X * mag + mag / 2, p.Y * mag + mag / 2); };
            QTest::mousePress(W->PartImage, Qt::LeftButton, {}, on(from));
            QTest::mouseMove(W->PartImage, on(to));
            QTest::mouseRelease(W->PartImage, Qt::LeftButton, {}, on(to));
            const std::optional<TPointRef> held = model.Near(from);
            if (held && !(to == from) && (on(to) - on(from)).manhattanLength() >= QApplication::startDragDistance()) {
                model.Selector = body ? held->Index + 2 : held->Index;
                model.Change(*held, to, TEditKind::Drag);
            }
            for (int tick = 0; tick < 5; ++tick)
                W->RedrawTimerTimer(W->RedrawTimer);
            break;
        }
        case 16: { // "Close Editor", asking about unsaved changes; the window comes back.
            action = "close";
            close([&] { QTest::mouseClick(W->CloseButton, Qt::LeftButton); }, action, step);
            if (HasFatalFailure())
                return;
            break;
        }
        case 17: { // A drag interrupted by Ctrl+Z, Load or "Close Editor" before the release.
            const bool body = model.Part == Body;
            const int width = body ? BodyWidth : LimbWidth, height = body ? BodyHeight : LimbHeight;
            const TAttPoint from = model.At({model.Part, model.Slot(model.Part), pick(body ? BodyPointCount : 2)});
            const TAttPoint to{pick(width), pick(height)}, later{pick(width), pick(height)};
            const int what = pick(3);
            action = "drag from " + std::to_string(from.X) + "," + std::to_string(from.Y) + " to " +
                     std::to_string(to.X) + "," + std::to_string(to.Y) + ", then " +
                     (what == 0   ? "ctrl+z"
                      : what == 1 ? "load"
                                  : "close");
            if (from.X < 0 || from.Y < 0 || from.X >= width || from.Y >= height)
                break; // not on the picture
            const int mag = model.Magnification;
            auto on = [mag](TAttPoint p) { return QPoint(p.X * mag + mag / 2, p.Y * mag + mag / 2); };
            QTest::mousePress(W->PartImage, Qt::LeftButton, {}, on(from));
            QTest::mouseMove(W->PartImage, on(to));
            const std::optional<TPointRef> held = model.Near(from);
            // The drag is one step, entered when something else needs the history.
            if (held && !(to == from) && (on(to) - on(from)).manhattanLength() >= QApplication::startDragDistance()) {
                model.Selector = body ? held->Index + 2 : held->Index;
                model.Change(*held, to, TEditKind::Drag);
            }
            if (what == 0) {
                QTest::keyClick(W->Pages->currentWidget(), Qt::Key_Z, Qt::ControlModifier);
                model.Undo();
            } else if (what == 1) {
                const TKey key = pool[static_cast<std::size_t>(pick(static_cast<int>(pool.size())))];
                action += " " + KeyText(key);
                load(
                    key, [&] { W->Load->click(); }, action, errorExpected, step);
            } else {
                close([&] { W->CloseButton->click(); }, action, step);
            }
            if (HasFatalFailure())
                return;
            // The point is let go of: moving on with the button held moves nothing.
            QTest::mouseMove(W->PartImage, on(later));
            QTest::mouseRelease(W->PartImage, Qt::LeftButton, {}, on(later));
            break;
        }
        case 18: { // A slot key over the part picture: a digit, PageDown or PageUp.
            const int which = pick(12);
            W->PartImage->setFocus();
            const int now = model.Slot(model.Part);
            const int slot = which < 10 ? which : which == 10 ? (now + 1) % 10 : (now + 9) % 10;
            action = which < 10 ? "slot key " + std::to_string(which) : which == 10 ? "page down" : "page up";
            QTest::keyClick(W->PartImage, which < 10    ? Qt::Key(Qt::Key_0 + which)
                                          : which == 10 ? Qt::Key_PageDown
                                                        : Qt::Key_PageUp);
            model.ChooseSlot(slot);
            break;
        }
        case 19: { // Ctrl+C, Ctrl+V or Ctrl+Shift+V over the part picture.
            const int which = pick(3);
            action = which == 0 ? "copy" : which == 1 ? "paste" : "mirrored paste";
            W->PartImage->setFocus();
            QTest::keyClick(W->PartImage, which == 0 ? Qt::Key_C : Qt::Key_V,
                            which == 2 ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
            const bool body = model.Part == Body;
            const int count = body ? BodyPointCount : 2;
            if (which == 0) {
                model.Copied.clear();
                for (int i = 0; i < count; ++i)
                    model.Copied.push_back(model.At({model.Part, model.Slot(model.Part), i}));
            } else if (model.Copied.size() == static_cast<std::size_t>(count)) {
                const int width = body ? BodyWidth : LimbWidth;
                std::vector<std::pair<TPointRef, TAttPoint>> changes;
                for (int i = 0; i < count; ++i) {
                    TAttPoint to = model.Copied[static_cast<std::size_t>(i)];
                    if (which == 2)
                        to.X = width - 1 - to.X;
                    changes.push_back({{model.Part, model.Slot(model.Part), i}, to});
                }
                model.ChangeTogether(changes);
            }
            break;
        }
        default: { // A view setting.
            const int which = pick(5);
            action = "view setting " + std::to_string(which);
            switch (which) {
            case 0: UserChoose(W->Emotion, pick(6)); break;
            case 1: W->Awake->click(); break;
            case 2: W->Hilite->click(); break;
            case 3: W->SpotLite->click(); break;
            default: {
                QListWidgetItem* item = W->DisplayParts->item(pick(PartCount));
                item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
                break;
            }
            }
            break;
        }
        }
        QApplication::processEvents();

        const std::string where =
            "step " + std::to_string(step) + " (seed " + std::to_string(seed) + "): " + action + "; " + Describe(model);
        // The window still responds: no redraw left half done, no busy cursor, and
        // an error box exactly when the action was one that must fail.
        Messages.erase(std::remove_if(Messages.begin(), Messages.end(), IsQuestion), Messages.end());
        const std::vector<std::string> shown = TakeMessages();
        ASSERT_FALSE(W->PlotLock) << where;
        ASSERT_EQ(ScreenCursor(), crDefault) << where;
        if (kind != 9 && !errorExpected) {
            for (const std::string& message : shown)
                ASSERT_EQ(message.rfind("Glimmora2 Attachment Editor|Warning, some or all", 0), 0u)
                    << where << ": " << message;
        }
        if (errorExpected) {
            ASSERT_FALSE(shown.empty()) << where;
        }
        // The tables equal the model, and so does the pose of the last redraw.
        ASSERT_TRUE(m.BodyPoints == model.Tables.Body) << where;
        ASSERT_TRUE(m.PartPoints == model.Tables.Parts) << where;
        ASSERT_EQ(W->PointSelector->ItemIndex(), model.Selector) << where;
        ASSERT_EQ(W->CurrentPart->ItemIndex(), model.Part) << where;
        for (int part = 0; part < PartCount; ++part)
            ASSERT_EQ(m.PartPose[part], model.Slot(part)) << where << ", part " << part;
        // A redraw still works.
        const TS16Sprite& sprite = m.SpriteFiles[m.CurrentPart]->GetSprite(m.SpriteIndex[m.CurrentPart]);
        ASSERT_EQ(W->PartImage->Picture().Width(), model.Magnification * sprite.Width) << where;
        ASSERT_EQ(W->PartMagnification, model.Magnification) << where;
        ASSERT_EQ(W->Session->History.UndoCount(), model.Done) << where;
        ASSERT_EQ(W->Session->History.RedoCount(), model.Steps.size() - model.Done) << where;
    }
}
