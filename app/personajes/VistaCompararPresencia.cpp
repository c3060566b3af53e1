/*
 * Compares the presence of several characters: switches on the left choose them, and strips with
 * written findings on the right show the result. The view computes no comparison itself; it reads
 * the chosen names, the mode and the comparison data from the shared EstadoPersonajes. A switch or
 * the mode menu changes that state and then calls `m_recalcular`, and mostrar() rebuilds both
 * sides from whatever the state holds at that moment. Both scroll areas stay empty until the first
 * mostrar().
 */
#include "VistaCompararPresencia.h"

#include "EstadoPersonajes.h"
#include "EstiloFicha.h"
#include "FranjaPresencia.h"
#include "MarcasAbajo.h"
#include "MarcasArriba.h"
#include "SelectorEstructura.h"

#include "inicio/Plural.h"
#include "texto/EstiloGuion.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QColor naranja(255, 149, 0);

// The data's readings: a key of another shape is an empty list, a missing text the empty text,
// a number whole with its fraction dropped.
QList<QJsonObject> objetos(const QJsonObject &datos, QStringView clave)
{
    QList<QJsonObject> lista;
    for (const QJsonValue &valor : datos.value(clave).toArray())
        if (valor.isObject())
            lista.append(valor.toObject());
    return lista;
}

QString texto(const QJsonObject &registro, QStringView clave)
{
    const QJsonValue valor = registro.value(clave);
    return valor.isString() ? valor.toString() : QString();
}

// `porDefecto` stands in for a missing value, one that is not a number and one that is not finite.
qint64 entero(const QJsonValue &valor, qint64 porDefecto = 0)
{
    if (!valor.isDouble() || !std::isfinite(valor.toDouble()))
        return porDefecto;
    return qint64(std::trunc(valor.toDouble()));
}

// Elements that are not dictionaries are dropped one by one; the others go through
// Personaje::segmento, so a strip here reads the same keys as a character's own.
QList<Personaje::Segmento> segmentos(const QJsonValue &valor)
{
    QList<Personaje::Segmento> lista;
    for (const QJsonValue &s : valor.toArray())
        if (s.isObject())
            lista.append(Personaje::segmento(s.toObject()));
    return lista;
}

QLabel *nombreDeFila(const QString &contenido, QWidget *padre)
{
    QLabel *etiqueta = EstiloFicha::texto(contenido, EstiloFicha::pie, padre);
    QFont seminegrita = etiqueta->font();
    seminegrita.setWeight(QFont::DemiBold);
    etiqueta->setFont(seminegrita);
    // This width, the one in hueco() and that of the "Juntos" cell must be equal, or the strips
    // and marks to their right would no longer line up.
    etiqueta->setFixedWidth(120);
    return etiqueta;
}

QWidget *hueco(QWidget *padre)
{
    auto *espacio = new QWidget(padre);
    espacio->setFixedWidth(120);
    return espacio;
}

// The 8-point circle in front of an absence.
QLabel *punto(const QColor &color, QWidget *padre)
{
    QPixmap imagen(8, 8);
    // A new pixmap has undefined contents, so it is cleared before the circle is drawn.
    imagen.fill(Qt::transparent);
    QPainter pintor(&imagen);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(color);
    pintor.drawEllipse(QRectF(0, 0, 8, 8));
    // Painting must be finished before the label takes the pixmap.
    pintor.end();
    auto *etiqueta = new QLabel(padre);
    etiqueta->setPixmap(imagen);
    etiqueta->setFixedSize(8, 8);
    return etiqueta;
}

// Returns the inner layout, already placed in `columna` under its heading, so lines the caller
// adds later still land in their own block.
QVBoxLayout *bloque(const QString &titulo, QWidget *padre, QVBoxLayout *columna)
{
    auto *lineas = new QVBoxLayout;
    lineas->setSpacing(4);
    lineas->addWidget(EstiloFicha::encabezado(titulo, padre));
    columna->addLayout(lineas);
    return lineas;
}

void cambiarContenido(QScrollArea *area, QWidget *nuevo)
{
    // The old content goes on the next turn: one of its switches may be the one being pressed.
    if (QWidget *viejo = area->takeWidget()) {
        // takeWidget gives up ownership, so the old content has to be deleted here; setWidget
        // below makes the area the owner of the new one.
        viejo->hide();
        viejo->deleteLater();
    }
    area->setWidget(nuevo);
}

} // namespace

VistaCompararPresencia::VistaCompararPresencia(EstadoPersonajes &e, SesionGuion &sesion,
                                               std::function<void(const QString &)> irA,
                                               std::function<void()> recalcular, QWidget *padre)
    : QWidget(padre)
    , m_e(e)
    , m_sesion(sesion)
    , m_irA(std::move(irA))
    , m_recalcular(std::move(recalcular))
{
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(0);
    m_izquierda = new QScrollArea(this);
    m_izquierda->setObjectName(QStringLiteral("interruptores"));
    m_izquierda->setFixedWidth(220);
    m_izquierda->setWidgetResizable(true);
    m_izquierda->setFrameShape(QFrame::NoFrame);
    fila->addWidget(m_izquierda);
    auto *divisor = new QFrame(this);
    divisor->setFrameShape(QFrame::VLine);
    divisor->setFrameShadow(QFrame::Sunken);
    fila->addWidget(divisor);
    m_derecha = new QScrollArea(this);
    m_derecha->setObjectName(QStringLiteral("franjas"));
    m_derecha->setWidgetResizable(true);
    m_derecha->setFrameShape(QFrame::NoFrame);
    fila->addWidget(m_derecha, 1);
}

// A value that is not a text, or a text EstiloGuion can't turn into a colour, gives orange.
QColor VistaCompararPresencia::color(const QJsonValue &valor)
{
    if (!valor.isString())
        return naranja;
    return EstiloGuion::color(valor.toString()).value_or(naranja);
}

// Keeps the choice between one name and `maximo`: switching on a name already chosen or beyond the
// limit changes nothing, and neither does switching off the last one. With only ANA chosen,
// switching ANA off leaves ANA in the list.
void VistaCompararPresencia::alternar(const QString &nombre, bool encendido)
{
    if (encendido) {
        if (m_e.elegidos.size() < maximo && !m_e.elegidos.contains(nombre))
            m_e.elegidos.append(nombre);
    } else if (m_e.elegidos.size() > 1) {
        m_e.elegidos.removeAll(nombre);
    }
    // Changed or not: the last chosen switch goes back on with the new data.
    if (m_recalcular)
        m_recalcular();
}

// Expects `m_e` to hold the lists and comparison to be shown, since both halves are built from it
// at once. Switch and strip widgets from an earlier call are gone afterwards, so pointers to them
// must not be kept.
void VistaCompararPresencia::mostrar(const QList<MarcasCarril> &lineas)
{
    cambiarContenido(m_izquierda, interruptores());
    cambiarContenido(m_derecha, franjas(lineas));
}

QWidget *VistaCompararPresencia::interruptores()
{
    auto *contenido = new QWidget;
    auto *columna = new QVBoxLayout(contenido);
    columna->setContentsMargins(12, 12, 12, 12);
    columna->setSpacing(4);
    columna->addWidget(
        EstiloFicha::texto(tr("Hasta 8 a la vez"), EstiloFicha::pie, contenido, true));
    columna->addSpacing(4);
    const bool lleno = m_e.elegidos.size() >= maximo;
    for (const Personaje &p : m_e.lista) {
        auto *interruptor = new QCheckBox(p.nombre, contenido);
        interruptor->setObjectName(u"elegir_"_s + p.nombre);
        const bool elegido = m_e.elegidos.contains(p.nombre);
        interruptor->setChecked(elegido);
        // At the limit, the chosen switches stay enabled so that one can be switched off to make
        // room; the rest are blocked until then.
        interruptor->setEnabled(elegido || !lleno);
        // `clicked` answers the user and not setChecked, so building the switches doesn't alter
        // the choice. The name is captured by value because the connection outlives the loop's
        // reference into the list.
        connect(interruptor, &QCheckBox::clicked, this,
                [this, nombre = p.nombre](bool encendido) { alternar(nombre, encendido); });
        columna->addWidget(interruptor);
    }
    columna->addStretch(1);
    return contenido;
}

// What appears depends on the number of lanes in the comparison. With none there are just the hint
// and the marks above; one adds its strip and the marks below; two or more replace the hint with
// the joint strip and the findings.
QWidget *VistaCompararPresencia::franjas(const QList<MarcasCarril> &lineas)
{
    auto *contenido = new QWidget;
    auto *columna = new QVBoxLayout(contenido);
    columna->setContentsMargins(16, 16, 16, 16);
    columna->setSpacing(14);

    auto *cabecera = new QHBoxLayout;
    cabecera->addWidget(
        EstiloFicha::texto(tr("Cada franja, un personaje; el ancho de cada escena es su duración."),
                           EstiloFicha::pie, contenido, true));
    cabecera->addStretch(1);
    auto *selector = new SelectorEstructura(m_sesion, tr("Sin estructura"), contenido);
    selector->setFixedWidth(200);
    cabecera->addWidget(selector);
    columna->addLayout(cabecera);

    const QList<QJsonObject> carriles = objetos(m_e.comparacion, u"carriles");
    if (carriles.size() <= 1) {
        QLabel *aviso = EstiloFicha::texto(tr("Elige al menos dos personajes."),
                                           EstiloFicha::llamada, contenido, true);
        aviso->setObjectName(QStringLiteral("eligeDos"));
        columna->addWidget(aviso);
    }

    // The left cell keeps its width and the right one takes the rest, so the right cells of the
    // rows start and end at the same x. The marks rely on this to stand over the right place in
    // the strips.
    const auto fila = [&](QWidget *izquierda, QWidget *derecha, Qt::Alignment alineacion) {
        auto *linea = new QHBoxLayout;
        linea->setSpacing(8);
        linea->addWidget(izquierda, 0, alineacion);
        linea->addWidget(derecha, 1, alineacion);
        columna->addLayout(linea);
    };
    // The marks sit in a row of their own with a blank left cell, which gives them the width the
    // strips have.
    fila(hueco(contenido), new MarcasArriba(lineas, contenido), Qt::AlignVCenter);
    for (const QJsonObject &carril : carriles) {
        QLabel *nombre = nombreDeFila(texto(carril, u"nombre"), contenido);
        nombre->setObjectName(QStringLiteral("nombreFranja"));
        auto *franja = new FranjaPresencia(segmentos(carril.value(u"segmentos")),
                                           color(carril.value(u"color")), lineas, m_irA, contenido);
        franja->setObjectName(QStringLiteral("franja"));
        franja->setFixedHeight(22);
        fila(nombre, franja, Qt::AlignVCenter);
    }
    if (carriles.size() > 1) {
        auto *izquierda = new QWidget(contenido);
        izquierda->setObjectName(QStringLiteral("juntos"));
        izquierda->setFixedWidth(120);
        auto *pila = new QVBoxLayout(izquierda);
        pila->setContentsMargins(0, 0, 0, 0);
        pila->setSpacing(2);
        QLabel *juntos = nombreDeFila(tr("Juntos"), izquierda);
        pila->addWidget(juntos);
        auto *modo = new QComboBox(izquierda);
        modo->setObjectName(QStringLiteral("modoJuntos"));
        modo->addItem(tr("Al menos dos"), u"dos"_s);
        modo->addItem(tr("Todos los elegidos"), u"todos"_s);
        modo->setCurrentIndex(m_e.modoJuntos == u"todos" ? 1 : 0);
        QFont pequena = modo->font();
        pequena.setPointSizeF(pequena.pointSizeF() * EstiloFicha::pieMenor);
        modo->setFont(pequena);
        // Capturing the combo box is sound because the lambda runs from that box's own signal.
        // Recalculating may replace the content holding the box, which cambiarContenido allows for
        // by deleting it later.
        connect(modo, &QComboBox::activated, this, [this, modo](int indice) {
            // The mode is stored first so that the recalculation already finds it.
            m_e.modoJuntos = modo->itemData(indice).toString();
            if (m_recalcular)
                m_recalcular();
        });
        pila->addWidget(modo);
        // The joint strip is an ordinary FranjaPresencia fed with the comparison's `juntos`
        // segments, in a neutral grey that belongs to no single character.
        auto *franja
            = new FranjaPresencia(segmentos(m_e.comparacion.value(u"juntos")),
                                  QColor::fromRgbF(0.35, 0.35, 0.35), lineas, m_irA, contenido);
        franja->setObjectName(QStringLiteral("franjaJuntos"));
        franja->setFixedHeight(22);
        fila(izquierda, franja, Qt::AlignVCenter);
    }
    if (!carriles.isEmpty())
        fila(hueco(contenido), new MarcasAbajo(lineas, contenido), Qt::AlignTop);
    if (carriles.size() > 1)
        columna->addWidget(hallazgos(lineas));
    columna->addStretch(1);
    return contenido;
}

// Writes the comparison as text in three blocks: long absences, who dominates each stretch, and
// encounters. The figures come ready from the comparison data; `lineas` serves only to word the
// second title. The widget is made without a parent and gets one when franjas() adds it to its
// column.
QWidget *VistaCompararPresencia::hallazgos(const QList<MarcasCarril> &lineas)
{
    auto *contenido = new QWidget;
    contenido->setObjectName(QStringLiteral("hallazgos"));
    auto *columna = new QVBoxLayout(contenido);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(14);
    // Shared by the three blocks, so their lines have the same style, wrapping and object name; it
    // returns the label for the caller that recolours it.
    const auto linea
        = [contenido](QVBoxLayout *donde, const QString &contenidoTexto, bool secundario = false) {
              QLabel *etiqueta
                  = EstiloFicha::texto(contenidoTexto, EstiloFicha::llamada, contenido, secundario);
              etiqueta->setObjectName(QStringLiteral("hallazgo"));
              etiqueta->setWordWrap(true);
              donde->addWidget(etiqueta);
              return etiqueta;
          };

    QVBoxLayout *ausencias = bloque(tr("Ausencias largas"), contenido, columna);
    const QList<QJsonObject> largas = objetos(m_e.comparacion, u"ausencias");
    if (largas.isEmpty()) {
        // The threshold shown is the one in the comparison data, or 5 when it gives no number.
        linea(ausencias,
              tr("Ninguno de los elegidos desaparece %1 escenas o más seguidas.")
                  .arg(entero(m_e.comparacion.value(u"minimoAusencia"), 5)),
              true);
    }
    for (const QJsonObject &ausencia : largas) {
        auto *fila = new QHBoxLayout;
        fila->setSpacing(6);
        fila->addWidget(punto(color(ausencia.value(u"color")), contenido), 0, Qt::AlignVCenter);
        auto *lineaAusencia = new QVBoxLayout;
        // The local `texto` hides the function of that name, hence the `::` in the arguments.
        // Passing the four texts to one arg() call replaces the markers in a single pass, so a
        // name that itself contains "%2" is left as it is.
        QLabel *texto = linea(lineaAusencia,
                              tr("%1 desaparece %2 (de la %3 a la %4).")
                                  .arg(::texto(ausencia, u"nombre"),
                                       Plural::escenas(entero(ausencia.value(u"escenas"))),
                                       ::texto(ausencia, u"desde"), ::texto(ausencia, u"hasta")));
        if (ausencia.value(u"alerta").toBool()) {
            QPalette rojo = texto->palette();
            rojo.setColor(QPalette::WindowText, QColor(255, 59, 48));
            texto->setPalette(rojo);
            // The property records the alert on the label itself, so it can be told without
            // comparing colours.
            texto->setProperty("alerta", true);
        }
        fila->addLayout(lineaAusencia, 1);
        ausencias->addLayout(fila);
    }

    // The title goes by the first lane's acts, while the rows come from the comparison's
    // `dominio`. The caller must therefore pass lanes of the same structure the comparison was
    // made with, or thirds could appear under the title for acts.
    const bool conActos = !lineas.isEmpty() && !lineas.first().rangos.isEmpty();
    QVBoxLayout *dominio
        = bloque(conActos ? tr("Quién domina cada acto") : tr("Quién domina cada tercio"),
                 contenido, columna);
    for (const QJsonObject &tramo : objetos(m_e.comparacion, u"dominio")) {
        const QJsonValue nombre = tramo.value(u"nombre");
        QString quien = tr("ninguno de los elegidos");
        // A stretch without a text name has no dominant character among those chosen, and its
        // minutes are left out.
        if (nombre.isString()) {
            // The fraction is dropped before the test: 0.7 becomes 0 and reads "< 1 min", while
            // 2.9 reads "2 min".
            const qint64 minutos = entero(tramo.value(u"minutos"));
            quien = nombre.toString() + u" · "_s
                + (minutos < 1 ? tr("< 1 min") : tr("%1 min").arg(minutos));
        }
        linea(dominio, ::texto(tramo, u"tramo") + u": "_s + quien);
    }

    QVBoxLayout *encuentros = bloque(tr("Encuentros"), contenido, columna);
    for (const QJsonObject &par : objetos(m_e.comparacion, u"encuentros"))
        linea(encuentros,
              tr("%1 y %2").arg(::texto(par, u"a"), ::texto(par, u"b")) + u": "_s
                  + Plural::escenasJuntos(entero(par.value(u"escenas"))));
    // Pairs that never meet are gathered into one secondary line, joined by semicolons, instead of
    // taking a line each; with no such pair the line is omitted.
    QStringList nunca;
    for (const QJsonObject &par : objetos(m_e.comparacion, u"nunca"))
        nunca.append(tr("%1 y %2").arg(::texto(par, u"a"), ::texto(par, u"b")));
    if (!nunca.isEmpty())
        linea(encuentros, tr("Nunca coinciden: %1.").arg(nunca.join(u"; "_s)), true);
    return contenido;
}
