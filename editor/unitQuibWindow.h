#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class TImage;

// The easter egg: a picture and a joke, shown on the fifth and sixth double click
// on the first page's picture.
class TQuibWindow : public QDialog {
  public:
    explicit TQuibWindow(QWidget* parent = nullptr);

    // Hides the window, which ends its modal display.
    void Button1Click(QObject* Sender);

    TImage* Image1;
    QFrame* Bevel1;
    QLabel* Label1;
    QPushButton* Button1;

  protected:
    // Centred on the screen, not over the main window.
    void showEvent(QShowEvent* event) override;
};
