#pragma once
// The one way the program shows a standard message box. Tests install their own answerer.

#include <QString>

#include <QPoint>
#include <QSize>

class QWidget;

enum class TMsgKind { Warning, Error, Information, Confirmation };
enum class TMsgButtons { Yes, YesNo, Ok };
enum class TMsgAnswer { Yes, No, Ok };

class IMessageBoxes {
public:
    virtual ~IMessageBoxes() = default;
    virtual TMsgAnswer Show(QWidget* parent, TMsgKind kind, const QString& text,
                            TMsgButtons buttons) = 0;
};

// Shows a box through the installed answerer (the toolkit's standard boxes when none is).
TMsgAnswer ShowMessage(QWidget* parent, TMsgKind kind, const QString& text, TMsgButtons buttons);

// Installs an answerer; nullptr goes back to the standard boxes. Not owned.
void SetMessageBoxes(IMessageBoxes* boxes);

// Where a standard box of the given frame size goes: centred over its parent's window when that
// is on screen, otherwise (the main window not shown yet) centred on the screen; kept on it.
QPoint MessageBoxPosition(const QWidget* parent, const QSize& size);
