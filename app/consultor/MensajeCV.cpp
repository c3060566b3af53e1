/*
 * Shows one message of the conversation: the user's in a bubble on the right, an answer under its
 * signature with a body that depends on its state. New data, live text, a search or the end of a
 * sketch all end in `construirCuerpo`, which compares the signature from `firmaCuerpo` with the
 * last one and then does nothing, changes the text in place or replaces the body. The bubble, the
 * passage and the sketch compute their height from the width offered, so that the parent's layout
 * can place them.
 */
#include "MensajeCV.h"

#include "ComponentesCV.h"
#include "EstiloCV.h"
#include "ExtrasCV.h"
#include "TextoCV.h"
#include "sesion/Corvalis.h"
#include "sesion/SesionGuion.h"

#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr QMargins rellenoBurbuja {14, 8, 14, 8};
constexpr int radioBurbuja = 16;
constexpr int radioPunta = 6;
constexpr int sangriaPasaje = 8;
constexpr int barraPasaje = 2;

QString textoSi(const QJsonValue &valor)
{
    return valor.isString() ? valor.toString() : QString();
}

// A rounded rectangle whose bottom-right corner has its own radius.
QPainterPath formaBurbuja(const QRectF &r)
{
    // Runs clockwise from the top left. `arcTo` takes the box of the whole circle and angles
    // counted anticlockwise from three o'clock, so 90, -90 turns from the top to the right. With a
    // right edge at 100 the top line ends at 84 and the box starts at 68, putting its centre at
    // 84, straight below that end.
    const qreal g = radioBurbuja;
    const qreal p = radioPunta;
    QPainterPath forma;
    forma.moveTo(r.left() + g, r.top());
    forma.lineTo(r.right() - g, r.top());
    forma.arcTo(r.right() - 2 * g, r.top(), 2 * g, 2 * g, 90, -90);
    forma.lineTo(r.right(), r.bottom() - p);
    forma.arcTo(r.right() - 2 * p, r.bottom() - 2 * p, 2 * p, 2 * p, 0, -90);
    forma.lineTo(r.left() + g, r.bottom());
    forma.arcTo(r.left(), r.bottom() - 2 * g, 2 * g, 2 * g, 270, -90);
    forma.lineTo(r.left(), r.top() + g);
    forma.arcTo(r.left(), r.top(), 2 * g, 2 * g, 180, -90);
    forma.closeSubpath();
    return forma;
}

// The id by which the live texts know an answer: a number's whole part, else 0.
qint64 idVivo(const QJsonValue &valor)
{
    if (!valor.isDouble())
        return 0;
    // The fraction is dropped, 7.9 giving 7. NaN, infinities and magnitudes above 2^53, past which
    // a double no longer holds every integer, give 0, so the final cast stays in range.
    const double numero = std::trunc(valor.toDouble());
    if (!std::isfinite(numero) || std::abs(numero) > 9007199254740992.0)
        return 0;
    return qint64(numero);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// BurbujaUsuario

BurbujaUsuario::BurbujaUsuario(const std::optional<QString> &texto,
                               const std::optional<QJsonObject> &pedido, QWidget *padre)
    : QWidget(padre)
{
    setObjectName(u"burbujaUsuario"_s);
    // Maximum keeps the layout from stretching the bubble past its `sizeHint`, and the
    // height-for-width flag makes the layout ask `heightForWidth`.
    QSizePolicy politica(QSizePolicy::Maximum, QSizePolicy::Preferred);
    politica.setHeightForWidth(true);
    setSizePolicy(politica);
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(rellenoBurbuja);
    columna->setSpacing(4);

    if (pedido) {
        const QString titulo = textoSi(pedido->value(u"titulo"));
        auto *cabeza = etiquetaCV(titulo, EstiloCV::sistema(12), EstiloCV::gris500);
        cabeza->setObjectName(u"titulo"_s);
        auto *pasaje = new PasajeCV(textoSi(pedido->value(u"pasaje")));
        pasaje->setObjectName(u"pasaje"_s);
        columna->addWidget(cabeza);
        columna->addWidget(pasaje);
        m_anchoNatural = std::max(
            QFontMetrics(cabeza->font()).horizontalAdvance(titulo),
            sangriaPasaje + QFontMetrics(pasaje->font()).horizontalAdvance(pasaje->texto()));
    } else {
        auto *dicho
            = etiquetaCV(texto.value_or(QString()), EstiloCV::sistema(13), EstiloCV::gris900);
        dicho->setObjectName(u"texto"_s);
        dicho->setTextInteractionFlags(Qt::TextSelectableByMouse);
        columna->addWidget(dicho);
        const QFontMetrics medidas(dicho->font());
        // Line breaks split the measure, since only the widest paragraph decides the width: for
        // "Hola\nBuenas tardes" it is that of the second.
        for (const QString &parrafo : dicho->text().split(u'\n'))
            m_anchoNatural = std::max(m_anchoNatural, medidas.horizontalAdvance(parrafo));
    }
}

QSize BurbujaUsuario::sizeHint() const
{
    // A natural width of 100 gives 100 + 14 + 14 + 1 = 129, or `anchoMaximo` if that is less;
    // longer text then wraps and grows in height.
    const int ancho = std::min(anchoMaximo,
                               m_anchoNatural + rellenoBurbuja.left() + rellenoBurbuja.right() + 1);
    return {ancho, heightForWidth(ancho)};
}

int BurbujaUsuario::heightForWidth(int ancho) const
{
    return layout()->totalHeightForWidth(std::min(ancho, anchoMaximo));
}

void BurbujaUsuario::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.fillPath(formaBurbuja(QRectF(rect())), EstiloCV::gris100);
}

// ---------------------------------------------------------------------------------------------
// PasajeCV

PasajeCV::PasajeCV(const QString &texto, QWidget *padre)
    : QWidget(padre)
    , m_texto(texto)
{
    // Set on the widget because measuring, painting and the bubble that holds it all read `font()`
    // and have to agree.
    setFont(EstiloCV::sistema(13));
    QSizePolicy politica(QSizePolicy::Preferred, QSizePolicy::Preferred);
    politica.setHeightForWidth(true);
    setSizePolicy(politica);
    setToolTip(texto);
}

QStringList PasajeCV::lineasA(int ancho) const
{
    const int util = std::max(1, ancho - sangriaPasaje);
    // QTextLayout lays out a single paragraph and breaks at a line separator, not at '\n'. One
    // character replaces one, so positions do not shift.
    QTextLayout disposicion(QString(m_texto).replace(u'\n', QChar::LineSeparator), font());
    disposicion.beginLayout();
    QStringList lineas;
    while (true) {
        QTextLine linea = disposicion.createLine();
        if (!linea.isValid())
            break;
        linea.setLineWidth(util);
        if (lineas.size() == lineasMaximas - 1) {
            // The last line allowed takes all that is left, cut to fit.
            const QString resto = disposicion.text().mid(linea.textStart()).simplified();
            lineas.append(QFontMetrics(font()).elidedText(resto, Qt::ElideRight, util));
            break;
        }
        lineas.append(disposicion.text().mid(linea.textStart(), linea.textLength()).trimmed());
    }
    disposicion.endLayout();
    return lineas;
}

QStringList PasajeCV::lineas() const
{
    return lineasA(width());
}

QSize PasajeCV::sizeHint() const
{
    const int ancho = sangriaPasaje + QFontMetrics(font()).horizontalAdvance(m_texto);
    return {ancho, heightForWidth(ancho)};
}

int PasajeCV::heightForWidth(int ancho) const
{
    // Uses the same line breaking as the painting, so the height fits what is drawn: 3 lines at a
    // spacing of 16 take 48. The minimum of one line keeps the passage from collapsing to nothing.
    const qsizetype cuantas = std::max<qsizetype>(1, lineasA(ancho).size());
    return int(cuantas) * QFontMetrics(font()).lineSpacing();
}

void PasajeCV::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.fillRect(QRect(0, 0, barraPasaje, height()), QColor::fromRgbF(0.82, 0.82, 0.82));
    pintor.setPen(EstiloCV::gris600);
    pintor.setFont(font());
    const QFontMetrics medidas(font());
    int y = medidas.ascent();
    for (const QString &linea : lineas()) {
        pintor.drawText(sangriaPasaje, y, linea);
        y += medidas.lineSpacing();
    }
}

// ---------------------------------------------------------------------------------------------
// ErrorCV

ErrorCV::ErrorCV(const QString &texto, QWidget *padre)
    : QWidget(padre)
{
    setObjectName(u"errorCV"_s);
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(12, 8, 12, 8);
    m_texto = etiquetaCV(texto, EstiloCV::sistema(12), tinta);
    m_texto->setObjectName(u"texto"_s);
    columna->addWidget(m_texto);
}

QString ErrorCV::texto() const
{
    return m_texto->text();
}

void ErrorCV::paintEvent(QPaintEvent *)
{
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(fondo);
    pintor.drawRoundedRect(QRectF(rect()), 12, 12);
}

// ---------------------------------------------------------------------------------------------
// BocetoTexto

BocetoTexto::BocetoTexto(const QString &texto, QWidget *padre)
    : QWidget(padre)
{
    setObjectName(u"boceto"_s);
    QSizePolicy politica(QSizePolicy::Expanding, QSizePolicy::Preferred);
    politica.setHeightForWidth(true);
    setSizePolicy(politica);
    for (const TextoCV::Bloque &bloque : TextoCV::bloques(texto))
        m_bloques.append(bloque.texto.size() + (bloque.vineta ? 3 : 0));
}

QSize BocetoTexto::sizeHint() const
{
    // At a width of 0 `heightForWidth` would count one character per line and ask for a huge
    // height, so 368 is used.
    const int ancho = width() > 0 ? width() : 368;
    return {ancho, heightForWidth(ancho)};
}

int BocetoTexto::heightForWidth(int ancho) const
{
    // The voice's spacing: 5 between lines, 10 between blocks.
    const QFontMetricsF medidas(EstiloCV::voz());
    // An estimate from the average character width, without laying out text. At a width of 300 and
    // 7 per character there are 42 to a line, so 100 characters take 3 lines; with a line spacing
    // of 17 that is 3 × 22 = 66. A second block of 10 characters adds 22 + 10, for 98 in all.
    const qreal porLinea = std::max(1.0, std::floor(ancho / medidas.averageCharWidth()));
    qreal alto = 0;
    for (qsizetype i = 0; i < m_bloques.size(); ++i) {
        const qreal lineas = std::max(1.0, std::ceil(m_bloques.at(i) / porLinea));
        alto += lineas * (medidas.lineSpacing() + 5) + (i > 0 ? 10 : 0);
    }
    return int(std::ceil(alto));
}

// ---------------------------------------------------------------------------------------------
// MensajeCV

MensajeCV::MensajeCV(Corvalis &cv, SesionGuion *sesion, const QJsonObject &m, bool diferido,
                     QWidget *padre)
    : QWidget(padre)
    , m_cv(&cv)
    , m_sesion(sesion)
    , m_m(m)
    , m_diferido(diferido)
{
    setObjectName(u"mensajeCV"_s);
    m_deUsuario = m.value(u"rol") == QJsonValue(u"usuario"_s);
    // Has to be set before `construir`, so that a message made during a search is highlighted from
    // its first body.
    if (cv.buscando)
        m_resaltar = cv.busqueda;
    construir();
}

SesionGuion *MensajeCV::sesion() const
{
    return m_sesion;
}

QString MensajeCV::conCursor(const QString &texto)
{
    return texto + u' ' + QChar(0x258D);
}

void MensajeCV::construir()
{
    // Runs once, from the constructor. `construirCuerpo` later casts these layouts back to the
    // types made here, and finds the answer's column by the name "firmado", so the two methods
    // must change together.
    if (m_deUsuario) {
        auto *fila = new QHBoxLayout(this);
        fila->setContentsMargins(0, 0, 0, 0);
        fila->addStretch(1);
        m_columna = nullptr;
        construirCuerpo();
        return;
    }
    // The signature and the body, 4 apart; the extras 12 below them.
    m_columna = new QVBoxLayout(this);
    m_columna->setContentsMargins(0, 0, 0, 0);
    m_columna->setSpacing(12);
    auto *firmado = new QWidget;
    firmado->setObjectName(u"firmado"_s);
    auto *columna = new QVBoxLayout(firmado);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(4);
    columna->addWidget(new FirmaCV);
    m_columna->addWidget(firmado);
    construirCuerpo();

    if (m_m.value(u"estado") == QJsonValue(u"listo"_s)) {
        // The answer's extra cards go here, made from the message and its "datos".
        m_extras = new QWidget;
        m_extras->setObjectName(u"extras"_s);
        auto *extras = new QVBoxLayout(m_extras);
        extras->setContentsMargins(0, 0, 0, 0);
        extras->setSpacing(0);
        extras->addWidget(new ExtrasCV(*m_cv, m_sesion, m_m, ExtrasCV::datosDe(m_m)));
        m_columna->addWidget(m_extras);
    }
}

QString MensajeCV::textoVivo() const
{
    if (!m_cv)
        return {};
    // A copy of the live texts, which keeps the iterator valid until the text is returned. No
    // entry, or a broken one, gives an empty string, and the body then shows "Pensando…".
    const Corvalis::Vivos vivos = m_cv->vivo.value();
    const auto vivo = vivos.constFind(idVivo(m_m.value(u"id")));
    if (vivo == vivos.cend() || vivo->roto)
        return {};
    return vivo->texto;
}

QString MensajeCV::firmaCuerpo() const
{
    // The signature has to hold everything the body shows, or a change would go unnoticed and the
    // old body would stay. Its prefix tells the kind of body, and `construirCuerpo` relies on it
    // to choose between changing the text and making a new widget.
    if (m_deUsuario) {
        const QJsonValue datos = m_m.value(u"datos");
        const QJsonValue pedido
            = datos.isObject() ? datos.toObject().value(u"pedido") : QJsonValue();
        return QString::fromUtf8(QJsonDocument(QJsonObject {{u"texto"_s, m_m.value(u"contenido")},
                                                            {u"pedido"_s, pedido}})
                                     .toJson(QJsonDocument::Compact));
    }
    const QJsonValue estado = m_m.value(u"estado");
    const QString contenido = textoSi(m_m.value(u"contenido"));
    if (estado == QJsonValue(u"pendiente"_s)) {
        const QString vivo = textoVivo();
        return vivo.isEmpty() ? u"pensando"_s : u"vivo:"_s + vivo;
    }
    if (estado == QJsonValue(u"error"_s))
        return u"error:"_s + contenido;
    // A sketch does not show the search: a new search leaves it as it is.
    if (m_diferido)
        return u"boceto:"_s + contenido;
    return u"texto:"_s + m_resaltar + u'\n' + contenido;
}

void MensajeCV::construirCuerpo()
{
    const QString firma = firmaCuerpo();
    if (m_cuerpo && firma == m_firma)
        return;
    const QJsonValue estado = m_m.value(u"estado");
    const QString contenido = textoSi(m_m.value(u"contenido"));

    // A streamed text that goes on growing keeps its view: only the text changes. So does a
    // finished text when the search or the text changes: another search only restyles what
    // the view highlights.
    if (m_textoCV && m_firma.startsWith(u"vivo:") && firma.startsWith(u"vivo:")) {
        // For example, "vivo:Ho" to "vivo:Hola" comes here, while "pensando" to "vivo:Ho", or
        // "vivo:Hola" to "texto:" and the rest, makes a new widget below. The signature is stored
        // before the early return, or the next comparison would use an old one.
        m_firma = firma;
        m_textoCV->ponerTexto(conCursor(textoVivo()), QString());
        return;
    }
    if (m_textoCV && m_firma.startsWith(u"texto:") && firma.startsWith(u"texto:")) {
        m_firma = firma;
        m_textoCV->ponerTexto(contenido, m_resaltar);
        return;
    }
    m_firma = firma;

    QWidget *cuerpo = nullptr;
    // It may point at the old body, which is deleted below, so it is cleared first; only the
    // branches that make a text view set it again.
    m_textoCV = nullptr;
    m_esBoceto = false;
    if (m_deUsuario) {
        const QJsonValue datos = m_m.value(u"datos");
        const QJsonValue pedido
            = datos.isObject() ? datos.toObject().value(u"pedido") : QJsonValue();
        const QJsonValue texto = m_m.value(u"contenido");
        cuerpo = new BurbujaUsuario(
            texto.isString() ? std::optional(texto.toString()) : std::nullopt,
            pedido.isObject() ? std::optional(pedido.toObject()) : std::nullopt);
    } else if (estado == QJsonValue(u"pendiente"_s)) {
        const QString vivo = textoVivo();
        if (!vivo.isEmpty()) {
            m_textoCV = new TextoCV(conCursor(vivo), true);
            cuerpo = m_textoCV;
        } else {
            cuerpo = new QWidget;
            auto *fila = new QHBoxLayout(cuerpo);
            fila->setContentsMargins(0, 0, 0, 0);
            fila->setSpacing(8);
            fila->addWidget(new Pensando, 0, Qt::AlignVCenter);
            auto *pensando = etiquetaCV(tr("Pensando…"), EstiloCV::sistema(12), EstiloCV::gris500);
            pensando->setObjectName(u"pensando"_s);
            fila->addWidget(pensando, 0, Qt::AlignVCenter);
            fila->addStretch(1);
        }
    } else if (estado == QJsonValue(u"error"_s)) {
        cuerpo = new ErrorCV(contenido);
    } else if (m_diferido) {
        cuerpo = new BocetoTexto(contenido);
        m_esBoceto = true;
    } else {
        m_textoCV = new TextoCV(contenido, true, m_resaltar);
        cuerpo = m_textoCV;
    }
    cuerpo->setObjectName(cuerpo->objectName().isEmpty() ? u"cuerpo"_s : cuerpo->objectName());

    if (m_deUsuario) {
        auto *fila = static_cast<QHBoxLayout *>(layout());
        // The old body goes before the new one comes in: deleting a widget takes it out of its
        // layout, so the row never holds two bodies.
        if (m_cuerpo)
            delete m_cuerpo;
        fila->addWidget(cuerpo, 0, Qt::AlignTop);
    } else {
        auto *columna = static_cast<QVBoxLayout *>(
            findChild<QWidget *>(u"firmado"_s, Qt::FindDirectChildrenOnly)->layout());
        if (m_cuerpo)
            delete m_cuerpo;
        columna->addWidget(cuerpo);
    }
    // Shown now, not on the next turn: a scroll right after this lays it out with its height.
    cuerpo->show();
    m_cuerpo = cuerpo;
}

void MensajeCV::actualizar(const QJsonObject &m)
{
    if (m == m_m)
        return;
    m_m = m;
    // The signal goes out once the body is up to date, and also when the change is in a field the
    // body does not show.
    construirCuerpo();
    Q_EMIT mensajeCambiado();
}

void MensajeCV::materializar()
{
    if (!m_diferido)
        return;
    // Clearing the flag turns a finished answer's signature from "boceto:" to "texto:", which is
    // what makes `construirCuerpo` replace the sketch. Other messages keep their signature and
    // their body.
    m_diferido = false;
    construirCuerpo();
}

void MensajeCV::seguirVivo()
{
    // The live text matters only to an answer still pending; the first piece replaces "Pensando…"
    // and later ones change the same view.
    if (m_deUsuario || m_m.value(u"estado") != QJsonValue(u"pendiente"_s))
        return;
    construirCuerpo();
}

void MensajeCV::resaltar(const QString &texto)
{
    if (texto == m_resaltar)
        return;
    // Kept even while the body is a sketch, so that the text made later by `materializar` comes
    // out highlighted.
    m_resaltar = texto;
    // Only the finished text shows it; the others' bodies stay as they are.
    construirCuerpo();
}
