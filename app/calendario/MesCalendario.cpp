#include "MesCalendario.h"
#include "produccion/ProduccionGuion.h"

#include "CeldaDia.h"
#include "TableroCalendario.h"
#include "plataforma/Iconos.h"
#include "produccion/CalendarioRodaje.h"
#include "produccion/PatronesFecha.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

MesCalendario::MesCalendario(int anio, int mes, TableroCalendario *tablero, QWidget *padre)
    : QWidget(padre)
    , m_anio(anio)
    , m_mes(mes)
    , m_tablero(tablero)
{
    setObjectName(QStringLiteral("mes"));
    auto *columna = new QVBoxLayout(this);
    columna->setContentsMargins(12, 12, 12, 12);
    columna->setSpacing(8);

    auto *navegacion = new QHBoxLayout;
    navegacion->addStretch();
    const auto boton = [this](const QString &simbolo, const QString &nombre, int paso) {
        auto *chevron = new QToolButton;
        chevron->setObjectName(nombre);
        chevron->setAutoRaise(true);
        chevron->setIcon(Iconos::icono(simbolo));
        if (chevron->icon().isNull())
            chevron->setText(paso < 0 ? QStringLiteral("‹") : QStringLiteral("›"));
        chevron->setAccessibleName(paso < 0 ? tr("Mes anterior") : tr("Mes siguiente"));
        connect(chevron, &QToolButton::clicked, this, [this, paso] { cambiarMes(paso); });
        return chevron;
    };
    navegacion->addWidget(boton(QStringLiteral("chevron.left"), QStringLiteral("anterior"), -1));
    m_titulo = new QLabel;
    m_titulo->setObjectName(QStringLiteral("titulo"));
    m_titulo->setAlignment(Qt::AlignCenter);
    m_titulo->setMinimumWidth(200);
    QFont grande = m_titulo->font();
    grande.setPointSizeF(grande.pointSizeF() + 5);
    grande.setWeight(QFont::DemiBold);
    m_titulo->setFont(grande);
    navegacion->addWidget(m_titulo);
    navegacion->addWidget(boton(QStringLiteral("chevron.right"), QStringLiteral("siguiente"), 1));
    navegacion->addStretch();
    columna->addLayout(navegacion);

    auto *semana = new QGridLayout;
    semana->setHorizontalSpacing(4);
    const QStringList nombres = diasSemana();
    for (int i = 0; i < 7; ++i) {
        auto *nombre = new QLabel(nombres.at(i));
        QFont fuente = nombre->font();
        fuente.setPointSizeF(std::max<qreal>(fuente.pointSizeF() - 1, 8));
        fuente.setWeight(QFont::DemiBold);
        nombre->setFont(fuente);
        nombre->setForegroundRole(QPalette::PlaceholderText);
        nombre->setAlignment(Qt::AlignCenter);
        semana->addWidget(nombre, 0, i);
        semana->setColumnStretch(i, 1);
    }
    // The grid below carries a scroll bar; the names keep their columns over the days.
    semana->setContentsMargins(0, 0, style()->pixelMetric(QStyle::PM_ScrollBarExtent), 0);
    columna->addLayout(semana);

    m_desplazable = new QScrollArea;
    m_desplazable->setObjectName(QStringLiteral("semanas"));
    m_desplazable->setWidgetResizable(true);
    m_desplazable->setFrameShape(QFrame::NoFrame);
    m_desplazable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    columna->addWidget(m_desplazable, 1);
    construirSemanas();
}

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

void MesCalendario::cambiarMes(int paso)
{
    std::tie(m_anio, m_mes) = mesMovido(m_anio, m_mes, paso);
    construirSemanas();
    Q_EMIT mesCambiado(m_anio, m_mes);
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

QList<CeldaDia *> MesCalendario::celdas() const
{
    return m_desplazable->widget() ? m_desplazable->widget()->findChildren<CeldaDia *>()
                                   : QList<CeldaDia *>();
}

CeldaDia *MesCalendario::celda(const QString &fecha) const
{
    for (CeldaDia *celda : celdas())
        if (celda->fecha() == fecha)
            return celda;
    return nullptr;
}

void MesCalendario::construirSemanas()
{
    m_titulo->setText(titulo(m_anio, m_mes));
    auto *semanas = new QWidget;
    auto *rejilla = new QGridLayout(semanas);
    rejilla->setContentsMargins(0, 0, 0, 0);
    rejilla->setSpacing(4);
    rejilla->setAlignment(Qt::AlignTop);
    const QList<CalendarioRodaje::Semana> lista = CalendarioRodaje::semanas(m_anio, m_mes);
    m_vacias = 0;
    for (qsizetype fila = 0; fila < lista.size(); ++fila) {
        for (int dia = 0; dia < 7; ++dia) {
            const std::optional<QString> &fecha = lista.at(fila)[dia];
            if (fecha && m_tablero) {
                rejilla->addWidget(new CeldaDia(*fecha, m_tablero), int(fila), dia, Qt::AlignTop);
                continue;
            }
            if (fila == 0)
                ++m_vacias;
            auto *vacia = new QWidget;
            vacia->setObjectName(QStringLiteral("vacia"));
            vacia->setMinimumHeight(120);
            vacia->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            rejilla->addWidget(vacia, int(fila), dia);
        }
    }
    for (int dia = 0; dia < 7; ++dia)
        rejilla->setColumnStretch(dia, 1);
    // Replacing the widget deletes the weeks shown before.
    m_desplazable->setWidget(semanas);
}
