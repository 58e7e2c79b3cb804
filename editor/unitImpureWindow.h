#pragma once

#include <QDialog>

#include <array>
#include <string>

class QGroupBox;
class QLabel;
class QPushButton;

// Shows, after a load that needed cascade loading, the key each of the 28 files
// should have had beside the key really loaded, every difference in red.
class TImpureDisplay : public QDialog {
  public:
    explicit TImpureDisplay(QWidget* parent = nullptr);

    // Fills the rows with the key each part's files should have had and the keys
    // really loaded, every loaded key that differs in red.
    void ShowKeys(const std::array<std::string, 14>& expected, const std::array<std::string, 14>& loadedAtt,
                  const std::array<std::string, 14>& loadedS16);

    // Why files were passed over on the way to the one loaded, per row, as the
    // Loaded labels' tool tips ("a43j.s16: Read beyond end of file"); an empty
    // text leaves a label without one.
    void ShowReasons(const std::array<std::string, 14>& att, const std::array<std::string, 14>& s16);

    QGroupBox* Att;
    QLabel* Label1;
    QLabel* Label2;
    // Row n - 1 belongs to body part n - 1, from the head to the tail tip.
    std::array<QLabel*, 14> EAtt{};
    std::array<QLabel*, 14> LAtt{};
    QGroupBox* GroupBox1;
    QLabel* Label3;
    QLabel* Label4;
    std::array<QLabel*, 14> ES16{};
    std::array<QLabel*, 14> LS16{};
    QPushButton* Button1;

  protected:
    // Centred on the screen, not over the main window.
    void showEvent(QShowEvent* event) override;
    // "Dismiss" is the only way out: Escape does not close the dialog.
    void reject() override {}
};

// Colours Loaded red when its text differs from Expected's (case-sensitive), else
// in the window-text colour.
void CompareLabels(QLabel* Expected, QLabel* Loaded);
// The colour a label's text is drawn in.
QColor LabelColour(const QLabel* label);
