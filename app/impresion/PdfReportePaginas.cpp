#include "PdfReportePaginas.h"

#include <algorithm>
#include <cmath>

namespace PdfReporte::Paginas {

namespace {

// Where the next piece goes: the last page, from `y` down.
class Cursor
{
public:
    explicit Cursor(qreal altoUtil)
        : m_altoUtil(altoUtil)
    {
        m_paginas.append(Pagina {});
    }

    qreal y() const { return m_y; }
    void avanzar(qreal cuanto) { m_y += cuanto; }

    // A piece of `alto` goes to a fresh page when it does not fit below what the page holds; on
    // an empty page it stays, whatever its height.
    void hacerSitio(qreal alto)
    {
        if (m_y > 0 && m_y + alto > m_altoUtil)
            nuevaPagina();
    }

    void nuevaPagina()
    {
        m_paginas.append(Pagina {});
        m_y = 0;
    }

    void poner(Pieza pieza) { m_paginas.last().append(std::move(pieza)); }

    QList<Pagina> terminar()
    {
        if (m_paginas.size() > 1 && m_paginas.last().isEmpty())
            m_paginas.removeLast();
        return std::move(m_paginas);
    }

private:
    qreal m_altoUtil;
    qreal m_y = 0;
    QList<Pagina> m_paginas;
};

// The cells of the header row hold at most half a page, so rows still fit under it.
qreal altoDeEncabezado(const Tabla &tabla, const QList<qreal> &medidas, qreal altoUtil)
{
    if (tabla.sinEncabezado)
        return 0;
    if (tabla.columnas.isEmpty())
        return 10 + 6;
    const Atributos deEncabezado = atributos(tabla.tamano - 0.5, true, Qt::black);
    const qreal maximo = std::floor(altoUtil / 2) - 6;
    qreal mayor = 0;
    for (qsizetype i = 0; i < tabla.columnas.size() && i < medidas.size(); ++i)
        mayor = std::max(
            mayor, alto(tabla.columnas.at(i).titulo, medidas.at(i) - 6, deEncabezado, maximo));
    return mayor + 6;
}

// A cell holds at most what a page shows under the table's header; what does not fit ends with
// an ellipsis, so a row is never taller than a page.
qreal altoDeFila(const Tabla &tabla, const Fila &fila, const QList<qreal> &medidas, qreal ancho,
                 qreal maximo)
{
    const Atributos deFila = atributos(tabla.tamano, fila.negrita, Qt::black);
    if (fila.completa)
        return alto(fila.celdas.value(0), std::max(ancho - 8, 1.0), deFila, maximo) + 6;
    const qsizetype pares = std::min(fila.celdas.size(), medidas.size());
    if (pares == 0)
        return 10 + 6;
    qreal mayor = 0;
    for (qsizetype i = 0; i < pares; ++i)
        mayor = std::max(mayor, alto(fila.celdas.at(i), medidas.at(i) - 6, deFila, maximo));
    return mayor + 6;
}

// The header stands on the page of the first row and again at the top of every page the table
// continues onto.
void ponerTabla(Cursor &cursor, const Tabla &tabla, qreal ancho, qreal altoUtil)
{
    const QList<qreal> medidas = anchos(tabla, ancho);
    const qreal encabezado = tabla.filas.isEmpty() ? 0 : altoDeEncabezado(tabla, medidas, altoUtil);
    const qreal maximo = std::floor(altoUtil - encabezado) - 6;
    bool colocada = false;
    for (qsizetype i = 0; i < tabla.filas.size(); ++i) {
        const qreal alto = altoDeFila(tabla, tabla.filas.at(i), medidas, ancho, maximo);
        const qreal conEncabezado = alto + (colocada ? 0 : encabezado);
        const qreal antes = cursor.y();
        cursor.hacerSitio(conEncabezado);
        const bool paginaNueva = antes > 0 && cursor.y() == 0;
        if ((paginaNueva || !colocada) && encabezado > 0) {
            cursor.poner(PiezaEncabezado {&tabla, cursor.y(), encabezado});
            cursor.avanzar(encabezado);
        }
        cursor.poner(PiezaFila {&tabla, i, cursor.y(), alto});
        cursor.avanzar(alto);
        colocada = true;
    }
    cursor.avanzar(10);
}

} // namespace

QList<qreal> anchos(const Tabla &tabla, qreal ancho)
{
    qreal suma = 0;
    for (const Columna &columna : tabla.columnas)
        suma += columna.ancho;
    QList<qreal> medidas;
    medidas.reserve(tabla.columnas.size());
    for (const Columna &columna : tabla.columnas)
        medidas.append(columna.ancho / std::max(suma, 0.001) * ancho);
    return medidas;
}

QList<Pagina> paginar(const Documento &documento, qreal ancho, qreal altoUtil)
{
    Cursor cursor(altoUtil);
    for (const Bloque &bloque : documento.bloques) {
        if (const auto *titulo = std::get_if<Titulo>(&bloque)) {
            const Atributos negrita = atributos(13, true, Qt::black);
            const qreal h = alto(titulo->texto, ancho, negrita, std::floor(altoUtil));
            // A title keeps 30 points of what follows it on its page.
            cursor.hacerSitio(h + 30);
            cursor.poner(PiezaTexto {titulo->texto, negrita, cursor.y(), h});
            cursor.avanzar(h + 6);
        } else if (const auto *texto = std::get_if<Texto>(&bloque)) {
            const Atributos deTexto = atributos(texto->tamano, texto->negrita, texto->color);
            const qreal h = alto(texto->texto, ancho, deTexto, std::floor(altoUtil));
            cursor.hacerSitio(h);
            cursor.poner(PiezaTexto {texto->texto, deTexto, cursor.y(), h});
            cursor.avanzar(h + 3);
        } else if (const auto *tabla = std::get_if<Tabla>(&bloque)) {
            ponerTabla(cursor, *tabla, ancho, altoUtil);
        } else if (const auto *espacio = std::get_if<Espacio>(&bloque)) {
            cursor.avanzar(espacio->alto);
        } else if (const auto *dibujo = std::get_if<Dibujo>(&bloque)) {
            cursor.hacerSitio(dibujo->alto);
            cursor.poner(PiezaDibujo {dibujo, cursor.y(), dibujo->alto});
            cursor.avanzar(dibujo->alto);
        } else if (cursor.y() > 0) {
            cursor.nuevaPagina();
        }
    }
    return cursor.terminar();
}

} // namespace PdfReporte::Paginas
