#pragma once
// What the two password windows share: caption, fixed frame and size, and the padlock picture.

class QDialog;
class QLabel;

// Gives the window its caption "Пароль", a fixed 357 x 115 client area without title-bar
// buttons, centred on the screen; returns the 50 x 50 picture placed at its top left.
QLabel* SetUpPasswordWindow(QDialog* window);
