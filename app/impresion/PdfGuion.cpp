#include "PdfGuion.h"

#include "impresion/Portada.h"
#include "impresion/Sides.h"
#include "sesion/SesionGuion.h"
#include "texto/DisposicionGuion.h"
#include "texto/EstiloGuion.h"
#include "texto/Lienzo.h"
#include "ventana/VentanaEditor.h"

#include "comun/Monton.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace PdfGuion {

namespace {

QString tr(const char *texto)
{
    return QCoreApplication::translate("PdfGuion", texto);
}

constexpr qreal pasoHoja = EstiloGuion::altoHoja + EstiloGuion::espacioEntreHojas;

QPageLayout paginaCarta()
{
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Point);
}

// PDF text strings in UTF-16BE with its byte-order mark, written in hexadecimal: any character
// survives whatever reads it.
QByteArray textoPdf(const QString &texto)
{
    QByteArray bytes("\xFE\xFF", 2);
    for (const QChar c : texto) {
        bytes.append(static_cast<char>(c.unicode() >> 8));
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
    }
    return '<' + bytes.toHex().toUpper() + '>';
}

// The value of `clave` in the last trailer, as written by a PDF writer that puts each entry on
// its own line ("/Size 12"); -1 when it is not there.
qint64 numeroDelTrailer(const QByteArray &trailer, const char *clave)
{
    const QRegularExpression patron(QStringLiteral("/%1\\s+(\\d+)").arg(QLatin1String(clave)));
    const QRegularExpressionMatch encontrado = patron.match(QString::fromLatin1(trailer));
    return encontrado.hasMatch() ? encontrado.captured(1).toLongLong() : -1;
}

// Qt's PDF engine compresses each finished page through two scratch buffers of 10 MB. Under
// glibc's adaptive thresholds they come from the top of the heap and go back to the system after
// every page, so each page paid for fresh page faults and a TLB flush on every thread, more than
// the compression itself. While a document is drawn the thresholds are pinned so the buffers are
// reused; afterwards they go back to the program's own (Monton::ponerUmbrales: glibc's fixed 128 kB
// would hand back the pages of every later import) and the spare heap is returned.
class MontonDeUnDocumento
{
public:
    MontonDeUnDocumento()
    {
#ifdef __GLIBC__
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
    }
    ~MontonDeUnDocumento()
    {
        Monton::ponerUmbrales();
        Monton::devolverSobrante();
    }
    MontonDeUnDocumento(const MontonDeUnDocumento &) = delete;
    MontonDeUnDocumento &operator=(const MontonDeUnDocumento &) = delete;
};

} // namespace

Hojas::Hojas(VistaGuion &vista, Lienzo &lienzo, const std::optional<OpcionesSides> &sides,
             const QList<Renglon> &lineas)
    : m_vista(&vista)
    , m_lienzo(&lienzo)
    , m_sides(sides)
{
    EstiloGuion::ModoPintura modo = vista.modoPintura();
    modo.imprimiendo = true;
    vista.ponerModoPintura(modo);
    // The whole script carries the script's own headers and watermark, never a sides header.
    lienzo.sides = std::nullopt;
    if (sides) {
        lienzo.sides = Lienzo::Sides {sides->encabezado, sides->marca};
        m_escenaDe = Sides::escenaDe(lineas);
        m_hablantes = Sides::hablantes(lineas);
    }
    // The editor's own layout serves: only the paragraphs that look different on paper (the
    // screen's spelling marks, night colours) are laid out again.
    vista.redecorarTodo();
    m_cuantas = vista.repaginar();
    lienzo.ponerHojas(m_cuantas);
    vista.disposicion()->asegurar();
}

std::unique_ptr<Hojas> Hojas::preparar(VentanaEditor &control,
                                       const std::optional<OpcionesSides> &sides,
                                       const QList<Renglon> &lineas)
{
    VistaGuion *vista = control.vista;
    Lienzo *lienzo = vista ? vista->lienzo() : nullptr;
    if (!vista || !lienzo)
        return nullptr;
    // The session holds the text as typed before anything is drawn from it.
    control.vaciar();
    return std::unique_ptr<Hojas>(new Hojas(*vista, *lienzo, sides, lineas));
}

Hojas::~Hojas()
{
    if (m_vista)
        m_vista->ponerModoPintura({});
    if (m_lienzo) {
        m_lienzo->sides = std::nullopt;
        m_lienzo->update();
    }
    if (m_vista) {
        m_vista->redecorarTodo();
        m_vista->programarPaginacion();
    }
}

void Hojas::dibujar(QPainter &pintor, int hoja) const
{
    if (!m_vista || !m_lienzo)
        return;
    const QRectF pagina(0, 0, ancho, alto);
    const qreal x = m_lienzo->xHoja();
    const qreal y = Lienzo::margen + hoja * pasoHoja;
    pintor.save();
    pintor.fillRect(pagina, Qt::white);
    pintor.setClipRect(pagina);
    pintor.translate(-x, -y);
    const QRectF enLienzo(x, y, ancho, alto);
    m_lienzo->pintar(pintor, enLienzo);
    // The text at its origin on the canvas, as the screen places it.
    const QPointF origen = m_vista->origenTexto();
    pintor.translate(origen);
    const QRectF zona = enLienzo.translated(-origen);
    // Labels, highlights and underlines go behind the text, as on screen; the printing flag keeps
    // the caret's band and hints out of them.
    m_vista->pintarFondo(&pintor, zona);
    if (m_sides)
        dibujarEnSides(pintor, zona);
    else
        m_vista->disposicion()->dibujarZona(pintor, zona);
    pintor.restore();
}

bool dibujar(const SesionGuion &sesion, VentanaEditor &control, QPagedPaintDevice &destino,
             const std::optional<OpcionesSides> &sides)
{
    const std::unique_ptr<Hojas> hojas = Hojas::preparar(control, sides, sesion.renglones());
    if (!hojas)
        return false;
    const MontonDeUnDocumento monton;
    QPainter pintor;
    if (!pintor.begin(&destino))
        return false;
    pintor.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // Drawing is in points whatever the device's resolution.
    const qreal escala = destino.logicalDpiX() / 72.0;
    pintor.scale(escala, escala);
    pintor.fillRect(QRectF(0, 0, ancho, alto), Qt::white);
    // Sides start on their first sheet: the device's first page is already open.
    bool primera = bool(sides);
    if (!sides)
        Portada::dibujar(sesion, pintor);
    for (const int hoja : hojas->aImprimir()) {
        if (!primera && !destino.newPage())
            return false;
        primera = false;
        hojas->dibujar(pintor, hoja);
    }
    return pintor.end();
}

std::optional<QByteArray> crear(const SesionGuion &sesion, VentanaEditor &control,
                                const std::optional<OpcionesSides> &sides)
{
    if (!control.vista || !control.vista->lienzo())
        return std::nullopt;
    QByteArray bytes;
    // Room for the whole file up front (a sheet takes 2–3 kB): the writer appends it a chunk of
    // compressed page at a time, and a growing array would be moved and copied on the way.
    bytes.reserve(qsizetype(control.vista->lienzo()->hojas() + 1) * 4096);
    QBuffer destino(&bytes);
    if (!destino.open(QIODevice::WriteOnly))
        return std::nullopt;
    {
        QPdfWriter escritor(&destino);
        escritor.setResolution(72);
        escritor.setPageLayout(paginaCarta());
        escritor.setTitle(sesion.titulo().isEmpty() ? tr("Sin título") : sesion.titulo());
        escritor.setCreator(QStringLiteral("Tavorline Dravelin"));
        if (!dibujar(sesion, control, escritor, sides))
            return std::nullopt;
    }
    destino.close();
    bytes.squeeze();
    return conAutor(bytes, sesion.autor());
}

std::optional<QByteArray> crearSubrayado(const SesionGuion &sesion, VentanaEditor &control,
                                         const Desglose::Marcas &marcas)
{
    VistaGuion *vista = control.vista;
    if (!vista)
        return std::nullopt;
    // Put back on every path, before the sheets are refreshed for the screen.
    struct Marcas
    {
        QPointer<VistaGuion> vista;
        Desglose::Marcas propias;
        ~Marcas()
        {
            if (!vista)
                return;
            vista->ponerModoPintura({});
            vista->ponerMarcasDesglose(propias);
        }
    } recuerdo {vista, vista->marcasDesglose()};
    vista->ponerMarcasDesglose(marcas);
    vista->ponerModoPintura({false, true});
    return crear(sesion, control);
}

std::optional<QByteArray> crearSubrayado(const SesionGuion &sesion, VentanaEditor &control)
{
    // The text as typed reaches the session's lines before the marks are computed from them.
    if (control.vista)
        control.vaciar();
    return crearSubrayado(
        sesion, control,
        Desglose::marcas(sesion.renglones(), sesion.configuracion().coloresDesglose));
}

QByteArray conAutor(const QByteArray &pdf, const QString &autor)
{
    if (autor.isEmpty() || !pdf.startsWith("%PDF-"))
        return pdf;
    const qsizetype inicioTrailer = pdf.lastIndexOf("trailer");
    const qsizetype marcaXref = pdf.lastIndexOf("startxref");
    if (inicioTrailer < 0 || marcaXref < inicioTrailer)
        return pdf;
    const QByteArray trailer = pdf.mid(inicioTrailer, marcaXref - inicioTrailer);
    const qint64 tamano = numeroDelTrailer(trailer, "Size");
    const qint64 info = numeroDelTrailer(trailer, "Info");
    const qint64 raiz = numeroDelTrailer(trailer, "Root");
    const qint64 xrefAnterior = pdf.mid(marcaXref + 9).trimmed().split('\n').value(0).toLongLong();
    if (tamano <= 0 || info <= 0 || raiz <= 0 || xrefAnterior <= 0)
        return pdf;
    // The new information dictionary keeps every entry of the old one.
    const QByteArray cabeza = '\n' + QByteArray::number(info) + " 0 obj";
    const qsizetype inicioInfo = pdf.indexOf(cabeza);
    const qsizetype abre = inicioInfo < 0 ? -1 : pdf.indexOf("<<", inicioInfo);
    const qsizetype fin = abre < 0 ? -1 : pdf.indexOf("endobj", abre);
    const qsizetype cierra = fin < 0 ? -1 : pdf.lastIndexOf(">>", fin);
    if (cierra <= abre)
        return pdf;
    const QByteArray entradas = pdf.mid(abre + 2, cierra - abre - 2);

    QByteArray resultado = pdf;
    if (!resultado.endsWith('\n'))
        resultado.append('\n');
    const qint64 objeto = tamano;
    const qsizetype posicionObjeto = resultado.size();
    resultado += QByteArray::number(objeto) + " 0 obj\n<<" + entradas + "/Author " + textoPdf(autor)
        + "\n>>\nendobj\n";
    const qsizetype posicionXref = resultado.size();
    // Each cross-reference entry is exactly 20 bytes, its end of line included.
    resultado += "xref\n" + QByteArray::number(objeto) + " 1\n"
        + QByteArray::number(posicionObjeto).rightJustified(10, '0') + " 00000 n \n";
    resultado += "trailer\n<<\n/Size " + QByteArray::number(objeto + 1) + "\n/Info "
        + QByteArray::number(objeto) + " 0 R\n/Root " + QByteArray::number(raiz) + " 0 R\n/Prev "
        + QByteArray::number(xrefAnterior) + "\n>>\nstartxref\n" + QByteArray::number(posicionXref)
        + "\n%%EOF\n";
    return resultado;
}

void prepararImpresora(QPrinter &impresora, const SesionGuion &sesion)
{
    impresora.setPageLayout(paginaCarta());
    impresora.setFullPage(true);
    impresora.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    impresora.setDocName(sesion.titulo().isEmpty() ? tr("Sin título") : sesion.titulo());
}

} // namespace PdfGuion
