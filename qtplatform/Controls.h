#pragma once

#include "platform/TBitmap.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

class QButtonGroup;
class QRadioButton;

// Control wrappers with the event rules the window relies on:
// - a radio group's and a check box's OnClick come from a user click and from a
//   changed value set from code (setting the value it already has raises nothing);
// - a drop-down list's OnChange and a check-box list's OnClickCheck come from the
//   user only.
// Events that come from Qt run through the handler guard; events raised by a
// change from code run inside the caller, whose exceptions pass on to it.

// A one-line label that shows a text too long for its width with the middle
// elided, and the whole text as its tool tip. text() is always the whole text.
class TElidedLabel : public QLabel {
  public:
    using QLabel::QLabel;
    // What the label shows at its present width.
    QString ShownText() const;
    // How the text is shortened to the width it has: in the middle unless set.
    std::function<QString(const QString& text, int width)> Elide;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};

// A group box of radio buttons laid out in columns, filled column by column.
class TRadioGroup : public QGroupBox {
  public:
    TRadioGroup(QWidget* parent, const QString& caption, const QStringList& items, int columns = 1);

    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int index);
    int Count() const { return static_cast<int>(FButtons.size()); }
    QRadioButton* Button(int index) const { return FButtons.at(static_cast<std::size_t>(index)); }

    std::function<void()> OnClick;

  private:
    QButtonGroup* FGroup;
    std::vector<QRadioButton*> FButtons;
    int FItemIndex = -1;
};

class TCheckBox : public QCheckBox {
  public:
    TCheckBox(QWidget* parent, const QString& caption);

    bool Checked() const { return isChecked(); }
    void SetChecked(bool checked);

    std::function<void()> OnClick;
};

// A drop-down list without an edit field: only its items can be chosen.
class TComboBox : public QComboBox {
  public:
    TComboBox(QWidget* parent, const QStringList& items);

    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int index) { setCurrentIndex(index); }

    std::function<void()> OnChange;
};

// A list of items with check boxes.
class TCheckListBox : public QListWidget {
  public:
    TCheckListBox(QWidget* parent, const QStringList& items);

    bool Checked(int index) const;
    void SetChecked(int index, bool checked);

    std::function<void()> OnClickCheck;

  private:
    bool FSettingFromCode = false;
};

// A picture control: shows its picture pixel for pixel (no smoothing, one picture
// pixel to one device pixel also on a high-density screen), sizes itself to it
// and reports mouse positions in picture pixels.
class TImage : public QWidget {
  public:
    // The width of the frame a focused picture draws round what is in view.
    static constexpr int FocusFrameWidth = 2;

    explicit TImage(QWidget* parent);

    // The picture the control shows; call Changed() after altering it.
    TBitmap& Picture() { return FPicture; }
    const TBitmap& Picture() const { return FPicture; }
    void Changed();
    // Shows a fixed picture instead of the bitmap (pictures held in a window).
    void SetImage(const QImage& image);
    // What the control shows, as a QImage (a copy).
    QImage ShownImage() const;

    // A press, and then a double click in place of the second press: the double
    // click is raised first, then the press of its second click. Only the left
    // button double-clicks; the others give a press for each click.
    std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)> OnMouseDown;
    std::function<void()> OnDblClick;
    // Moves (with the buttons held; without any only under mouse tracking) and
    // releases, in picture pixels, which lie outside the picture while a button is
    // held beyond it.
    std::function<void(Qt::MouseButtons, Qt::KeyboardModifiers, int x, int y)> OnMouseMove;
    std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)> OnMouseUp;
    std::function<void()> OnMouseLeave;
    // The wheel (eighths of a degree, as Qt counts) and keys; a handler returns
    // true when it used the event, else it goes on to the control's parents, so
    // that a scroll box still scrolls.
    std::function<bool(QPoint angleDelta, Qt::KeyboardModifiers, int x, int y)> OnWheel;
    std::function<bool(int key, Qt::KeyboardModifiers)> OnKeyDown;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

  private:
    QImage View() const;
    QPoint PicturePos(QPointF position) const;

    TBitmap FPicture;
    QImage FImage;
    bool FUsesImage = false;
};

// Ticks arrive on the window's thread, also while a modal loop runs.
class TTimer : public QObject {
  public:
    explicit TTimer(QObject* parent, int interval = 1000, bool enabled = true);

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool enabled);
    int Interval() const { return FTimer.interval(); }
    void SetInterval(int interval);

    std::function<void()> OnTimer;

  private:
    QTimer FTimer;
    bool FEnabled;
};

// Makes the old platform's font names ("MS Sans Serif", "Comic Sans MS",
// "Marlett") fall back, where the machine lacks them, to fonts in which every
// caption drawn for the old fonts keeps fitting its control.
void RegisterFontSubstitutes();

// A QImage that shares the bitmap's pixels: valid while the bitmap is unchanged.
QImage BitmapView(const TBitmap& bitmap);
