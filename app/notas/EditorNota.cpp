/*
 * Sets up a plain text field whose height stays fixed however long its text grows.
 */
#include "EditorNota.h"

EditorNota::EditorNota(const QString &ayuda, int alto, QWidget *padre)
    : QPlainTextEdit(padre)
{
    setPlaceholderText(ayuda);
    setFixedHeight(alto);
    // Tab leaves the field instead of typing a tab.
    setTabChangesFocus(true);
    setStyleSheet(QStringLiteral("EditorNota { border: 1px solid rgb(217, 217, 217);"
                                 " border-radius: 6px; padding: 4px;"
                                 " background: palette(base); }"));
}
