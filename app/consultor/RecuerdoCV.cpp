/*
 * Builds the card of one proposed memory and keeps its question and buttons in step with the scope
 * in force. The constructor lays out the fixed parts once; `mostrar` fills in the question and the
 * row of buttons, and runs at the end of construction, on `cvCambiado` and after a switch is
 * pressed. A switch changes only `m_alcance`, while "Recordar" and "No" call `Corvalis` with the
 * card's message.
 */
#include "RecuerdoCV.h"

#include "ComponentesCV.h"
#include "EstiloCV.h"
#include "plataforma/Iconos.h"
#include "sesion/Corvalis.h"

#include <QHBoxLayout>
#include <QJsonValue>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

void colorear(QLabel &etiqueta, const QColor &color)
{
    QPalette colores = etiqueta.palette();
    colores.setColor(QPalette::WindowText, color);
    etiqueta.setPalette(colores);
}

// The switch to a scope: "general" and "serie" have their own, any other is this script's.
QString botonDe(const QString &alcance)
{
    if (alcance == u"general")
        return RecuerdoCV::tr("Mejor en todos");
    if (alcance == u"serie")
        return RecuerdoCV::tr("Mejor en toda la serie");
    return RecuerdoCV::tr("Mejor sólo en este");
}

} // namespace

RecuerdoCV::RecuerdoCV(Corvalis &cv, const QJsonObject &mensaje, const QJsonObject &recuerdo,
                       QWidget *padre)
    : QWidget(padre)
    , m_cv(&cv)
    , m_mensaje(mensaje)
    , m_recuerdo(recuerdo)
{
    setObjectName(u"recuerdo"_s);
    auto *fila = new QHBoxLayout(this);
    // 12 points above the hairline's row.
    fila->setContentsMargins(0, 12, 0, 0);
    fila->setSpacing(8);

    auto *marcador = new QLabel;
    marcador->setObjectName(u"marcador"_s);
    // 13 times 1.15 is 14.95, which rounds to a 15-point square.
    const int lado = qRound(13 * 1.15);
    marcador->setPixmap(Iconos::icono(u"bookmark"_s, EstiloCV::gris400)
                            .pixmap(QSize(lado, lado), devicePixelRatioF()));
    fila->addWidget(marcador, 0, Qt::AlignTop);

    auto *columna = new QVBoxLayout;
    columna->setSpacing(3);
    m_pregunta = new QLabel;
    m_pregunta->setObjectName(u"pregunta"_s);
    m_pregunta->setFont(EstiloCV::sistema(12));
    colorear(*m_pregunta, EstiloCV::gris500);
    columna->addWidget(m_pregunta);

    // A proposal whose "texto" is missing or not a string shows an empty label.
    const QJsonValue texto = recuerdo.value(u"texto");
    auto *propuesto = new QLabel(texto.isString() ? texto.toString() : QString());
    propuesto->setObjectName(u"texto"_s);
    propuesto->setFont(EstiloCV::sistema(13));
    propuesto->setWordWrap(true);
    // Without this, the label could take characters of the proposed text for markup.
    propuesto->setTextFormat(Qt::PlainText);
    colorear(*propuesto, EstiloCV::gris800);
    columna->addWidget(propuesto);

    m_botones = new QHBoxLayout;
    m_botones->setContentsMargins(0, 2, 0, 0);
    m_botones->setSpacing(14);
    columna->addLayout(m_botones);
    fila->addLayout(columna, 1);

    connect(&cv, &Corvalis::cvCambiado, this, &RecuerdoCV::mostrar);
    // The question has no text and the row no buttons until this first call.
    mostrar();
}

QString RecuerdoCV::texto(const QString &alcance)
{
    if (alcance == u"general")
        return tr("en todos tus guiones");
    if (alcance == u"serie")
        return tr("en toda la serie");
    return tr("en este guion");
}

// A scope chosen in the card wins over the proposal's from then on, whatever record loads later.
QString RecuerdoCV::alcanceVigente() const
{
    if (m_alcance)
        return *m_alcance;
    const QJsonValue propuesto = m_recuerdo.value(u"alcance");
    return propuesto.isString() ? propuesto.toString() : u"guion"_s;
}

void RecuerdoCV::elegir(const QString &alcance)
{
    m_alcance = alcance;
    mostrar();
}

void RecuerdoCV::mostrar()
{
    // Once the `Corvalis` is gone the card stays as it was last drawn.
    if (!m_cv)
        return;
    const QString vigente = alcanceVigente();
    const QStringList alcances = m_cv->alcancesMemoria();
    // Every load of the record comes here: the buttons are made again only when they change.
    const QString paraEstos = vigente + u'|' + alcances.join(u',');
    // With "serie" in force and "guion" and "serie" offered, the key is "serie|guion,serie". It
    // holds the bar even when nothing is offered, so the first call never matches the empty
    // `m_hechoPara` and does build the row.
    if (paraEstos == m_hechoPara)
        return;
    m_hechoPara = paraEstos;
    m_pregunta->setText(tr("¿Recordar esto %1?").arg(texto(vigente)));

    while (QLayoutItem *item = m_botones->takeAt(0)) {
        // A switch being pressed is taking the card here: it goes once its click is over.
        if (QWidget *boton = item->widget()) {
            // Taking an item out of a layout leaves its widget a child of the card, still visible;
            // dropping the parent hides it at once.
            boton->setParent(nullptr);
            boton->deleteLater();
        }
        // The layout item is ours to free after `takeAt`; for the stretch it is all there is.
        delete item;
    }
    QPointer<Corvalis> cv = m_cv;
    const QJsonObject mensaje = m_mensaje;
    auto *recordar = new BotonTexto(tr("Recordar"), EstiloCV::ambar700);
    recordar->setObjectName(u"recordar"_s);
    // The scope is read at the click, not when the button is made.
    connect(recordar, &QAbstractButton::clicked, this, [this, cv, mensaje] {
        if (cv)
            cv->recordar(mensaje, alcanceVigente());
    });
    m_botones->addWidget(recordar);
    for (const QString &alcance : alcances) {
        // The scope in force needs no switch. With no scopes offered, only "Recordar" and "No"
        // remain.
        if (alcance == vigente)
            continue;
        auto *cambiar = new BotonTexto(botonDe(alcance), EstiloCV::gris600);
        cambiar->setObjectName(u"cambiar-"_s + alcance);
        connect(cambiar, &QAbstractButton::clicked, this, [this, alcance] { elegir(alcance); });
        m_botones->addWidget(cambiar);
    }
    auto *no = new BotonTexto(tr("No"), EstiloCV::gris500);
    no->setObjectName(u"no"_s);
    connect(no, &QAbstractButton::clicked, this, [cv, mensaje] {
        if (cv)
            cv->resolver(mensaje, u"recuerdo"_s);
    });
    m_botones->addWidget(no);
    m_botones->addStretch();
}

void RecuerdoCV::paintEvent(QPaintEvent *)
{
    // The hairline across the card's top edge.
    QPainter pintor(this);
    // It lies inside the 12-point top margin, so no child covers it.
    pintor.fillRect(QRect(0, 0, width(), 1), EstiloCV::gris100);
}
