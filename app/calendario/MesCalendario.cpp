/*
 * Lays out a month as a navigation row, a row of weekday names and a grid of weeks, and rebuilds
 * only the weeks when the month changes. The constructor makes the fixed parts and ends in
 * `construirSemanas`, which sets the title, asks `Dias::crear` for the day widgets, records them
 * in `m_hechos` and runs `refrescar` so that `Dias::poner` can fill them. A chevron goes through
 * `cambiarMes`, which moves the month, rebuilds the weeks and then emits `mesCambiado`. Lookups by
 * date read `m_hechos`, so they cover the shown month alone.
 */
#include "MesCalendario.h"

#include "CeldaDia.h"
#include "TableroCalendario.h"
#include "plataforma/Iconos.h"
#include "produccion/CalendarioRodaje.h"
#include "produccion/ProduccionGuion.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The calendar window's month: empty places as tall as a day cell with a strip or two.
constexpr int altoVacioVentana = 120;

// Gives the seven columns of a month's grid their widths: fixed ones, or equal shares.
void ponerColumnas(QGridLayout &rejilla, int anchoDia)
{
    // The names and the weeks are two separate grids, so both must pass through here with the same
    // width for the names to stand over their days.
    for (int dia = 0; dia < 7; ++dia) {
        if (anchoDia > 0)
            rejilla.setColumnMinimumWidth(dia, anchoDia);
        else
            rejilla.setColumnStretch(dia, 1);
    }
}

} // namespace

MesCalendario::MesCalendario(int anio, int mes, Aspecto aspecto, Dias dias, QWidget *padre)
    : QWidget(padre)
    , m_anio(anio)
    , m_mes(mes)
    , m_aspecto(aspecto)
    , m_dias(std::move(dias))
{
    const bool grande = m_aspecto.grande;
    // With fixed day widths the month must not grow sideways, or the columns would spread beyond
    // those widths.
    if (m_aspecto.anchoDia > 0)
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(grande ? QMargins(12, 12, 12, 12) : QMargins());
    columna->setSpacing(grande ? 8 : 4);

    auto *navegacion = new QHBoxLayout;
    const auto boton = [this](const QString &simbolo, const QString &nombre, int paso) {
        auto *chevron = new QToolButton;
        chevron->setObjectName(nombre);
        chevron->setAutoRaise(true);
        chevron->setIcon(Iconos::icono(simbolo, this));
        // Without an icon the button would show nothing, so a text chevron takes its place.
        if (chevron->icon().isNull())
            chevron->setText(paso < 0 ? QStringLiteral("‹") : QStringLiteral("›"));
        const QString texto = paso < 0 ? tr("Mes anterior") : tr("Mes siguiente");
        // `explicarFlechas` later reads this name back as the tooltip, so it has to be set before
        // that call.
        chevron->setAccessibleName(texto);
        m_flechas.append(chevron);
        connect(chevron, &QToolButton::clicked, this, [this, paso] { cambiarMes(paso); });
        return chevron;
    };
    m_titulo = new QLabel;
    m_titulo->setObjectName(QStringLiteral("tituloMes"));
    m_titulo->setAlignment(Qt::AlignCenter);
    QFont letraTitulo = m_titulo->font();
    if (grande) {
        letraTitulo.setPointSizeF(letraTitulo.pointSizeF() + 5);
        // While a month's title fits in 200 pixels the label keeps its width, and the chevrons
        // stay put from one month to the next.
        m_titulo->setMinimumWidth(200);
    } else {
        letraTitulo.setPixelSize(12);
    }
    letraTitulo.setWeight(QFont::DemiBold);
    m_titulo->setFont(letraTitulo);
    // The large title stands in the middle of the window; a small one fills its month's width.
    if (grande)
        navegacion->addStretch();
    navegacion->addWidget(boton(QStringLiteral("chevron.left"), QStringLiteral("mesAnterior"), -1));
    navegacion->addWidget(m_titulo, grande ? 0 : 1);
    navegacion->addWidget(
        boton(QStringLiteral("chevron.right"), QStringLiteral("mesSiguiente"), 1));
    if (grande)
        navegacion->addStretch();
    // The chevrons and the title were made without a parent; joining the row to this widget's
    // layout gives them one.
    columna->addLayout(navegacion);
    // `changeEvent` reacts only to a later change of the enabled state, so the first tooltips are
    // set here.
    explicarFlechas();

    auto *semana = new QGridLayout;
    semana->setHorizontalSpacing(m_aspecto.separacion);
    for (int dia = 0; dia < 7; ++dia) {
        auto *nombre = new QLabel(grande ? ProduccionGuion::diaSemanaCorto(dia)
                                         : ProduccionGuion::diaSemanaInicial(dia));
        QFont fuente = nombre->font();
        // The names are one point smaller than the base font but never under 8: a base of 13 gives
        // 12, a base of 8 stays at 8.
        if (grande)
            fuente.setPointSizeF(std::max<qreal>(fuente.pointSizeF() - 1, 8));
        else
            fuente.setPixelSize(10);
        fuente.setWeight(grande ? QFont::DemiBold : QFont::Normal);
        nombre->setFont(fuente);
        nombre->setForegroundRole(QPalette::PlaceholderText);
        nombre->setAlignment(Qt::AlignCenter);
        if (m_aspecto.anchoDia > 0)
            nombre->setFixedWidth(m_aspecto.anchoDia);
        semana->addWidget(nombre, 0, dia);
    }
    ponerColumnas(*semana, m_aspecto.anchoDia);
    columna->addLayout(semana);

    if (grande) {
        // The grid below carries a scroll bar; the names keep their columns over the days.
        semana->setContentsMargins(0, 0, style()->pixelMetric(QStyle::PM_ScrollBarExtent), 0);
        m_desplazable = new QScrollArea;
        m_desplazable->setObjectName(QStringLiteral("desplazable"));
        m_desplazable->setWidgetResizable(true);
        m_desplazable->setFrameShape(QFrame::NoFrame);
        // The bar is always shown because the names above reserve its width whether or not the
        // weeks need scrolling.
        m_desplazable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        columna->addWidget(m_desplazable, 1);
    }
    // This comes last because it writes to `m_titulo`, looks at `m_desplazable` to decide where
    // the weeks go, and in a small month adds them below the names.
    construirSemanas();
}

// `crear` watches the board through a QPointer: once the board is gone, a rebuilt month gets empty
// places instead of cells. There is no `poner`, so `refrescar` does nothing for this month.
MesCalendario::MesCalendario(int anio, int mes, TableroCalendario *tablero, QWidget *padre)
    : MesCalendario(anio, mes, Aspecto {true, 0, altoVacioVentana, 4},
                    Dias {[tablero = QPointer(tablero)](const QString &fecha) -> QWidget * {
                              if (!tablero)
                                  return nullptr;
                              return new CeldaDia(fecha, tablero);
                          },
                          {}},
                    padre)
{
    setObjectName(QStringLiteral("mes"));
}

// A step past either end of the year wraps: December 2025 with a step of 1 reaches 13 and becomes
// January 2026, and January 2026 with -1 reaches 0 and becomes December 2025.
std::pair<int, int> MesCalendario::mesMovido(int anio, int mes, int paso)
{
    mes += paso;
    if (mes < 1) {
        mes = 12;
        anio -= 1;
    } else if (mes > 12) {
        mes = 1;
        anio += 1;
    }
    return {anio, mes};
}

// The signal goes out after the rebuild, so a listener that calls `dia` or `celda` already finds
// the widgets of the new month.
void MesCalendario::cambiarMes(int paso)
{
    std::tie(m_anio, m_mes) = mesMovido(m_anio, m_mes, paso);
    construirSemanas();
    Q_EMIT mesCambiado(m_anio, m_mes);
}

void MesCalendario::changeEvent(QEvent *evento)
{
    QWidget::changeEvent(evento);
    // Qt also sends this event when a widget around the month is disabled or enabled, which is the
    // case `explicarFlechas` deals with.
    if (evento->type() == QEvent::EnabledChange)
        explicarFlechas();
}

void MesCalendario::explicarFlechas()
{
    // A month refused as a whole (a reader's settings) is explained by the reason on the widget
    // around it: the arrows' own names would hide that reason, so they show only while usable.
    for (QToolButton *flecha : std::as_const(m_flechas))
        flecha->setToolTip(isEnabled() ? flecha->accessibleName() : QString());
}

void MesCalendario::refrescar()
{
    if (!m_dias.poner)
        return;
    // The entries are QPointers, so a day widget deleted elsewhere is skipped. `poner` must not
    // change the month, since that would clear the list being walked here.
    for (const auto &[fecha, hecho] : std::as_const(m_hechos))
        if (hecho)
            m_dias.poner(hecho, fecha);
}

QString MesCalendario::titulo(int anio, int mes)
{
    return ProduccionGuion::tituloMes(anio, mes);
}

QStringList MesCalendario::diasSemana()
{
    QStringList nombres;
    for (int dia = 0; dia < 7; ++dia)
        nombres.append(ProduccionGuion::diaSemanaCorto(dia));
    return nombres;
}

QString MesCalendario::tituloMostrado() const
{
    return m_titulo->text();
}

// Dates are compared as text, so `fecha` must be written as `CalendarioRodaje::semanas` writes it.
// A day for which `crear` gave no widget is not recorded and also returns null.
QWidget *MesCalendario::dia(const QString &fecha) const
{
    for (const auto &[dia, hecho] : m_hechos)
        if (dia == fecha)
            return hecho;
    return nullptr;
}

QList<CeldaDia *> MesCalendario::celdas() const
{
    QList<CeldaDia *> lista;
    // Widgets of another class and deleted ones fail the cast and drop out, so a month whose owner
    // makes other widgets gives an empty list.
    for (const auto &[fecha, hecho] : m_hechos)
        if (auto *celda = qobject_cast<CeldaDia *>(hecho.data()))
            lista.append(celda);
    return lista;
}

CeldaDia *MesCalendario::celda(const QString &fecha) const
{
    return qobject_cast<CeldaDia *>(dia(fecha));
}

void MesCalendario::construirSemanas()
{
    m_titulo->setText(titulo(m_anio, m_mes));
    auto *semanas = new QWidget;
    semanas->setObjectName(QStringLiteral("semanas"));
    auto *rejilla = new QGridLayout(semanas);
    rejilla->setContentsMargins(0, 0, 0, 0);
    rejilla->setSpacing(m_aspecto.separacion);
    rejilla->setAlignment(Qt::AlignTop);
    // The records of the previous month go first, so lookups and `refrescar` cannot reach widgets
    // that are about to be deleted.
    m_hechos.clear();
    m_vacias = 0;
    const QList<CalendarioRodaje::Semana> lista = CalendarioRodaje::semanas(m_anio, m_mes);
    for (qsizetype fila = 0; fila < lista.size(); ++fila) {
        for (int dia = 0; dia < 7; ++dia) {
            const std::optional<QString> &fecha = lista.at(fila)[dia];
            // Three cases lead to an empty place: no date here, no `crear` at all, or a `crear`
            // that returns null.
            QWidget *hecho = fecha && m_dias.crear ? m_dias.crear(*fecha) : nullptr;
            if (hecho) {
                rejilla->addWidget(hecho, int(fila), dia, Qt::AlignTop);
                m_hechos.append({*fecha, hecho});
                continue;
            }
            // Only the first row counts, which leaves out the places after the last day. A month
            // starting on a Wednesday, with a widget for each day, gives 3.
            if (fila == 0)
                ++m_vacias;
            auto *vacia = new QWidget;
            vacia->setObjectName(QStringLiteral("vacia"));
            vacia->setMinimumHeight(m_aspecto.altoVacio);
            // The empty place asks for no width of its own, so it cannot widen its column.
            vacia->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            rejilla->addWidget(vacia, int(fila), dia);
        }
    }
    ponerColumnas(*rejilla, m_aspecto.anchoDia);
    // No day changes the month, so the weeks shown before can go at once.
    if (m_desplazable) {
        // Replacing the scroll area's widget deletes the one before.
        m_desplazable->setWidget(semanas);
    } else if (m_semanas) {
        // `replaceWidget` puts the new weeks in the same position and returns the old layout item,
        // which the caller must delete. The old widget is still a child of the month and needs its
        // own delete.
        delete layout()->replaceWidget(m_semanas, semanas);
        delete m_semanas;
    } else {
        layout()->addWidget(semanas);
    }
    m_semanas = semanas;
    // The new widgets get their first content here, once all of them are placed.
    refrescar();
}
