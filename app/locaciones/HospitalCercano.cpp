/*
 * Lets the user attach a hospital to a location record, by typed text, by address search or from a
 * list of the nearest ones measured from the location's point. Each choice leaves as a set of
 * changed keys through `guardado`; the record held here is not modified, so the chips and the map
 * follow only when `setFicha` brings the new one. Showing the widget fills the field and starts a
 * silent listing, which `setFicha` repeats only if the location's point moved. Both searches are
 * coroutines that may outlive the widget, so they check a guarded pointer after each wait.
 */
#include "locaciones/HospitalCercano.h"

#include "almacen/Locaciones.h"
#include "plataforma/Flujo.h"
#include "locaciones/EstiloLocacion.h"
#include "plataforma/Geocodificador.h"
#include "plataforma/MapaWeb.h"

#include "comun/Error.h"
#include "servicio/ErrorRed.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

using EstiloLocacion::rotulo;
using EstiloLocacion::sinEspacios;

namespace {

const QColor naranjaHospital(255, 149, 0);
constexpr double radioCercanos = 25000;
// Side given to `Geocodificador::cuadrado` to build the region of a typed search around the
// location.
constexpr double ladoBusqueda = 50000;
constexpr double ladoElegido = 2500;
// Applied after sorting by distance, so the chips kept are the nearest: nine answers give six
// chips, four give four.
constexpr int maximoCercanos = 6;
constexpr int altoMapa = 160;
// Two points closer than this on both axes are the same hospital.
constexpr double mismoPunto = 0.00001;

// These keys are read inside the record's `servicios` object, but the changes sent through
// `guardado` carry them at the top level.
const QString claveDireccion = QStringLiteral("hospital_direccion");
const QString claveLat = QStringLiteral("hospital_lat");
const QString claveLon = QStringLiteral("hospital_lon");

// One hospital as a chip: its name and, fainter, its distance, in a capsule; orange when chosen.
class FichaHospital : public QPushButton
{
public:
    // The base button gets the whole text, which `sizeHint` measures; the two parts are also kept
    // apart because `paintEvent` draws them in different colours.
    FichaHospital(const QString &nombre, const QString &distancia, bool elegida, QWidget *padre)
        : QPushButton(nombre + QStringLiteral(" · ") + distancia, padre)
        , m_nombre(nombre)
        , m_distancia(QStringLiteral(" · ") + distancia)
        , m_elegida(elegida)
    {
        setObjectName(QStringLiteral("fichaHospital"));
        setProperty("elegida", elegida);
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
        // A font sized in pixels reports a point size of -1, which can't be scaled, so it stays as
        // it is; a 10 point font becomes 8.5.
        QFont pequena = font();
        if (pequena.pointSizeF() > 0)
            pequena.setPointSizeF(pequena.pointSizeF() * 0.85);
        setFont(pequena);
    }

    QSize sizeHint() const override
    {
        // The extra 20 and 8 are the 10 and 4 pixels `paintEvent` leaves free on each side;
        // changing one without the other cuts the text or puts it off centre.
        const QFontMetrics medidas(font());
        return {medidas.horizontalAdvance(text()) + 20, medidas.height() + 8};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        // Half a pixel inwards on each side, so that the one pixel outline falls whole inside the
        // widget and isn't clipped at its edges.
        const QRectF capsula = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const double radio = capsula.height() / 2;
        QColor relleno = naranjaHospital;
        relleno.setAlphaF(0.15);
        QColor borde = palette().color(QPalette::WindowText);
        borde.setAlphaF(0.2);
        pintor.setPen(QPen(m_elegida ? naranjaHospital : borde, 1));
        pintor.setBrush(m_elegida ? QBrush(relleno) : QBrush(Qt::NoBrush));
        pintor.drawRoundedRect(capsula, radio, radio);
        const QRect dentro = rect().adjusted(10, 4, -10, -4);
        pintor.setPen(palette().color(QPalette::WindowText));
        pintor.drawText(dentro, Qt::AlignLeft | Qt::AlignVCenter, m_nombre);
        pintor.setPen(palette().color(QPalette::PlaceholderText));
        // The distance starts where the name ends, so the two pieces read as the single text that
        // was measured.
        pintor.drawText(dentro.adjusted(fontMetrics().horizontalAdvance(m_nombre), 0, 0, 0),
                        Qt::AlignLeft | Qt::AlignVCenter, m_distancia);
    }

private:
    QString m_nombre;
    QString m_distancia;
    bool m_elegida;
};

} // namespace

// `almacenado()` reads `m_ficha`, so that member must be initialised before `m_guardado`. The
// field stays empty and nothing is searched here: `showEvent` does both.
HospitalCercano::HospitalCercano(const QJsonObject &ficha, QWidget *parent)
    : QWidget(parent)
    , m_ficha(ficha)
    , m_guardado(almacenado())
{
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(6);
    columna->addWidget(rotulo(tr("Hospital cercano"), 0.85, this));

    auto *fila = new QHBoxLayout;
    m_texto = new QLineEdit(this);
    m_texto->setObjectName(QStringLiteral("hospital"));
    m_texto->setPlaceholderText(tr("Buscar dirección del hospital…"));
    m_texto->setAccessibleName(tr("Hospital cercano"));
    m_texto->installEventFilter(this);
    connect(m_texto, &QLineEdit::returnPressed, this, [this] { buscar(); });
    fila->addWidget(m_texto, 1);
    m_buscar = new QPushButton(tr("Buscar"), this);
    m_buscar->setObjectName(QStringLiteral("buscar"));
    connect(m_buscar, &QPushButton::clicked, this, [this] { buscar(); });
    fila->addWidget(m_buscar);
    m_masCercano = new QPushButton(tr("📍 Más cercano"), this);
    m_masCercano->setObjectName(QStringLiteral("masCercano"));
    connect(m_masCercano, &QPushButton::clicked, this, [this] { buscarCercanos(true); });
    fila->addWidget(m_masCercano);
    columna->addLayout(fila);

    m_pista = rotulo(
        tr("Con la ubicación de la locación en el mapa (pestaña Info), el más cercano se busca "
           "solo."),
        0.8, this);
    m_pista->setWordWrap(true);
    columna->addWidget(m_pista);
    m_etiquetaAviso = rotulo(QString(), 0.8, this);
    m_etiquetaAviso->setObjectName(QStringLiteral("aviso"));
    m_etiquetaAviso->setWordWrap(true);
    QPalette paleta = m_etiquetaAviso->palette();
    paleta.setColor(QPalette::WindowText, naranjaHospital);
    m_etiquetaAviso->setPalette(paleta);
    m_etiquetaAviso->setForegroundRole(QPalette::WindowText);
    columna->addWidget(m_etiquetaAviso);
    m_tituloCercanos
        = rotulo(tr("Más cercanos (en línea recta, según el servicio de mapas):"), 0.8, this);
    columna->addWidget(m_tituloCercanos);
    m_fichas = new QWidget(this);
    m_fichas->setObjectName(QStringLiteral("cercanos"));
    auto *flujo = new Flujo(6, m_fichas);
    flujo->setContentsMargins(0, 0, 0, 0);
    columna->addWidget(m_fichas);

    m_mapa = new MapaWeb(this);
    m_mapa->setFixedHeight(altoMapa);
    columna->addWidget(m_mapa);

    // The starting state is set last because these calls use the labels, buttons, chip container
    // and map created above.
    ponerAviso(std::nullopt);
    ponerBuscando(false);
    ponerBuscandoCercano(false);
    mostrarFilas();
    mostrarMapa();
}

HospitalCercano::~HospitalCercano() = default;

// A missing or non-object value gives an empty object, so the readers of its keys need no check of
// their own.
QJsonObject HospitalCercano::servicios() const
{
    return m_ficha.value(u"servicios").toObject();
}

QString HospitalCercano::almacenado() const
{
    return servicios().value(claveDireccion).toString();
}

std::optional<QGeoCoordinate> HospitalCercano::locacion() const
{
    return Locaciones::punto(m_ficha);
}

// Both coordinates are needed: with only one of them readable there is no chosen point, so no chip
// is marked and the map shows no hospital.
std::optional<QGeoCoordinate> HospitalCercano::elegido() const
{
    const std::optional<double> lat = Locaciones::decimal(servicios().value(claveLat));
    const std::optional<double> lon = Locaciones::decimal(servicios().value(claveLon));
    if (!lat || !lon)
        return std::nullopt;
    // Degrees off the globe mark no point: an invalid coordinate is at distance 0 from all.
    const QGeoCoordinate punto(*lat, *lon);
    return punto.isValid() ? std::optional(punto) : std::nullopt;
}

// Identifies the point a listing was made for. Seventeen significant digits tell any two different
// doubles apart, so even the smallest move counts. A point at zero gives "0,0", which differs from
// the text used for no point.
QString HospitalCercano::clave() const
{
    const std::optional<QGeoCoordinate> punto = locacion();
    const auto texto = [](double valor) {
        return QString::number(valor, 'g', 17);
    };
    return punto ? texto(punto->latitude()) + u',' + texto(punto->longitude())
                 : QStringLiteral("0.0,0.0");
}

void HospitalCercano::setFicha(const QJsonObject &ficha)
{
    // Read before the record is replaced, to tell whether the hospital itself changed; a record
    // that differs elsewhere leaves the field and its unsaved text alone.
    const QString antes = almacenado();
    m_ficha = ficha;
    const QString ahora = almacenado();
    if (ahora != antes) {
        m_guardado = ahora;
        // While the user types, the typed text wins.
        if (!m_texto->hasFocus())
            m_texto->setText(ahora);
    }
    // Passing the current state back changes no progress; it recomputes the button's enabling and
    // tooltip from the new record's location.
    ponerBuscandoCercano(m_buscandoCercano);
    m_pista->setVisible(!locacion());
    mostrarFilas();
    mostrarMapa();
    // While hidden nothing is searched, since `showEvent` lists again anyway. Comparing keys keeps
    // a record that returns after a save from starting another search for the same place.
    if (isVisible() && clave() != m_claveListada)
        listarSolo();
}

void HospitalCercano::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    // Spontaneous events come from the window system, as when a minimised window is restored;
    // resetting the field then would discard text not yet saved.
    if (evento->spontaneous())
        return;
    // Shown anew: the stored hospital in the field, no notice, and the listing again.
    m_guardado = almacenado();
    m_texto->setText(m_guardado);
    ponerAviso(std::nullopt);
    listarSolo();
}

bool HospitalCercano::eventFilter(QObject *objeto, QEvent *evento)
{
    // Leaving the field is what saves typed text. A popup such as the field's context menu also
    // takes the focus, but the user hasn't left, so that reason is skipped.
    if (objeto == m_texto && evento->type() == QEvent::FocusOut
        && static_cast<QFocusEvent *>(evento)->reason() != Qt::PopupFocusReason) {
        // The field as typed, not trimmed; the coordinates stay as they are.
        const QString texto = m_texto->text();
        // Comparing with the last saved text avoids a repeated change on each exit. An emptied
        // field differs from a stored name, so the empty text is saved too.
        if (texto != m_guardado)
            guardar({{claveDireccion, texto}});
    }
    return QWidget::eventFilter(objeto, evento);
}

void HospitalCercano::listarSolo()
{
    // Noted before the search starts, so that a record arriving meanwhile with the same point
    // doesn't start a second one.
    m_claveListada = clave();
    buscarCercanos(false);
}

QCoro::Task<> HospitalCercano::buscar()
{
    // A query under three characters ends without a notice: "ab" does nothing, "abc" is sent.
    const QString consulta = sinEspacios(m_texto->text());
    if (consulta.size() < 3)
        co_return;
    QPointer<HospitalCercano> yo(this);
    ponerBuscando(true);
    std::optional<QGeoRectangle> region;
    // Without a location the search goes out with no region.
    if (const std::optional<QGeoCoordinate> punto = locacion())
        region = Geocodificador::cuadrado(*punto, ladoBusqueda);
    QList<Geocodificador::Lugar> lugares;
    bool sinRed = false;
    try {
        lugares = co_await Geocodificador::buscar(consulta, region);
    } catch (const ErrorRed &) {
        // Out of reach is not "not found": the address search says the same.
        sinRed = true;
    } catch (const Error &) {
        // Any other error counts as an empty answer and ends in the "not found" notice below.
        lugares.clear();
    }
    if (!yo)
        co_return;
    if (sinRed) {
        ponerAviso(tr("No se pudo conectar con el servicio de mapas."));
        ponerBuscando(false);
        co_return;
    }
    if (lugares.isEmpty()) {
        ponerAviso(tr("No encontramos esa dirección."));
        ponerBuscando(false);
        co_return;
    }
    // The first answer is taken without asking; if it has no name, the query itself becomes the
    // stored text.
    const Geocodificador::Lugar &primero = lugares.constFirst();
    const QString nombre = primero.nombre.value_or(consulta);
    // The field shows what was stored, focused or not: leaving it then saves nothing more, and
    // the name never describes another place than the stored point.
    m_texto->setText(nombre);
    guardar({{claveDireccion, nombre},
             {claveLat, primero.coordenada.latitude()},
             {claveLon, primero.coordenada.longitude()}});
    // `guardar` emits a signal whose slots could destroy this widget, so the pointer is checked
    // again before touching members.
    if (yo)
        ponerBuscando(false);
}

// With `poner` the nearest hospital is also stored, and a failure or an empty answer is told in a
// notice; without it only the chips are refreshed, silently. With no location it returns before
// changing anything.
QCoro::Task<> HospitalCercano::buscarCercanos(bool poner)
{
    const std::optional<QGeoCoordinate> punto = locacion();
    if (!punto)
        co_return;
    QPointer<HospitalCercano> yo(this);
    // Each run takes the next number; only the latest listing's answer is shown.
    const quint64 generacion = ++m_generacion;
    // A silent run passes false, so the button stays available while it waits.
    ponerBuscandoCercano(poner);
    ponerAviso(std::nullopt);
    QList<Geocodificador::Lugar> lugares;
    bool fallo = false;
    try {
        lugares
            = co_await Geocodificador::cercanos(*punto, radioCercanos, QStringLiteral("hospital"));
    } catch (const Error &) {
        fallo = true;
    }
    if (!yo)
        co_return;
    // A silent run overtaken by a newer one leaves here, touching neither chips nor button; a run
    // with `poner` carries on, as its result is to be stored.
    if (!poner && generacion != m_generacion)
        co_return;
    // The previous chips stay, since `m_cercanos` is replaced only after an answer.
    if (fallo) {
        if (poner)
            ponerAviso(tr("No se pudo buscar ahora (el servicio de mapas no respondió). Inténtalo "
                          "de nuevo en un momento."));
        ponerBuscandoCercano(false);
        co_return;
    }

    QList<Fila> filas;
    // Builds the address from the parts present: street "Reforma", number "10" and city "Puebla"
    // give "Reforma 10, Puebla". A number without a street is left out. `distanceTo` gives metres
    // in a straight line, hence the division for kilometres.
    for (const Geocodificador::Lugar &lugar : std::as_const(lugares)) {
        QStringList direccion;
        if (lugar.calle)
            direccion.append(lugar.numero ? *lugar.calle + u' ' + *lugar.numero : *lugar.calle);
        if (lugar.ciudad)
            direccion.append(*lugar.ciudad);
        filas.append({lugar.nombre.value_or(QString()), direccion.join(QStringLiteral(", ")),
                      lugar.telefono.value_or(QString()), lugar.coordenada.latitude(),
                      lugar.coordenada.longitude(), punto->distanceTo(lugar.coordenada) / 1000});
    }
    // Sorting must come before the cut and before the first row is chosen as the nearest; rows at
    // equal distance keep the service's order.
    std::stable_sort(filas.begin(), filas.end(),
                     [](const Fila &a, const Fila &b) { return a.km < b.km; });
    m_cercanos = filas.mid(0, maximoCercanos);
    mostrarFilas();
    if (m_cercanos.isEmpty()) {
        if (poner)
            ponerAviso(tr("No encontramos hospitales registrados cerca de esta ubicación."));
    } else if (poner) {
        elegir(m_cercanos.constFirst());
        if (!yo)
            co_return;
    }
    ponerBuscandoCercano(false);
}

// An empty part drops out with its separator: all three give "Hospital Sur — Reforma 10, Puebla ·
// Tel. 123", the name alone just "Hospital Sur".
QString HospitalCercano::textoDe(const Fila &fila)
{
    QString texto = fila.nombre;
    if (!fila.direccion.isEmpty())
        texto += QStringLiteral(" — ") + fila.direccion;
    if (!fila.telefono.isEmpty())
        texto += QStringLiteral(" · ") + tr("Tel. ") + fila.telefono;
    return texto;
}

// Text and coordinates go in one change so they describe the same place, and the field gets that
// same text, so leaving it later saves nothing.
void HospitalCercano::elegir(const Fila &fila)
{
    const QString texto = textoDe(fila);
    m_texto->setText(texto);
    guardar({{claveDireccion, texto}, {claveLat, fila.lat}, {claveLon, fila.lon}});
}

void HospitalCercano::guardar(const QJsonObject &cambios)
{
    // Updated before the signal, so a slot that moves the focus away finds the text already saved
    // and no second change is sent.
    if (cambios.contains(claveDireccion))
        m_guardado = cambios.value(claveDireccion).toString();
    Q_EMIT guardado(cambios);
}

void HospitalCercano::ponerAviso(const std::optional<QString> &aviso)
{
    m_aviso = aviso;
    m_etiquetaAviso->setText(aviso.value_or(QString()));
    m_etiquetaAviso->setVisible(aviso.has_value());
}

void HospitalCercano::ponerBuscando(bool buscando)
{
    m_buscando = buscando;
    m_buscar->setText(buscando ? tr("Buscando…") : tr("Buscar"));
    m_buscar->setEnabled(!buscando);
}

// The button needs both an idle search and a location; the hint, in contrast, depends on the
// location alone.
void HospitalCercano::ponerBuscandoCercano(bool buscando)
{
    m_buscandoCercano = buscando;
    const bool conLugar = locacion().has_value();
    m_masCercano->setText(buscando ? tr("Buscando…") : tr("📍 Más cercano"));
    m_masCercano->setEnabled(!buscando && conLugar);
    m_masCercano->setToolTip(
        conLugar ? tr("Buscar el hospital más cercano a la ubicación de la locación")
                 : tr("Pon primero la ubicación de la locación en el mapa (pestaña "
                      "Info)"));
    m_pista->setVisible(!conLugar);
}

void HospitalCercano::mostrarFilas()
{
    QLayout *flujo = m_fichas->layout();
    // A layout item doesn't own its widget, so the chip and the item are deleted separately.
    while (QLayoutItem *item = flujo->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const std::optional<QGeoCoordinate> elegida = elegido();
    for (const Fila &fila : std::as_const(m_cercanos)) {
        // The mark comes from the stored record, not from the last click. A stored latitude
        // 0.000005 degrees from the row's still matches; one 0.00002 away doesn't, even if the
        // longitudes are equal.
        const bool esElegida = elegida && std::abs(elegida->latitude() - fila.lat) < mismoPunto
            && std::abs(elegida->longitude() - fila.lon) < mismoPunto;
        const QString distancia = locale().toString(fila.km, 'f', 1) + QStringLiteral(" km");
        auto *ficha = new FichaHospital(fila.nombre, distancia, esElegida, m_fichas);
        // The row is captured by value, because a later listing replaces `m_cercanos`.
        connect(ficha, &QPushButton::clicked, this, [this, fila] { elegir(fila); });
        flujo->addWidget(ficha);
    }
    m_tituloCercanos->setVisible(!m_cercanos.isEmpty());
    m_fichas->setVisible(!m_cercanos.isEmpty());
}

void HospitalCercano::mostrarMapa()
{
    QList<MapaWeb::Marcador> marcadores;
    const std::optional<QGeoCoordinate> elegida = elegido();
    if (elegida)
        marcadores.append(
            {*elegida, almacenado(), QColor(220, 38, 38), QStringLiteral("cross.fill")});
    if (const std::optional<QGeoCoordinate> punto = locacion()) {
        const QJsonValue nombre = m_ficha.value(u"nombre");
        marcadores.append(
            {*punto, nombre.isString() ? nombre.toString() : QString(), QColor(), QString()});
    }
    m_mapa->setMarcadores(marcadores);
    // A chosen hospital takes the view, even if the location's marker falls outside it; otherwise
    // the map picks its own view.
    if (elegida)
        m_mapa->verRegion(*elegida, ladoElegido);
    else
        m_mapa->verAutomatico();
}
