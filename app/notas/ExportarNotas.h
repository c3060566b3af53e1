#pragma once

#include "impresion/PdfReporte.h"
#include "modelo/Renglon.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QString>
#include <QTextLayout>

#include <functional>
#include <memory>
#include <optional>

// The notes PDF: which note threads of a script go into it, with the piece of script each was
// made on, and the blocks of the paginated report writer that print them. Pure functions of
// their arguments; the export sheet gathers the arguments and writes the result.
namespace ExportarNotas {

struct Opciones
{
    QString que = QStringLiteral("abiertas"); // "abiertas" or "todas"
    QString orden = QStringLiteral("escena"); // "escena" or "persona"
    bool resumen = true;
    bool respuestas = true;
    bool corvalis = false;

    bool todas() const { return que == u"todas"; }
    bool porPersona() const { return orden == u"persona"; }
    bool operator==(const Opciones &) const = default;

    // The stored form: a JSON object of exactly the five typed keys. Anything else reads as
    // nothing, and the defaults stay.
    QByteArray json() const;
    static std::optional<Opciones> leer(const QByteArray &json);
};

// The user default that keeps the options between exports.
inline const QString claveOpciones = QStringLiteral("opcionesNotasPdf");

// One line of the excerpt: the noted line carries the quote in `marca`.
struct Linea
{
    QString tipo;
    QString antes;
    QString marca;
    QString despues;

    bool operator==(const Linea &) const = default;
};

struct Respuesta
{
    QString de;
    QColor color;
    std::optional<QString> fecha;
    QString contenido;

    bool operator==(const Respuesta &) const = default;
};

struct Nota
{
    int numero = 0;
    QString escenaId;
    QString escena;
    QString escenaNumero;
    std::optional<qint64> escenaPagina;
    std::optional<qint64> pagina;
    QString tipo;
    QString cita;
    QList<Linea> extracto;
    QString de;
    QColor color;
    std::optional<QString> fecha;
    QString contenido;
    bool corvalis = false;
    std::optional<QString> resuelta;
    QList<Respuesta> respuestas;

    bool operator==(const Nota &) const = default;
};

// The owner of the script: whose name and colour a note without an author of its own takes.
struct Dueno
{
    qint64 id = 0;
    QString nombre;
};

// The notes of the script's scenes in script order (a note above the first heading is left out,
// and so is an archived finding of the consultant). `numeros` gives a heading's number; a
// heading without one is numbered by its ordinal.
QList<Nota> notas(const QList<Renglon> &renglones, const QHash<QString, QString> &numeros,
                  const std::function<std::optional<qint64>(const QString &)> &pagina,
                  const std::optional<Dueno> &dueno);
// At most ten lines of the scene around the noted line, at most five of them before it.
QList<Linea> extracto(const QList<Renglon> &escena, const QString &elemento, const QString &cita);
// The text before, of and after the first occurrence of the quote; nothing when it is absent.
std::optional<Linea> fragmento(const QString &texto, const QString &cita);
// "3 mar." in the system's language; nothing for a missing or unreadable date.
std::optional<QString> fecha(const std::optional<QString> &iso);
QString nombreTipo(const QString &tipo);
// The summary line over the document's selection.
QString lineaResumen(int notas, int abiertas, int escenas, bool todas);

// The notes the options select, in order, numbered from 1 without gaps; an author without a name
// is "Sin nombre".
QList<Nota> elegidas(QList<Nota> notas, const Opciones &opciones);
// The report of the selected notes, numbered and grouped.
PdfReporte::Documento documento(QList<Nota> notas, const Opciones &opciones,
                                const QString &tituloGuion);

// Page blocks (ExportarNotasBloques.cpp).
inline const QColor gris {0x6B, 0x72, 0x80};
inline const QColor grisClaro {0xE5, 0xE7, 0xEB};
inline const QColor tinta {0x1F, 0x29, 0x37};
inline const QColor resaltado {0xFE, 0xF3, 0xC7};
inline const QColor resaltadoCerrada {0xF3, 0xF4, 0xF6};
inline const QColor contexto {0x37, 0x41, 0x51};

// Courier asked by name (a metric Courier where fontconfig has one), else the fixed system font.
QFont courier(qreal tamano, bool negrita);

// One piece of text of a note block, laid out once when the block is built.
struct Pedazo
{
    QString texto;
    QList<QTextLayout::FormatRange> formatos;
    QFont fuente;
    QColor color;
    Qt::Alignment alineacion = Qt::AlignLeft;
    qreal x = 0;
    qreal ancho = 0;
    qreal antes = 0;
    std::optional<qreal> borde;
    std::optional<QColor> punto;
    // Set by `dibujarPedazos`.
    qreal arriba = 0;
    qreal alto = 0;
    std::shared_ptr<QTextLayout> disposicion;
};

// Measures the pieces and answers their total height (9 points of space under them included)
// and how to draw them with their column's top-left corner at a point.
struct Medidos
{
    qreal alto = 0;
    std::function<void(QPainter &, QPointF origen)> dibujar;
};
Medidos dibujarPedazos(QList<Pedazo> pedazos);

PdfReporte::Dibujo encabezado(const QString &titulo, const QFont &fuente,
                              const std::optional<QColor> &color,
                              const std::optional<qint64> &pagina);
PdfReporte::Dibujo resumen(const QList<QPair<QString, int>> &escenas,
                           const QList<std::tuple<QString, QColor, int>> &personas);
PdfReporte::Dibujo bloqueNota(const Nota &nota, const Opciones &opciones);

} // namespace ExportarNotas
