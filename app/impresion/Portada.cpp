/*
 * Turns a script's title page into HTML, into rich text and into ink on the sheet. The stored
 * HTML, or the default page when that is blank, goes through `LectorPortada`, whose lines `llenar`
 * writes as one block each. Documents come in two kinds: those from `texto` hold lengths in plain
 * points and get their lines in `dibujar`, while those from `textoEditable` use Qt's own layout
 * and hold lengths scaled by `escalaEditable`. `html` closes the circle, writing an edited
 * document back as markup. All text is measured with the same base font and the same 72-dpi
 * device.
 */
#include "Portada.h"

#include "almacen/Biblioteca.h"
#include "colaboracion/NucleoColaboracion.h"
#include "impresion/LectorPortada.h"
#include "sesion/SesionGuion.h"
#include "texto/EstiloGuion.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QImage>
#include <QJsonDocument>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>
#include <exception>

namespace Portada {

namespace {

QString tr(const char *texto)
{
    return QCoreApplication::translate("Portada", texto);
}

// Title pages are laid out in points: fonts resolve for 72 dots per inch, as on the PDF page.
QPaintDevice *dispositivo72()
{
    // Static because layouts and documents keep the returned pointer. Its single pixel is not
    // painted on here; the image serves as a source of font metrics.
    static QImage imagen = [] {
        QImage resultado(1, 1, QImage::Format_ARGB32_Premultiplied);
        // 72 / 0.0254 is 2834.6, stored as 2835 dots per metre, which Qt turns back into 72.009
        // and reports as 72 dpi.
        const int puntosPorMetro = qRound(72 / 0.0254);
        resultado.setDotsPerMeterX(puntosPorMetro);
        resultado.setDotsPerMeterY(puntosPorMetro);
        return resultado;
    }();
    return &imagen;
}

QString escapar(QString texto)
{
    // The ampersand goes first: replaced last, it would also hit the entities just written, and
    // "<" would end as "&amp;lt;".
    return texto.replace(u'&', QStringLiteral("&amp;"))
        .replace(u'<', QStringLiteral("&lt;"))
        .replace(u'>', QStringLiteral("&gt;"));
}

QString divConEstilo(const QString &estilo, const QString &contenido)
{
    return QStringLiteral("<div style=\"") + estilo + QStringLiteral("\">") + contenido
        + QStringLiteral("</div>");
}

// Writes one left-aligned 10-point div per line. `escaparMayor` tells whether ">" is escaped as
// well: `porDefecto` asks for it, `conContacto` does not.
QString lineasDeContacto(const QStringList &lineas, bool escaparMayor)
{
    QString html;
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        QString linea = lineas.at(i);
        linea.replace(u'&', QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;"));
        if (escaparMayor)
            linea.replace(u'>', QStringLiteral("&gt;"));
        QString estilo = QStringLiteral("text-align: left; font-size: 10pt;");
        // The gap above the block belongs to its first line alone; on every line it would push
        // them 3.5 inches apart.
        if (i == 0)
            estilo += QStringLiteral(" margin-top: 3.5in;");
        html += divConEstilo(estilo, linea);
    }
    return html;
}

// Keeps "no string here" apart from an empty string: a missing key, a null or a number gives
// nullopt, so callers can choose their own default.
std::optional<QString> textoDe(const QJsonValue &valor)
{
    if (!valor.isString())
        return std::nullopt;
    return valor.toString();
}

std::optional<qsizetype> fila(const QString &familia, bool courierEsCourierNew)
{
    // An exact, case-sensitive match. "Courier" does not contain "Courier New", so the search
    // below would find no row for it.
    if (courierEsCourierNew && familia == u"Courier")
        return 0;
    // The font's name must contain the row's name, not the other way round, so "Arial Narrow"
    // finds the Arial row. The first match wins.
    for (qsizetype i = 0; i < fuentes().size(); ++i) {
        if (familia.contains(fuentes().at(i).familia, Qt::CaseInsensitive))
            return i;
    }
    return std::nullopt;
}

QString numero(qreal tamano)
{
    // Two decimals at most, and none for whole sizes: 12.001 gives "12", 10.5 stays "10.5" and
    // 10.456 gives "10.46".
    const qreal redondeado = std::round(tamano * 100) / 100;
    if (redondeado == std::floor(redondeado))
        return QString::number(qint64(redondeado));
    return QString::asprintf("%g", redondeado);
}

// The alpha channel is lost here, so callers must drop invisible brushes before asking for a
// colour.
QString hex(const QColor &color)
{
    const QColor srgb = color.toRgb();
    return QString::asprintf("#%02x%02x%02x", int(std::lround(srgb.redF() * 255)),
                             int(std::lround(srgb.greenF() * 255)),
                             int(std::lround(srgb.blueF() * 255)));
}

// Gate for the font part of `tramo`: a run with neither a family nor a point size writes no
// family, size, weight or italic.
bool tieneFuente(const QTextCharFormat &formato)
{
    return formato.hasProperty(QTextFormat::FontFamilies)
        || formato.hasProperty(QTextFormat::FontPointSize);
}

// Writes one run, declaring only what differs from the default of black 12-point text in the first
// font. A bold black 14-point run in that font becomes a span with "font-size: 14pt; font-weight:
// bold;", and a run with no differences stays bare text.
QString tramo(QString texto, const QTextCharFormat &formato)
{
    // Line separators are replaced after the angle brackets; done earlier, their "<br>" would be
    // escaped and show up as text.
    texto.replace(u'&', QStringLiteral("&amp;"))
        .replace(u'<', QStringLiteral("&lt;"))
        .replace(u'>', QStringLiteral("&gt;"))
        .replace(QChar::LineSeparator, QStringLiteral("<br>"));
    QStringList declaraciones;
    if (tieneFuente(formato)) {
        const QFont letra = formato.font();
        const std::optional<qsizetype> encontrada = filaDelEscritor(letra.family());
        // The default font is left out, and so is a family that matches no row.
        if (encontrada && fuentes().at(*encontrada).css != fuentes().first().css)
            declaraciones.append(QStringLiteral("font-family: ") + fuentes().at(*encontrada).css);
        // An unset size reads as 0 and would be written as "0pt", hence the property check. Sizes
        // within 0.1 of 12 count as the default.
        if (formato.hasProperty(QTextFormat::FontPointSize)
            && std::abs(formato.fontPointSize() - 12) > 0.1)
            declaraciones.append(QStringLiteral("font-size: ") + numero(formato.fontPointSize())
                                 + QStringLiteral("pt"));
        if (formato.fontWeight() >= QFont::Bold)
            declaraciones.append(QStringLiteral("font-weight: bold"));
        if (formato.fontItalic())
            declaraciones.append(QStringLiteral("font-style: italic"));
    }
    if (formato.fontUnderline())
        declaraciones.append(QStringLiteral("text-decoration: underline"));
    if (formato.hasProperty(QTextFormat::ForegroundBrush)
        && formato.foreground().style() != Qt::NoBrush) {
        const QString color = hex(formato.foreground().color());
        if (color != u"#000000")
            declaraciones.append(QStringLiteral("color: ") + color);
    }
    // An almost transparent background must be skipped, because `hex` drops the alpha and would
    // turn it into a solid colour.
    if (formato.hasProperty(QTextFormat::BackgroundBrush)
        && formato.background().style() != Qt::NoBrush
        && formato.background().color().alphaF() > 0.01)
        declaraciones.append(QStringLiteral("background-color: ")
                             + hex(formato.background().color()));
    if (declaraciones.isEmpty())
        return texto;
    return QStringLiteral("<span style=\"") + declaraciones.join(QStringLiteral("; "))
        + QStringLiteral(";\">") + texto + QStringLiteral("</span>");
}

// The title page's text is laid out only when it is drawn (`dibujar`): Qt's own document layout
// would lay out every change of a document that nothing shows, and a megabyte-long line takes
// it tens of seconds.
class DisposicionPortada : public QAbstractTextDocumentLayout
{
public:
    explicit DisposicionPortada(QTextDocument *documento)
        : QAbstractTextDocumentLayout(documento)
    {
        setPaintDevice(dispositivo72());
    }

    // Paints the text only: the paint context is ignored, so no selection or caret appears. The
    // box starts at the painter's origin, not at the text area's place on the sheet.
    void draw(QPainter *pintor, const PaintContext &) override
    {
        Portada::dibujar(*document(), *pintor,
                         QRectF(0, 0, document()->textWidth(), areaTexto.height()));
    }
    int hitTest(const QPointF &, Qt::HitTestAccuracy) const override { return -1; }
    int pageCount() const override { return 1; }
    // The height is a constant 0 because nothing is measured before drawing; don't use this
    // document's size to place anything.
    QSizeF documentSize() const override { return QSizeF(document()->textWidth(), 0); }
    QRectF frameBoundingRect(QTextFrame *) const override { return {}; }
    QRectF blockBoundingRect(const QTextBlock &) const override { return {}; }

protected:
    // Left empty, so the edits made by `llenar` and `ennegrecer` cost no layout.
    void documentChanged(int, int, int) override { }
};

std::unique_ptr<QTextDocument> documentoVacio()
{
    auto documento = std::make_unique<QTextDocument>();
    // The document is the layout's parent and deletes it, which is why a bare `new` is enough.
    documento->setDocumentLayout(new DisposicionPortada(documento.get()));
    documento->setDocumentMargin(0);
    documento->setDefaultFont(fuente());
    documento->setTextWidth(areaTexto.width());
    return documento;
}

// The words match exactly and in lower case. "justify" is not among them and centres, although
// `html` can write it for a single block.
Qt::Alignment alineacionDe(const QString &palabra)
{
    if (palabra == u"left")
        return Qt::AlignLeft;
    if (palabra == u"right")
        return Qt::AlignRight;
    return Qt::AlignHCenter;
}

// Every run without a colour of its own prints black.
void ennegrecer(QTextDocument &documento)
{
    for (QTextBlock bloque = documento.begin(); bloque.isValid(); bloque = bloque.next()) {
        for (auto it = bloque.begin(); !it.atEnd(); ++it) {
            const QTextFragment trozo = it.fragment();
            // A format without a foreground reports NoBrush. Such a run would be drawn with
            // whatever pen the painter happens to hold.
            if (trozo.charFormat().foreground().style() != Qt::NoBrush)
                continue;
            QTextCursor cursor(&documento);
            cursor.setPosition(trozo.position());
            cursor.setPosition(trozo.position() + trozo.length(), QTextCursor::KeepAnchor);
            // Holds the colour alone, so merging it leaves the run's font, underline and
            // background as they were.
            QTextCharFormat negro;
            negro.setForeground(Qt::black);
            cursor.mergeCharFormat(negro);
        }
    }
}

// The older contact block: 10-point lines from the base font, left-aligned, ending at the text
// area's bottom edge.
void dibujarContacto(const QString &contacto, QPainter &pintor)
{
    QFont letra = fuente();
    letra.setPointSizeF(10);
    QString lineas = contacto;
    // `QTextLayout` breaks lines at line separators, not at line feeds.
    lineas.replace(u'\n', QChar::LineSeparator);
    QTextLayout disposicion(lineas, QFont(letra, dispositivo72()), dispositivo72());
    QTextOption opcion(Qt::AlignLeft);
    opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    disposicion.setTextOption(opcion);
    disposicion.beginLayout();
    qreal alto = 0;
    for (QTextLine linea = disposicion.createLine(); linea.isValid();
         linea = disposicion.createLine()) {
        linea.setLineWidth(areaTexto.width());
        if (alto + linea.height() > 200)
            break;
        linea.setPosition(QPointF(0, alto));
        alto += linea.height();
    }
    disposicion.endLayout();
    pintor.save();
    pintor.setPen(Qt::black);
    // The height is measured first because the block hangs from the bottom: lines adding up to 34
    // points start at 686 and end at 720. `alto` stops at 200, so the start is never above 520.
    const QPointF origen(areaTexto.left(), areaTexto.bottom() - alto);
    for (int i = 0; i < disposicion.lineCount(); ++i) {
        const QTextLine linea = disposicion.lineAt(i);
        if (linea.y() + linea.height() > alto + 2 + 0.5)
            break;
        linea.draw(&pintor, origen);
    }
    pintor.restore();
}

Datos datosDe(const SesionGuion &sesion)
{
    Datos datos;
    datos.configuracion = sesion.datosConfiguracion();
    datos.formato = sesion.formato();
    datos.tipoProyecto = sesion.tipoProyecto();
    datos.titulo = sesion.titulo();
    datos.autor = sesion.autor();
    datos.numeroTratamiento = sesion.numeroTratamiento();
    // With no user `correo` stays empty, and `porDefecto` then leaves its line out.
    if (const std::optional<Usuario> &usuario = Biblioteca::shared().usuario())
        datos.correo = usuario->correo;
    datos.nucleo = SesionGuion::nucleo();
    return datos;
}

} // namespace

QFont fuente()
{
    // The family is chosen on the first call and kept from then on. Callers get a copy, so
    // `dibujarContacto` can change the size without touching the base font.
    static const QFont base = [] {
        QFont resultado(EstiloGuion::existeFamilia(QStringLiteral("Courier New"))
                            ? QStringLiteral("Courier New")
                            : QStringLiteral("Courier"));
        resultado.setPointSizeF(12);
        return resultado;
    }();
    return base;
}

const QList<FilaFuente> &fuentes()
{
    // The first row has to stay the default font: `tramo` writes no family for it, and `fila`
    // returns index 0 for "Courier".
    static const QList<FilaFuente> filas {
        {QStringLiteral("Courier New"), QStringLiteral("'Courier New', Courier, monospace"),
         QStringLiteral("Courier New")},
        {QStringLiteral("Helvetica"), QStringLiteral("Helvetica, Arial, sans-serif"),
         QStringLiteral("Helvetica")},
        {QStringLiteral("Times New Roman"), QStringLiteral("'Times New Roman', Times, serif"),
         QStringLiteral("Times New Roman")},
        {QStringLiteral("Arial"), QStringLiteral("Arial, sans-serif"), QStringLiteral("Arial")},
    };
    return filas;
}

const QList<qreal> &tamanos()
{
    static const QList<qreal> lista {9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 32, 36};
    return lista;
}

std::optional<qsizetype> filaDelEscritor(const QString &familia)
{
    // When `fuente` falls back to "Courier", its runs still count as the default font and are
    // written without a family.
    return fila(familia, true);
}

std::optional<qsizetype> filaDelEditor(const QString &familia)
{
    return fila(familia, false);
}

QString porDefecto(const Datos &datos)
{
    // Stays empty without a core or after a failed call, and each label below then takes its
    // fallback.
    QMap<QString, QString> textos;
    if (datos.nucleo) {
        QByteArray configuracion
            = QJsonDocument(datos.configuracion).toJson(QJsonDocument::Compact);
        if (configuracion.isEmpty())
            configuracion = "{}";
        try {
            textos = datos.nucleo->textosPortada(configuracion, textoDe(datos.formato),
                                                 textoDe(datos.tipoProyecto));
        } catch (const std::exception &) {
            // The labels fall back to the application's own wording.
            textos.clear();
        }
    }
    const QString titulo = datos.titulo.isEmpty() ? tr("Sin título") : datos.titulo;
    // The title keeps its own letters in the HTML; the capitals come from the style. 2.6in is
    // 187.2 points.
    QString html = divConEstilo(QStringLiteral("font-weight: bold; text-decoration: underline; "
                                               "text-transform: uppercase; margin-top: 2.6in;"),
                                escapar(titulo));
    html += QStringLiteral("<div> </div>");
    const QString formatoYTipo = textos.value(QStringLiteral("formatoYTipo"));
    // This line has no fallback wording: without a text for it, the whole div is left out.
    if (!formatoYTipo.isEmpty())
        html += QStringLiteral("<div>") + escapar(formatoYTipo) + QStringLiteral("</div>");
    // Testing for the key rather than for text means that an empty label from the core is kept and
    // not replaced.
    const QString escritoPor = textos.contains(QStringLiteral("escritoPor"))
        ? textos.value(QStringLiteral("escritoPor"))
        : tr("Escrito por");
    html += QStringLiteral("<div>") + escapar(escritoPor) + QStringLiteral("</div>");
    html += QStringLiteral("<div>") + escapar(datos.autor) + QStringLiteral("</div>");

    const QString version = textos.contains(QStringLiteral("version"))
        ? textos.value(QStringLiteral("version"))
        : tr("Versión:");
    // A missing number shows as a dash, so the version line is never empty and always carries the
    // block's top margin.
    QStringList lineas {
        version + u' '
            + (datos.numeroTratamiento.isEmpty() ? QStringLiteral("—") : datos.numeroTratamiento),
        datos.correo};
    // Drops the address line when no address is known; otherwise an empty div would follow the
    // version.
    lineas.removeAll(QString());
    return html + lineasDeContacto(lineas, true);
}

QString porDefecto(const SesionGuion &sesion)
{
    return porDefecto(datosDe(sesion));
}

QString conContacto(const QString &html, const QString &contacto)
{
    const QString limpio = contacto.trimmed();
    // Blank HTML comes back untouched even when there is a contact, so a page with nothing stored
    // does not turn into one holding only contact lines.
    if (html.trimmed().isEmpty() || limpio.isEmpty())
        return html;
    // Trimming has removed blank lines at both ends, so the first piece has text and takes the top
    // margin. Blank lines in between stay as empty divs.
    return html + lineasDeContacto(limpio.split(u'\n'), false);
}

namespace {

// Fills `documento` with the reader's lines; `escala` turns the points of line heights and
// spacing into what the document's layout stores for them.
void llenar(QTextDocument &documento, const QString &html, const QString &alineacion, qreal escala)
{
    // The setting's alignment is handed to the reader, and each line comes back with the alignment
    // its block will use.
    LectorPortada lector(alineacionDe(alineacion));
    lector.leer(html);
    QList<LectorPortada::Renglon> renglones = lector.salida();
    // The text ends with its last character: trailing empty lines go with their line feeds.
    while (!renglones.isEmpty() && renglones.last().texto().isEmpty())
        renglones.removeLast();

    QTextCursor cursor(&documento);
    // One edit: the document is laid out once, not after every run.
    cursor.beginEditBlock();
    // A new document already has one block. The first line takes it over, since inserting another
    // would leave an empty line on top. If no lines remain, that single empty block is the whole
    // text.
    bool primero = true;
    for (const LectorPortada::Renglon &renglon : std::as_const(renglones)) {
        QTextBlockFormat bloque;
        bloque.setAlignment(renglon.alineacion);
        bloque.setTopMargin(0);
        bloque.setBottomMargin(12 * escala);
        // The height is fixed, so larger glyphs don't stretch the line. At a scale of 4/3 a
        // 14-point line is stored as 18.67 and its 12-point gap as 16.
        bloque.setLineHeight(renglon.altoLinea * escala, QTextBlockFormat::FixedHeight);
        QTextCharFormat fin;
        // The block's own character format gives an empty line its font, as it has no run to take
        // one from.
        fin.setFont(renglon.fuenteFinal, QTextCharFormat::FontPropertiesAll);
        fin.setForeground(Qt::black);
        if (primero) {
            cursor.setBlockFormat(bloque);
            cursor.setBlockCharFormat(fin);
            primero = false;
        } else {
            cursor.insertBlock(bloque, fin);
        }
        for (const LectorPortada::Trozo &trozo : renglon.trozos)
            cursor.insertText(trozo.texto, trozo.formato);
    }
    cursor.endEditBlock();
}

std::unique_ptr<QTextDocument> documentoEditable()
{
    auto documento = std::make_unique<QTextDocument>();
    // Asking for the layout here creates Qt's own, unlike in `documentoVacio`. Margin, font and
    // width must match the ones there, or lines would break at different places on screen and on
    // paper.
    documento->documentLayout()->setPaintDevice(dispositivo72());
    documento->setDocumentMargin(0);
    documento->setDefaultFont(fuente());
    documento->setTextWidth(areaTexto.width());
    return documento;
}

} // namespace

std::unique_ptr<QTextDocument> texto(const QString &html, const QString &alineacion)
{
    auto documento = documentoVacio();
    // Scale 1, because `dibujar` reads the stored heights and margins directly as points.
    llenar(*documento, html, alineacion, 1);
    return documento;
}

// Measured rather than derived from Qt's rule for the screen's dots per inch, which is private
// and follows the desktop's settings.
qreal escalaEditable()
{
    // Lays out one empty line of fixed height 100 and measures it. If the layout makes it 75 high,
    // the scale is 100 / 75 = 1.33, and a stored 18.67 then measures 14. The zero document margin
    // keeps anything else out of the measure.
    const std::unique_ptr<QTextDocument> prueba = documentoEditable();
    QTextBlockFormat bloque;
    bloque.setLineHeight(100, QTextBlockFormat::FixedHeight);
    QTextCursor(prueba.get()).setBlockFormat(bloque);
    const qreal alto = prueba->documentLayout()->documentSize().height();
    // A height of 0 would divide by zero, so lengths are then stored unscaled.
    return alto > 0 ? 100 / alto : 1;
}

std::unique_ptr<QTextDocument> textoEditable(const QString &html, const QString &alineacion)
{
    auto documento = documentoEditable();
    llenar(*documento, html, alineacion, escalaEditable());
    // Without this, the first undo in the editor would take away the loaded text itself.
    documento->clearUndoRedoStacks();
    return documento;
}

QString html(const QTextDocument &texto)
{
    // An empty document is written as one empty line.
    if (texto.isEmpty())
        return QStringLiteral("<div><br></div>");
    QString resultado;
    for (QTextBlock bloque = texto.begin(); bloque.isValid(); bloque = bloque.next()) {
        // Line breaks at the end of a block are cut off, as the closing div already ends the line.
        QString contenido = bloque.text();
        while (!contenido.isEmpty()
               && (contenido.endsWith(u'\n') || contenido.endsWith(u'\r')
                   || contenido.endsWith(QChar::LineSeparator)))
            contenido.chop(1);
        const QTextBlockFormat formato = bloque.blockFormat();
        // A block without an alignment of its own gets a plain div, leaving the choice to the
        // page's setting.
        if (formato.hasProperty(QTextFormat::BlockAlignment)) {
            const Qt::Alignment alineacion = formato.alignment() & Qt::AlignHorizontal_Mask;
            QString palabra = QStringLiteral("center");
            if (alineacion == Qt::AlignLeft)
                palabra = QStringLiteral("left");
            else if (alineacion == Qt::AlignRight)
                palabra = QStringLiteral("right");
            else if (alineacion == Qt::AlignJustify)
                palabra = QStringLiteral("justify");
            resultado
                += QStringLiteral("<div style=\"text-align: ") + palabra + QStringLiteral(";\">");
        } else {
            resultado += QStringLiteral("<div>");
        }
        if (contenido.isEmpty()) {
            resultado += QStringLiteral("<br>");
        } else {
            // Fragment positions count from the start of the document, so the cut end is moved
            // there too. A block at 10 holding "abc" and a line separator has `fin` 13: its
            // fragment from 10 to 14 is cut to three characters, and one starting at 13 is
            // skipped.
            const int fin = bloque.position() + int(contenido.size());
            for (auto it = bloque.begin(); !it.atEnd(); ++it) {
                const QTextFragment trozo = it.fragment();
                const int desde = trozo.position();
                const int hasta = std::min(fin, trozo.position() + trozo.length());
                if (hasta <= desde)
                    continue;
                resultado += tramo(trozo.text().left(hasta - desde), trozo.charFormat());
            }
        }
        resultado += QStringLiteral("</div>");
    }
    return resultado;
}

// Lines are laid out here, not by the document's own layout, which scales lengths from 96-dpi
// pixels: every line is exactly its block's fixed height, glyphs sitting on its bottom as on the
// title page's other views, and 12 points follow each paragraph.
void dibujar(QTextDocument &texto, QPainter &pintor, const QRectF &caja)
{
    texto.documentLayout()->setPaintDevice(dispositivo72());
    qreal y = 0;
    for (QTextBlock bloque = texto.begin(); bloque.isValid(); bloque = bloque.next()) {
        const QTextBlockFormat formato = bloque.blockFormat();
        // This is the block's own layout, and its lines are replaced here, which is why `texto` is
        // not const.
        QTextLayout *disposicion = bloque.layout();
        QTextOption opcion(formato.alignment());
        opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        disposicion->setTextOption(opcion);
        disposicion->beginLayout();
        qreal alto = 0;
        for (QTextLine linea = disposicion->createLine(); linea.isValid();
             linea = disposicion->createLine()) {
            linea.setLineWidth(caja.width());
            // Blocks without a fixed height fall back to the line's natural one.
            const qreal fijo = formato.lineHeightType() == QTextBlockFormat::FixedHeight
                ? formato.lineHeight()
                : linea.height();
            linea.setPosition(QPointF(0, alto + fijo - linea.height()));
            alto += fijo;
        }
        disposicion->endLayout();
        // The document's own layout left its position on the block's layout.
        disposicion->setPosition(QPointF(0, y));
        disposicion->draw(&pintor, caja.topLeft());
        // An empty block still yields one line, so it takes 14 + 12 = 26 points, the value of
        // `altoRenglonVacio`.
        y += alto + formato.bottomMargin();
    }
}

void dibujar(const QJsonObject &configuracion, const Datos &datosPorDefecto, QPainter &pintor)
{
    const QString guardado = textoDe(configuracion.value(QStringLiteral("portada_html")))
                                 .value_or(QString())
                                 .trimmed();
    // HTML made only of white space counts as not stored. The alignment setting applies to the
    // default page as well.
    const QString html = guardado.isEmpty() ? porDefecto(datosPorDefecto) : guardado;
    const QString alineacion = textoDe(configuracion.value(QStringLiteral("portada_alineacion")))
                                   .value_or(QStringLiteral("center"));
    const std::unique_ptr<QTextDocument> documento = texto(html, alineacion);
    ennegrecer(*documento);

    // A title page longer than the text area is cut at its bottom edge, never moved or scaled.
    pintor.save();
    // The save and restore around this keep the clip from affecting the contact block and whatever
    // the caller draws next.
    pintor.setClipRect(areaTexto);
    dibujar(*documento, pintor, areaTexto);
    pintor.restore();

    const QString contacto = textoDe(configuracion.value(QStringLiteral("portada_contacto")))
                                 .value_or(QString())
                                 .trimmed();
    // The default page already ends with contact lines of its own, so the older block is drawn
    // only beside stored HTML.
    if (!guardado.isEmpty() && !contacto.isEmpty())
        dibujarContacto(contacto, pintor);
}

void dibujar(const SesionGuion &sesion, QPainter &pintor)
{
    // The same data serves twice: its settings supply the stored page, and the rest fills the
    // default one.
    const Datos datos = datosDe(sesion);
    dibujar(datos.configuracion, datos, pintor);
}

} // namespace Portada
