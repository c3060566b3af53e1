/*
 * Shows a translation job as a card and rebuilds the card's content each time the assistant
 * signals that its translation record changed. On that signal `refrescar()` asks `caso()` which
 * face the record calls for, drops the old content and has `contenido()` build the new one, then
 * emits `cambiado()` so that the card can be placed again. Nothing about the job is copied into a
 * field except the colour of the card. Button clicks go back to `Nexvia`, and the card itself
 * changes only when the record does.
 */
#include "AvisoTraduccion.h"

#include "asistente/PiezasHojaIa.h"
#include "plataforma/Iconos.h"
#include "sesion/Nexvia.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QJsonValue>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using namespace Qt::StringLiterals;
using PiezasHojaIa::textoDe;

// The margin comes on top of this: the whole widget asks for up to 420 + 2 * 14 = 448.
constexpr int anchoMaximo = 420; // pt, the card itself
constexpr int margen = 14; // pt around the card, room for its shadow too

const QColor rojo(255, 59, 48);
const QColor naranja(255, 149, 0);
const QColor fondo(255, 251, 235);
const QColor borde(253, 230, 138);

// The card: a rounded rectangle, amber, or faintly red for a failed job.
class Tarjeta : public QWidget
{
public:
    using QWidget::QWidget;
    // A plain field: whoever changes it must also call `update()`, or the old colour stays on
    // screen.
    bool roja = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        QPainterPath forma;
        // The 1-wide outline is centred on its path, so the half-pixel inset keeps it whole inside
        // the widget instead of cut at the edges.
        forma.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        QColor relleno = roja ? rojo : fondo;
        QColor linea = roja ? rojo : borde;
        if (roja) {
            // Fill and outline start from the same opaque red; only these two opacities tell them
            // apart and keep the text readable.
            relleno.setAlphaF(0.08);
            linea.setAlphaF(0.30);
        }
        pintor.fillPath(forma, relleno);
        pintor.setPen(QPen(linea, 1));
        pintor.drawPath(forma);
    }
};

// A count of the record as a whole number; 0 when it is not a number.
qint64 cuenta(const QJsonObject &registro, QStringView clave)
{
    const QJsonValue valor = registro.value(clave);
    // A missing key is not a double either, so it also gives 0.
    if (!valor.isDouble() || !std::isfinite(valor.toDouble()))
        return 0;
    constexpr double tope = double(std::numeric_limits<int>::max());
    // Clamping comes before the cast because converting a double beyond the integer's range is
    // undefined. So 7.9 gives 7, -7.9 gives -7 and 1e12 gives 2147483647.
    return qint64(std::trunc(std::clamp(valor.toDouble(), -tope, tope)));
}

// The service's words are shown as they are, never as markup.
QLabel *texto(const QString &contenido, QWidget *padre, const QString &nombre)
{
    auto *etiqueta = new QLabel(padre);
    etiqueta->setObjectName(nombre);
    etiqueta->setTextFormat(Qt::PlainText);
    etiqueta->setText(contenido);
    // Wrapping makes the height depend on the width, which is what `sizeHint()` measures through
    // the layout.
    etiqueta->setWordWrap(true);
    return etiqueta;
}

QToolButton *botonSimbolo(const QString &simbolo, const QString &ayuda, const QString &nombre,
                          QWidget *padre)
{
    auto *boton = new QToolButton(padre);
    boton->setObjectName(nombre);
    boton->setAutoRaise(true);
    boton->setCursor(Qt::PointingHandCursor);
    boton->setIcon(Iconos::icono(simbolo, padre));
    boton->setIconSize(QSize(14, 14));
    boton->setStyleSheet(u"QToolButton { border: none; background: transparent; }"_s);
    boton->setToolTip(ayuda);
    // The button has only an icon, so its help text is also what a screen reader announces.
    boton->setAccessibleName(ayuda);
    return boton;
}

QPushButton *enlace(const QString &rotulo, QWidget *padre)
{
    auto *boton = new QPushButton(rotulo, padre);
    boton->setObjectName(u"abrir"_s);
    boton->setFlat(true);
    boton->setAutoDefault(false);
    boton->setCursor(Qt::PointingHandCursor);
    boton->setStyleSheet(u"QPushButton { color: palette(link); border: none; "
                         u"background: transparent; padding: 0; text-align: left; }"_s);
    return boton;
}

} // namespace

AvisoTraduccion::AvisoTraduccion(Nexvia &fa, QWidget *padre)
    : QWidget(padre)
    , m_fa(&fa)
{
    setObjectName(u"avisoTraduccion"_s);
    auto *marco = new QVBoxLayout(this);
    marco->setContentsMargins(margen, margen, margen, margen);

    m_tarjeta = new Tarjeta(this);
    m_tarjeta->setObjectName(u"tarjeta"_s);
    m_tarjeta->setMaximumWidth(anchoMaximo);
    QFont llamada = font();
    llamada.setPointSizeF(llamada.pointSizeF() * 0.95);
    m_tarjeta->setFont(llamada);
    auto *sombra = new QGraphicsDropShadowEffect(m_tarjeta);
    sombra->setColor(QColor(0, 0, 0, int(0.08 * 255)));
    // Blur and offset reach about 8 below the card, within the margin of 14 left around it.
    sombra->setBlurRadius(6);
    sombra->setOffset(0, 2);
    m_tarjeta->setGraphicsEffect(sombra);
    marco->addWidget(m_tarjeta);

    m_fila = new QHBoxLayout(m_tarjeta);
    m_fila->setContentsMargins(10, 10, 10, 10);
    m_fila->setSpacing(8);
    m_icono = new QLabel(m_tarjeta);
    m_icono->setObjectName(u"icono"_s);
    m_fila->addWidget(m_icono, 0, Qt::AlignTop);

    hide();
    connect(&fa, &Nexvia::traduccionCambiada, this, &AvisoTraduccion::refrescar);
    // The record may already exist when the card is built, and no signal would announce it.
    refrescar();
}

AvisoTraduccion::Caso AvisoTraduccion::caso() const
{
    if (!m_fa || !m_fa->traduccion())
        return Caso::ninguno;
    const QJsonObject &registro = *m_fa->traduccion();
    // Tried before "estado": a running job shows its progress even if "estado" already says
    // "lista".
    if (registro.value(u"enCurso").toBool(false))
        return Caso::enCurso;
    const QString estado = textoDe(registro, u"estado");
    if (estado == u"lista")
        return Caso::lista;
    if (estado == u"por_reponer")
        return Caso::porReponer;
    // Whatever else "estado" holds, known or not, ends here, so a new value of the service shows
    // as a failure until it gets a case above.
    return Caso::fallida;
}

bool AvisoTraduccion::conError() const
{
    // Separate from `caso()`: a record with "enCurso" true and "estado" "error" shows the progress
    // face in red.
    return m_fa && m_fa->traduccion() && textoDe(*m_fa->traduccion(), u"estado") == u"error";
}

QSize AvisoTraduccion::sizeHint() const
{
    int ancho = anchoMaximo + 2 * margen;
    if (parentWidget())
        ancho = std::min(ancho, parentWidget()->width());
    // The height is taken for the width already limited. In a parent 400 wide the width is 400,
    // not 448, and the text may need more lines.
    return {ancho, layout()->heightForWidth(ancho)};
}

void AvisoTraduccion::refrescar()
{
    if (m_contenido) {
        // Deletion waits for the event loop, since this may run while a button of the old content
        // is still handling its click. Until then the widget exists, so it is hidden and taken out
        // of the row at once to keep it from showing beside the new one.
        m_contenido->hide();
        m_fila->removeWidget(m_contenido);
        m_contenido->deleteLater();
    }
    const Caso ahora = caso();
    if (ahora == Caso::ninguno) {
        hide();
        Q_EMIT cambiado();
        return;
    }
    const bool roja = conError();
    // The cast holds because the constructor makes `m_tarjeta` a `Tarjeta` and nothing replaces
    // it.
    static_cast<Tarjeta *>(m_tarjeta)->roja = roja;
    const int lado = QFontMetrics(m_tarjeta->font()).height();
    m_icono->setPixmap(
        Iconos::icono(u"character.bubble"_s, roja ? rojo : naranja).pixmap(QSize(lado, lado)));
    // Any case but `ninguno` means that both the assistant and its record exist, so the
    // dereference needs no further check.
    m_contenido = contenido(ahora, *m_fa->traduccion());
    m_fila->addWidget(m_contenido, 1);
    m_tarjeta->update();
    // Without a parent yet it would open as a window of its own: it shows with the window.
    if (parentWidget())
        show();
    // A child added to a parent that is already visible stays hidden until shown.
    m_contenido->show();
    Q_EMIT cambiado();
}

// Builds one face as a single widget owned by the card. Its labels and buttons are children of
// that widget, so deleting it in `refrescar()` removes them and their connections together.
QWidget *AvisoTraduccion::contenido(Caso caso, const QJsonObject &registro)
{
    auto *resto = new QWidget(m_tarjeta);
    resto->setObjectName(u"contenido"_s);
    auto *fila = new QHBoxLayout(resto);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(8);
    auto *columna = new QVBoxLayout;
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(4);
    fila->addLayout(columna, 1);
    // The click handlers copy this guarded pointer, as the assistant may be gone when the click
    // comes.
    QPointer<Nexvia> fa = m_fa;

    // Captures by reference, so it may only be called within this method; the click handler inside
    // copies `fa` and can outlive it.
    const auto cerrar = [&] {
        QToolButton *boton = botonSimbolo(u"xmark"_s, tr("Cerrar"), u"cerrar"_s, resto);
        connect(boton, &QToolButton::clicked, this, [fa] {
            if (fa)
                fa->cerrarAviso(false);
        });
        fila->addWidget(boton, 0, Qt::AlignTop);
    };

    switch (caso) {
    case Caso::ninguno:
        break;
    case Caso::enCurso: {
        const QString hechos = QString::number(cuenta(registro, u"hechos"));
        const QString total = QString::number(cuenta(registro, u"total"));
        QLabel *progreso
            = texto(tr("Traduciendo con Nexvia · %1/%2").arg(hechos, total), resto, u"texto"_s);
        // The three values are replaced in one pass, so a "%2" inside the language name would stay
        // as text.
        progreso->setToolTip(tr("Traduciendo al %1: %2 de %3 partes. Puedes seguir trabajando; "
                                "al terminar se crea una copia traducida.")
                                 .arg(textoDe(registro, u"idioma"), hechos, total));
        columna->addWidget(progreso);
        QToolButton *detener
            = botonSimbolo(u"stop.circle"_s, tr("Detener la traducción"), u"detener"_s, resto);
        // The question it asks runs in a task of its own, not inside the click.
        connect(detener, &QToolButton::clicked, this, [fa] {
            if (!fa)
                return;
            // The assistant is the timer's context, not the button: the call still runs if the
            // content is rebuilt meanwhile, and is dropped if the assistant is destroyed.
            QTimer::singleShot(0, fa, [fa] {
                if (fa)
                    fa->cancelarTraduccion();
            });
        });
        fila->addWidget(detener, 0, Qt::AlignTop);
        break;
    }
    case Caso::lista: {
        QString mensaje
            = tr("Nexvia terminó la traducción: «%1».").arg(textoDe(registro, u"titulo"));
        // Optional: a string is added after the sentence and a space, anything else is left out.
        if (const QJsonValue aviso = registro.value(u"aviso"); aviso.isString())
            mensaje += u' ' + aviso.toString();
        columna->addWidget(texto(mensaje, resto, u"texto"_s));
        QPushButton *abrir = enlace(tr("Abrir traducción"), resto);
        connect(abrir, &QPushButton::clicked, this, [fa] {
            if (fa)
                fa->cerrarAviso(true);
        });
        columna->addWidget(abrir, 0, Qt::AlignLeft);
        cerrar();
        break;
    }
    // This face has no close button, and its link calls `reponer()` rather than `cerrarAviso()`.
    // Without "puedeAbrir" set to true it is text alone.
    case Caso::porReponer: {
        columna->addWidget(texto(textoDe(registro, u"aviso"), resto, u"texto"_s));
        if (registro.value(u"puedeAbrir").toBool(false)) {
            QPushButton *abrir = enlace(tr("Abrir traducción"), resto);
            connect(abrir, &QPushButton::clicked, this, [fa] {
                if (fa)
                    fa->reponer();
            });
            columna->addWidget(abrir, 0, Qt::AlignLeft);
        }
        break;
    }
    case Caso::fallida: {
        const QJsonValue error = registro.value(u"error");
        // A missing, null or non-string "error" gives the general sentence.
        columna->addWidget(
            texto(error.isString() ? error.toString() : tr("No se pudo traducir el guion."), resto,
                  u"texto"_s));
        cerrar();
        break;
    }
    }
    return resto;
}
