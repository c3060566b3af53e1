#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

// The editor's keyboard explained in one read-only sheet, "Shortcuts del editor": the keys of the
// script text, of block selection, the general commands, formatting and tools, and the find bar,
// each a row of key caps beside a sentence. The table is fixed; it follows neither the user's
// settings nor the menu tables. The editor window presents it while its "atajos" action is checked
// and unchecks it when it closes.
class VistaAtajos : public QDialog
{
    Q_OBJECT

public:
    // One row: the caps, one text each, and the sentence that says what the keys do.
    struct Atajo
    {
        QStringList teclas;
        QString texto;
    };
    struct Seccion
    {
        QString titulo;
        QList<Atajo> atajos;
    };

    explicit VistaAtajos(QWidget *padre = nullptr);

    // The table in display order, with the key names of this desktop and translated texts.
    static QList<Seccion> secciones();
};
