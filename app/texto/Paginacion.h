#pragma once

#include "DisposicionGuion.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

class VistaGuion;
class QTextDocument;

// The sheets of the script text view. Pagination measures the laid-out paragraphs, decides
// after which paragraph (or inside which speech) each US Letter sheet ends, and shows it through
// the layout's per-paragraph adjustments: the space before a paragraph that opens a sheet, the
// splits of a paragraph that runs over a sheet's foot, and the columns of dual dialogue. The
// paragraphs' own formats never change, so pagination never looks like an edit.
//
// Every position it publishes is in sheet coordinates: points down from the top of the first
// sheet's text area, sheet k's text area running from k × 828 to k × 828 + 648.
class Paginacion : public QObject
{
    Q_OBJECT

public:
    // A split of a paragraph at a sheet's foot: the offset inside the paragraph where the next
    // sheet takes over, and the space opened before that line (the rest of the sheet, plus one
    // line for the name over a continued speech).
    using Corte = DisposicionGuion::Corte;
    // A label to draw: "(MORE)" has the type "parenthetical", the continued name "character".
    // A label of a dual-dialogue column names it ("izquierda" or "derecha") and stands centred
    // in it.
    struct Continuacion
    {
        qreal y = 0;
        QString tipo;
        QString texto;
        QString columna;

        bool operator==(const Continuacion &) const = default;
    };
    struct Escena
    {
        qreal y = 0;
        QString id;

        bool operator==(const Escena &) const = default;
    };
    // The paragraph starts of the two columns of one dual-dialogue block.
    struct BloqueDual
    {
        QList<int> izquierda;
        QList<int> derecha;

        bool operator==(const BloqueDual &) const = default;
    };

    static constexpr qreal altoTexto = 648; // room for text on one sheet
    static constexpr qreal paso = 828; // from one sheet's text area to the next one's
    static constexpr int espera = 150; // ms after the last change that can move text
    static constexpr int comprobaciones = 3;

    explicit Paginacion(VistaGuion &vista);

    // Repaginates 0.15 s after the last call, then checks up to three times that no line
    // crosses a sheet's foot, repaginating after each failed check; the view's `paginado`
    // signal carries the sheet count after every run.
    void programar();
    // Paginates now; the number of sheets, at least 1.
    int repaginar();
    // No laid-out line crosses the foot of its sheet's text area.
    bool enOrden() const;
    // Keeps the speech splits on their paragraphs across an accepted change of the characters
    // [inicio, inicio + largo), called before the change is made.
    void correrCortes(int inicio, int largo, const std::optional<QString> &reemplazo);

    // Paragraph start → its splits in text order.
    const QMap<int, QList<Corte>> &cortes() const { return cortes_; }
    const QList<Continuacion> &continuaciones() const { return continuaciones_; }
    const QList<Escena> &escenas() const { return escenas_; }
    const QHash<QString, qreal> &posiciones() const { return posiciones_; }
    const QHash<QString, int> &inicios() const { return inicios_; }

private:
    void correr(quint64 generacion, int comprobacion);

    VistaGuion &vista_;
    QTimer temporizador_;
    // A new trigger makes every pending run and check of the previous one stop.
    quint64 generacion_ = 0;
    QMap<int, QList<Corte>> cortes_;
    QList<Continuacion> continuaciones_;
    QList<Escena> escenas_;
    QHash<QString, qreal> posiciones_;
    QHash<QString, int> inicios_;
};
