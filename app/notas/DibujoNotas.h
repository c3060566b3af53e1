#pragma once

#include "sesion/ItemPropuesta.h"
#include "texto/Lienzo.h"

#include <QJsonObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>

class VentanaEditor;
class QPainter;

// The note column beside the sheets: the size of a note card, how one card and one note icon
// look, in canvas points with y growing down. The canvas decides where each goes and answers the
// clicks; this only draws.
//
// Card texts are laid out on a 72-dpi device, as the script text is, so their point sizes reach
// the canvas unrounded whatever the screen.
namespace DibujoNotas {

inline constexpr qreal ancho = 172.5;
inline constexpr qreal hueco = Lienzo::huecoTarjetas;
inline constexpr qreal extra = Lienzo::extraTarjetas;

// The height of the card of `nota`: the header and the quote, the content (measured without the
// drawn line spacing, at most four lines' worth), a row for the replies when there are any.
qreal alto(const QJsonObject &nota);

// Draws the card with its top-left corner at `en` and answers its frame. The owner's name and id
// for notes without an author come from `control`, when there is one.
QRectF tarjeta(QPainter &pintor, const QJsonObject &nota, const QPointF &en,
               const VentanaEditor *control);

// The height of a proposal card: its description (cut at four lines' worth) and the bands
// around it.
qreal altoPropuesta(const ItemPropuesta &item);

// Draws the card of a proposal with its top-left corner at `en` and answers its frame: green, with
// its author, the description and the accept and reject line (drawing only: the canvas answers
// clicks on the whole card). The owner's id for proposals without an author comes from `control`.
QRectF tarjetaPropuesta(QPainter &pintor, const ItemPropuesta &item, const QPointF &en,
                        const VentanaEditor *control);

// A blue speech bubble filling `marco`.
void icono(QPainter &pintor, const QRectF &marco);

// The cards and the icon above, as the canvas draws its card column. The owner's name and id
// come from `control` while it stands.
class Tarjetas : public Lienzo::DibujoTarjetas
{
public:
    explicit Tarjetas(const VentanaEditor *control = nullptr);

    QRectF tarjeta(QPainter &pintor, const QJsonObject &nota, const QPointF &en) override;
    QRectF tarjetaPropuesta(QPainter &pintor, const ItemPropuesta &propuesta,
                            const QPointF &en) override;
    void icono(QPainter &pintor, const QRectF &marco) override;

private:
    QPointer<const VentanaEditor> m_control;
};

} // namespace DibujoNotas
