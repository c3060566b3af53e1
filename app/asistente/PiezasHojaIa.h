#pragma once

// What the assistant's sheets share (first the review sheet's tabs: VistaSugerenciasIa.cpp,
// VistaSugerenciasIaCategoria.cpp and VistaRevisionIa.cpp): the pieces their rows are built from
// (plain-text labels, buttons that never take Return by focus, lists that scroll) and how
// suggestions are counted and grouped.

#include "sesion/DesgloseIa.h"

#include <QCoreApplication>
#include <QFont>
#include <QHash>
#include <QJsonObject>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVBoxLayout>

#include <optional>
#include <utility>

namespace PiezasHojaIa {

// Category names are shown as the whole breakdown shows them.
inline QString categoriaVisible(const QString &categoria)
{
    return QCoreApplication::translate("Desglose", categoria.toUtf8().constData());
}

// A record's text under a key: the empty text when it is not a text.
inline QString textoDe(const QJsonObject &registro, QStringView clave)
{
    const QJsonValue valor = registro.value(clave);
    return valor.isString() ? valor.toString() : QString();
}

// A record's id as the service reads it: the empty text when it is not one.
inline QString idDe(const QJsonObject &registro)
{
    return textoDe(registro, u"id");
}

inline QFont escalada(const QFont &base, double factor, std::optional<QFont::Weight> peso = {})
{
    QFont letra = base;
    letra.setPointSizeF(base.pointSizeF() * factor);
    if (peso)
        letra.setWeight(*peso);
    return letra;
}

// Texts of the service and of the assistant are shown as they are, never as markup.
inline QLabel *textoPlano(const QString &texto, QWidget *padre, const QString &nombre)
{
    auto *etiqueta = new QLabel(texto, padre);
    etiqueta->setObjectName(nombre);
    etiqueta->setTextFormat(Qt::PlainText);
    return etiqueta;
}

// A text in the secondary colour, scaled from the sheet's font.
inline QLabel *secundario(const QString &texto, QWidget *padre, const QString &nombre,
                          double factor)
{
    QLabel *etiqueta = textoPlano(texto, padre, nombre);
    etiqueta->setFont(escalada(etiqueta->font(), factor));
    etiqueta->setForegroundRole(QPalette::PlaceholderText);
    return etiqueta;
}

inline QPushButton *boton(const QString &texto, QWidget *padre, const QString &nombre)
{
    auto *b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    // Only the buttons meant for Return take it, never the one that last had the focus.
    b->setAutoDefault(false);
    return b;
}

// A list of rows that scrolls when it outgrows the sheet.
inline std::pair<QScrollArea *, QVBoxLayout *> lista(QWidget *padre, const QString &nombre)
{
    auto *desplazable = new QScrollArea(padre);
    desplazable->setObjectName(nombre);
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::StyledPanel);
    auto *filas = new QWidget(desplazable);
    auto *columna = new QVBoxLayout(filas);
    columna->setContentsMargins(8, 6, 8, 6);
    columna->setSpacing(6);
    desplazable->setWidget(filas);
    return {desplazable, columna};
}

// Only the string ids: a suggestion without one cannot be named to the service.
inline QStringList idsDe(const QList<QJsonObject> &sugerencias)
{
    QStringList ids;
    for (const QJsonObject &sugerencia : sugerencias) {
        const QJsonValue id = sugerencia.value(u"id");
        if (id.isString())
            ids.append(id.toString());
    }
    return ids;
}

// The distinct scenes of the suggestions' lines.
inline qsizetype escenasDe(const QList<QJsonObject> &sugerencias,
                           const QHash<QString, qsizetype> &escenas)
{
    QSet<qsizetype> vistas;
    for (const QJsonObject &sugerencia : sugerencias) {
        const auto escena = escenas.constFind(sugerencia.value(u"elementoId").toString());
        if (escena != escenas.cend())
            vistas.insert(*escena);
    }
    return vistas.size();
}

// The key of a suggestion's element group: its display name lower-cased and untrimmed, so that
// one element spelled in other capitals is one group.
inline QString claveDe(const QJsonObject &sugerencia)
{
    return DesgloseIa::nombre(sugerencia).toLower();
}

} // namespace PiezasHojaIa
