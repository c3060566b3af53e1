/*
 * Selects, numbers and groups the notes and turns them into the drawable blocks of the report.
 * `documento` runs `elegidas` first, groups the result both by scene and by person, and appends
 * the summary line, the optional summary box, and a heading and note blocks for each group of the
 * chosen order. Each block is a height, fixed when it is built, and a function that paints it
 * later at a given point, so the functions capture copies of what they need. A note block is a
 * stack of `Pedazo`, put together with `Texto` and measured by `dibujarPedazos`.
 */
#include "ExportarNotas.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextOption>

#include <cmath>
#include <tuple>

namespace ExportarNotas {

namespace {

QString tr(const char *texto)
{
    return QCoreApplication::translate("ExportarNotas", texto);
}

// Pieces are measured with fonts resolved at 72 dots per inch, the PDF's own unit, so what is
// measured when a block is built is what the writer draws.
QPaintDevice *dispositivo72()
{
    // A single pixel is enough, since the image only lends its resolution. It is static because
    // fonts and layouts are given its address.
    static QImage imagen = [] {
        QImage resultado(1, 1, QImage::Format_ARGB32_Premultiplied);
        // QImage takes dots per metre: 72 / 0.0254 is 2834.6, rounded to 2835, which is 72.01 dots
        // per inch.
        const int puntosPorMetro = qRound(72 / 0.0254);
        resultado.setDotsPerMeterX(puntosPorMetro);
        resultado.setDotsPerMeterY(puntosPorMetro);
        return resultado;
    }();
    return &imagen;
}

QFont sistema(qreal tamano, bool negrita)
{
    // Only the font of the attributes is used, so the black has no effect. `fuente` is
    // dereferenced unchecked and has to be set by `atributos`.
    return *PdfReporte::atributos(tamano, negrita, Qt::black).fuente;
}

// Works on its own copy, so the caller's font keeps its spacing.
QFont espaciada(QFont fuente, qreal espacio)
{
    fuente.setLetterSpacing(QFont::AbsoluteSpacing, espacio);
    return fuente;
}

// A note block has a column for its number and then the contents, in what the margins leave of a
// width of 612. Pieces set in by 9 use `anchoInterior`, so they end at the same right edge as
// those that start at 0.
constexpr qreal columnaNumero = 30;
constexpr qreal anchoContenido = 612 - 2 * PdfReporte::margen - columnaNumero;
constexpr qreal anchoInterior = anchoContenido - 9;

// Builds the text of a piece run by run.
class Texto
{
public:
    // Adds a run with its own font and colours. An empty text adds nothing, so callers can pass
    // optional parts without testing them.
    void agregar(const QString &texto, const QFont &fuente, const QColor &color,
                 const std::optional<QColor> &fondo = std::nullopt)
    {
        if (texto.isEmpty())
            return;
        QTextLayout::FormatRange rango;
        // The range starts where the text ends so far, so it must be taken before the text is
        // appended. Adding 3 and then 7 characters gives the ranges 0 to 3 and 3 to 10.
        rango.start = int(texto_.size());
        rango.length = int(texto.size());
        rango.format.setFont(fuente);
        rango.format.setForeground(color);
        if (fondo)
            rango.format.setBackground(*fondo);
        formatos_.append(rango);
        texto_ += texto;
    }

    // Copies the runs gathered so far. The bar, the dot and the alignment keep their defaults, for
    // the caller to set on the result.
    Pedazo pedazo(const QFont &base, const QColor &color, qreal x, qreal ancho, qreal antes) const
    {
        Pedazo p;
        p.texto = texto_;
        p.formatos = formatos_;
        p.fuente = base;
        p.color = color;
        p.x = x;
        p.ancho = ancho;
        p.antes = antes;
        return p;
    }

private:
    QString texto_;
    QList<QTextLayout::FormatRange> formatos_;
};

// The paragraphs of a text, at its blank lines, each trimmed, empty ones dropped.
QStringList parrafos(const QString &texto)
{
    // Four line breaks in a row yield an empty part between two paragraphs, which is dropped. A
    // single line break does not divide the text.
    QStringList lista;
    for (const QString &parte : texto.split(QStringLiteral("\n\n"))) {
        const QString recortada = parte.trimmed();
        if (!recortada.isEmpty())
            lista.append(recortada);
    }
    return lista;
}

// The left and right insets of an excerpt line, by type. A dialogue line starts 55 further in and
// loses 55 + 80 = 135 of its width; unlisted types use the full width.
QPair<qreal, qreal> sangrias(const QString &tipo)
{
    if (tipo == u"character")
        return {120, 0};
    if (tipo == u"parenthetical")
        return {90, 100};
    if (tipo == u"dialogue")
        return {55, 80};
    return {0, 0};
}

void textoEnUnaLinea(QPainter &pintor, const QString &texto, const QFont &fuente,
                     const QColor &color, const QRectF &caja, Qt::Alignment alineacion)
{
    // The same 72-dpi font measures and draws, so the text shortened to the width of the box also
    // fits it when painted.
    const QFont resuelta(fuente, dispositivo72());
    const QString visible = QFontMetricsF(resuelta).elidedText(texto, Qt::ElideRight, caja.width());
    pintor.save();
    pintor.setFont(resuelta);
    pintor.setPen(color);
    pintor.drawText(caja, int(alineacion | Qt::AlignTop | Qt::TextSingleLine), visible);
    pintor.restore();
}

} // namespace

QFont courier(qreal tamano, bool negrita)
{
    QFont fuente(QStringLiteral("Courier"));
    fuente.setStyleHint(QFont::TypeWriter);
    // Asking for the family may yield a substitute. One that is not fixed-pitch would spoil the
    // look of a script, so the system's fixed font replaces it.
    if (!QFontInfo(fuente).fixedPitch())
        fuente = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Size, weight and hinting are set after the choice, because the fallback replaces the whole
    // font and brings its own.
    fuente.setPointSizeF(tamano);
    fuente.setWeight(QFont::Normal);
    fuente.setBold(negrita);
    fuente.setHintingPreference(QFont::PreferNoHinting);
    return fuente;
}

// Lays the pieces out one below another and stores each one's position and layout in the list. Two
// pieces with `antes` 4 and 2 and heights 11.2 and 10.1 round up to 12 and 11: they start at 4 and
// 18, the total is 29, and the answer is 38 with the space below.
Medidos dibujarPedazos(QList<Pedazo> pedazos)
{
    qreal total = 0;
    for (Pedazo &pedazo : pedazos) {
        // The dot takes 9 of the width, the same 9 by which drawing shifts the text. The floor of
        // 1 keeps the layout from getting a zero or negative width.
        const qreal ancho = std::max(pedazo.ancho - (pedazo.punto ? 9 : 0), 1.0);
        auto disposicion = std::make_shared<QTextLayout>(
            pedazo.texto, QFont(pedazo.fuente, dispositivo72()), dispositivo72());
        QList<QTextLayout::FormatRange> formatos = pedazo.formatos;
        // A run's font overrides that of the layout, so it needs the same resolution, or the runs
        // would be measured at another size than their base.
        for (QTextLayout::FormatRange &rango : formatos)
            rango.format.setFont(QFont(rango.format.font(), dispositivo72()));
        disposicion->setFormats(formatos);
        QTextOption opcion(pedazo.alineacion);
        opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        disposicion->setTextOption(opcion);
        disposicion->beginLayout();
        qreal y = 0;
        for (QTextLine linea = disposicion->createLine(); linea.isValid();
             linea = disposicion->createLine()) {
            linea.setLeadingIncluded(true);
            // The width must be set before the height is read: it decides how much text the line
            // takes, and so which fonts count in its height.
            linea.setLineWidth(ancho);
            linea.setPosition(QPointF(0, y));
            y += linea.height();
        }
        disposicion->endLayout();
        pedazo.disposicion = disposicion;
        // Rounded up, so the stacked pieces cannot overlap by a fraction.
        pedazo.alto = std::ceil(y);
        pedazo.arriba = total + pedazo.antes;
        total += pedazo.antes + pedazo.alto;
    }
    // The list is copied into the function while the layouts are shared by pointer, so they
    // outlive this call and painting uses the very lines that were measured.
    const auto dibujar = [pedazos](QPainter &pintor, QPointF origen) {
        for (const Pedazo &pedazo : pedazos) {
            const qreal arriba = origen.y() + pedazo.arriba;
            // The bar starts halfway into the space above the piece. With an `antes` of 5 it
            // leaves a gap of 2.5 below the previous bar; with 0 the two bars join, as between a
            // character and the dialogue.
            if (pedazo.borde)
                pintor.fillRect(QRectF(origen.x() + *pedazo.borde, arriba - pedazo.antes / 2, 1.5,
                                       pedazo.antes / 2 + pedazo.alto),
                                grisClaro);
            qreal izquierda = origen.x() + pedazo.x;
            if (pedazo.punto) {
                pintor.save();
                pintor.setRenderHint(QPainter::Antialiasing);
                pintor.setPen(Qt::NoPen);
                pintor.setBrush(*pedazo.punto);
                pintor.drawEllipse(QRectF(izquierda, arriba + 3, 6, 6));
                pintor.restore();
                izquierda += 9;
            }
            pintor.save();
            pintor.setPen(pedazo.color);
            pedazo.disposicion->draw(&pintor, QPointF(izquierda, arriba));
            pintor.restore();
        }
    };
    return Medidos {total + 9, dibujar};
}

// Builds a group heading: an optional dot, the title on one line, the page at the right and a rule
// below. The rule runs from 28 to 29.5, inside the height of 30.
PdfReporte::Dibujo encabezado(const QString &titulo, const QFont &fuente,
                              const std::optional<QColor> &color,
                              const std::optional<qint64> &pagina)
{
    const auto pintar = [titulo, fuente, color, pagina](QPainter &pintor, QPointF en, qreal w) {
        const qreal x = en.x();
        const qreal y = en.y();
        qreal tx = x;
        if (color) {
            pintor.save();
            pintor.setRenderHint(QPainter::Antialiasing);
            pintor.setPen(Qt::NoPen);
            pintor.setBrush(*color);
            pintor.drawEllipse(QRectF(x, y + 18, 6, 6));
            pintor.restore();
            tx = x + 9;
        }
        // The 64 at the right are kept for the page even when there is none. With a dot the box
        // starts 9 later and is 9 narrower, so it ends at the same place.
        textoEnUnaLinea(pintor, titulo, fuente, tinta, QRectF(tx, y + 12, w - (tx - x) - 64, 16),
                        Qt::AlignLeft);
        if (pagina)
            textoEnUnaLinea(
                pintor, QCoreApplication::translate("ExportarNotas", "pág. %1").arg(*pagina),
                sistema(8, false), gris, QRectF(x + w - 64, y + 15, 64, 12), Qt::AlignRight);
        pintor.fillRect(QRectF(x, y + 28, w, 1.5), tinta);
    };
    return PdfReporte::Dibujo {30, pintar};
}

// Draws a rounded box with two lists side by side: notes per scene and notes per person.
PdfReporte::Dibujo resumen(const QList<QPair<QString, int>> &escenas,
                           const QList<std::tuple<QString, QColor, int>> &personas)
{
    // The longer list decides the height: rows of 13 start at 24, and 10 are left under the last.
    // For 3 scenes and 5 people that is 5 × 13 + 34 = 99, and the block asks for 111 to leave 12
    // below the box.
    const qreal alto = 13 * qreal(std::max(escenas.size(), personas.size())) + 34;
    const auto pintar = [escenas, personas, alto](QPainter &pintor, QPointF en, qreal w) {
        const qreal x = en.x();
        const qreal y = en.y();
        pintor.save();
        pintor.setRenderHint(QPainter::Antialiasing);
        pintor.setPen(QPen(grisClaro, 1));
        pintor.setBrush(Qt::NoBrush);
        pintor.drawRoundedRect(QRectF(x, y, w, alto), 6, 6);
        pintor.restore();
        // `c` is the width inside the insets of 12, `g` the scene column and `j` the person
        // column, with 12 between them. For a `w` of 500 they are 476, 295.12 and 168.88.
        const qreal c = w - 24;
        const qreal g = 0.62 * c;
        const qreal j = c - g - 12;
        const QFont titulo = espaciada(sistema(7, true), 0.8);
        textoEnUnaLinea(pintor,
                        QCoreApplication::translate("ExportarNotas", "Por escena").toUpper(),
                        titulo, gris, QRectF(x + 12, y + 10, g, 12), Qt::AlignLeft);
        textoEnUnaLinea(pintor,
                        QCoreApplication::translate("ExportarNotas", "Por persona").toUpper(),
                        titulo, gris, QRectF(x + g + 24, y + 10, j, 12), Qt::AlignLeft);
        for (qsizetype i = 0; i < escenas.size(); ++i) {
            const qreal arriba = y + 24 + 13 * qreal(i);
            textoEnUnaLinea(pintor, escenas.at(i).first, courier(8, false), tinta,
                            QRectF(x + 12, arriba, g - 28, 13), Qt::AlignLeft);
            // The count's box ends at `x + g + 12`, the right edge of the scene column, and starts
            // 4 after the box of the label, so a long label is shortened before it reaches the
            // number.
            textoEnUnaLinea(pintor, QString::number(escenas.at(i).second), sistema(8.5, false),
                            Qt::black, QRectF(x + g - 12, arriba, 24, 13), Qt::AlignRight);
        }
        for (qsizetype i = 0; i < personas.size(); ++i) {
            const qreal arriba = y + 24 + 13 * qreal(i);
            const auto &[nombre, color, cuantas] = personas.at(i);
            pintor.save();
            pintor.setRenderHint(QPainter::Antialiasing);
            pintor.setPen(Qt::NoPen);
            pintor.setBrush(color);
            pintor.drawEllipse(QRectF(x + g + 24, arriba + 3, 6, 6));
            pintor.restore();
            textoEnUnaLinea(pintor, nombre, sistema(8.5, false), Qt::black,
                            QRectF(x + g + 33, arriba, j - 33, 13), Qt::AlignLeft);
            // This box ends at `x + g + j + 24`, which equals `x + w - 12`, the inner right edge
            // of the frame.
            textoEnUnaLinea(pintor, QString::number(cuantas), sistema(8.5, false), Qt::black,
                            QRectF(x + g + j, arriba, 24, 13), Qt::AlignRight);
        }
    };
    return PdfReporte::Dibujo {alto + 12, pintar};
}

// Builds the pieces from top to bottom: type label, excerpt, author line, paragraphs and replies.
// They are measured here, so the height is known before anything is painted.
PdfReporte::Dibujo bloqueNota(const Nota &nota, const Opciones &opciones)
{
    // A note resolved by someone without a name holds an empty string and still counts as
    // resolved. Resolved notes get grey text and a grey mark behind the quote.
    const bool resuelta = nota.resuelta.has_value();
    const QColor colorTexto = resuelta ? gris : tinta;
    const QColor fondoCita = resuelta ? resaltadoCerrada : resaltado;
    QList<Pedazo> pedazos;

    // The excerpt, under its type label.
    if (!nota.tipo.isEmpty()) {
        Texto etiqueta;
        etiqueta.agregar(nota.tipo.toUpper() + QStringLiteral("  "),
                         espaciada(sistema(6.5, false), 0.6), gris);
        Pedazo p = etiqueta.pedazo(sistema(6.5, false), gris, 9, anchoInterior, 4);
        p.borde = 0;
        pedazos.append(p);
    }
    for (qsizetype i = 0; i < nota.extracto.size(); ++i) {
        const Linea &linea = nota.extracto.at(i);
        const bool mayusculas = linea.tipo == u"scene_heading" || linea.tipo == u"character"
            || linea.tipo == u"transition";
        // Capitals are applied to each part after the split. Doing it before could stop the quote
        // from matching, and `agregar` takes its range from the text as changed, whose length may
        // differ.
        const auto caja = [mayusculas](const QString &t) {
            return mayusculas ? t.toUpper() : t;
        };
        const QFont fuente = courier(9, linea.tipo == u"scene_heading");
        Texto texto;
        texto.agregar(caja(linea.antes), fuente, contexto);
        texto.agregar(caja(linea.marca), fuente, tinta, fondoCita);
        texto.agregar(caja(linea.despues), fuente, contexto);
        const auto [izquierda, derecha] = sangrias(linea.tipo);
        // Dialogue and parentheticals follow the line above without a gap, so a speech reads as
        // one unit.
        const qreal antes
            = i == 0 ? 2 : (linea.tipo == u"parenthetical" || linea.tipo == u"dialogue" ? 0 : 5);
        Pedazo p = texto.pedazo(fuente, contexto, 9 + izquierda,
                                anchoInterior - izquierda - derecha, antes);
        if (linea.tipo == u"transition")
            p.alineacion = Qt::AlignRight;
        p.borde = 0;
        pedazos.append(p);
    }

    // Who wrote it, when, where, and whether it was resolved.
    {
        Texto autor;
        autor.agregar(nota.de, sistema(8, true), tinta);
        QString detalle;
        if (nota.fecha)
            detalle += QStringLiteral("  ") + *nota.fecha;
        // Under a person's heading nothing says where the note is, so its scene and page go here,
        // as in "  3 mar  · Esc. 4 · pág. 12". In scene order the group heading names the scene.
        if (opciones.porPersona()) {
            QStringList partes;
            if (!nota.escenaNumero.isEmpty())
                partes.append(
                    QCoreApplication::translate("ExportarNotas", "Esc. %1").arg(nota.escenaNumero));
            if (nota.pagina)
                partes.append(
                    QCoreApplication::translate("ExportarNotas", "pág. %1").arg(*nota.pagina));
            if (!partes.isEmpty())
                detalle += QStringLiteral("  · ") + partes.join(QStringLiteral(" · "));
        }
        autor.agregar(detalle, sistema(8, false), gris);
        if (resuelta) {
            autor.agregar(QStringLiteral("   "), sistema(8, false), gris);
            // An empty name leaves the bare badge, without the separator.
            const QString insignia = nota.resuelta->isEmpty()
                ? QCoreApplication::translate("ExportarNotas", "Resuelta")
                : QCoreApplication::translate("ExportarNotas", "Resuelta · %1").arg(*nota.resuelta);
            autor.agregar(insignia.toUpper(), espaciada(sistema(6.5, true), 0.6), gris);
        }
        Pedazo p = autor.pedazo(sistema(8, false), tinta, 0, anchoContenido, 4);
        p.punto = nota.color;
        pedazos.append(p);
    }

    // The note's paragraphs; a finding of the consultant leads with its first one in bold.
    const QStringList partes = parrafos(nota.contenido);
    for (qsizetype i = 0; i < partes.size(); ++i) {
        // A finding of a single paragraph stays in normal weight, or all of it would be bold.
        const bool negrita = i == 0 && nota.corvalis && partes.size() > 1;
        Texto texto;
        texto.agregar(partes.at(i), sistema(9.5, negrita), colorTexto);
        pedazos.append(
            texto.pedazo(sistema(9.5, negrita), colorTexto, 0, anchoContenido, i == 0 ? 1 : 3));
    }

    // Replies are set in by 9 beside a grey bar, each with its author's dot and date above its
    // paragraphs.
    if (opciones.respuestas) {
        for (const Respuesta &respuesta : nota.respuestas) {
            Texto cabecera;
            // `elegidas` fills in missing names for notes only, so those of replies are filled in
            // here.
            cabecera.agregar(respuesta.de.isEmpty()
                                 ? QCoreApplication::translate("ExportarNotas", "Sin nombre")
                                 : respuesta.de,
                             sistema(8, true), tinta);
            if (respuesta.fecha)
                cabecera.agregar(QStringLiteral("  ") + *respuesta.fecha, sistema(8, false), gris);
            Pedazo p = cabecera.pedazo(sistema(8, false), tinta, 9, anchoInterior, 5);
            p.borde = 0;
            p.punto = respuesta.color;
            pedazos.append(p);
            for (const QString &parte : parrafos(respuesta.contenido)) {
                Texto texto;
                texto.agregar(parte, sistema(9, false), colorTexto);
                Pedazo q = texto.pedazo(sistema(9, false), colorTexto, 9, anchoInterior, 1);
                q.borde = 0;
                pedazos.append(q);
            }
        }
    }

    // `numero` must have been set by `elegidas` before this point, since it is copied into the
    // label now; a note straight from `notas` would print "N0".
    const Medidos medidos = dibujarPedazos(pedazos);
    const QString numero = QStringLiteral("N%1").arg(nota.numero);
    // The width offered is ignored, because the pieces were already broken into lines at the fixed
    // widths above.
    const auto pintar = [medidos, numero](QPainter &pintor, QPointF en, qreal) {
        PdfReporte::dibujarTexto(pintor, numero, QRectF(en.x(), en.y() + 1, columnaNumero, 12),
                                 PdfReporte::atributos(8, true, gris));
        medidos.dibujar(pintor, QPointF(en.x() + columnaNumero, en.y()));
    };
    return PdfReporte::Dibujo {medidos.alto, pintar};
}

QList<Nota> elegidas(QList<Nota> notas, const Opciones &opciones)
{
    QList<Nota> seleccion;
    // Each note is changed before it is copied into the selection, in the function's own list, so
    // the caller's notes stay as they were.
    for (Nota &nota : notas) {
        if ((opciones.todas() || !nota.resuelta) && (opciones.corvalis || !nota.corvalis)) {
            // Numbers follow the selection and not the script: if the second of three notes is
            // left out, the other two become 1 and 2.
            nota.numero = int(seleccion.size()) + 1;
            if (nota.de.isEmpty())
                nota.de = tr("Sin nombre");
            seleccion.append(nota);
        }
    }
    return seleccion;
}

// Both groupings are always made, since the summary box shows both and the first line counts the
// scenes; `orden` only decides which one is printed. Numbers are given before grouping, so in
// person order they can jump: one person's N1 and N3 may come before another's N2.
PdfReporte::Documento documento(QList<Nota> notas, const Opciones &opciones,
                                const QString &tituloGuion)
{
    PdfReporte::Documento doc;
    doc.tituloGuion = tituloGuion;
    doc.tituloReporte = QCoreApplication::translate("ExportarNotas", "Notas del guion");

    const QList<Nota> seleccion = elegidas(std::move(notas), opciones);

    struct GrupoEscena
    {
        QString etiqueta;
        QString escenaId;
        std::optional<qint64> pagina;
        QList<Nota> notas;
    };
    struct GrupoPersona
    {
        QString nombre;
        QColor color;
        QList<Nota> notas;
    };
    QList<GrupoEscena> porEscena;
    QList<GrupoPersona> porPersona;
    int abiertas = 0;
    for (const Nota &nota : seleccion) {
        if (!nota.resuelta)
            ++abiertas;
        // The id keeps apart two scenes with the same label. New groups go to the end, so scenes
        // and people appear in the order of their first selected note.
        auto escena = std::find_if(porEscena.begin(), porEscena.end(), [&nota](const auto &g) {
            return g.etiqueta == nota.escena && g.escenaId == nota.escenaId;
        });
        if (escena == porEscena.end())
            porEscena.append(GrupoEscena {nota.escena, nota.escenaId, nota.escenaPagina, {nota}});
        else
            escena->notas.append(nota);
        // People are told apart by name alone: notes with the same name share a group and the
        // colour of its first note, and those without an author's name meet under "Sin nombre".
        auto persona = std::find_if(porPersona.begin(), porPersona.end(),
                                    [&nota](const auto &g) { return g.nombre == nota.de; });
        if (persona == porPersona.end())
            porPersona.append(GrupoPersona {nota.de, nota.color, {nota}});
        else
            persona->notas.append(nota);
    }

    doc.bloques.append(PdfReporte::Texto {
        lineaResumen(int(seleccion.size()), abiertas, int(porEscena.size()), opciones.todas()), 8.5,
        false, Qt::gray});
    doc.bloques.append(PdfReporte::Espacio {8});
    // With nothing selected the report ends after the count and one sentence, without a summary
    // box or headings.
    if (seleccion.isEmpty()) {
        doc.bloques.append(PdfReporte::Texto {
            opciones.todas()
                ? QCoreApplication::translate("ExportarNotas", "Este guion no tiene notas.")
                : QCoreApplication::translate("ExportarNotas",
                                              "Este guion no tiene notas abiertas."),
            9.5, false, Qt::gray});
        return doc;
    }
    if (opciones.resumen) {
        QList<QPair<QString, int>> escenas;
        for (const GrupoEscena &g : std::as_const(porEscena))
            escenas.append({g.etiqueta, int(g.notas.size())});
        QList<std::tuple<QString, QColor, int>> personas;
        for (const GrupoPersona &g : std::as_const(porPersona))
            personas.append({g.nombre, g.color, int(g.notas.size())});
        doc.bloques.append(resumen(escenas, personas));
    }
    if (opciones.porPersona()) {
        for (const GrupoPersona &g : std::as_const(porPersona)) {
            // A person's heading has a dot and no page, since the notes under it may come from
            // several scenes.
            doc.bloques.append(encabezado(g.nombre, sistema(12, true), g.color, std::nullopt));
            for (const Nota &nota : g.notas)
                doc.bloques.append(bloqueNota(nota, opciones));
        }
    } else {
        for (const GrupoEscena &g : std::as_const(porEscena)) {
            // The page beside a scene is that of its heading, not that of the noted lines.
            doc.bloques.append(encabezado(g.etiqueta, courier(10.5, true), std::nullopt, g.pagina));
            for (const Nota &nota : g.notas)
                doc.bloques.append(bloqueNota(nota, opciones));
        }
    }
    return doc;
}

} // namespace ExportarNotas
