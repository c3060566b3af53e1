#pragma once

#include <QPlainTextEdit>

// The text field of the note sheets: a fixed height, a rounded grey border, a 4-point inset and
// a grey hint while empty.
class EditorNota : public QPlainTextEdit
{
    Q_OBJECT

public:
    EditorNota(const QString &ayuda, int alto, QWidget *padre = nullptr);
    QString texto() const { return toPlainText(); }
};
