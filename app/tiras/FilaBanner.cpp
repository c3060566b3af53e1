/*
 * Builds the row of one banner from its stored JSON and reports edits through callbacks; it writes
 * nothing to the record itself. The constructor settles colours, text and time fields once, so a
 * changed record needs a new row. Committed times go out through `guardar`, and a left double
 * click goes out through `m_abrir`.
 */
#include "FilaBanner.h"

#include "desglose/CampoConSugerencias.h"
#include "produccion/Strip.h"
#include "texto/EstiloGuion.h"
#include "ventana/MotivosControles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

FilaBanner::FilaBanner(const QJsonObject &registro, bool editable, Guardar guardar,
                       std::function<void()> abrir, QWidget *padre)
    : QFrame(padre)
    , m_abrir(std::move(abrir))
{
    // The style sheet selects by this name. QLabel derives from QFrame, so a bare QFrame rule
    // would give the labels the rounded background too.
    setObjectName(QStringLiteral("banner"));
    // A colour that cannot be read gives the default background, and the text colour then falls
    // back to one computed from whichever background was chosen.
    const QColor fondo = EstiloGuion::color(registro.value(u"color").toString())
                             .value_or(QColor(0xa2, 0x84, 0x5e));
    const QColor texto = EstiloGuion::color(registro.value(u"colorTexto").toString())
                             .value_or(Strip::texto(fondo));
    setStyleSheet(QStringLiteral("QFrame#banner { background: %1; border-radius: 10px; }"
                                 " QLabel { color: %2; }")
                      .arg(fondo.name(), texto.name()));
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(14, 8, 14, 8);
    auto *etiqueta = new QLabel(registro.value(u"texto").toString(), this);
    QFont letra = etiqueta->font();
    letra.setWeight(QFont::DemiBold);
    etiqueta->setFont(letra);
    h->addWidget(etiqueta, 1);

    // "h:mm" as stored; any other shape leaves both fields empty.
    const QStringList piezas
        = registro.value(u"tiempoEstimado").toString().split(u':', Qt::SkipEmptyParts);
    // "1:30" gives "1" and "30". "1:" leaves a single piece once empty parts are skipped, so both
    // fields stay empty.
    const QString horas = piezas.size() == 2 ? piezas.at(0) : QString();
    const QString minutos = piezas.size() == 2 ? piezas.at(1) : QString();
    // Each field stores with the other's value as the row shows it.
    auto *campoHoras = new CampoConSugerencias(
        QStringLiteral("0"), horas, {}, false,
        [guardar, minutos](const QString &h) { guardar(h, minutos); }, this);
    auto *campoMinutos = new CampoConSugerencias(
        QStringLiteral("00"), minutos, {}, false,
        [guardar, horas](const QString &m) { guardar(horas, m); }, this);
    campoHoras->setFixedWidth(42);
    campoMinutos->setFixedWidth(46);
    // An empty reason enables the field; otherwise the read-only reason goes with the disabled
    // state.
    for (QWidget *campo : {campoHoras, campoMinutos})
        MotivosControles::habilitar(*campo, editable ? QString() : MotivosControles::soloLectura());
    h->addWidget(campoHoras);
    h->addSpacing(2);
    h->addWidget(new QLabel(QStringLiteral(":"), this));
    h->addSpacing(2);
    h->addWidget(campoMinutos);
}

void FilaBanner::mouseDoubleClickEvent(QMouseEvent *evento)
{
    // Other buttons, or a row without a callback, get the default handling.
    if (evento->button() == Qt::LeftButton && m_abrir) {
        m_abrir();
        return;
    }
    QFrame::mouseDoubleClickEvent(evento);
}
