#pragma once

// What every window of the editor builds its controls with.

#include <QFont>
#include <QLabel>
#include <QScreen>
#include <QString>
#include <QWidget>

// The font of every form and its controls.
inline QFont FormFont()
{
    QFont font("MS Sans Serif");
    font.setPixelSize(11);
    return font;
}

// A label named name with its top-left corner at (x, y): as wide as its text, or
// width pixels wide and one line high when width is given.
inline QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, int x, int y, int width = 0)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->move(x, y);
    if (width > 0)
        label->resize(width, 13);
    else
        label->adjustSize();
    return label;
}

// Puts a window in the middle of the screen it is shown on.
inline void CentreOnScreen(QWidget& window)
{
    window.move(window.screen()->availableGeometry().center() - window.rect().center());
}
