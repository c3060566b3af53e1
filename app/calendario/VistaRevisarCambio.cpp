/*
 * Lets the user weigh a move of strips against other days before it happens. The constructor takes
 * the requested date as the one under review, builds the fixed widgets once and then calls
 * `redibujar`, which fills in every text and colour that depends on that date. Clicking a day
 * changes only `m_fecha` and redraws, and so does any change the session reports, with the date
 * left alone. The conflict list, the confirm button and the day colours all draw on `conflictos`,
 * so they agree with one another. Confirming passes the date to `m_mover` and closes the sheet.
 */
#include "VistaRevisarCambio.h"

#include "MesCalendario.h"
#include "produccion/PatronesFecha.h"
#include "produccion/ProduccionGuion.h"
#include "sesion/SesionGuion.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int ancho = 400;
// Also given to the grid as the height of its blank cells, so weeks with and without leading
// blanks line up.
constexpr int altoDia = 26;

// Shared by the legend, the day cells and the icons of the list; changing one here keeps the three
// in step.
const QColor verde(52, 199, 89);
const QColor rojo(255, 59, 48);
const QColor naranjaCambio(255, 149, 0);

// Sizes are in pixels, not points, so the text keeps its proportion to cells that are measured in
// pixels too.
QFont letra(int pixeles, QFont::Weight peso = QFont::Normal)
{
    QFont fuente;
    fuente.setPixelSize(pixeles);
    fuente.setWeight(peso);
    return fuente;
}

// Works on its own copy of the colour, so the shared constants above keep their full opacity.
QColor conOpacidadCambio(QColor color, qreal opacidad)
{
    color.setAlphaF(opacidad);
    return color;
}

// Dims a label by giving its text the theme's placeholder colour, which follows a light or dark
// palette where a fixed grey would not.
void secundario(QWidget *widget)
{
    QPalette paleta = widget->palette();
    paleta.setColor(QPalette::WindowText, paleta.color(QPalette::PlaceholderText));
    widget->setPalette(paleta);
}

void colorear(QWidget *widget, const QColor &color)
{
    QPalette paleta = widget->palette();
    paleta.setColor(QPalette::WindowText, color);
    widget->setPalette(paleta);
}

// The integer a part of a date text reads as; none when empty or not a number.
std::optional<int> entero(const QString &parte)
{
    // Leading zeros are accepted: "03" reads as 3.
    bool valido = false;
    const int valor = parte.toInt(&valido);
    if (parte.isEmpty() || !valido)
        return std::nullopt;
    return valor;
}

// Takes every widget out of a layout at once, out of sight and out of the sheet; they are deleted
// once the event being handled has ended.
void vaciar(QLayout *layout)
{
    // `takeAt` gives up ownership of the item, and deleting the item does not delete its widget,
    // so the two are disposed of separately. An empty layout returns null, which ends the loop.
    while (QLayoutItem *elemento = layout->takeAt(0)) {
        if (QWidget *widget = elemento->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete elemento;
    }
}

// One day of the month: its number on a rounded cell filled with the day's state and ringed when
// it is the date under review (orange) or the requested one (grey). It has no chrome of its own.
class BotonDia : public QAbstractButton
{
public:
    explicit BotonDia(const QString &fecha, QWidget *padre = nullptr)
        : QAbstractButton(padre)
    {
        // The date is stored in the name and in a property, so a day can be found and identified
        // without reading its label.
        setObjectName(QStringLiteral("dia-") + fecha);
        setProperty("fecha", fecha);
        // The last two characters are the day: "2025-03-05" gives 5, without the zero. A text that
        // does not end in a number shows 0.
        setText(QString::number(entero(fecha.right(2)).value_or(0)));
        setFont(letra(10));
        setMinimumHeight(altoDia);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
    }

    QSize sizeHint() const override { return {altoDia, altoDia}; }

    // An invalid `marco` draws no ring.
    void pintar(const QColor &fondo, const QColor &marco)
    {
        // Only stores the colours and asks for a repaint; `paintEvent` draws with whatever was
        // stored last.
        m_fondo = fondo;
        m_marco = marco;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        // The ring's pen is 2 wide and centred on the outline, so it reaches 1 pixel outside it.
        // The inset of 1 keeps that half from being cut off at the widget's edge.
        const QRectF caja = QRectF(rect()).adjusted(1, 1, -1, -1);
        QPainterPath forma;
        forma.addRoundedRect(caja, 4, 4);
        pintor.fillPath(forma, m_fondo);
        if (m_marco.isValid()) {
            pintor.setPen(QPen(m_marco, 2));
            pintor.drawPath(forma);
        }
        // The text colour is chosen by hand because a custom `paintEvent` gets no disabled look
        // from the style.
        QColor tinta = palette().color(QPalette::WindowText);
        if (!isEnabled())
            tinta = palette().color(QPalette::Disabled, QPalette::WindowText);
        pintor.setPen(tinta);
        pintor.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    QColor m_fondo;
    QColor m_marco;
};

} // namespace

// The calendar is a copy, so day types and item dates stay as they were when the sheet opened,
// while availability is asked of the session each time. `construir` has to run before `redibujar`,
// which writes to the widgets it creates, and `m_fecha` is set before both because painting a day
// compares against it.
VistaRevisarCambio::VistaRevisarCambio(RevisionMovimiento revision, SesionGuion *sesion,
                                       CalendarioRodaje cal, Mover mover, QWidget *padre)
    : QDialog(padre)
    , m_revision(std::move(revision))
    , m_sesion(sesion)
    , m_cal(std::move(cal))
    , m_mover(std::move(mover))
{
    setObjectName(QStringLiteral("revisarCambio"));
    setWindowTitle(tr("Revisar el cambio"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(ancho);

    // The requested date is under review.
    m_fecha = m_revision.fechaPedida;
    construir();
    redibujar();
    if (m_sesion) {
        // A refresh of the availability, or an edit of the script, can change every colour.
        connect(m_sesion, &SesionGuion::disponibilidadCambiada, this,
                &VistaRevisarCambio::redibujar);
        connect(m_sesion, &SesionGuion::renglonesCambiados, this, &VistaRevisarCambio::redibujar);
        connect(m_sesion, &SesionGuion::configuracionCambiada, this,
                &VistaRevisarCambio::redibujar);
    }
}

QList<CalendarioRodaje::Item> VistaRevisarCambio::items() const
{
    const QList<CalendarioRodaje::Item> todos = m_cal.todos();
    QList<CalendarioRodaje::Item> lista;
    // Goes through the ids rather than the calendar, so the result keeps the order of the move.
    for (const QString &id : m_revision.ids) {
        for (const CalendarioRodaje::Item &item : todos) {
            if (item.id == id) {
                lista.append(item);
                break;
            }
        }
    }
    return lista;
}

// Without a session the result is empty, which the rest of the sheet reads as everyone being free.
// Nothing is cached: each day that is not blocked asks again when it is painted, so a redraw
// always uses the current availability.
Disponibilidad::Conflictos VistaRevisarCambio::conflictos(const QString &fecha) const
{
    Disponibilidad::Conflictos total;
    if (!m_sesion)
        return total;
    for (const CalendarioRodaje::Item &item : items())
        total.unir(m_sesion->produccion().conflictos(item, fecha, m_sesion->disponibilidad(),
                                                     m_sesion->catalogoDesglose()));
    return total;
}

// The wording follows the number of items moved, not the number of scene numbers known. Two items
// with the numbers "12" and "" give the plural form with just 12, and two without numbers give the
// plural form with none.
QString VistaRevisarCambio::titulo() const
{
    const QString dia = fechaLarga(m_fecha);
    QStringList numeros;
    for (const QString &numero : m_revision.numeros) {
        if (!numero.isEmpty())
            numeros.append(numero);
    }
    if (m_revision.ids.size() == 1) {
        if (numeros.isEmpty())
            return tr("Mover la escena al %1").arg(dia);
        // Both values go into one `arg` call, so a "%2" inside a scene number is not taken for a
        // placeholder.
        return tr("Mover la escena %1 al %2").arg(numeros.first(), dia);
    }
    if (numeros.isEmpty())
        return tr("Mover las escenas al %1").arg(dia);
    return tr("Mover las escenas %1 al %2").arg(numeros.join(QStringLiteral(", ")), dia);
}

// Moves the grid alone; the date under review stays selected even when its month is out of sight.
void VistaRevisarCambio::cambiarMes(int meses)
{
    m_mes->cambiarMes(meses);
}

int VistaRevisarCambio::anio() const
{
    return m_mes->anio();
}

int VistaRevisarCambio::mes() const
{
    return m_mes->mes();
}

QString VistaRevisarCambio::fechaLarga(const QString &fecha)
{
    return PatronesFecha::formatear(fecha, PatronesFecha::Plantilla::diaLargo).value_or(fecha);
}

QString VistaRevisarCambio::fechaCorta(const QString &fecha)
{
    return PatronesFecha::formatear(fecha, PatronesFecha::Plantilla::diaCorto).value_or(fecha);
}

// Creates the widgets whose text never changes together with the empty ones kept in `m_subtitulo`,
// `m_lista`, `m_mes` and `m_confirmar`. It runs once, from the constructor; later updates go
// through `redibujar`.
void VistaRevisarCambio::construir()
{
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(20, 20, 20, 20);
    columna->setSpacing(14);

    auto *cabecera = new QVBoxLayout;
    cabecera->setSpacing(2);
    auto *encabezado = new QLabel(tr("Revisar el cambio"));
    encabezado->setObjectName(QStringLiteral("encabezado"));
    encabezado->setFont(letra(15, QFont::DemiBold));
    cabecera->addWidget(encabezado);
    m_subtitulo = new QLabel;
    m_subtitulo->setObjectName(QStringLiteral("subtitulo"));
    m_subtitulo->setWordWrap(true);
    secundario(m_subtitulo);
    cabecera->addWidget(m_subtitulo);
    columna->addLayout(cabecera);

    // The rows get a widget of their own, so `vaciar` can empty this layout without touching the
    // rest of the sheet.
    auto *lista = new QWidget;
    lista->setObjectName(QStringLiteral("listaConflictos"));
    m_lista = new QVBoxLayout(lista);
    m_lista->setContentsMargins(0, 0, 0, 0);
    m_lista->setSpacing(4);
    columna->addWidget(lista);

    auto *divisor = new QFrame;
    divisor->setFrameShape(QFrame::HLine);
    divisor->setFrameShadow(QFrame::Sunken);
    columna->addWidget(divisor);

    auto *comparar = new QLabel(tr("Comparar con otra fecha"));
    comparar->setFont(letra(10, QFont::DemiBold));
    secundario(comparar);
    columna->addWidget(comparar);

    // The month and its legend.
    auto *mes = new QVBoxLayout;
    mes->setSpacing(4);
    m_mes = crearMes();
    mes->addWidget(m_mes);

    auto *leyenda = new QHBoxLayout;
    leyenda->setSpacing(12);
    leyenda->addStretch();
    for (const auto &[texto, color] :
         {std::pair {tr("Todos pueden"), verde}, std::pair {tr("Con conflictos"), rojo}}) {
        auto *punto = new QLabel;
        punto->setFixedSize(8, 8);
        // The style sheet needs the alpha in front, which `HexArgb` gives: the green at 0.35
        // becomes "#5934c759". The plain name would drop the opacity.
        punto->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;")
                                 .arg(conOpacidadCambio(color, 0.35).name(QColor::HexArgb)));
        auto *etiqueta = new QLabel(texto);
        etiqueta->setFont(letra(10));
        secundario(etiqueta);
        auto *par = new QHBoxLayout;
        par->setSpacing(4);
        par->addWidget(punto);
        par->addWidget(etiqueta);
        leyenda->addLayout(par);
    }
    // With the stretch at the other end, this keeps the legend centred.
    leyenda->addStretch();
    mes->addLayout(leyenda);
    columna->addLayout(mes);

    auto *botones = new QHBoxLayout;
    botones->addStretch();
    auto *cancelar = new QPushButton(tr("Cancelar"));
    cancelar->setObjectName(QStringLiteral("cancelar"));
    // A dialog's buttons are auto-default, so with the focus on this one Enter would cancel.
    // Turning that off leaves Enter to the confirm button.
    cancelar->setAutoDefault(false);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    m_confirmar = new QPushButton;
    m_confirmar->setObjectName(QStringLiteral("confirmar"));
    m_confirmar->setDefault(true);
    connect(m_confirmar, &QPushButton::clicked, this, &VistaRevisarCambio::confirmar);
    botones->addWidget(cancelar);
    botones->addWidget(m_confirmar);
    columna->addLayout(botones);
}

MesCalendario *VistaRevisarCambio::crearMes()
{
    // The requested date's month; an unreadable part keeps the default.
    const int anio = entero(m_revision.fechaPedida.left(4)).value_or(2026);
    // From "2025-03-05" the year is the first four characters and the month the two after the
    // dash, so the grid opens on 2025 and 3.
    const int mes = entero(m_revision.fechaPedida.mid(5, 2)).value_or(1);
    // The grid handles plain widgets through two functions: `crear` makes the button of a date and
    // `poner` colours it.
    MesCalendario::Dias dias;
    dias.crear = [this](const QString &fecha) -> QWidget * {
        auto *boton = new BotonDia(fecha);
        // Each button keeps its own copy of the date, since the reference passed in need not
        // outlive this call.
        connect(boton, &QAbstractButton::clicked, this, [this, fecha] { elegir(fecha); });
        return boton;
    };
    dias.poner = [this](QWidget *boton, const QString &fecha) {
        // The cast holds because `crear` returns nothing but `BotonDia`. `pintarDia` casts further
        // down on the same ground, so a change of type in `crear` must reach both.
        pintarDia(*static_cast<QAbstractButton *>(boton), fecha);
    };
    auto *grilla
        = new MesCalendario(anio, mes, {.altoVacio = altoDia, .separacion = 3}, std::move(dias));
    grilla->setObjectName(QStringLiteral("mesRevision"));
    return grilla;
}

void VistaRevisarCambio::elegir(const QString &fecha)
{
    // `m_revision.fechaPedida` is left untouched, because the grey ring and the choice of
    // `antesDe` in `confirmar` both compare against it.
    m_fecha = fecha;
    redibujar();
}

// The anchor strip was picked on the requested day and means nothing on another. Asked for the 5th
// before strip x and confirmed on the 5th, the move keeps x; confirmed on the 7th, it goes without
// an anchor and lands after the others.
void VistaRevisarCambio::confirmar()
{
    const std::optional<QString> antesDe
        = m_fecha == m_revision.fechaPedida ? m_revision.antesDe : std::nullopt;
    // `m_mover` runs outside code that edits the calendar and may end in this sheet being
    // destroyed. The guarded pointer turns `accept` into a no-op then, instead of a call on a
    // deleted object.
    QPointer<VistaRevisarCambio> yo(this);
    m_mover(m_fecha, antesDe);
    if (yo)
        accept();
}

void VistaRevisarCambio::redibujar()
{
    m_subtitulo->setText(titulo());
    dibujarConflictos();
    // A conflict changes the wording and does not disable the button: the user may go ahead
    // anyway.
    m_confirmar->setText(conflictos(m_fecha).vacio()
                             ? tr("Mover al %1").arg(fechaCorta(m_fecha))
                             : tr("Mover de todos modos al %1").arg(fechaCorta(m_fecha)));
    // The days are repainted as well, since both the rings and the colours may have changed.
    m_mes->refrescar();
}

void VistaRevisarCambio::dibujarConflictos()
{
    // Clearing comes first; otherwise each redraw would add its rows below the previous ones.
    vaciar(m_lista);
    const auto anadir = [this](const QString &icono, const QColor &color, const QString &texto) {
        auto *fila = new QWidget;
        fila->setObjectName(QStringLiteral("filaConflicto"));
        auto *linea = new QHBoxLayout(fila);
        linea->setContentsMargins(0, 0, 0, 0);
        linea->setSpacing(6);
        auto *simbolo = new QLabel(icono);
        simbolo->setObjectName(QStringLiteral("icono"));
        colorear(simbolo, color);
        auto *etiqueta = new QLabel(texto);
        etiqueta->setObjectName(QStringLiteral("texto"));
        etiqueta->setWordWrap(true);
        // Aligned to the top, so the icon sits beside the first line when a long text wraps.
        linea->addWidget(simbolo, 0, Qt::AlignTop);
        linea->addWidget(etiqueta, 1);
        m_lista->addWidget(fila);
    };

    const Disponibilidad::Conflictos conflictosDia = conflictos(m_fecha);
    // An empty result still gets a row of its own, so the list never looks as if it had failed to
    // load.
    if (conflictosDia.vacio()) {
        anadir(QStringLiteral("\u2713"), verde, tr("Todos pueden ese día."));
        return;
    }
    for (const QString &locacion : conflictosDia.locaciones)
        anadir(QStringLiteral("\u2717"), rojo,
               tr("Locación %1 fuera de su disponibilidad").arg(locacion));
    // Only a person who is not available at all gets the red cross; every other reported state is
    // an orange warning. Both kinds still count as a conflict for the button and for the day's
    // colour.
    for (const Disponibilidad::Persona &persona : conflictosDia.reparto) {
        if (persona.estado == Disponibilidad::Estado::noDisponible)
            anadir(QStringLiteral("\u2717"), rojo, persona.texto());
        else
            anadir(QStringLiteral("\u26a0"), naranjaCambio, persona.texto());
    }
}

void VistaRevisarCambio::pintarDia(QAbstractButton &dia, const QString &fecha) const
{
    // A start date that is missing or not a string becomes an empty text, which blocks no day
    // below.
    const QJsonValue inicio = m_cal.configuracion.value(u"calendario_fecha_inicio_prod");
    const QString inicioProduccion = inicio.isString() ? inicio.toString() : QString();
    // Days off, travel days and weekly days off take no strips; holidays do.
    const std::optional<QString> tipo = m_cal.tipoDia(fecha);
    // Dates are compared as text, which matches calendar order because year, month and day are
    // zero-padded and in that order: "2025-03-09" is less than "2025-03-10".
    const bool bloqueado = (!inicioProduccion.isEmpty() && fecha < inicioProduccion)
        || (tipo && *tipo != u"feriado");
    QColor fondo;
    QString estado;
    QString ayuda;
    // Tested before the conflicts, so a blocked day is grey even if everyone is free, and no
    // availability is looked up for it.
    if (bloqueado) {
        fondo = conOpacidadCambio(palette().color(QPalette::WindowText), 0.06);
        estado = QStringLiteral("bloqueado");
        ayuda = tr("Día libre o de viaje");
    } else if (!conflictos(fecha).vacio()) {
        fondo = conOpacidadCambio(rojo, 0.25);
        estado = QStringLiteral("conflicto");
        ayuda = tr("Con conflictos");
    } else {
        fondo = conOpacidadCambio(verde, 0.25);
        estado = QStringLiteral("libre");
        ayuda = tr("Todos pueden");
    }
    QColor marco;
    QString anillo;
    // The date under review takes precedence. On opening it is also the requested one and gets the
    // orange ring; once another day is chosen, the requested one turns grey.
    if (fecha == m_fecha) {
        marco = naranjaCambio;
        anillo = QStringLiteral("fecha");
    } else if (fecha == m_revision.fechaPedida) {
        marco = QColor(Qt::gray);
        anillo = QStringLiteral("pedida");
    }
    static_cast<BotonDia &>(dia).pintar(fondo, marco);
    dia.setProperty("estado", estado);
    dia.setProperty("marco", anillo);
    dia.setToolTip(ayuda);
    // A disabled button sends no clicks, so `elegir` cannot be reached from a blocked day.
    dia.setEnabled(!bloqueado);
}
