/*
 * Builds and runs the panel where a location's availability ranges, costs and time windows are
 * edited. An edit goes from a widget's signal to a small slot and on to a coroutine that sends it
 * through the session and handles the reply or the error. Ranges live in m_rangos, apart from the
 * record: the second click of a range changes them at once, and the list in the service's reply
 * then replaces them. The cost and time fields are filled from m_ficha alone, so a saved value
 * becomes the stored one here only when a new record comes in through setFicha.
 */
#include "locaciones/CostosLocacion.h"

#include "almacen/Locaciones.h"
#include "calendario/MesCalendario.h"
#include "locaciones/CamposLocacion.h"
#include "locaciones/EstiloLocacion.h"
#include "plataforma/Iconos.h"
#include "sesion/SesionGuion.h"

#include "comun/Error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

using EstiloLocacion::conOpacidad;
using EstiloLocacion::secundario;
using EstiloLocacion::terciario;

namespace {

const QColor naranja(255, 149, 0);

QLabel *rotulo(const QString &texto, const QColor &color, double escala, QWidget *padre)
{
    auto *etiqueta = new QLabel(texto, padre);
    QFont fuente = etiqueta->font();
    // A font sized in pixels reports a point size of -1, which must not be scaled; such a label
    // keeps its size.
    if (fuente.pointSizeF() > 0)
        fuente.setPointSizeF(fuente.pointSizeF() * escala);
    etiqueta->setFont(fuente);
    QPalette paleta = etiqueta->palette();
    paleta.setColor(QPalette::WindowText, color);
    etiqueta->setPalette(paleta);
    return etiqueta;
}

// A rounded box with a faint outline: the calendar's and each range row's.
class Caja : public QWidget
{
public:
    Caja(double radio, double opacidad, QWidget *padre)
        : QWidget(padre)
        , m_radio(radio)
        , m_opacidad(opacidad)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        // The colour is read at each painting, so the outline follows a change of palette.
        pintor.setPen(QPen(conOpacidad(palette().color(QPalette::WindowText), m_opacidad), 1));
        pintor.setBrush(Qt::NoBrush);
        // A pen is centred on its path. Half a pixel inwards keeps the whole one-pixel line inside
        // the widget instead of having its outer half cut off.
        pintor.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radio, m_radio);
    }

private:
    double m_radio;
    double m_opacidad;
};

// One day of the availability month: the whole cell takes the click; orange when the day is in a
// range, outlined in orange when it is the chosen start.
class DiaDisponible : public QPushButton
{
public:
    DiaDisponible(const QString &fecha, QWidget *padre)
        : QPushButton(padre)
        , m_fecha(fecha)
    {
        setObjectName(QStringLiteral("dia-") + fecha);
        setFlat(true);
        setMinimumHeight(30);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // A click leaves the keyboard focus where it is, so choosing a day does not commit a text
        // field that is being edited; Tab still reaches the cell.
        setFocusPolicy(Qt::TabFocus);
        setAccessibleName(fecha);
    }

    void poner(bool enRango, bool elegido)
    {
        // An unchanged cell returns before update(), so a refresh of the month repaints just the
        // days whose state differs.
        if (enRango == m_enRango && elegido == m_elegido)
            return;
        m_enRango = enRango;
        m_elegido = elegido;
        update();
    }

    QSize sizeHint() const override { return {30, 30}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        // One pixel inwards on each side leaves room for the outer half of the two-pixel outline.
        const QRectF marco = QRectF(rect()).adjusted(1, 1, -1, -1);
        if (m_enRango) {
            pintor.setPen(Qt::NoPen);
            pintor.setBrush(naranja);
            pintor.drawRoundedRect(marco, 6, 6);
        }
        if (m_elegido) {
            pintor.setPen(QPen(naranja, 2));
            pintor.setBrush(Qt::NoBrush);
            pintor.drawRoundedRect(marco, 6, 6);
        }
        QFont fuente = font();
        if (fuente.pointSizeF() > 0)
            fuente.setPointSizeF(fuente.pointSizeF() * 0.85);
        // Days in a range are drawn in black because they sit on the orange fill whatever the
        // palette; the others take the palette's text colour.
        fuente.setWeight(m_enRango ? QFont::DemiBold : QFont::Normal);
        pintor.setFont(fuente);
        pintor.setPen(m_enRango ? QColor(Qt::black) : palette().color(QPalette::WindowText));
        // The day number is the last two characters of the date, read as a number to drop the
        // leading zero: "2025-03-07" shows 7.
        pintor.drawText(rect(), Qt::AlignCenter, QString::number(m_fecha.right(2).toInt()));
    }

private:
    QString m_fecha;
    bool m_enRango = false;
    bool m_elegido = false;
};

// The cost sub-record of a location record; empty when absent or not an object.
QJsonObject costosDe(const QJsonObject &ficha)
{
    return ficha.value(u"costos").toObject();
}

// "acceso" → "horarioAcceso".
QString claveHorario(const QString &ventana, const char *extremo)
{
    // With "Desde" as the last part, "acceso" gives "horarioAccesoDesde". The result is both the
    // object name of the time field and the key its value is sent under.
    return QStringLiteral("horario") + ventana.left(1).toUpper() + ventana.mid(1)
        + QLatin1String(extremo);
}

// One time window: its key in the record's "horarios" object and its untranslated title.
struct Ventana
{
    const char *clave;
    const char *titulo;
};

// The macro only marks the titles for translation; tr() looks them up when the panel is built. Its
// context has to stay the class name, or tr() finds no translation. The order here is the order of
// the cells in the grid.
const Ventana ventanas[] = {
    {"acceso", QT_TRANSLATE_NOOP("CostosLocacion", "Horario de acceso")},
    {"montaje", QT_TRANSLATE_NOOP("CostosLocacion", "Horario de montaje")},
    {"rodaje", QT_TRANSLATE_NOOP("CostosLocacion", "Horario de rodaje")},
    {"desmontaje", QT_TRANSLATE_NOOP("CostosLocacion", "Horario de desmontaje")},
};

// The start and end of a window: the first and the last element of its list, when they are text.
std::pair<std::optional<QString>, std::optional<QString>> extremos(const QJsonObject &horarios,
                                                                   const QString &ventana)
{
    // A list with one element gives the same text for both ends: ["08:00"] reads as 08:00 to
    // 08:00. A window that is missing or is not a list has neither end.
    const QJsonArray lista = horarios.value(ventana).toArray();
    if (lista.isEmpty())
        return {};
    return {Locaciones::texto(lista.first()), Locaciones::texto(lista.last())};
}

} // namespace

CostosLocacion::CostosLocacion(const QJsonObject &ficha, SesionGuion *sesion, QWidget *parent)
    : QWidget(parent)
    , m_ficha(ficha)
    , m_sesion(sesion)
{
    setMaximumWidth(680);
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 4, 0, 0);
    columna->setSpacing(18);
    // The three builders create the widgets empty, and mostrarCostos writes to fields made by the
    // last two, so it must come after them. The ranges are not read here but in showEvent.
    construirDisponibilidad(columna);
    construirCostos(columna);
    construirHorarios(columna);
    columna->addStretch();
    mostrarCostos();
}

CostosLocacion::~CostosLocacion() = default;

// Lays out the hint, the month and the list of ranges. The rows of the list are made later by
// mostrarRangos, which needs the layout that is set on m_listaRangos here.
void CostosLocacion::construirDisponibilidad(QVBoxLayout *columna)
{
    auto *seccion = new QVBoxLayout;
    seccion->setSpacing(6);
    seccion->addWidget(rotulo(tr("Disponibilidad"), secundario(this), 1, this));
    m_indicacion = new QLabel(this);
    m_indicacion->setObjectName(QStringLiteral("indicacion"));
    m_indicacion->setWordWrap(true);
    m_indicacion->setTextFormat(Qt::RichText);
    QFont pequena = m_indicacion->font();
    if (pequena.pointSizeF() > 0)
        pequena.setPointSizeF(pequena.pointSizeF() * 0.85);
    m_indicacion->setFont(pequena);
    seccion->addWidget(m_indicacion);

    auto *caja = new Caja(8, 0.12, this);
    caja->setMaximumWidth(360);
    auto *dentroCaja = new QVBoxLayout(caja);
    dentroCaja->setContentsMargins(10, 10, 10, 10);
    const QDate hoy = QDate::currentDate();
    // The calendar gets two callbacks: the first makes the cell of a date, the second brings a
    // cell up to date from m_rangos and m_desdeElegido. Code that changes either of these must
    // call refrescar for the month to show it.
    m_calendario = new MesCalendario(
        hoy.year(), hoy.month(), MesCalendario::Aspecto {false, 0, 30, 4},
        MesCalendario::Dias {[this](const QString &fecha) -> QWidget * {
                                 auto *dia = new DiaDisponible(fecha, nullptr);
                                 connect(dia, &QPushButton::clicked, this,
                                         [this, fecha] { elegir(fecha); });
                                 return dia;
                             },
                             [this](QWidget *dia, const QString &fecha) {
                                 // The cast relies on the calendar handing back only widgets made
                                 // by the callback above. With no start chosen, the comparison
                                 // with the empty optional is false and the cell has no outline.
                                 static_cast<DiaDisponible *>(dia)->poner(dentro(fecha, m_rangos),
                                                                          m_desdeElegido == fecha);
                             }},
        caja);
    m_calendario->setObjectName(QStringLiteral("mesDisponibilidad"));
    dentroCaja->addWidget(m_calendario);
    seccion->addWidget(caja);

    m_listaRangos = new QWidget(this);
    m_listaRangos->setObjectName(QStringLiteral("rangos"));
    m_listaRangos->setMaximumWidth(360);
    auto *lista = new QVBoxLayout(m_listaRangos);
    lista->setContentsMargins(0, 0, 0, 0);
    lista->setSpacing(4);
    seccion->addWidget(m_listaRangos);
    columna->addLayout(seccion);
    ponerAviso();
}

// Lays out the cost fields without values. Each field sends a change holding just its own key, so
// saving the currency, say, does not send the price along with it.
void CostosLocacion::construirCostos(QVBoxLayout *columna)
{
    auto *rejilla = new QGridLayout;
    rejilla->setHorizontalSpacing(14);
    rejilla->setVerticalSpacing(14);
    rejilla->setAlignment(Qt::AlignLeft);

    m_precio = new CampoNumero(tr("Precio"), std::nullopt, this);
    connect(m_precio, &CampoNumero::guardado, this, [this](std::optional<double> numero) {
        // An emptied field sends an explicit null, so the request still names the price and says
        // that there is none.
        guardar({{QStringLiteral("precio"),
                  numero ? QJsonValue(*numero) : QJsonValue(QJsonValue::Null)}});
    });
    rejilla->addWidget(m_precio, 0, 0);

    m_moneda = new CampoLocacion(tr("Moneda"), {}, tr("MXN, USD…"), false, 3, {}, this);
    connect(m_moneda, &CampoLocacion::guardado, this, [this](const QString &texto) {
        guardar({{QStringLiteral("moneda"), texto}});
    });
    rejilla->addWidget(m_moneda, 0, 1);

    auto *unidad = new QVBoxLayout;
    unidad->setSpacing(3);
    unidad->addWidget(rotulo(tr("Unidad"), secundario(this), 0.85, this));
    m_unidad = new QComboBox(this);
    m_unidad->setAccessibleName(tr("Unidad"));
    m_unidad->addItem(tr("Por hora"), QStringLiteral("hora"));
    m_unidad->addItem(tr("Por día"), QStringLiteral("dia"));
    m_unidad->addItem(tr("Por proyecto"), QStringLiteral("proyecto"));
    // activated comes only from the user's choice, not from setCurrentIndex, so filling the picker
    // in mostrarCostos sends nothing.
    connect(m_unidad, &QComboBox::activated, this, [this](int indice) {
        guardar({{QStringLiteral("precioUnidad"), m_unidad->itemData(indice).toString()}});
    });
    unidad->addWidget(m_unidad);
    rejilla->addLayout(unidad, 0, 2, Qt::AlignTop);

    m_precioExtra = new CampoNumero(tr("Precio por hora extra"), std::nullopt, this);
    connect(m_precioExtra, &CampoNumero::guardado, this, [this](std::optional<double> numero) {
        guardar({{QStringLiteral("precioHoraExtra"),
                  numero ? QJsonValue(*numero) : QJsonValue(QJsonValue::Null)}});
    });
    rejilla->addWidget(m_precioExtra, 1, 0);

    m_permiso = new QCheckBox(tr("Permiso de filmación requerido"), this);
    // clicked, unlike toggled, does not fire on setChecked; with toggled, showing a record could
    // send its own value back.
    connect(m_permiso, &QCheckBox::clicked, this, [this](bool marcado) {
        guardar({{QStringLiteral("permisoFilmacionRequerido"), marcado}});
    });
    rejilla->addWidget(m_permiso, 1, 1, 1, 2, Qt::AlignBottom);
    columna->addLayout(rejilla);
}

// Makes a pair of time fields for each window and notes them in m_horarios under the window's key,
// by which mostrarCostos finds the values to show.
void CostosLocacion::construirHorarios(QVBoxLayout *columna)
{
    auto *rejilla = new QGridLayout;
    rejilla->setHorizontalSpacing(24);
    rejilla->setVerticalSpacing(14);
    rejilla->setAlignment(Qt::AlignLeft);
    int indice = 0;
    for (const Ventana &ventana : ventanas) {
        const QString clave = QString::fromLatin1(ventana.clave);
        auto *celda = new QVBoxLayout;
        celda->setSpacing(3);
        celda->addWidget(rotulo(tr(ventana.titulo), secundario(this), 0.85, this));
        auto *fila = new QHBoxLayout;
        fila->setSpacing(6);
        auto *desde = new CampoHora(std::nullopt, this);
        auto *hasta = new CampoHora(std::nullopt, this);
        desde->setObjectName(claveHorario(clave, "Desde"));
        hasta->setObjectName(claveHorario(clave, "Hasta"));
        for (CampoHora *campo : {desde, hasta}) {
            // Both ends share this code because the object name, copied into the slot, is the key
            // to send. A cleared time goes out as null.
            connect(
                campo, &CampoHora::guardado, this,
                [this, nombre = campo->objectName()](const std::optional<QString> &hora) {
                    guardar({{nombre, hora ? QJsonValue(*hora) : QJsonValue(QJsonValue::Null)}});
                });
        }
        fila->addWidget(desde);
        fila->addWidget(rotulo(QStringLiteral("–"), terciario(this), 1, this));
        fila->addWidget(hasta);
        fila->addStretch();
        celda->addLayout(fila);
        // Two windows to a row: the third one, with index 2, lands in row 1, column 0.
        rejilla->addLayout(celda, indice / 2, indice % 2, Qt::AlignTop);
        m_horarios.append({clave, {desde, hasta}});
        ++indice;
    }
    columna->addLayout(rejilla);
}

// Takes a new record from the owner. The costs are always shown again, but the ranges are read
// only when the record is of another location: for the same one, m_rangos may already hold a newer
// change than the record does. A hidden panel leaves the ranges to showEvent.
void CostosLocacion::setFicha(const QJsonObject &ficha)
{
    // The ids have to be compared before m_ficha is overwritten.
    const bool otra = Locaciones::id(ficha) != Locaciones::id(m_ficha);
    m_ficha = ficha;
    if (otra && isVisible()) {
        m_rangos = leerRangos(m_ficha.value(u"disponibilidad"));
        mostrarRangos();
    }
    mostrarCostos();
}

void CostosLocacion::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored. Reading the record then would discard ranges changed since the panel was shown.
    if (evento->spontaneous())
        return;
    m_rangos = leerRangos(m_ficha.value(u"disponibilidad"));
    mostrarRangos();
}

int CostosLocacion::anio() const
{
    return m_calendario->anio();
}

int CostosLocacion::mes() const
{
    return m_calendario->mes();
}

void CostosLocacion::cambiarMes(int paso)
{
    m_calendario->cambiarMes(paso);
}

// Handles a click on a day. The first click only remembers the start; the second closes the range,
// shows it merged into the others and sends it. On a read-only record a click does nothing.
void CostosLocacion::elegir(const QString &dia)
{
    if (m_ficha.value(u"soloLectura").toBool())
        return;
    if (!m_desdeElegido) {
        m_desdeElegido = dia;
        ponerAviso();
        m_calendario->refrescar();
        return;
    }
    // The days may be clicked in either order: 20 and then 12 gives 12 to 20. Clicking the same
    // day twice gives a range of one day.
    const QString desde = std::min(*m_desdeElegido, dia);
    const QString hasta = std::max(*m_desdeElegido, dia);
    // Cleared before the hint and the month are redrawn, so that both drop the chosen start; the
    // next click begins a new range.
    m_desdeElegido.reset();
    ponerAviso();
    // Shown at once, before the service answers.
    m_rangos = unir(m_rangos, desde, hasta);
    mostrarRangos();
    enviarRango(desde, hasta);
}

void CostosLocacion::quitar(qint64 id)
{
    enviarQuitar(id);
}

void CostosLocacion::guardar(const QJsonObject &cambio)
{
    enviarCostos(cambio);
}

// Reads the record's list of ranges, giving none when the value is not a list. A missing end
// becomes an empty text; with an empty "hasta" the range covers no day, since every date sorts
// after the empty text.
QList<CostosLocacion::Rango> CostosLocacion::leerRangos(const QJsonValue &disponibilidad)
{
    QList<Rango> rangos;
    for (const QJsonValue &entrada : disponibilidad.toArray()) {
        const QJsonObject registro = entrada.toObject();
        rangos.append({Locaciones::entero(registro.value(u"id")),
                       Locaciones::texto(registro.value(u"desde")).value_or(QString()),
                       Locaciones::texto(registro.value(u"hasta")).value_or(QString())});
    }
    return rangos;
}

// Both ends count as inside. Dates compare as texts, which is the order of the calendar only while
// they are written with year, month and day at fixed widths.
bool CostosLocacion::dentro(const QString &dia, const QList<Rango> &rangos)
{
    return std::any_of(rangos.begin(), rangos.end(), [&dia](const Rango &rango) {
        return rango.desde <= dia && dia <= rango.hasta;
    });
}

// Adds a range and absorbs those that share at least one day with it. With 01 to 05 and 10 to 12
// present, adding 04 to 08 gives 10 to 12 followed by 01 to 08. Ranges that merely touch stay
// apart: 01 to 03 does not absorb 04 to 06. The untouched ranges keep their order and the merged
// one goes last.
QList<CostosLocacion::Rango> CostosLocacion::unir(const QList<Rango> &rangos, const QString &desde,
                                                  const QString &hasta)
{
    QList<Rango> resultado;
    // The merged range has no id, as the service has not stored it yet; mostrarRangos therefore
    // gives it no remove button.
    Rango unido {std::nullopt, desde, hasta};
    for (const Rango &rango : rangos) {
        if (rango.desde <= hasta && rango.hasta >= desde) {
            unido.desde = std::min(unido.desde, rango.desde);
            unido.hasta = std::max(unido.hasta, rango.hasta);
        } else {
            resultado.append(rango);
        }
    }
    resultado.append(unido);
    return resultado;
}

std::optional<double> CostosLocacion::numero(const QJsonValue &valor)
{
    return Locaciones::decimal(valor);
}

// Writes the hint, followed in orange by the chosen start if there is one. The label reads rich
// text, so the translated sentences and the date are escaped before they go between the tags.
void CostosLocacion::ponerAviso()
{
    QString texto = tr("Haz click en un día para elegir el inicio de un rango, y en otro día para "
                       "cerrarlo.")
                        .toHtmlEscaped();
    // The form of arg() with two texts fills both places in one pass, so a "%1" inside the
    // sentence would not be taken for a place to fill. HexArgb keeps the transparency of the
    // colour, which the plain name drops.
    texto = QStringLiteral("<span style=\"color:%1\">%2</span>")
                .arg(terciario(this).name(QColor::HexArgb), texto);
    if (m_desdeElegido)
        texto += QStringLiteral(" <span style=\"color:%1\">%2</span>")
                     .arg(naranja.name(),
                          tr("Inicio elegido: %1 — haz click en el día final.")
                              .arg(*m_desdeElegido)
                              .toHtmlEscaped());
    m_indicacion->setText(texto);
}

// Redraws the month and rebuilds the list below it from m_rangos; it has to be called after each
// change of that list.
void CostosLocacion::mostrarRangos()
{
    m_calendario->refrescar();
    QLayout *lista = m_listaRangos->layout();
    // takeAt hands over the layout item but does not delete the widget in it. Both must go, or the
    // old row would stay on screen under the new ones.
    while (QLayoutItem *item = lista->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const Rango &rango : std::as_const(m_rangos)) {
        auto *fila = new Caja(6, 0.08, m_listaRangos);
        fila->setObjectName(QStringLiteral("rango"));
        auto *contenido = new QHBoxLayout(fila);
        contenido->setContentsMargins(10, 4, 10, 4);
        contenido->addWidget(rotulo(rango.desde + QStringLiteral(" — ") + rango.hasta,
                                    palette().color(QPalette::WindowText), 0.85, fila));
        contenido->addStretch();
        // Removal addresses a range by its id, so a range just merged here gets its button only
        // once the service's reply brings one.
        if (rango.id) {
            auto *quitarRango = new QPushButton(
                Iconos::icono(QStringLiteral("xmark"), secundario(this)), QString(), fila);
            quitarRango->setObjectName(QStringLiteral("quitarRango"));
            quitarRango->setFlat(true);
            quitarRango->setAccessibleName(tr("Quitar el rango"));
            quitarRango->setToolTip(tr("Quitar el rango"));
            // The id is copied into the slot because the range it comes from may have been
            // replaced in m_rangos by the time of the click.
            connect(quitarRango, &QPushButton::clicked, this,
                    [this, id = *rango.id] { quitar(id); });
            contenido->addWidget(quitarRango);
        }
        lista->addWidget(fila);
    }
}

// Fills the cost and time fields from the stored record. It also serves to undo: after a failed
// save it puts the stored values back.
void CostosLocacion::mostrarCostos()
{
    const QJsonObject costos = costosDe(m_ficha);
    m_precio->setValor(numero(costos.value(u"precio")));
    m_moneda->setValor(Locaciones::texto(costos.value(u"moneda")).value_or(QString()));
    // A record without a unit shows the daily one. This is display only; nothing is sent until the
    // user picks an entry.
    const QString unidad
        = Locaciones::texto(costos.value(u"precioUnidad")).value_or(QStringLiteral("dia"));
    // A unit that is none of the three selects no entry.
    m_unidad->setCurrentIndex(m_unidad->findData(unidad));
    m_precioExtra->setValor(numero(costos.value(u"precioHoraExtra")));
    m_permiso->setChecked(costos.value(u"permisoFilmacionRequerido").toBool());
    const QJsonObject horarios = costos.value(u"horarios").toObject();
    for (const auto &[ventana, campos] : std::as_const(m_horarios)) {
        const auto [desde, hasta] = extremos(horarios, ventana);
        campos.first->setValor(desde);
        campos.second->setValor(hasta);
    }
}

// Builds the path of a request about this location: id 7 and "/costos" give "7/costos". Without an
// id or a session it tells the user and returns none, and the caller must then stop before it uses
// m_sesion.
std::optional<QString> CostosLocacion::subruta(const QString &resto)
{
    // A record without an integer id names no location: any number in its place would address
    // another one.
    const std::optional<qint64> id = Locaciones::id(m_ficha);
    if (!id || !m_sesion) {
        Q_EMIT avisar(Locaciones::avisoSinId());
        return std::nullopt;
    }
    return QString::number(*id) + resto;
}

// Sends a new range. The texts are taken by value because elegir returns, and its own variables
// end, while the request is still waiting. The task starts at once and runs on although elegir
// drops it.
QCoro::Task<> CostosLocacion::enviarRango(QString desde, QString hasta)
{
    const std::optional<QString> ruta = subruta(QStringLiteral("/disponibilidad"));
    if (!ruta)
        co_return;
    // Set before the wait, during which the panel may be deleted. After it, members are reached
    // only once yo has been tested.
    QPointer<CostosLocacion> yo(this);
    QJsonObject cuerpo;
    cuerpo.insert(QStringLiteral("desde"), desde);
    cuerpo.insert(QStringLiteral("hasta"), hasta);
    QJsonObject respuesta;
    try {
        respuesta = co_await m_sesion->locaciones(QStringLiteral("POST"), *ruta, cuerpo);
    } catch (const Error &error) {
        if (yo)
            Q_EMIT yo->avisar(error.descripcion());
        co_return;
    }
    if (yo)
        co_await yo->recibirRangos(respuesta);
}

// Asks the service to remove a range. Unlike an added range, a removed one stays in the list until
// the reply arrives, so a failed request leaves the display as it was.
QCoro::Task<> CostosLocacion::enviarQuitar(qint64 id)
{
    const std::optional<QString> ruta
        = subruta(QStringLiteral("/disponibilidad/") + QString::number(id));
    if (!ruta)
        co_return;
    QPointer<CostosLocacion> yo(this);
    QJsonObject respuesta;
    try {
        respuesta = co_await m_sesion->locaciones(QStringLiteral("DELETE"), *ruta);
    } catch (const Error &error) {
        if (yo)
            Q_EMIT yo->avisar(error.descripcion());
        co_return;
    }
    if (yo)
        co_await yo->recibirRangos(respuesta);
}

QCoro::Task<> CostosLocacion::recibirRangos(QJsonObject respuesta)
{
    // The service's list replaces the one merged here and brings the ids that the remove buttons
    // need.
    m_rangos = leerRangos(respuesta.value(u"disponibilidad"));
    mostrarRangos();
    // The calendars' availability follows the service's record.
    if (QPointer<SesionGuion> sesion = m_sesion)
        co_await sesion->refrescarDisponibilidad();
}

// Sends one changed cost or time. On success the reply is handed on through cambiada and the
// fields are not refilled here; on failure the user is told and the stored values return.
QCoro::Task<> CostosLocacion::enviarCostos(QJsonObject cambio)
{
    const std::optional<QString> ruta = subruta(QStringLiteral("/costos"));
    if (!ruta)
        co_return;
    QPointer<CostosLocacion> yo(this);
    QJsonObject respuesta;
    try {
        respuesta = co_await m_sesion->locaciones(QStringLiteral("PATCH"), *ruta, cambio);
    } catch (const Error &error) {
        if (!yo)
            co_return;
        Q_EMIT yo->avisar(error.descripcion());
        // The picker, the box and the times show the stored value again.
        yo->mostrarCostos();
        co_return;
    }
    if (!yo)
        co_return;
    Q_EMIT cambiada(respuesta);
    // Tested again because a slot connected to cambiada may have deleted the panel.
    if (yo)
        Q_EMIT yo->avisar(tr("Guardado"));
}
