/*
 * Builds the dialog's rows once, at construction: it picks the archived items out of the given
 * list, keeping their order, and shows a single message when there are none. Clicking a row's
 * button only calls the `regresar` callback with the item's id; the row stays and the dialog
 * remains open unless the caller acts. The static `regresar` is separate from that callback: it is
 * the edit itself, made on whichever calendar is passed in.
 */
#include "ArchivoCalendario.h"

#include "FichaStrip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

ArchivoCalendario::ArchivoCalendario(const QList<CalendarioRodaje::Item> &todos, const Datos &datos,
                                     bool editable, Regresar regresar, QWidget *padre)
    : QDialog(padre)
{
    setWindowModality(Qt::WindowModal);
    setFixedWidth(520);
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(20, 20, 20, 20);
    columna->setSpacing(10);

    auto *cabecera = new QHBoxLayout;
    auto *titulo = new QLabel(tr("Archivo"));
    QFont negrita = titulo->font();
    negrita.setBold(true);
    titulo->setFont(negrita);
    cabecera->addWidget(titulo);
    cabecera->addStretch();
    auto *cerrar = new QPushButton(tr("Cerrar"));
    cerrar->setObjectName(QStringLiteral("cerrar"));
    cerrar->setAutoDefault(false);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    cabecera->addWidget(cerrar);
    columna->addLayout(cabecera);

    QList<CalendarioRodaje::Item> archivados;
    for (const CalendarioRodaje::Item &item : todos)
        if (item.archivado)
            archivados.append(item);
    if (archivados.isEmpty()) {
        auto *vacio = new QLabel(tr("No hay nada en el archivo."));
        vacio->setObjectName(QStringLiteral("vacio"));
        vacio->setForegroundRole(QPalette::PlaceholderText);
        columna->addWidget(vacio);
        return;
    }
    auto *desplazable = new QScrollArea;
    desplazable->setWidgetResizable(true);
    desplazable->setMinimumHeight(240);
    auto *lista = new QWidget;
    auto *pila = new QVBoxLayout(lista);
    pila->setSpacing(6);
    for (const CalendarioRodaje::Item &item : archivados) {
        auto *fila = new QHBoxLayout;
        fila->addWidget(new FichaStrip(item, datos(item), false), 1);
        if (editable) {
            auto *boton = new QPushButton(tr("Regresar a Por asignar"));
            boton->setObjectName(QStringLiteral("regresar"));
            // The buttons all share one object name, so the id stored here is what tells them
            // apart.
            boton->setProperty("strip", item.id);
            boton->setFlat(true);
            boton->setAutoDefault(false);
            boton->setCursor(Qt::PointingHandCursor);
            QPalette enlace = boton->palette();
            enlace.setColor(QPalette::ButtonText, enlace.color(QPalette::Link));
            boton->setPalette(enlace);
            // `item` refers into `archivados`, which is gone once the constructor returns, so the
            // click handler needs its own copy of the id.
            const QString id = item.id;
            connect(boton, &QPushButton::clicked, this, [regresar, id] {
                if (regresar)
                    regresar(id);
            });
            fila->addWidget(boton);
        }
        pila->addLayout(fila);
    }
    // Takes up the spare height, so a short list stays packed at the top.
    pila->addStretch();
    desplazable->setWidget(lista);
    columna->addWidget(desplazable, 1);
}

void ArchivoCalendario::regresar(CalendarioRodaje &cal, const QString &id)
{
    // This step clears the archive flag and leaves the date alone; `mover`, given no date, then
    // does the placing in the column.
    cal.poner(id, CalendarioRodaje::CambioFecha::igual(), std::nullopt, false);
    cal.mover({id}, std::nullopt);
}
