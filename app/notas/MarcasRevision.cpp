#include "MarcasRevision.h"

#include "texto/DisposicionGuion.h"
#include "texto/VistaGuion.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace RevisionGuion {

namespace {

// A group takes the visual lines that start less than this below its first one.
constexpr qreal juntar = 6;

struct Lugar
{
    qreal y;
    Fuente fuente;
};

} // namespace

QList<Marca> marcasDe(const VistaGuion &vista, const QList<Tramo> &tramos)
{
    QTextDocument *documento = vista.documento();
    DisposicionGuion *disposicion = vista.disposicion();
    if (!documento || !disposicion)
        return {};
    QList<Lugar> lugares;
    for (const Tramo &tramo : tramos) {
        const auto inicio = vista.inicios().constFind(tramo.id);
        if (inicio == vista.inicios().cend() || vista.ocultos().contains(*inicio))
            continue;
        const QTextBlock bloque = documento->findBlock(*inicio);
        if (!bloque.isValid() || bloque.position() != *inicio)
            continue;
        // The paragraph's own frame first: it lays out what is pending, so its lines stand.
        if (!disposicion->marcoRenglon(bloque.position()))
            continue;
        const QTextLayout *lineas = bloque.layout();
        if (!lineas)
            continue;

        // The span, clamped to the text before the paragraph's break; an empty one is widened
        // to the character it stands at, so it lands on one visual line.
        const int largo = std::max(0, int(bloque.text().size()));
        const int t = std::min(tramo.inicio, largo);
        const int u = std::max(tramo.fin, t);
        const int m = std::min(largo, u);
        int desde = t, hasta = m;
        if (t == m) {
            if (u < largo)
                hasta = t + 1;
            else if (t > 0)
                desde = t - 1;
            else
                desde = hasta = 0;
        }

        for (int i = 0; i < lineas->lineCount(); ++i) {
            const QTextLine linea = lineas->lineAt(i);
            const int v = linea.textStart();
            const int n = linea.textLength();
            bool elegida
                = desde != hasta ? (desde < v + n && v < hasta) : (v <= desde && desde < v + n);
            if (!elegida && largo <= 0 && v == 0)
                elegida = true;
            if (!elegida)
                continue;
            // The frame of the visual line knows where a speech split across sheets put it.
            const std::optional<QRectF> marco = disposicion->marcoRenglon(bloque.position() + v);
            if (!marco)
                continue;
            lugares.append({marco->top(), {tramo.id, tramo.tipo, v, std::min(largo, v + n)}});
        }
    }

    std::stable_sort(lugares.begin(), lugares.end(),
                     [](const Lugar &x, const Lugar &y) { return x.y < y.y; });
    QList<Marca> marcas;
    for (const Lugar &lugar : std::as_const(lugares)) {
        if (!marcas.isEmpty() && lugar.y < marcas.last().y + juntar) {
            QList<Fuente> &fuentes = marcas.last().fuentes;
            const bool repetida
                = std::any_of(fuentes.cbegin(), fuentes.cend(), [&](const Fuente &f) {
                      return f.id == lugar.fuente.id && f.tipo == lugar.fuente.tipo;
                  });
            if (!repetida)
                fuentes.append(lugar.fuente);
            continue;
        }
        marcas.append({lugar.y, {lugar.fuente}});
    }
    return marcas;
}

} // namespace RevisionGuion
