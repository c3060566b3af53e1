/*
 * Forwards the canvas's drawing and data calls to function objects that a test assigns, so a suite
 * can record the arguments or answer with fixed values. The overrides look at their function on
 * each call and keep no result, so a piece can be assigned, replaced or cleared between two paints
 * and the next call uses it. Whatever a lambda captures by reference has to outlive the last call
 * made through these objects.
 */
#pragma once

#include "texto/Lienzo.h"

#include <QMenu>

#include <functional>
#include <memory>

// The canvas's drawings and data as a test sets them, piece by piece: a piece left unset draws
// nothing, and reads as no notes, no proposals, no scene facts and empty header values.
struct DibujoLienzoPrueba
    : Lienzo::DibujoHoja
    , Lienzo::DibujoTarjetas
{
    std::function<void(QPainter &, const QString &texto, const QRectF &hoja, bool noche)>
        marcaAguaDe;
    std::function<void(QPainter &, int pagina, const QJsonObject &configuracion,
                       const Lienzo::DatosDocumento &datos, const QRectF &hoja, bool noche)>
        encabezadosDe;
    std::function<void(QPainter &, const QList<GruposEscenas::Tramo> &, qreal origenVista,
                       const QRectF &hoja)>
        gruposDe;
    // The rectangle returned here goes back unchanged to whoever called `tarjeta`.
    std::function<QRectF(QPainter &, const QJsonObject &nota, const QPointF &en)> tarjetaDe;
    std::function<QRectF(QPainter &, const Lienzo::ItemPropuesta &, const QPointF &en)>
        tarjetaPropuestaDe;
    std::function<void(QPainter &, const QRectF &marco)> iconoDe;

    void marcaAgua(QPainter &pintor, const QString &texto, const QRectF &hoja, bool noche) override
    {
        if (marcaAguaDe)
            marcaAguaDe(pintor, texto, hoja, noche);
    }
    void encabezados(QPainter &pintor, int pagina, const QJsonObject &configuracion,
                     const Lienzo::DatosDocumento &datos, const QRectF &hoja, bool noche) override
    {
        if (encabezadosDe)
            encabezadosDe(pintor, pagina, configuracion, datos, hoja, noche);
    }
    void grupos(QPainter &pintor, const QList<GruposEscenas::Tramo> &tramos, qreal origenVista,
                const QRectF &hoja) override
    {
        if (gruposDe)
            gruposDe(pintor, tramos, origenVista, hoja);
    }
    QRectF tarjeta(QPainter &pintor, const QJsonObject &nota, const QPointF &en) override
    {
        // With no function set the answer is a null rectangle, zero wide and zero high at the
        // origin and not at `en`, so a test that needs the card to take up room has to return a
        // size of its own.
        return tarjetaDe ? tarjetaDe(pintor, nota, en) : QRectF();
    }
    QRectF tarjetaPropuesta(QPainter &pintor, const Lienzo::ItemPropuesta &propuesta,
                            const QPointF &en) override
    {
        return tarjetaPropuestaDe ? tarjetaPropuestaDe(pintor, propuesta, en) : QRectF();
    }
    void icono(QPainter &pintor, const QRectF &marco) override
    {
        if (iconoDe)
            iconoDe(pintor, marco);
    }
};

struct DatosLienzoPrueba : Lienzo::Datos
{
    // The getters that use these are const, but so is calling a std::function, so a lambda set
    // here may still count its calls or change what it captured by reference.
    std::function<QList<Lienzo::NotasDeRenglon>()> notasDe;
    std::function<QList<Lienzo::ItemPropuesta>()> propuestasDe;
    std::function<Lienzo::DatosEscena(const QString &)> escenaDe;
    std::function<QHash<QString, QString>()> numerosEscenasDe;
    std::function<Lienzo::DatosDocumento()> documentoDe;
    std::function<std::unique_ptr<QMenu>(const QString &renglonId,
                                         const std::optional<QString> &propuestaId)>
        menuPropuestaDe;

    QList<Lienzo::NotasDeRenglon> notas() const override
    {
        return notasDe ? notasDe() : QList<Lienzo::NotasDeRenglon>();
    }
    QList<Lienzo::ItemPropuesta> propuestas() const override
    {
        return propuestasDe ? propuestasDe() : QList<Lienzo::ItemPropuesta>();
    }
    Lienzo::DatosEscena escena(const QString &id) const override
    {
        return escenaDe ? escenaDe(id) : Lienzo::DatosEscena();
    }
    QHash<QString, QString> numerosEscenas() const override
    {
        return numerosEscenasDe ? numerosEscenasDe() : QHash<QString, QString>();
    }
    Lienzo::DatosDocumento documento() const override
    {
        return documentoDe ? documentoDe() : Lienzo::DatosDocumento();
    }
    std::unique_ptr<QMenu> menuPropuesta(const QString &renglonId,
                                         const std::optional<QString> &propuestaId) override
    {
        // The fallback is an empty menu and not a null pointer, so a caller can use the result
        // without a check. The unique_ptr hands the menu over to the caller, so a function set
        // here has to give up ownership of what it returns.
        return menuPropuestaDe ? menuPropuestaDe(renglonId, propuestaId)
                               : std::make_unique<QMenu>();
    }
};
